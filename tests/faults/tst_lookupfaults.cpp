// A broken word database never crashes the engine: the real constructor,
// run through plumblossom-lookup, reports the fault and exits with status 1.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

// The first line expected whenever a statement cannot be prepared. It names the same statement
// whether the row asks for English, Chinese or details, and the comparison is exact, so the space
// after the closing > counts.
const QString firstStatement = QStringLiteral(
    "Error preparing statement < \"SELECT rowid,* FROM words WHERE simplified MATCH ? "
    "ORDER BY word_rank ASC \" > ");

// Runs one or more statements on the database at path. sqlite3_open creates a file that is not
// there, which is how the made-up schemas in make() come into being.
bool runSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
              && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closed on failure too: SQLite normally hands back a handle even when opening fails, and
    // closing a null one does nothing.
    sqlite3_close(db);
    return ok;
}

// Replaces whatever the file held. Empty bytes succeed as well, since 0 written equals a size of
// 0, and leave a file of no length.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns an empty array if the fixture cannot be read; initTestCase() checks the size before any
// case relies on it.
QByteArray fixtureBytes()
{
    QFile file(QStringLiteral(PB_FIXTURE_DB));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What one run of the program left behind. lookup() fills it by position, so the order of the
// fields matters.
struct Run
{
    QProcess::ExitStatus status;
    int code;
    QStringList errLines;
    QString out;
};

// Runs the program to its end and collects both output streams. The arguments go as a list without
// a shell, so a path with spaces such as "no words table.db" stays one argument.
Run lookup(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(PB_LOOKUP), args);
    if (!process.waitForFinished(120000))
        process.kill();
    // Dropping the empty parts removes the piece after the last newline, so the number of error
    // lines can be compared exactly.
    return {process.exitStatus(), process.exitCode(),
            QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            QString::fromUtf8(process.readAllStandardOutput())};
}

} // namespace

