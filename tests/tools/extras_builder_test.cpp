// The HSK and example-sentence converters: parsing, matching entries and
// the tables they add, on small inputs; and the real data's counts.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cedict.h"
#include "hsk.h"
#include "sentences.h"
#include "sqlitecolumn.h"
#include "wordnet.h"
#include "wordpairs.h"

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

TEST(HskList, ParsesLevelsOfBothListsAndSkipsBadItems)
{
    int rejected = -1;
    const QList<HskWord> words = parseHskList(QString::fromUtf8(R"([
        {"s": "爱", "l": ["n1", "o1"], "p": ["v"], "f": [{"i": {"y": "ài"}, "c": []}]},
        {"s": " 得 ", "l": ["n2", "o2", "o2", "o5"], "f": [{"i": {"y": "dé"}}, {"i": {"y": "de"}}, {"i": {"y": "dé"}}]},
        {"s": "眼镜", "l": ["o3", "n4"], "p": ["n"], "f": [{"i": {"y": "yǎn jìng"}, "c": ["副"]}]},
        {"s": "阿拉伯语", "l": ["n7"]},
        {"s": "零", "l": ["o0", "n8", "x1"]},
        {"s": "", "l": ["n1"]},
        {"l": ["o1"]},
        3
    ])"), &rejected);
    ASSERT_EQ(words.size(), 4);
    struct Expected { const char *word; int hsk2; int hsk3; QStringList readings; };
    const Expected expected[] = {
        {"爱", 1, 1, {"ài"}},
        {"得", 2, 2, {"dé", "de"}},     // the lowest level of a list, each reading once
        {"眼镜", 3, 4, {"yǎn jìng"}},
        {"阿拉伯语", 0, 7, {}},          // the 7-9 band; not on HSK 2.0
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s(words.at(i).simplified), expected[i].word);
        EXPECT_EQ(words.at(i).hsk2, expected[i].hsk2) << expected[i].word;
        EXPECT_EQ(words.at(i).hsk3, expected[i].hsk3) << expected[i].word;
        EXPECT_EQ(words.at(i).readings, expected[i].readings) << expected[i].word;
    }
    EXPECT_EQ(words.at(2).measureWords, QStringList{QString::fromUtf8("副")});
    EXPECT_EQ(words.at(2).partsOfSpeech, QStringList{"n"});
    EXPECT_EQ(rejected, 4);

    EXPECT_TRUE(parseHskList(QStringLiteral("not json")).isEmpty());
    EXPECT_TRUE(parseHskList(QStringLiteral("{\"s\": \"好\"}")).isEmpty());
}

TEST(HskList, MatchesEntriesByFormAndReading)
{
    const QList<WordRow> rows = fixtureRows(kLines, kLineCount);
    const auto index = indexRowsBySimplified(rows);
    struct Case { const char *word; QStringList readings; QList<int> rows; };
    const Case cases[] = {
        {"好", {"hǎo"}, {0}},               // the listed reading only
        {"好", {"hào"}, {1}},
        {"好", {"hào", "hǎo"}, {0}},        // several readings: the most common one
        {"个", {"Gè", "gè"}, {3, 4}},       // both written forms of the word, not the surname
        {"中国", {"Zhōng guó"}, {5}},       // a name when the word is nothing else
        {"苹果", {"píng guò"}, {7}},        // reading differs: the most common entry
        {"没有", {"méi yǒu"}, {}},          // not in the dictionary
    };
    for (const Case &c : cases) {
        HskWord word;
        word.simplified = QString::fromUtf8(c.word);
        word.hsk3 = 1;
        word.readings = c.readings;
        EXPECT_EQ(matchHskWord(word, rows, kRanks, index), c.rows) << c.word << " " << s(c.readings.join(' '));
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
    QStringList column(const char *sql) const { return sqliteColumn(db, sql); }
};

// A synset's words as the search keys them: "Mr." is the title "mr"
// (lowercase it is no other word), while "US" and "U.S." would read as
// "us" and are left out.
TEST(WordNetSynset, TitlesKeepTheirLettersOtherAbbreviationsGo)
{
    EXPECT_EQ(WordNet::synsetWords(QStringLiteral("06341340 10 n 03 Mister 0 Mr 0 Mr. 0 001 @ 06339416 n 0000 ")),
              (QStringList{"mister", "mr"}));
    EXPECT_EQ(WordNet::synsetWords(QStringLiteral("08544813 15 n 04 United_States 0 US 0 U.S. 0 USA 0 000 ")),
              (QStringList{"united states"}));
    EXPECT_EQ(WordNet::synsetWords(QStringLiteral("10020890 18 n 02 doctor 0 Dr. 0 000 ")),
              (QStringList{"doctor", "dr"}));
}

// A small WordNet folder: the noun files as given, the other files empty.
bool writeWordNetFolder(const QString &folder, const QStringList &nounIndex, const QStringList &nounData)
{
    for (const char *name : {"index.verb", "data.verb", "index.adj", "data.adj", "index.adv", "data.adv",
                             "noun.exc", "verb.exc", "adj.exc", "adv.exc"}) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    const auto write = [&folder](const char *name, const QStringList &lines) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        return file.open(QIODevice::WriteOnly) && file.write((lines.join('\n') + '\n').toUtf8()) > 0;
    };
    return write("index.noun", nounIndex) && write("data.noun", nounData);
}

