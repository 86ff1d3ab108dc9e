// Real copies of a settings user at once, and one killed in the middle of
// its writes: the file stays intact and keeps everything committed, in the
// preferences, the favourites and the history alike.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include "history.h"
#include "searchresult.h"
#include "settings.h"
#include "sqlrows.h"

namespace {

// The two tables the writers fill, each row with the six fields of a word.
const char *const kTables[] = {"favourites", "history"};

// Sorted by key, so the result can be compared directly with range(); a key stored twice would
// appear twice and fail that comparison. The table name is pasted into the SQL as it is, so pass
// only fixed names.
QList<int> storedKeys(const QString &path, const char *table = "favourites")
{
    QList<int> keys;
    const QByteArray sql = QByteArray("SELECT words_key FROM ") + table + " ORDER BY words_key";
    for (const QStringList &row : query(path, sql.constData()))
        keys << row.value(0).toInt();
    return keys;
}

QList<int> range(int first, int count)
{
    QList<int> keys;
    for (int key = first; key < first + count; ++key)
        keys << key;
    return keys;
}

// Each stored row holds exactly what the writer gave for its key.
void verifyRowsWhole(const QString &path)
{
    for (const char *table : kTables) {
        const QByteArray sql = QByteArray("SELECT words_key, traditional, simplified, pinyin, toneNums, "
                                          "english FROM ") + table;
        for (const QStringList &row : query(path, sql.constData())) {
            const QString n = row.value(0);
            // The field order here has to follow the SELECT above. For key 1000 the row must read
            // 1000, T1000, S1000, p1000, t1000, english 1000, so a mix of two writers' rows would
            // show.
            QCOMPARE(row, (QStringList{n, "T" + n, "S" + n, "p" + n, "t" + n, "english " + n}));
        }
    }
}

// The history's order: each opening one more than the newest before it,
// so no two share a place, and each writer's words come in its order.
void verifyHistoryOrder(const QString &path)
{
    // A writer killed at once may not have made the table yet.
    if (query(path, "SELECT 1 FROM sqlite_master WHERE name = 'history'").isEmpty())
        return;
    // SQLite answers 1 when both counts agree. DISTINCT skips NULL, so a row without an opened
    // value fails here too, while an empty table passes with 0 = 0.
    QCOMPARE(query(path, "SELECT count(*) = count(DISTINCT opened) FROM history"),
             QList<QStringList>({{"1"}}));
    QList<int> lastOfWriter;
    for (const QStringList &row : query(path, "SELECT words_key FROM history ORDER BY opened")) {
        const int key = row.value(0).toInt();
        // Keys 1000 to 1119 give writer 1 and 2000 to 2119 give writer 2. A single writer counting
        // from 1 starts as writer 0 and moves to 1 at key 1000, which still leaves ascending keys
        // within each group.
        const int writer = key / 1000;
        // Grows the list until the writer's number is a valid index; -1 lies below any key the
        // tests use, so a writer's first word passes.
        while (lastOfWriter.size() <= writer)
            lastOfWriter << -1;
        QVERIFY2(key > lastOfWriter.at(writer), qPrintable(QString::number(key)));
        lastOfWriter[writer] = key;
    }
}

// Returns without waiting, which lets two writers overlap. Error output stays on its own channel,
// because printedKeys would turn any stray text on standard output into a key.
void startWriter(QProcess &process, const QString &path, int first, int count)
{
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral(PB_SETTINGS_WRITER),
                  {path, QString::number(first), QString::number(count)});
}

QList<int> printedKeys(const QByteArray &output)
{
    QList<int> keys;
    for (const QByteArray &line : output.split('\n')) {
        if (!line.isEmpty())
            keys << line.toInt();
    }
    return keys;
}

} // namespace

