// Which nouns the example sentences count with a measure word: the counting
// on segmented sentences, and the table made from a small database.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sqlite3.h>

#include "measurewordusage.h"
#include "sqlitecolumn.h"

namespace {

// A sentence from its words, "|" between them; "_" is a piece that is no
// word (punctuation), so the words on either side do not follow each other.
QList<PlacedWord> sentence(const char *words)
{
    QList<PlacedWord> placed;
    int position = 0;
    for (const QString &word : QString::fromUtf8(words).split(QLatin1Char('|'))) {
        if (word != QLatin1String("_"))
            placed.append({position, word});
        position += int(word.size());
    }
    return placed;
}

const QSet<QString> kMeasureWords{QStringLiteral("串"), QStringLiteral("个"), QStringLiteral("本"),
                                  QStringLiteral("片")};

TEST(MeasureWordUses, CountsTheNounAfterANumberAndAMeasureWord)
{
    const struct
    {
        const char *words;
        const char *measureWord; // empty: nothing counted
        const char *noun;
    } cases[] = {
        {"我|买|了|一|串|葡萄", "串", "葡萄"},    // written apart
        {"这个|人|很|好", "个", "人"},            // number and measure word as one word
        {"他|有|十二|本|书", "本", "书"},         // a number of several characters
        {"每|个|学生", "个", "学生"},
        {"第一|本|书", "本", "书"},
        {"我|要|另|一|片|面包", "片", "面包"},
        {"一|串|_|葡萄", "", ""},                 // punctuation between: no noun follows
        {"我|本|书", "", ""},                     // no number before the measure word
        {"一|是|书", "", ""},                     // 是 is no measure word
        {"一|个|一", "", ""},                     // a number is no noun
        {"一|串", "", ""},                        // nothing after it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words);
        const MeasureWordUses uses = countMeasureWordUses({sentence(c.words)}, kMeasureWords);
        if (*c.measureWord == '\0') {
            EXPECT_TRUE(uses.isEmpty());
            continue;
        }
        ASSERT_EQ(uses.size(), 1);
        EXPECT_EQ(uses.value(QString::fromUtf8(c.measureWord)),
                  (QHash<QString, int>{{QString::fromUtf8(c.noun), 1}}));
    }
    // Each use counts, in one sentence or in several.
    const MeasureWordUses uses = countMeasureWordUses(
        {sentence("一|本|书|和|两|本|书"), sentence("那|本|书"), sentence("一|本|杂志")}, kMeasureWords);
    EXPECT_EQ(uses.value(QStringLiteral("本")),
              (QHash<QString, int>{{QStringLiteral("书"), 3}, {QStringLiteral("杂志"), 1}}));
}

void run(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << message << " in " << sql;
}

// A database with the tables the counting reads, as the builder leaves them.
void writeFixture(sqlite3 *db, bool withHskList)
{
    run(db, "CREATE TABLE words (traditional TEXT, simplified TEXT, classifiers TEXT, word_rank INTEGER)");
    run(db, "INSERT INTO words (rowid, traditional, simplified, classifiers, word_rank) VALUES "
            "(1, '隻', '只', '', 900),"        // 只's traditional form, as nouns list it
            "(2, '貓', '猫', '隻', 500),"
            "(3, '串', '串', '', 800),"
            "(4, '葡萄', '葡萄', '', 700),"    // no measure word of its own: a noun by the HSK list
            "(5, '漆黑', '漆黑', '', 600),"    // no noun
            "(6, '鑰匙', '钥匙', '把', 400),"
            "(7, '把', '把', '', 50),"
            "(8, '猫', '猫', '隻', 9000),"     // a rarer entry written so
            "(9, '箱', '箱', '', 300),"        // no noun names it; the HSK list tags it a measure word
            "(10, '蘋果', '苹果', '個', 200)");
    if (withHskList) {
        run(db, "CREATE TABLE hsk_word_info (word_rowid INTEGER PRIMARY KEY, parts_of_speech TEXT, "
                "measure_words TEXT)");
        run(db, "INSERT INTO hsk_word_info VALUES (4, 'n', ''), (6, 'n', '串, 把'), (9, 'g, q', '')");
    }
    run(db, "CREATE TABLE sentence_words (word TEXT, reading TEXT, sentence_id INTEGER, position INTEGER)");
    // 一只猫 / 两串葡萄 / 一串钥匙 / 一片漆黑 / 这串钥匙 / 一箱苹果
    run(db, "INSERT INTO sentence_words VALUES "
            "('一', 'yī', 1, 0), ('只', 'zhī', 1, 1), ('猫', 'māo', 1, 2),"
            "('两', 'liǎng', 2, 0), ('串', 'chuàn', 2, 1), ('葡萄', 'pú tao', 2, 2),"
            "('一', 'yī', 3, 0), ('串', 'chuàn', 3, 1), ('钥匙', 'yào shi', 3, 2),"
            "('一', 'yī', 4, 0), ('片', 'piàn', 4, 1), ('漆黑', 'qī hēi', 4, 2),"
            "('这', 'zhè', 5, 0), ('串', 'chuàn', 5, 1), ('钥匙', 'yào shi', 5, 2),"
            "('一', 'yī', 6, 0), ('箱', 'xiāng', 6, 1), ('苹果', 'píng guǒ', 6, 2)");
}

TEST(MeasureWordUses, WritesTheTableFromTheDatabasesOwnLists)
{
    for (const bool withHskList : {true, false}) {
        SCOPED_TRACE(withHskList ? "with the HSK list" : "without it");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(qPrintable(folder.filePath(QStringLiteral("words.db"))), &db), SQLITE_OK);
        writeFixture(db, withHskList);
        QString error;
        ASSERT_TRUE(writeMeasureWordUses(db, &error)) << qPrintable(error);
        const QStringList rows = sqliteColumn(
            db, "SELECT measure_word || ' ' || noun || ' ' || uses || ' ' || coalesce(noun_rowid, '-') "
                "FROM measure_word_uses ORDER BY measure_word, noun");
        // 只 from the nouns' traditional 隻, at the commonest 猫; 串 only from
        // the HSK list (no entry lists it), 葡萄 a noun only by that list; 箱
        // a measure word by its tag; 片 is none.
        const QStringList expected = withHskList
                                         ? QStringList{"串 葡萄 1 4", "串 钥匙 2 6", "只 猫 1 2", "箱 苹果 1 10"}
                                                 : QStringList{"只 猫 1 2"};
        EXPECT_EQ(rows, expected);
        sqlite3_close(db);
    }
}

TEST(MeasureWordUses, ReportsATableItCannotRead)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    QString error;
    EXPECT_FALSE(writeMeasureWordUses(db, &error));
    EXPECT_TRUE(error.contains(QLatin1String("words"))) << qPrintable(error);
    sqlite3_close(db);
}

} // namespace