// "fridge" is only ever "electric refrigerator, fridge", a kind of
// "refrigerator, icebox": a word for that broader sense. "auto" has "car"
// beside it and a sense with very many such kinds is too general.
TEST(WordNetSynset, NarrowerWordsWithoutOneWordSynonymsOfTheirOwn)
{
    QStringList index = {
        "auto n 1 1 @ 1 1 00000400",
        "car n 1 1 @ 1 1 00000400",
        "electric_refrigerator n 1 1 @ 1 0 00000200",
        "fridge n 1 1 @ 1 0 00000200",
        "icebox n 1 0 1 0 00000100",
        "refrigerator n 1 0 1 1 00000100",
        "thing n 1 0 1 1 00000600",
        "vehicle n 1 0 1 1 00000500",
    };
    QStringList data = {
        "00000100 06 n 02 refrigerator 0 icebox 0 000 | a cold box",
        "00000200 06 n 02 electric_refrigerator 0 fridge 0 001 @ 00000100 n 0000 | a cold box that hums",
        "00000400 06 n 02 car 0 auto 0 001 @ 00000500 n 0000 | a motor vehicle",
        "00000500 06 n 01 vehicle 0 000 | a conveyance",
        "00000600 06 n 01 thing 0 000 | anything",
    };
    for (int i = 0; i < 13; ++i) {
        const QString kind = QStringLiteral("kind") + QChar(u'a' + i);
        const QString offset = QStringLiteral("%1").arg(700 + i, 8, 10, QLatin1Char('0'));
        index.append(kind + " n 1 1 @ 1 0 " + offset);
        data.append(offset + " 06 n 01 " + kind + " 0 001 @ 00000600 n 0000 | a kind of thing");
    }
    std::sort(index.begin(), index.end());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(writeWordNetFolder(folder.path(), index, data));
    WordNet wordNet;
    QString error;
    ASSERT_TRUE(wordNet.read(folder.path(), &error)) << qPrintable(error);
    EXPECT_EQ(wordNet.narrowerWords(QStringLiteral("refrigerator")), QStringList{"fridge"});
    EXPECT_EQ(wordNet.narrowerWords(QStringLiteral("icebox")), QStringList{"fridge"});
    EXPECT_EQ(wordNet.narrowerWords(QStringLiteral("fridge")), QStringList());
    EXPECT_EQ(wordNet.narrowerWords(QStringLiteral("vehicle")), QStringList());
    EXPECT_EQ(wordNet.narrowerWords(QStringLiteral("thing")), QStringList());
    EXPECT_EQ(wordNet.synonyms(QStringLiteral("fridge"), false), QStringList{"electric refrigerator"});
}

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
    // A several-word English is found by its words, whatever the case and
    // punctuation; a one-word one ("Hello.") is no sentence to look up.
    EXPECT_EQ(db.column("SELECT e.text || '=' || s.chinese FROM sentence_english e "
                        "JOIN sentences s ON s.id = e.sentence_id ORDER BY e.text"),
              (QStringList{"hello the apple is good=你好，苹果是好的。", "person is good=人是好人。"}));
}