// The writers are separate processes, so one can be killed while the test lives on to inspect what
// it left behind. The temporary folder is shared by all data rows, so each row builds its own path
// inside it.
class TestSettingsProcesses : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void twoCopiesAtOnce_data()
    {
        QTest::addColumn<bool>("fileExists");
        // Both find no file and create it at the same moment.
        QTest::newRow("first start") << false;
        QTest::newRow("existing file") << true;
    }
    void twoCopiesAtOnce()
    {
        QFETCH(bool, fileExists);
        // The row's name becomes a subfolder, which is not made here: in the "first start" case
        // neither the folder nor the file exists when the writers begin.
        const QString path = dir.filePath(QStringLiteral("%1/settings.db").arg(QTest::currentDataTag()));
        if (fileExists)
            Settings create(path);

        // Must stay at or below 1000, or the first writer's keys would run into the second's,
        // which start at 2000.
        const int count = 120;
        QProcess first, second;
        startWriter(first, path, 1000, count);
        startWriter(second, path, 2000, count);
        // Both are already running, so waiting for the first does not hold up the second.
        for (QProcess *process : {&first, &second}) {
            QVERIFY(process->waitForFinished(180000));
            QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0,
                     process->readAllStandardError().right(2000).constData());
        }
        QCOMPARE(printedKeys(first.readAllStandardOutput()), range(1000, count));
        QCOMPARE(printedKeys(second.readAllStandardOutput()), range(2000, count));

        QCOMPARE(query(path, "PRAGMA integrity_check"), QList<QStringList>({{"ok"}}));
        // The sorted keys are 1000 to 1119 followed by 2000 to 2119, 240 in all, which is just the
        // two ranges joined.
        for (const char *table : kTables)
            QCOMPARE(storedKeys(path, table), range(1000, count) + range(2000, count));
        verifyRowsWhole(path);
        verifyHistoryOrder(path);
        // Two first starts at the same moment must not each leave a preferences row.
        QCOMPARE(query(path, "SELECT count(*) FROM preferences"), QList<QStringList>({{"1"}}));
        QCOMPARE(query(path, "SELECT name FROM sqlite_master ORDER BY name"),
                 QList<QStringList>({{"favourites"}, {"history"}, {"history_opened"}, {"preferences"}}));

        Settings later(path);
        QCOMPARE(later.unsavedReason(), QString());
        QCOMPARE(later.favouritesList()->count(), 2 * count);
        History history(path);
        QVERIFY(history.enabled());
        QCOMPARE(history.entries()->count(), 2 * count);
    }

    void killedMidWrite_data()
    {
        QTest::addColumn<int>("committedBeforeKill");
        // How many printed keys to wait for before the kill. With 0 the wait loop is skipped, so
        // the kill can come before the writer has touched the file.
        QTest::newRow("at once") << 0;
        QTest::newRow("after 1") << 1;
        QTest::newRow("after 30") << 30;
        QTest::newRow("after 90") << 90;
    }
    void killedMidWrite()
    {
        QFETCH(int, committedBeforeKill);
        const QString path = dir.filePath(QStringLiteral("killed %1/settings.db").arg(committedBeforeKill));
        // Stored before the writer starts and read back at the end, to show that a kill does not
        // cost an older preference.
        Settings(path).setToneColorsEnabled(true);

        QProcess writer;
        // A count far beyond what is reached keeps the writer busy until the kill. Starting at 1
        // makes the last printed key equal to the number of keys printed.
        startWriter(writer, path, 1, 1000000);
        QVERIFY(writer.waitForStarted());
        QByteArray output;
        // The state check ends the loop if the writer stops by itself; the exit status check below
        // then reports it.
        while (printedKeys(output).size() < committedBeforeKill && writer.state() == QProcess::Running) {
            writer.waitForReadyRead(1000);
            output += writer.readAllStandardOutput();
        }
        writer.kill(); // SIGKILL
        QVERIFY(writer.waitForFinished(30000));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        // Keys printed between the last read and the kill are still in the pipe. Without them the
        // last key would be too low and the stored rows would seem too many.
        output += writer.readAllStandardOutput();
        const QList<int> printed = printedKeys(output);
        QVERIFY(printed.size() >= committedBeforeKill);

        // Everything reported committed is there, whole; at most the
        // change in flight when the kill came is there too.
        QCOMPARE(query(path, "PRAGMA integrity_check"), QList<QStringList>({{"ok"}}));
        const int last = printed.isEmpty() ? 0 : printed.last();
        for (const char *table : kTables) {
            const QList<int> inTable = storedKeys(path, table);
            // With 30 as the last printed key, a table may hold 1 to 30 or 1 to 31; with 0 it may
            // be empty or hold only 1. Each table is judged alone, so one may be a key ahead of
            // the other.
            QVERIFY2(inTable == range(1, last) || inTable == range(1, last + 1),
                     qPrintable(QStringLiteral("%1: printed up to %2, stored %3")
                                    .arg(table).arg(last).arg(inTable.size())));
        }
        const QList<int> stored = storedKeys(path);
        verifyRowsWhole(path);
        verifyHistoryOrder(path);

        Settings later(path);
        QCOMPARE(later.unsavedReason(), QString());
        QVERIFY(later.toneColorsEnabled());
        QCOMPARE(later.favouritesList()->count(), stored.size());
        History history(path);
        QVERIFY(history.enabled());
        QCOMPARE(history.entries()->count(), storedKeys(path, "history").size());
        // The tone colour follows the key, so after 30 it must be #30 or #31. If nothing was
        // printed, no colour has been promised and there is nothing to compare.
        if (last > 0) {
            const QStringList accepted = {"#" + QString::number(last), "#" + QString::number(last + 1)};
            QVERIFY2(accepted.contains(later.tone1Color()), qPrintable(later.tone1Color()));
        }
    }
};

QTEST_GUILESS_MAIN(TestSettingsProcesses)
#include "tst_settings_processes.moc"
