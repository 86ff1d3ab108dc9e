// plumblossom-lookup --details: the hsk, frequency and sentence lines, on
// the fixture database (made with a small HSK list and Tatoeba lines).
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

// Runs the lookup tool on one query at a time and compares chosen lines of its tab-separated
// output, in the order printed. Expected lines come from _data tables or stand in the test itself;
// run() fetches the output and linesStarting() keeps the lines with given prefixes, while
// detailsLines() does both steps on its own. Exact sentences are checked on the small fixture
// database. The tests named "real", and a few others, read the full word database and skip
// themselves where it does not exist.
class TestLookupExtras : public QObject
{
    Q_OBJECT

private slots:
    void detailsLines_data();
    void detailsLines();
    void listFactsLines_data();
    void listFactsLines();
    void realLevelsOfBothLists_data();
    void realLevelsOfBothLists();
    void hskLineFollowsTheChosenList();
    void realSentencesUseTheWordInItsReading();
    void realVariantsOfTheirOwnCharactersAreNoRows();

private:
    QStringList run(const QStringList &arguments, const QString &wordsDb = QStringLiteral(PB_REAL_DB));
};

QStringList TestLookupExtras::run(const QStringList &arguments, const QString &wordsDb)
{
    QProcess lookup;
    lookup.start(QStringLiteral(PB_LOOKUP), QStringList{QStringLiteral("--words-db"), wordsDb} + arguments);
    // Any code but 0 counts as failure, including the 1 for no results. The line returned instead
    // starts with none of the prefixes the tests look for, so it shows up as missing lines
    // wherever some are expected.
    if (!lookup.waitForFinished(60000) || lookup.exitCode() != 0)
        return {QStringLiteral("lookup failed")};
    return QString::fromUtf8(lookup.readAllStandardOutput()).split(QLatin1Char('\n'));
}

namespace {

bool haveRealDatabase()
{
    // Tells only that the file is there, not that it opens or holds the expected tables.
    return QFileInfo::exists(QStringLiteral(PB_REAL_DB));
}

// Keeps the order of the output, not of the prefixes, so comparing the result also checks the
// order in which the tool prints. Prefixes should end in their separator: "hsk\t" does not take in
// "hsk3\t1".
QStringList linesStarting(const QStringList &lines, const QStringList &prefixes)
{
    QStringList kept;
    for (const QString &line : lines) {
        for (const QString &prefix : prefixes) {
            if (line.startsWith(prefix)) {
                kept << line;
                // One match is enough; going on would add a line twice when two prefixes fit it.
                break;
            }
        }
    }
    return kept;
}

} // namespace

void TestLookupExtras::realLevelsOfBothLists_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("lines");
    // HSK 3.0 is the list chosen by default: the hsk line follows it.
    QTest::newRow("上") << QStringLiteral("上") << QStringList{"hsk\t1", "hsk3\t1", "hsk2\t1"};
    QTest::newRow("看") << QStringLiteral("看") << QStringList{"hsk\t1", "hsk3\t1", "hsk2\t1"};
    QTest::newRow("几") << QStringLiteral("几") << QStringList{"hsk\t1", "hsk3\t1", "hsk2\t1"};
    // The lists disagree here, 3 against 1, so this row shows which of them the hsk line follows;
    // where both give 1 it could be either.
    QTest::newRow("后面") << QStringLiteral("后面") << QStringList{"hsk\t3", "hsk3\t3", "hsk2\t1"};
    QTest::newRow("眼镜") << QStringLiteral("眼镜") << QStringList{"hsk\t4", "hsk3\t4", "hsk2\t3"};
    // The shared band 7-9 is printed as its lowest level, and a list without the word gets no line
    // of its own.
    QTest::newRow("HSK 3.0 only, 7-9") << QStringLiteral("阿拉伯语") << QStringList{"hsk\t7", "hsk3\t7"};
    // The hsk line is printed even without a level, its value left empty, while the hsk3 and hsk2
    // lines drop out.
    QTest::newRow("on neither list") << QStringLiteral("氨基酸") << QStringList{"hsk\t"};
}

void TestLookupExtras::realLevelsOfBothLists()
{
    if (!haveRealDatabase())
        QSKIP("no real word database");
    QFETCH(QString, query);
    QFETCH(QStringList, lines);
    QCOMPARE(linesStarting(run({QStringLiteral("--details"), query}), {"hsk\t", "hsk3\t", "hsk2\t"}), lines);
}

// Uses 后面 because its level depends on the list: 3 by default, as in the table above, and 1 once
// the settings choose list 2. A word with equal levels would pass even if the setting were
// ignored.
void TestLookupExtras::hskLineFollowsTheChosenList()
{
    if (!haveRealDatabase())
        QSKIP("no real word database");
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("settings.db"));
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(settings.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "CREATE TABLE hsk_list(list INTEGER NOT NULL); INSERT INTO hsk_list VALUES (2);",
                          nullptr, nullptr, nullptr), SQLITE_OK);
    // The test lets go of the database before the tool, a separate process, opens it.
    sqlite3_close(db);
    QCOMPARE(linesStarting(run({QStringLiteral("--settings-db"), settings, QStringLiteral("--details"),
                                QStringLiteral("后面")}), {"hsk\t"}),
             QStringList{"hsk\t1"});
}