// Pairs are words side by side (the second starts where the first ends),
// or inside a compound made of them, seen at least twice; a word filed under two readings at one place counts
// once; the bond says how much more often than chance the pair stands.
TEST(WordPairs, AdjacentWordsSeenTwiceWithTheirBond)
{
    Db db;
    QString error;
    ASSERT_TRUE(sqlite3_exec(db.db,
                             "CREATE TABLE sentence_words (word TEXT, reading TEXT, sentence_id INTEGER, position INTEGER);"
                             "INSERT INTO sentence_words VALUES"
                             " ('我','wǒ',1,0), ('想','xiǎng',1,1), ('喝','hē',1,2), ('水','shuǐ',1,3),"
                             " ('我','wǒ',2,0), ('想','xiǎng',2,1), ('想','xiang',2,1), ('去','qù',2,2),"
                             // Something no entry covers stands between: no pair.
                             " ('我','wǒ',3,0), ('想','xiǎng',3,3),"
                             " ('喝水','hē shuǐ',4,0), ('喝','hē',5,0), ('水','shuǐ',5,1);",
                             nullptr, nullptr, nullptr)
                == SQLITE_OK);
    ASSERT_TRUE(writeWordPairs(db.db, &error)) << s(error);
    // 喝 水 side by side twice, and once inside the compound 喝水.
    EXPECT_EQ(db.column("SELECT first || second || seen FROM word_pairs ORDER BY first"),
              (QStringList{"喝水3", "我想2"}));
    // 12 places and 喝水 read as two words: 13 words; 我, 想, 喝 and 水 3 times each.
    const QStringList bonds = db.column("SELECT bond FROM word_pairs ORDER BY first");
    ASSERT_EQ(bonds.size(), 2);
    EXPECT_NEAR(bonds.at(0).toDouble(), std::log(3.0 * 13 / (3 * 3)), 1e-9);
    EXPECT_NEAR(bonds.at(1).toDouble(), std::log(2.0 * 13 / (3 * 3)), 1e-9);
}

// The sentences keep a compound such as 喝茶 whole; where both its words
// also stand alone, its places count as those two side by side, and as
// each word seen. A word of the learners' lists stays whole, and a compound
// with a part never seen alone gives nothing.
TEST(WordPairs, CompoundsCountAsTheirTwoWords)
{
    Db db;
    QString error;
    ASSERT_TRUE(sqlite3_exec(db.db,
                             "CREATE TABLE hsk_words (simplified TEXT);"
                             "INSERT INTO hsk_words VALUES ('没有');"
                             "CREATE TABLE sentence_words (word TEXT, reading TEXT, sentence_id INTEGER, position INTEGER);"
                             "INSERT INTO sentence_words VALUES"
                             " ('我','wǒ',1,0), ('喝茶','hē chá',1,1), ('我','wǒ',2,0), ('喝茶','hē chá',2,1),"
                             " ('喝','hē',3,0), ('水','shuǐ',3,1), ('茶','chá',4,0),"
                             " ('没有','méi yǒu',5,0), ('没有','méi yǒu',6,0), ('没','méi',7,0), ('有','yǒu',8,0),"
                             " ('喝酒','hē jiǔ',9,0), ('喝酒','hē jiǔ',10,0);",
                             nullptr, nullptr, nullptr)
                == SQLITE_OK);
    ASSERT_TRUE(writeWordPairs(db.db, &error)) << s(error);
    EXPECT_EQ(db.column("SELECT first || '+' || second || seen FROM word_pairs ORDER BY first"),
              (QStringList{"喝+茶2", "我+喝茶2"}));
    // 13 places, and 喝茶 twice read as two words: 15 words; 喝 and 茶 3 times each.
    const QStringList bonds = db.column("SELECT bond FROM word_pairs ORDER BY first");
    ASSERT_EQ(bonds.size(), 2);
    EXPECT_NEAR(bonds.at(0).toDouble(), std::log(2.0 * 15 / (3 * 3)), 1e-9);
    EXPECT_NEAR(bonds.at(1).toDouble(), std::log(2.0 * 15 / (2 * 2)), 1e-9);
}

