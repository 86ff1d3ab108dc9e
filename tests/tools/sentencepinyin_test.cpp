// Sentence pinyin as textbooks write it: a word's syllables joined, the
// sentence's words and punctuation laid out, and the column the builder
// writes beside the spaced reading.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "cedict.h"
#include "sentencepinyin.h"
#include "sentences.h"
#include "sqlitecolumn.h"

namespace {

std::string s(const QString &text) { return text.toStdString(); }

struct WordCase
{
    const char *reading;
    const char *written;
};

TEST(TextbookWordPinyin, JoinsAWordsSyllables)
{
    const WordCase cases[] = {
        {"xué xí", "xuéxí"},
        {"Zhōng guó", "Zhōngguó"},
        // An apostrophe before a, o or e starting a later syllable, not before i or u.
        {"Xī ān", "Xī'ān"},
        {"nǚ ér", "nǚ'ér"},
        {"pí ǎo", "pí'ǎo"},
        {"Tiān ān mén", "Tiān'ānmén"},
        {"jī yīn", "jīyīn"},
        {"wán r", "wánr"},
        // Each capital starts a word of a name.
        {"Běi jīng Dà xué", "Běijīng Dàxué"},
        // Five syllables or more in twos, the last part taking three.
        {"Zhōng guó Rén mín Yín háng", "Zhōngguó Rénmín Yínháng"},
        {"zhōng huá rén mín gòng hé guó", "zhōnghuá rénmín gònghéguó"},
        // What is no syllable keeps its spaces: a letter's name, a name's dot.
        {"K gē", "K gē"},
        {"T xù", "T xù"},
        {"Hǎi lún · Kǎi lè", "Hǎilún · Kǎilè"},
        {"hǎo", "hǎo"},
        {"", ""},
    };
    for (const WordCase &c : cases)
        EXPECT_EQ(s(textbookWordPinyin(QString::fromUtf8(c.reading))), c.written) << c.reading;
}

// "r:" stands for a reading, anything else for the sentence's own text.
QList<PinyinPiece> pieces(std::initializer_list<const char *> texts)
{
    QList<PinyinPiece> list;
    for (const char *text : texts) {
        const QString piece = QString::fromUtf8(text);
        if (piece.startsWith(QLatin1String("r:")))
            list.append({piece.mid(2), true});
        else
            list.append({piece, false});
    }
    return list;
}

struct SentenceCase
{
    const char *name;
    QList<PinyinPiece> pieces;
    const char *written;
};

TEST(TextbookSentencePinyin, WordsApartPunctuationInLatinForm)
{
    const SentenceCase cases[] = {
        {"我想学习中文。", pieces({"r:wǒ", "r:xiǎng", "r:xué xí", "r:Zhōng wén", "。"}),
         "Wǒ xiǎng xuéxí Zhōngwén."},
        {"你好，苹果是好的？", pieces({"r:nǐ hǎo", "，", "r:píng guǒ", "r:shì", "r:hǎo", "r:de", "？"}),
         "Nǐhǎo, píngguǒ shì hǎo de?"},
        {"“相信我。”他说。", pieces({"“", "r:xiāng xìn", "r:wǒ", "。", "”", "r:tā", "r:shuō", "。"}),
         "“Xiāngxìn wǒ.” tā shuō."},
        {"他说：「好！」", pieces({"r:tā", "r:shuō", "：", "「", "r:hǎo", "！", "」"}), "Tā shuō: “Hǎo!”"},
        // Straight quotes open and close in turn.
        {"\"是谁?\" \"我。\"", pieces({"\"", "r:shì", "r:shéi", "?", "\"", " ", "\"", "r:wǒ", "。", "\""}),
         "\"Shì shéi?\" \"Wǒ.\""},
        {"《红楼梦》、电影", pieces({"《", "r:Hóng lóu Mèng", "》", "、", "r:diàn yǐng"}),
         "«Hónglóu Mèng», diànyǐng"},
        {"等等……好", pieces({"r:děng děng", "…", "…", "r:hǎo"}), "Děngděng… hǎo"},
        {"这－波士顿", pieces({"r:zhè", "－", "r:Bō shì dùn"}), "Zhè — Bōshìdùn"},
        {"10点半（大约）", pieces({"10", "r:diǎn", "r:bàn", "（", "r:dà yuē", "）"}), "10 diǎn bàn (dàyuē)"},
        // Text that is no word (Latin, a character the dictionary lacks) stands as a word.
        {"Tom 2号遅了", pieces({"Tom 2", "r:hào", "遅", "r:le"}), "Tom 2 hào 遅 le"},
        {"50％", pieces({"50", "％"}), "50%"},
        {"海伦·凯勒", pieces({"r:Hǎi lún", "·", "r:Kǎi lè"}), "Hǎilún · Kǎilè"},
        // A saying the dictionary lists whole, its comma with it.
        {"眼不见，心不烦。", pieces({"r:yǎn bù jiàn , xīn bù fán", "。"}), "Yǎnbùjiàn, xīnbùfán."},
        {"empty", {}, ""},
    };
    for (const SentenceCase &c : cases)
        EXPECT_EQ(s(textbookSentencePinyin(c.pieces)), c.written) << c.name;
}


// The builder writes both readings of each sentence: the spaced one as
// before, the textbook one beside it, each word read as the segmenter split it.
TEST(SentenceTables, WriteTheTextbookPinyinBesideTheSpacedOne)
{
    const char *const lines[] = {
        "我 我 [wo3] /I; me/",
        "想 想 [xiang3] /to want/",
        "學習 学习 [xue2 xi2] /to learn/",
        "中文 中文 [Zhong1 wen2] /Chinese language/",
        "去 去 [qu4] /to go/",
        "西安 西安 [Xi1 an1] /Xi'an/",
    };
    QList<WordRow> rows;
    CedictEntry entry;
    for (const char *line : lines) {
        ASSERT_TRUE(parseCedictLine(QString::fromUtf8(line), &entry)) << line;
        rows.append(makeWordRow(entry));
    }
    const QList<int> ranks{1, 2, 3, 4, 5, 6};
    const QList<SentencePair> pairs = parseSentencePairs(QString::fromUtf8(
        "I want to learn Chinese.\t我想学习中文。\ttatoeba.org #1 (a) & #101 (b)\n"
        "\"I'm going to Xi'an,\" I said.\t“我去西安，”我说。\ttatoeba.org #2 (a) & #102 (b)\n"));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    QString error;
    EXPECT_TRUE(writeSentenceTables(db, pairs, rows, ranks, dictionarySegmenter(rows, {}, {}), &error))
        << s(error);
    EXPECT_EQ(sqliteColumn(db, "SELECT pinyin_words FROM sentences ORDER BY english_id"),
              (QStringList{"Wǒ xiǎng xuéxí Zhōngwén.", "“Wǒ qù Xī'ān,” wǒ 说."}));
    EXPECT_EQ(sqliteColumn(db, "SELECT pinyin FROM sentences ORDER BY english_id"),
              (QStringList{"wǒ xiǎng xué xí Zhōng wén。", "“ wǒ qù Xī ān，” wǒ 说。"}));
    sqlite3_close(db);
}

} // namespace