void TestLookupExtras::realSentencesUseTheWordInItsReading()
{
    if (!haveRealDatabase())
        QSKIP("no real word database");
    struct Case { const char *query; QStringList absent; };
    const Case cases[] = {
        {"hang2", {"行，你赢了", "哪一本书都行"}}, // xíng, not háng "row"
        {"你好", {"祝你好梦"}},                   // 你 好梦
    };
    for (const Case &c : cases) {
        // Only the sentences the tool prints are looked at, so this guards what a user sees for
        // the query.
        const QStringList sentences = linesStarting(run({QStringLiteral("--details"), QString::fromUtf8(c.query)}),
                                                    {"sentence\t"});
        for (const QString &absent : c.absent) {
            for (const QString &line : sentences)
                QVERIFY2(!line.contains(absent), qPrintable(QString::fromUtf8(c.query) + ": " + line));
        }
    }
}

void TestLookupExtras::realVariantsOfTheirOwnCharactersAreNoRows()
{
    if (!haveRealDatabase())
        QSKIP("no real word database");
    const QStringList zhe = run({QStringLiteral("着")});
    // The whole output is searched, since this gloss must not turn up in any row: it would call 着
    // a variant of an entry whose simplified form is 着 itself.
    QVERIFY(!zhe.join(QLatin1Char('\n')).contains(QStringLiteral("variant of 著|着")));
    // One row for 哪里 nǎ lǐ, not one per traditional form.
    const QStringList nali = linesStarting(run({QStringLiteral("--chinese"), QStringLiteral("哪里")}),
                                           {QStringLiteral("哪里|")});
    // The tabs around the reading make it match a whole field, so rows of 哪里 with another or a
    // longer reading are not counted.
    QCOMPARE(nali.filter(QStringLiteral("\tnǎ lǐ\t")).size(), 1);
    const QStringList where = run({QStringLiteral("--english"), QStringLiteral("where")});
    // The same must hold when the word is reached from its English meaning.
    QCOMPARE(linesStarting(where, {QStringLiteral("哪里|")}).size(), 1);
}

void TestLookupExtras::detailsLines_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("on the list, with sentences") << QStringLiteral("你好")
        << QStringList{"hsk\t1", "frequency\ttop 1,000", "sentence\t你好。\tHello.",
                       "sentence\t你好，苹果是好的。\tHello, the apple is good."};
    QTest::newRow("level 3") << QStringLiteral("离开")
        << QStringList{"hsk\t3", "frequency\ttop 1,000", "sentence\t他离开中国了。\tHe left China."};
    QTest::newRow("not on the list, no sentences") << QStringLiteral("zou3")
        << QStringList{"hsk\t", "frequency\ttop 1,000"};
    // At most five, shortest first.
    QTest::newRow("five of six") << QStringLiteral("hao3")
        << QStringList{"hsk\t1", "frequency\ttop 1,000", "sentence\t好。\tGood.",
                       "sentence\t很好。\tVery good.", "sentence\t苹果好。\tThe apple is good.",
                       "sentence\t好，好。\tGood, good.", "sentence\t人是好人。\tA person is good."};
}

// Needs no skip, as it reads the fixture database. The prefixes leave out the hsk3 and hsk2 lines,
// and the comparison covers the order too: level, frequency, then sentences.
void TestLookupExtras::detailsLines()
{
    QFETCH(QString, query);
    QFETCH(QStringList, lines);
    QProcess lookup;
    lookup.start(QStringLiteral(PB_LOOKUP),
                 {QStringLiteral("--words-db"), QStringLiteral(PB_FIXTURE_DB), QStringLiteral("--details"), query});
    QVERIFY(lookup.waitForFinished(60000));
    QCOMPARE(lookup.exitCode(), 0);
    QStringList extras;
    for (const QString &line : QString::fromUtf8(lookup.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("hsk\t")) || line.startsWith(QLatin1String("frequency\t"))
            || line.startsWith(QLatin1String("sentence\t")))
            extras << line;
    }
    QCOMPARE(extras, lines);
}

void TestLookupExtras::listFactsLines_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("wordsDb");
    QTest::addColumn<QStringList>("lines");
    const QString fixture = QStringLiteral(PB_FIXTURE_DB);
    QTest::newRow("the list's measure word where the dictionary has none") << "苹果" << fixture
        << QStringList{"parts\tnoun\tHSK list", "measure\t个\tgè\tHSK list"};
    // A measure word of the dictionary's own keeps the list's from being printed, so only the
    // parts line is left.
    QTest::newRow("the dictionary's own measure words") << "人" << fixture << QStringList{"parts\tnoun\tHSK list"};
    QTest::newRow("not on the list") << "zou3" << fixture << QStringList{};
    QTest::newRow("real: 动物") << "动物" << QStringLiteral(PB_REAL_DB)
        << QStringList{"parts\tnoun\tHSK list", "measure\t只\tzhī\tHSK list", "measure\t群\tqún\tHSK list",
                       "measure\t个\tgè\tHSK list"};
    QTest::newRow("real: 上衣 has its own 件") << "上衣" << QStringLiteral(PB_REAL_DB)
        << QStringList{"parts\tnoun\tHSK list"};
}

void TestLookupExtras::listFactsLines()
{
    QFETCH(QString, query);
    QFETCH(QString, wordsDb);
    QFETCH(QStringList, lines);
    // Checked for each row's own database, so the fixture rows still run where the real one is
    // absent.
    if (!QFileInfo::exists(wordsDb))
        QSKIP("no real word database");
    QCOMPARE(linesStarting(run({QStringLiteral("--details"), query}, wordsDb), {"parts\t", "measure\t"}), lines);
}

QTEST_GUILESS_MAIN(TestLookupExtras)
#include "tst_lookup_extras.moc"