TEST(SentenceReadings, EachWordUnderTheReadingItHasThere)
{
    const char *const lines[] = {
        "長 长 [zhang3] /chief; head/to grow/",    // 0, the commonest reading
        "長 长 [chang2] /long/length/",            // 1
        "隻 只 [zhi1] /classifier for birds and certain animals/", // 2
        "只 只 [zhi3] /only; merely/",             // 3
        "過 过 [guo4] /to cross; to pass/",        // 4
        "過 过 [guo5] /(experienced action marker)/", // 5
        "了 了 [le5] /(completed action marker)/", // 6
        "了 了 [liao3] /to finish/to understand clearly/", // 7
        "看 看 [kan4] /to see; to look at/",       // 8
        "一 一 [yi1] /one/",                       // 9
        "貓 猫 [mao1] /cat/CL:隻|只[zhi1]/",       // 10
        "你好 你好 [ni3 hao3] /hello/",            // 11
        "你 你 [ni3] /you/",                       // 12
        "好 好 [hao3] /good/",                     // 13
        "夢 梦 [meng4] /dream/CL:場|场[chang2],個|个[ge4]/", // 14
        "行 行 [xing2] /to walk; to go/OK/",        // 15
        "行 行 [hang2] /row; line/",               // 16
        "懂 懂 [dong3] /to understand/",           // 17
        "得 得 [de5] /structural particle: used after a verb, linking it to following phrase/", // 18
        "得 得 [de2] /to obtain; to get/",         // 19
        "得 得 [dei3] /to have to/must/ought to/to need to/", // 20
        "我 我 [wo3] /I; me; my/",                  // 21
        "走 走 [zou3] /to walk; to go/",           // 22
        "跑 跑 [pao3] /to run/",                   // 23
    };
    const QList<WordRow> rows = fixtureRows(lines, int(sizeof lines / sizeof *lines));
    const QList<int> ranks{5, 9, 12, 4, 7, 20, 1, 30, 3, 2, 15, 14, 6, 8, 16, 10, 40, 11, 17, 41, 42, 0, 18, 19};
    // Costs as the segmenter has them: 你好 hardly cheaper than 你 + 好.
    FormCosts costs;
    for (const WordRow &row : rows)
        costs.insert(row.simplified, 10.0);
    costs.insert(QString::fromUtf8("你好"), 14.0);
    costs.insert(QString::fromUtf8("你"), 7.0);
    costs.insert(QString::fromUtf8("好"), 9.0);
    const SentenceReadings readings(rows, ranks, costs);
    struct Case { const char *pieces; int at; const char *english; const char *reading; };
    const Case cases[] = {
        {"它 太 长 了", 2, "It's too long.", "cháng"},     // the translation says which
        {"他 长 大 了", 1, "He grew up.", "zhǎng"},
        {"长", 0, "", "zhǎng"},                            // nothing to go on: the commonest
        {"一 只 猫", 1, "A cat.", "zhī"},                  // a measure word after a number
        {"只 一 个", 0, "Only one.", "zhǐ"},
        {"看 过", 1, "I have seen it.", "guo"},           // an aspect marker after a verb
        {"懂 了", 1, "I understand.", "le"},               // a particle is never argued away
        {"行 ， 你 赢 了", 0, "OK, you win.", "xíng"},
        {"一 行", 1, "A line.", "háng"},
        {"祝 你好 梦", 1, "Sweet dreams.", ""},            // 你 好梦: not filed under 你好
        {"你好 。", 0, "Hello.", "nǐ hǎo"},
        {"跑 得 快", 1, "Runs fast.", "de"},                // the particle after a verb
        {"我 得 走 了", 1, "I must go.", "děi"},            // after a pronoun: not the particle
        {"我 得 走 了", 1, "I have to go.", ""},            // and with nothing to decide by, not filed
    };
    for (const Case &c : cases) {
        const QStringList pieces = QString::fromUtf8(c.pieces).split(QLatin1Char(' '));
        QString reading;
        const int row = readings.entryAt(pieces, c.at, QString::fromUtf8(c.english).toLower(), &reading);
        EXPECT_GE(row, 0) << c.pieces;
        EXPECT_EQ(s(reading), c.reading) << c.pieces;
    }
}

