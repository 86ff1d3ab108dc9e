// The HSK and example-sentence converters: parsing, matching entries and
// the tables they add, on small inputs; and the real data's counts.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include "cedict.h"
#include "hsk.h"
#include "sentences.h"

namespace {

std::string s(const QString &text) { return text.toStdString(); }

QList<WordRow> fixtureRows(const char *const *lines, int count)
{
    QList<WordRow> rows;
    CedictEntry entry;
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(parseCedictLine(QString::fromUtf8(lines[i]), &entry)) << lines[i];
        rows.append(makeWordRow(entry));
    }
    return rows;
}

const char *const kLines[] = {
    "好 好 [hao3] /good/",            // 0
    "好 好 [hao4] /to be fond of/",   // 1
    "個 个 [Ge4] /surname Ge/",       // 2
    "個 个 [ge4] /classifier/",       // 3
    "箇 个 [ge4] /variant of 個|个[ge4]/", // 4
    "中國 中国 [Zhong1 guo2] /China/", // 5
    "你好 你好 [ni3 hao3] /hello/",    // 6
    "蘋果 苹果 [ping2 guo3] /apple/",  // 7
    "是 是 [shi4] /to be/",           // 8
    "人 人 [ren2] /person/",          // 9
};
const int kLineCount = int(sizeof kLines / sizeof *kLines);
// Lower is more common.
const QList<int> kRanks{3, 40, 50, 2, 60, 9, 8, 30, 1, 4};

TEST(HskList, ParsesLevelsAndSkipsBadLines)
{
    int rejected = -1;
    const QList<HskWord> words = parseHskWords(QString::fromUtf8(
        "1\t爱\tai4\n\n6\t哎哟 \tai1 yo1\r\n0\t零\tling2\n7\t七\tqi1\nx\t好\thao3\n3\t\tkong1\n2\t只有两列\n"),
        &rejected);
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words.at(0).level, 1);
    EXPECT_EQ(s(words.at(0).simplified), "爱");
    EXPECT_EQ(s(words.at(0).pinyin), "ai4");
    EXPECT_EQ(s(words.at(1).simplified), "哎哟");
    EXPECT_EQ(s(words.at(1).pinyin), "ai1 yo1");
    EXPECT_EQ(rejected, 5);
}

TEST(HskList, MatchesEntriesByFormAndReading)
{
    const QList<WordRow> rows = fixtureRows(kLines, kLineCount);
    const auto index = indexRowsBySimplified(rows);
    struct Case { const char *word; const char *pinyin; QList<int> rows; };
    const Case cases[] = {
        {"好", "hao3", {0}},           // the listed reading only
        {"好", "hao4", {1}},
        {"个", "ge4", {3, 4}},         // both written forms of the word, not the surname
        {"中国", "Zhong1 guo2", {5}},  // a name when the word is nothing else
        {"苹果", "ping2 guo4", {7}},   // reading differs: the most common entry
        {"没有", "mei2 you3", {}},     // not in the dictionary
    };
    for (const Case &c : cases) {
        const HskWord word{1, QString::fromUtf8(c.word), QString::fromUtf8(c.pinyin)};
        EXPECT_EQ(matchHskWord(word, rows, kRanks, index), c.rows) << c.word << " " << c.pinyin;
    }
}

TEST(SentenceLine, ParsesTatoebaLines)
{
    SentencePair pair;
    ASSERT_TRUE(parseSentenceLine(QString::fromUtf8(
        "\xef\xbb\xbfHi.\t你好。\tCC-BY 2.0 (France) Attribution: tatoeba.org #538123 (CM) & #4857568 (xyp)\r"), &pair));
    EXPECT_EQ(s(pair.english), "Hi.");
    EXPECT_EQ(s(pair.chinese), "你好。");
    EXPECT_EQ(pair.englishId, 538123);
    EXPECT_EQ(pair.chineseId, 4857568);
    EXPECT_EQ(s(pair.attribution), "CC-BY 2.0 (France) Attribution: tatoeba.org #538123 (CM) & #4857568 (xyp)");

    // An author with "#" in the name does not move the sentence numbers.
    ASSERT_TRUE(parseSentenceLine(QString::fromUtf8(
        "Go.\t走。\tCC-BY 2.0 (France) Attribution: tatoeba.org #1 (a) & #2 (b)"), &pair));
    EXPECT_EQ(pair.englishId, 1);
    EXPECT_EQ(pair.chineseId, 2);

    const char *rejected[] = {
        "", "Hi.\t你好。", "Hi.\t你好。\tno attribution", "\t你好。\ttatoeba.org #1 (a) & #2 (b)",
        "Hi.\t \ttatoeba.org #1 (a) & #2 (b)", "Hi.\t你好。\ttatoeba.org #1 (a)",
        "Hi.\t你好。\ttatoeba.org #1 (a) & #2 (b)\textra",
    };
    for (const char *line : rejected)
        EXPECT_FALSE(parseSentenceLine(QString::fromUtf8(line), &pair)) << line;
}

// Longest dictionary word first; any other character stands alone.
QStringList greedySegments(const QString &sentence, const QList<WordRow> &rows)
{
    QStringList pieces;
    for (int i = 0; i < sentence.size();) {
        int length = 1;
        for (const WordRow &row : rows) {
            if (row.simplified.size() > length && sentence.mid(i, row.simplified.size()) == row.simplified)
                length = int(row.simplified.size());
        }
        pieces.append(sentence.mid(i, length));
        i += length;
    }
    return pieces;
}