// Each data row names a kind of damage; make() builds it in the temporary directory, lookup() runs
// the program on it, and the test compares exit code and messages. The fixture is only read, every
// change being made to a copy.
class TestLookupFaults : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

    // Makes the broken database a case names; returns its path.
    QString make(const QString &kind)
    {
        const QString file = path(kind + QStringLiteral(".db"));
        // Nothing is created for these two: the first lacks only the file, the second its
        // directory as well.
        if (kind == QLatin1String("missing") || kind == QLatin1String("missing directory"))
            return kind == QLatin1String("missing") ? file : path(QStringLiteral("absent/words.db"));
        if (kind == QLatin1String("directory")) {
            QDir(dir.path()).mkdir(kind);
            return path(kind);
        }
        // The cases made with writeFile() are written afresh on each call, so two rows may share a
        // kind, as "truncated" and "damaged page" do.
        if (kind == QLatin1String("empty"))
            writeFile(file, QByteArray());
        else if (kind == QLatin1String("truncated"))
            writeFile(file, fixtureBytes().left(4096));
        else if (kind == QLatin1String("text"))
            writeFile(file, "CC-CEDICT\n你好 你好 [ni3 hao3] /hello/\n");
        else if (kind == QLatin1String("no words table"))
            runSql(file, "CREATE TABLE entries(traditional, simplified);");
        else if (kind == QLatin1String("no word_rank"))
            runSql(file, "CREATE VIRTUAL TABLE words USING fts4(traditional, simplified, pinyin, "
                         "pinyin_spaceless, pinyin_toneless, english, also_written, also_pronounced, "
                         "classifiers, tone_nums);");
        else if (kind == QLatin1String("plain words table"))
            runSql(file, "CREATE TABLE words(traditional, simplified, pinyin, pinyin_spaceless, "
                         "pinyin_toneless, english, also_written, also_pronounced, classifiers, "
                         "tone_nums, word_rank);"
                         "INSERT INTO words VALUES('好', '好', 'hǎo', 'hǎo', 'hao', 'good', '', '', '', "
                         "'3', 1);");
        else if (kind == QLatin1String("damaged page")) {
            // Page 2 holds the first rows: the schema reads fine, the rows do not.
            QByteArray bytes = fixtureBytes();
            // Overwrites bytes 4096 to 8191 with as many zeros, so the length and every later
            // offset stay the same, and the first 4096 bytes are untouched.
            bytes.replace(4096, 4096, QByteArray(4096, '\0'));
            writeFile(file, bytes);
        }
        return file;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(QFile::exists(QStringLiteral(PB_LOOKUP)));
        // The damaged page ends at byte 8192, so the fixture must be longer than that for the
        // zeros to replace real content and leave something after it.
        QVERIFY(fixtureBytes().size() > 8192);
    }

    void brokenDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        // The option and its word, appended after the database path on the command line.
        QTest::addColumn<QStringList>("mode");
        // The lines after "words db exists, opened ok", if it opened.
        QTest::addColumn<QStringList>("expected");
        const QStringList english{QStringLiteral("--english"), QStringLiteral("hello")};
        const QStringList chinese{QStringLiteral("--chinese"), QStringLiteral("好")};
        const QStringList details{QStringLiteral("--details"), QStringLiteral("好")};
        const QString couldNotFind = QStringLiteral("error, could not find db file");

        QTest::newRow("missing") << "missing" << english << QStringList{"Error opening  \"%1\"", couldNotFind};
        QTest::newRow("missing, Chinese") << "missing" << chinese << QStringList{"Error opening  \"%1\"", couldNotFind};
        QTest::newRow("missing directory") << "missing directory" << english
                                           << QStringList{"Error opening  \"%1\"", couldNotFind};
        // The path exists here but is no file, and the messages are the same as for a missing one.
        QTest::newRow("a directory") << "directory" << english << QStringList{"Error opening  \"%1\"", couldNotFind};
        // SQLite takes a file of no length for a valid database without tables, so it opens and
        // the fault shows only when a statement is prepared.
        QTest::newRow("empty file") << "empty" << english
                                    << QStringList{firstStatement, "error:  no such table: words"};
        QTest::newRow("truncated to 4096 bytes") << "truncated" << english
                                                 << QStringList{firstStatement, "error:  database disk image is malformed"};
        // The failure comes while preparing, before the kind of query matters, so the lines match
        // those of the English row.
        QTest::newRow("truncated, details") << "truncated" << details
                                            << QStringList{firstStatement, "error:  database disk image is malformed"};
        // SQLite reads the header only when first needed, so opening plain text succeeds and
        // preparing the first statement reports it.
        QTest::newRow("not SQLite") << "text" << english
                                    << QStringList{firstStatement, "error:  file is not a database"};
        QTest::newRow("no words table") << "no words table" << chinese
                                        << QStringList{firstStatement, "error:  no such table: words"};
        // The table is full-text and MATCH would work; it is the ORDER BY in the first statement
        // that needs the absent column.
        QTest::newRow("words without word_rank") << "no word_rank" << english
                                                 << QStringList{firstStatement, "error:  no such column: word_rank"};
        // A plain table has every column, so the statements prepare; MATCH
        // then fails on the first row. Reported on each search, never a crash.
        QTest::newRow("words not full-text") << "plain words table" << english
                                             << QStringList{"search error, got  1 unable to use function MATCH "
                                                            "in the requested context for \"hello\""};
        // Opens and prepares; reading the rows fails. Reported, never a crash.
        // The ranked search finds the keys and fails reading the entry.
        QTest::newRow("damaged page, English") << "damaged page" << english
                                               << QStringList{"search error, got  11 database disk image is malformed for entry 1"};
        // The message ends with the entry whose read failed, which depends on the word: 3 for this
        // one, 1 for "hello".
        QTest::newRow("damaged page, Chinese") << "damaged page" << chinese
                                               << QStringList{"search error, got  11 database disk image is malformed for entry 3"};
    }
    void brokenDatabase()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, mode);
        QFETCH(QStringList, expected);
        const QString file = make(kind);
        // Taken after make() and before the run, so the later check sees only what the program
        // itself did.
        const bool existed = QFileInfo::exists(file);

        const Run run = lookup(QStringList{QStringLiteral("--words-db"), file} + mode);

        QCOMPARE(run.status, QProcess::NormalExit); // no signal, no abort
        QCOMPARE(run.code, 1);
        QCOMPARE(run.out, QString());
        // The two optional lines are dropped in the order they are printed, so that every row's
        // expected lines start at index 0.
        QStringList lines = run.errLines;
        if (!lines.isEmpty() && lines.first() == QLatin1String("words db exists, opened ok"))
            lines.removeFirst();
        // Why the plain search answers, when it does; the error follows.
        if (!lines.isEmpty() && lines.first().startsWith(QLatin1String("ranked search unavailable:")))
            lines.removeFirst();
        // Puts the real path into the "Error opening" line, as the temporary directory is not
        // known when the rows are written; other lines have no %1 and stay as they are.
        for (QString &line : expected)
            line.replace(QLatin1String("%1"), file);
        // Compares only as many lines as the row lists; if fewer were printed, the shorter list
        // fails the comparison.
        QCOMPARE(lines.mid(0, expected.size()), expected);
        // A fault at opening or preparing must print nothing more, while a failed search may be
        // followed by further lines.
        if (!expected.first().startsWith(QLatin1String("search error")))
            QCOMPARE(lines.size(), expected.size());
        // The engine opens read-only: nothing appears where nothing was.
        QCOMPARE(QFileInfo::exists(file), existed);
        QVERIFY(QFileInfo::exists(QFileInfo(file).path()) || kind == QLatin1String("missing directory"));
    }

    // A database from an older builder, without the search keys: every kind
    // of query still finds its words, by the plain search.
    void withoutSearchKeys_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("first"); // the start of the first line
        QTest::newRow("English") << "hello" << "你好\tnǐ hǎo";
        QTest::newRow("characters") << "你好" << "你好\tnǐ hǎo";
        QTest::newRow("spaceless pinyin") << "nihao" << "你好\tnǐ hǎo";
        QTest::newRow("tone digits") << "ni3hao3" << "你好\tnǐ hǎo";
        QTest::newRow("tone marks") << "nǐhǎo" << "你好\tnǐ hǎo";
        // Finds a word by its measure word. Its two written forms differ, so the line starts with
        // both, joined by a bar.
        QTest::newRow("measure word") << "CL:只" << "鸡|雞\tjī";
    }
    void withoutSearchKeys()
    {
        QFETCH(QString, query);
        QFETCH(QString, first);
        const QString file = dir.filePath(QStringLiteral("no-search-keys.db"));
        // The first row builds the file and the later ones reuse it, as the temporary directory
        // lasts as long as the test object.
        if (!QFileInfo::exists(file)) {
            QVERIFY(writeFile(file, fixtureBytes()));
            QVERIFY(runSql(file, "DROP TABLE search_terms"));
        }
        // No mode option is passed: the program has to tell English, characters and the forms of
        // pinyin apart from the query alone.
        const Run run = lookup({QStringLiteral("--words-db"), file, query});
        QCOMPARE(run.code, 0);
        QVERIFY2(run.out.startsWith(first), qPrintable(run.out + run.errLines.join(QLatin1Char('\n'))));
    }

    // Without this, a program that failed on every database could still satisfy the exit code
    // checks for the broken ones.
    void healthyDatabaseStillAnswers()
    {
        // The harness itself: the same call on the fixture succeeds.
        const Run run = lookup({QStringLiteral("--words-db"), QStringLiteral(PB_FIXTURE_DB),
                                QStringLiteral("--english"), QStringLiteral("hello")});
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.code, 0);
        QVERIFY2(run.out.startsWith(QStringLiteral("你好\tnǐ hǎo")), qPrintable(run.out));
    }
};

QTEST_GUILESS_MAIN(TestLookupFaults)
#include "tst_lookupfaults.moc"