TEST(HskTables, ListsAndBadgesOfBothLists)
{
    const QList<WordRow> rows = fixtureRows(kLines, kLineCount);
    const QList<HskWord> words = parseHskList(QString::fromUtf8(R"([
        {"s": "好", "l": ["n1", "o1"], "f": [{"i": {"y": "hǎo"}}]},
        {"s": "个", "l": ["n3", "o1"], "p": ["q"], "f": [{"i": {"y": "gè"}}]},
        {"s": "中国", "l": ["o2"], "f": [{"i": {"y": "Zhōng guó"}}]},
        {"s": "苹果", "l": ["n7"], "f": [{"i": {"y": "píng guǒ"}, "c": ["个"]}]},
        {"s": "…分之…", "l": ["n4", "o4"], "f": [{"i": {"y": "fēn zhī"}}]}
    ])"));
    Db db;
    QString error;
    ASSERT_TRUE(writeHskTables(db.db, words, rows, kRanks, &error)) << s(error);
    // One row per word and list; the page opens the most common entry; a word with no entry has none.
    EXPECT_EQ(db.column("SELECT list || ':' || level || ':' || simplified || ':' || ifnull(word_rowid, 'none') "
                        "FROM hsk_words ORDER BY rowid"),
              (QStringList{"2:1:好:1", "3:1:好:1", "2:1:个:4", "3:3:个:4", "2:2:中国:6", "3:7:苹果:8",
                           "2:4:…分之…:none", "3:4:…分之…:none"}));
    // Badges: every matching entry, with both levels; `level` is HSK 3.0's.
    EXPECT_EQ(db.column("SELECT word_rowid || ':' || ifnull(level, '-') || ':' || ifnull(hsk2, '-') || ':' "
                        "|| ifnull(hsk3, '-') FROM hsk_entries ORDER BY word_rowid"),
              (QStringList{"1:1:1:1", "4:3:1:3", "5:3:1:3", "6:-:2:-", "8:7:-:7"}));
    EXPECT_EQ(db.column("SELECT word_rowid || ':' || parts_of_speech || ':' || measure_words "
                        "FROM hsk_word_info ORDER BY word_rowid"),
              (QStringList{"4:q:", "8::个"}));
}

TEST(HskTables, FactsBelongToTheReading)
{
    const QList<HskWord> words = parseHskList(QString::fromUtf8(R"([
        {"s": "着", "l": ["n1"], "p": ["u", "v", "n", "q"],
         "f": [{"i": {"y": "zhe"}, "c": []}, {"i": {"y": "zhāo"}, "c": ["步"]}]},
        {"s": "眼镜", "l": ["n4"], "p": ["n"], "f": [{"i": {"y": "yǎn jìng"}, "c": ["副"]}]},
        {"s": "几", "l": ["n1"], "p": ["m"], "f": [{"i": {"y": "jī"}}, {"i": {"y": "jī"}}, {"i": {"y": "jǐ"}}]},
        {"s": "一会儿", "l": ["n2"], "p": ["m"], "f": [{"i": {"y": "yī huì r"}, "c": ["个"]}, {"i": {"y": "yīhuìr"}}]}
    ])"));
    ASSERT_EQ(words.size(), 4);
    struct Case { int word; const char *pinyin; QStringList parts; QStringList measureWords; };
    const Case cases[] = {
        // Several readings: the word's parts of speech are no reading's; each reading its own measure words.
        {0, "zhe", {}, {}},
        {0, "zhāo", {}, {"步"}},
        {1, "yǎn jìng", {"n"}, {"副"}},
        {1, "yǎn jing", {"n"}, {}},       // an entry read otherwise: the word's, not the reading's
        {2, "jǐ", {}, {}},
        {3, "yī huì r", {"m"}, {"个"}},   // one reading, spaced two ways
    };
    for (const Case &c : cases) {
        QStringList parts, measureWords;
        hskFactsOfReading(words.at(c.word), QString::fromUtf8(c.pinyin), &parts, &measureWords);
        EXPECT_EQ(parts, c.parts) << c.pinyin;
        QStringList expected;
        for (const QString &m : c.measureWords)
            expected << m;
        EXPECT_EQ(measureWords, expected) << c.pinyin;
    }
}