TEST(SentenceTables, DictionarySegmenterKeepsLatinRunsWhole)
{
    const QList<WordRow> rows = fixtureRows(kLines, kLineCount);
    const QHash<QString, double> movie{{QStringLiteral("是"), 900}, {QStringLiteral("好"), 300},
                                       {QStringLiteral("人"), 200}, {QStringLiteral("你好"), 50}};
    const Segmenter segment = dictionarySegmenter(rows, movie, {});
    EXPECT_EQ(segment(QString::fromUtf8("Tom 2号是好人。")),
              (QStringList{"Tom 2", "号", "是", "好", "人", "。"}));
    EXPECT_EQ(segment(QString::fromUtf8("你好蘋果")), (QStringList{"你好", "蘋果"}));
}

struct Db
{
    sqlite3 *db = nullptr;
    Db() { sqlite3_open(":memory:", &db); }
    ~Db() { sqlite3_close(db); }
    QStringList column(const char *sql) const
    {
        QStringList values;
        sqlite3_stmt *stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sql;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            values.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
        sqlite3_finalize(stmt);
        return values;
    }
};

TEST(SentenceTables, IndexWordsAsWordsShortestFirst)
{
    const QList<WordRow> rows = fixtureRows(kLines, kLineCount);
    const QList<SentencePair> pairs = parseSentencePairs(QString::fromUtf8(
        "Hello, the apple is good.\t你好，苹果是好的。\ttatoeba.org #8 (a) & #108 (b)\n"
        "Hello.\t你好。\ttatoeba.org #1 (a) & #101 (b)\n"
        "Good.\t好。\ttatoeba.org #3 (a) & #103 (b)\n"
        "Hi.\t你好。\ttatoeba.org #9 (a) & #101 (b)\n"
        "A person is good.\t人是好人。\ttatoeba.org #4 (a) & #104 (b)\n"));
    ASSERT_EQ(pairs.size(), 5);
    Db db;
    QString error;
    ASSERT_TRUE(writeSentenceTables(db.db, pairs, rows, kRanks,
                                    [&](const QString &text) { return greedySegments(text, rows); }, &error))
        << s(error);

    // Every pair is kept, shortest Chinese first, in file order among equals.
    EXPECT_EQ(db.column("SELECT chinese_id || ' ' || english_id FROM sentences ORDER BY id"),
              (QStringList{"103 3", "101 1", "101 9", "104 4", "108 8"}));
    // 好 stands as a word in 好。, 人是好人。 and 你好，苹果是好的。, never inside 你好;
    // the second translation of 你好。 is not indexed again.
    EXPECT_EQ(db.column("SELECT s.chinese || '@' || w.position FROM sentence_words w "
                        "JOIN sentences s ON s.id = w.sentence_id WHERE w.word = '好' ORDER BY w.sentence_id"),
              (QStringList{"好。@0", "人是好人。@2", "你好，苹果是好的。@6"}));
    EXPECT_EQ(db.column("SELECT count(*) FROM sentence_words WHERE word = '你好'"), QStringList{"2"});
    // Traditional forms index under the simplified; punctuation never.
    EXPECT_EQ(db.column("SELECT count(*) FROM sentence_words WHERE word IN ('。', '，', '的')"),
              QStringList{"0"});
    // Readings of the most common entries; punctuation without a space before it.
    EXPECT_EQ(db.column("SELECT pinyin FROM sentences WHERE english_id = 8"),
              QStringList{"nǐ hǎo， píng guǒ shì hǎo 的。"});
}

TEST(HskTables, ListAndBadges)
{
    const QList<WordRow> rows = fixtureRows(kLines, kLineCount);
    const QList<HskWord> words = parseHskWords(QString::fromUtf8(
        "1\t好\thao3\n1\t个\tge4\n3\t个\tge4\n2\t中国\tZhong1 guo2\n4\t…分之…\tfen1 zhi1\n"));
    Db db;
    QString error;
    ASSERT_TRUE(writeHskTables(db.db, words, rows, kRanks, &error)) << s(error);
    EXPECT_EQ(db.column("SELECT count(*) FROM hsk_words"), QStringList{"5"});
    // The page opens the most common entry; a word with no entry has none.
    EXPECT_EQ(db.column("SELECT ifnull(word_rowid, 'none') FROM hsk_words ORDER BY rowid"),
              (QStringList{"1", "4", "4", "6", "none"}));
    // Badges: every matching entry, at its lowest level.
    EXPECT_EQ(db.column("SELECT word_rowid || ':' || level FROM hsk_entries ORDER BY word_rowid"),
              (QStringList{"1:1", "4:1", "5:1", "6:2"}));
}

// The shipped data, as the build converted it.
TEST(RealData, CountsOfTheShippedLists)
{
    const QString db = QStringLiteral(PB_REAL_DB);
    if (!QFileInfo::exists(db))
        GTEST_SKIP() << "no real word database at " << s(db);
    Db real;
    sqlite3_close(real.db);
    ASSERT_EQ(sqlite3_open_v2(PB_REAL_DB, &real.db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(real.column("SELECT count(*) FROM hsk_words"), QStringList{"5003"});
    EXPECT_EQ(real.column("SELECT group_concat(n) FROM (SELECT count(*) n FROM hsk_words GROUP BY level ORDER BY level)"),
              QStringList{"148,147,298,586,1311,2513"});
    // Nearly every HSK word has its entry (a few are patterns such as …分之…).
    EXPECT_GE(real.column("SELECT count(*) FROM hsk_words WHERE word_rowid IS NOT NULL").value(0).toInt(), 4950);
    EXPECT_EQ(real.column("SELECT count(*) FROM sentences"), QStringList{"29155"});
    EXPECT_GT(real.column("SELECT count(DISTINCT word) FROM sentence_words").value(0).toInt(), 5000);
}

} // namespace