// The word database the build made, read only; skipped where there is none.
class RealData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(QStringLiteral(PB_REAL_DB)))
            GTEST_SKIP() << "no real word database at " << PB_REAL_DB;
        sqlite3_close(real.db);
        ASSERT_EQ(sqlite3_open_v2(PB_REAL_DB, &real.db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    }

    Db real;
};

// The shipped data, as the build converted it.
TEST_F(RealData, CountsOfTheShippedLists)
{
    // Each word at its lowest level of each list: HSK 2.0 level 1 is the list's 150 words.
    EXPECT_EQ(real.column("SELECT group_concat(n) FROM (SELECT count(*) n FROM hsk_words WHERE list = 2 "
                          "GROUP BY level ORDER BY level)"),
              QStringList{"150,147,298,598,1298,2500"});
    EXPECT_EQ(real.column("SELECT group_concat(n) FROM (SELECT count(*) n FROM hsk_words WHERE list = 3 "
                          "GROUP BY level ORDER BY level)"),
              QStringList{"506,750,953,972,1059,1123,5606"});
    // Nearly every HSK word has its entry (a few are phrases CC-CEDICT lacks).
    EXPECT_GE(real.column("SELECT count(*) FROM hsk_words WHERE word_rowid IS NOT NULL").value(0).toInt(), 15900);
    EXPECT_EQ(real.column("SELECT count(DISTINCT word_rowid) FROM hsk_words WHERE list = 2 AND level = 1"),
              QStringList{"150"});
    // The levels a learner checks first, by word and reading.
    struct Levels { const char *word; const char *pinyin; const char *levels; };
    const Levels levels[] = {
        {"上", "shàng", "1 1"}, {"看", "kàn", "1 1"}, {"几", "jǐ", "1 1"},
        {"后面", "hòu mian", "1 3"}, {"眼镜", "yǎn jìng", "3 4"}, {"行", "xíng", "4 1"},
    };
    for (const Levels &l : levels) {
        EXPECT_EQ(real.column(QStringLiteral("SELECT group_concat(DISTINCT ifnull(e.hsk2, '-') || ' ' || ifnull(e.hsk3, '-')) "
                                             "FROM hsk_entries e JOIN words w ON w.rowid = e.word_rowid "
                                             "WHERE w.simplified = '%1' AND w.pinyin = '%2'")
                                  .arg(QString::fromUtf8(l.word), QString::fromUtf8(l.pinyin)).toUtf8().constData()),
                  QStringList{l.levels}) << l.word;
    }
    // The other readings carry no badge (看 kān, 几 jī).
    EXPECT_EQ(real.column("SELECT count(*) FROM hsk_entries e JOIN words w ON w.rowid = e.word_rowid "
                          "WHERE (w.simplified = '看' AND w.pinyin = 'kān') OR (w.simplified = '几' AND w.pinyin = 'jī')"),
              QStringList{"0"});
    EXPECT_EQ(real.column("SELECT count(*) FROM sentences"), QStringList{"29155"});
    EXPECT_GT(real.column("SELECT count(DISTINCT word) FROM sentence_words").value(0).toInt(), 5000);
    // The word pairs stay small (about 14 000), and the everyday ones go together.
    const int pairs = real.column("SELECT count(*) FROM word_pairs").value(0).toInt();
    EXPECT_GT(pairs, 5000);
    EXPECT_LT(pairs, 30000);
    EXPECT_EQ(real.column("SELECT group_concat(first || second || (bond > 1), ' ') FROM word_pairs "
                          "WHERE first || second IN ('住在', '没有钱', '想吃')"),
              QStringList{"住在1 想吃1 没有钱1"});
}

// 我得走了 is děi: no sentence where 得 follows a pronoun is filed as the particle de.
TEST_F(RealData, ParticleAfterAPronounIsNotFiledAsTheParticle)
{
    const char *afterPronoun =
        "SELECT count(*) FROM sentence_words d JOIN sentence_words p ON p.sentence_id = d.sentence_id "
        "AND p.position + length(p.word) = d.position WHERE d.word = '得' AND d.reading = '%1' "
        "AND p.word IN ('我', '你', '他', '她', '我们', '你们', '他们', '她们', '您')";
    EXPECT_EQ(real.column(QString::fromUtf8(afterPronoun).arg(QStringLiteral("de")).toUtf8().constData()),
              QStringList{"0"});
    EXPECT_GE(real.column(QString::fromUtf8(afterPronoun).arg(QStringLiteral("děi")).toUtf8().constData())
                  .value(0).toInt(), 10);
}

// The build's filing of sentences against a judged random sample: share of
// (word, sentence) pairs filed under the reading a teacher gives the word
// there, or not filed where the sentence does not use the word.
TEST(RealSentences, FiledByJudgedReadings)
{
    const QString db = QStringLiteral(PB_REAL_DB);
    if (!QFileInfo::exists(db))
        GTEST_SKIP() << "no real word database at " << s(db);
    QFile judged(QStringLiteral(PB_FIXTURE_DIR "/../tools/judged_sentence_readings.tsv"));
    ASSERT_TRUE(judged.open(QIODevice::ReadOnly | QIODevice::Text));
    sqlite3 *real = nullptr;
    ASSERT_EQ(sqlite3_open_v2(PB_REAL_DB, &real, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *filed = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(real, "SELECT group_concat(w.reading) FROM sentence_words w "
                                       "JOIN sentences s ON s.id = w.sentence_id "
                                       "WHERE w.word = ?1 AND w.position = ?2 AND s.chinese = ?3",
                                 -1, &filed, nullptr), SQLITE_OK);
    int pairs = 0, right = 0;
    QStringList misses;
    for (const QString &line : QString::fromUtf8(judged.readAll()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (line.startsWith(QLatin1Char('#')) || fields.size() < 4 || fields.at(0) == QLatin1String("word"))
            continue;
        const QByteArray word = fields.at(0).toUtf8(), sentence = fields.at(2).toUtf8();
        sqlite3_bind_text(filed, 1, word.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(filed, 2, fields.at(1).toInt());
        sqlite3_bind_text(filed, 3, sentence.constData(), -1, SQLITE_TRANSIENT);
        QString reading = QStringLiteral("-");
        if (sqlite3_step(filed) == SQLITE_ROW && sqlite3_column_type(filed, 0) != SQLITE_NULL)
            reading = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(filed, 0)));
        sqlite3_reset(filed);
        ++pairs;
        if (reading == fields.at(3))
            ++right;
        else
            misses << fields.at(0) + QLatin1Char(' ') + fields.at(2) + QStringLiteral(": ") + reading
                          + QStringLiteral(" for ") + fields.at(3);
    }
    sqlite3_finalize(filed);
    sqlite3_close(real);
    ASSERT_EQ(pairs, 150);
    std::printf("sentences filed right: %d of %d (%.1f %%)\n", right, pairs, 100.0 * right / pairs);
    EXPECT_GE(right * 100, pairs * 97) << s(misses.join(QLatin1Char('\n')));
}

} // namespace
