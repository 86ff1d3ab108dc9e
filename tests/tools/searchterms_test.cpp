// How the builder weighs English keys: set phrases, words learners are
// taught, definitions that say one thing twice; on small inputs.
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "cedict.h"
#include "hsk.h"
#include "searchtermentries.h"
#include "wordnet.h"

namespace {

QList<WordRow> rowsOf(const QStringList &lines)
{
    QList<WordRow> rows;
    CedictEntry entry;
    for (const QString &line : lines) {
        EXPECT_TRUE(parseCedictLine(line, &entry)) << qPrintable(line);
        rows.append(makeWordRow(entry));
    }
    return rows;
}

// A WordNet folder of the given files; the others empty.
bool writeWordNetFolder(const QString &folder, const QHash<QString, QStringList> &files)
{
    for (const char *name : {"index.noun", "data.noun", "index.verb", "data.verb", "index.adj", "data.adj",
                             "index.adv", "data.adv", "noun.exc", "verb.exc", "adj.exc", "adv.exc"}) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        const QStringList lines = files.value(QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly)
            || (!lines.isEmpty() && file.write((lines.join('\n') + '\n').toUtf8()) <= 0))
            return false;
    }
    return true;
}

// car/automobile share a synset; "weird" in its second sense is a
// satellite of "strange", but strange is not weird's commonest sense;
// "clever" is "quick" only in quick's second sense and in none of its own
// first; "odd" has strange's cluster first, and strange is one of its senses.
const QHash<QString, QStringList> kWordNetFiles = {
    {"index.noun", {"autumn n 1 0 1 0 00000450", "automobile n 1 0 1 0 00000400", "car n 1 0 1 0 00000400",
                    "fall n 1 0 1 0 00000450", "mouth n 1 0 1 5 00000700"}},
    {"data.noun", {"00000400 06 n 02 car 0 automobile 0 000 | a motor vehicle",
                   "00000450 06 n 02 fall 0 autumn 0 000 | the season",
                   "00000700 08 n 01 mouth 0 000 | the opening through which food is taken in"}},
    // "talk, speak, mouth" is one verb sense; "mouth" is mostly a noun.
    {"index.verb", {"talk v 1 0 1 9 00001000", "speak v 1 0 1 9 00001000", "mouth v 1 0 1 0 00001000"}},
    {"data.verb", {"00001000 32 v 03 talk 0 speak 0 mouth 0 000 | express in speech"}},
    {"index.adj", {"clever a 2 0 2 0 00000800 00000600", "quick a 2 0 2 0 00000500 00000600",
                   "odd a 2 0 2 0 00000900 00000100",
                   "strange a 1 0 1 0 00000100", "supernatural a 1 0 1 0 00000200",
                   "weird a 2 0 2 0 00000300 00000400"}},
    {"data.adj", {"00000100 00 a 01 strange 0 000 | not known before",
                  "00000200 00 a 01 supernatural 0 000 | not of this world",
                  "00000300 00 s 01 weird 0 001 & 00000200 a 0000 | eerie",
                  "00000400 00 s 01 weird 0 001 & 00000100 a 0000 | strikingly odd",
                  "00000500 00 a 01 quick 0 000 | fast",
                  "00000600 00 a 02 quick 0 clever 0 000 | mentally apt",
                  "00000800 00 a 01 clever 0 000 | cunning",
                  "00000900 00 s 01 odd 0 001 & 00000100 a 0000 | not usual"}},
};

// The fixture's WordNet, read from a folder of its files.
class FixtureWordNet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(writeWordNetFolder(folder.path(), kWordNetFiles));
        QString error;
        ASSERT_TRUE(wordNet.read(folder.path(), &error)) << qPrintable(error);
    }
    QTemporaryDir folder;
    WordNet wordNet;
};

// HSK level 2 words, one reading each, with the list's part-of-speech tags.
struct TaggedWord
{
    const char *word, *reading;
    QStringList tags;
};

template<size_t N>
QList<HskWord> hskWordsTagged(const TaggedWord (&tagged)[N])
{
    QList<HskWord> words;
    for (const TaggedWord &c : tagged) {
        HskWord word;
        word.simplified = QString::fromUtf8(c.word);
        word.hsk3 = 2;
        word.readings = {QString::fromUtf8(c.reading)};
        word.partsOfSpeech = c.tags;
        words.append(word);
    }
    return words;
}

} // namespace

TEST_F(FixtureWordNet, AlikeWhenOnesCommonestSenseIsTheOthers)
{
    struct Case { const char *a, *b; bool alike; };
    const Case cases[] = {
        {"car", "automobile", true},
        {"odd", "strange", true},       // odd's first sense is in strange's cluster
        {"strange", "odd", true},
        {"weird", "strange", false},    // only weird's second sense is strange's
        {"clever", "quick", false},     // a sense neither has first
        {"car", "strange", false},
        {"unknown", "car", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wordNet.alike(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.alike) << c.a << " ~ " << c.b;
}

// A word lists near-synonyms one after another (汽车 "car/automobile/bus"):
// the one WordNet knows alike an earlier one counts at the earlier place. A
// character's later definitions are other meanings and keep their place.
TEST_F(FixtureWordNet, RepeatedMeaningCountsAtItsEarlierPlace)
{
    // Words of other counts between, so that the ranks tell the weights apart.
    const QList<WordRow> rows = rowsOf({
        "汽車 汽车 [qi4 che1] /car/automobile/bus/",
        "自動車 自动车 [zi4 dong4 che1] /automobile/",
        "車 车 [che1] /car/automobile/",
        "甲 甲 [jia3] /first/", "乙 乙 [yi3] /second/", "丙 丙 [bing3] /third/", "丁 丁 [ding1] /fourth/",
    });
    // 车 commoner, as a character's later meaning counts less than its place says.
    SearchTermInputs counts{{{"汽车", 100}, {"自动车", 40}, {"车", 250}, {"甲", 50}, {"乙", 25}, {"丙", 19}, {"丁", 10}}};
    EXPECT_EQ(searchTermEntries(rows, counts, "automobile"), (QStringList{"自动车", "车", "汽车"}));
    counts.wordNet = &wordNet;
    EXPECT_EQ(searchTermEntries(rows, counts, "automobile"), (QStringList{"汽车", "自动车", "车"}));
}

// A character's definitions are its several meanings, each rarer than the
// one before of its kind: its second verb sense comes after a word's
// second sense of a little more than its frequency's share (解释 before 说
// for "to explain"), its first still before it. Phrases meet without their articles and through a
// synonym of one word; "to have a fever" is a sense of the noun.
TEST_F(FixtureWordNet, LaterMeaningsAndPhrasesWordedAnotherWay)
{
    const QList<WordRow> rows = rowsOf({
        "說 说 [shuo1] /to speak/to explain/",
        "解釋 解释 [jie3 shi4] /explanation/to explain/",
        "講 讲 [jiang3] /to explain/to speak/",
        "照相 照相 [zhao4 xiang4] /to take a car/",
        "發燒 发烧 [fa1 shao1] /to have a fever/",
        "玩 玩 [wan2] /to play/to have a fever/",
        "甲 甲 [jia3] /first/", // a count between, so that the ranks tell the weights apart
        "站 站 [zhan4] /station/to stand/",
        "起立 起立 [qi3 li4] /to stand/",
        "乙 乙 [yi3] /second/",
    });
    const SearchTermInputs counts{{{"说", 150}, {"解释", 100}, {"讲", 150}, {"照相", 10}, {"发烧", 10}, {"玩", 1000}, {"甲", 18}, {"站", 800}, {"起立", 100}, {"乙", 90}}, {}, &wordNet};
    EXPECT_EQ(searchTermEntries(rows, counts, "to explain"), (QStringList{"讲", "解释", "说"}));
    // A first verb sense is no later meaning, whatever noun comes before it.
    EXPECT_EQ(searchTermEntries(rows, counts, "to stand"), (QStringList{"站", "起立"}));
    EXPECT_EQ(searchTermEntries(rows, counts, "to take car"), (QStringList{"照相"}));
    EXPECT_EQ(searchTermEntries(rows, counts, "take automobile"), (QStringList{"照相"}));
    // 玩's is a later meaning: only a word of its English, however common 玩 is.
    EXPECT_EQ(searchTermEntries(rows, counts, "fever"), (QStringList{"发烧", "玩"}));
}

// A word glossed in brackets by a word of one WordNet sense with it means
// that word too ("hot (spicy)"); a bracketed context is no sense.
TEST_F(FixtureWordNet, BracketedSynonymIsASense)
{
    const QList<WordRow> rows = rowsOf({
        "敏 敏 [min3] /quick (clever)/",
        "冷 冷 [leng3] /strange (car)/",
    });
    const SearchTermInputs counts{{{"敏", 10}, {"冷", 10}}, {}, &wordNet};
    EXPECT_EQ(searchTermEntries(rows, counts, "clever"), (QStringList{"敏"}));
    EXPECT_EQ(searchTermEntries(rows, counts, "quick"), (QStringList{"敏"}));
    EXPECT_TRUE(searchTermEntries(rows, counts, "car").isEmpty());
    EXPECT_TRUE(wordNet.shareASense(QStringLiteral("clever"), QStringLiteral("quick")));
    EXPECT_FALSE(wordNet.shareASense(QStringLiteral("car"), QStringLiteral("strange")));
}

// A general noun glossed by examples in brackets means each example WordNet
// has as a kind of it, below a sense of the example's own of similar
// frequency; a bracketed context is no example.
TEST(SearchTerms, BracketedExamplesAreSensesOfTheirKind)
{
    const QHash<QString, QStringList> files = {
        {"index.noun", {"pen n 1 0 1 0 00003000", "pencil n 1 0 1 0 00003100",
                        "writing_implement n 1 0 1 0 00003200", "implement n 1 0 1 0 00003300",
                        "satellite n 1 0 1 0 00003400", "channel n 1 0 1 0 00003500"}},
        {"data.noun", {"00003000 06 n 01 pen 0 001 @ 00003200 n 0000 | a writing implement with ink",
                       "00003100 06 n 01 pencil 0 001 @ 00003200 n 0000 | a writing implement of graphite",
                       "00003200 06 n 01 writing_implement 0 001 @ 00003300 n 0000 | an implement for writing",
                       "00003300 06 n 01 implement 0 000 | a tool",
                       "00003400 06 n 01 satellite 0 000 | a body orbiting another",
                       "00003500 06 n 01 channel 0 000 | a band of frequencies"}},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(writeWordNetFolder(folder.path(), files));
    WordNet wordNet;
    QString error;
    ASSERT_TRUE(wordNet.read(folder.path(), &error)) << qPrintable(error);
    EXPECT_TRUE(wordNet.isKindOf(QStringLiteral("pen"), QStringLiteral("writing implement")));
    EXPECT_TRUE(wordNet.isKindOf(QStringLiteral("pencil"), QStringLiteral("implement")));
    EXPECT_FALSE(wordNet.isKindOf(QStringLiteral("implement"), QStringLiteral("pen")));
    EXPECT_FALSE(wordNet.isKindOf(QStringLiteral("channel"), QStringLiteral("satellite")));

    const QList<WordRow> rows = rowsOf({
        "筆 笔 [bi3] /writing implement (pen, pencil etc)/",
        "鉛筆 铅笔 [qian1 bi3] /pencil/",
        "衛星 卫星 [wei4 xing1] /satellite (channel etc)/",
        "稀 稀 [xi1] /rare/",
    });
    // 稀 between them, so that their weights come apart.
    const SearchTermInputs counts{{{"笔", 50}, {"铅笔", 20}, {"卫星", 50}, {"稀", 10}}, {}, &wordNet};
    EXPECT_EQ(searchTermEntries(rows, counts, "pen"), (QStringList{"笔"}));
    EXPECT_EQ(searchTermEntries(rows, counts, "pencil"), (QStringList{"铅笔", "笔"}));
    EXPECT_TRUE(searchTermEntries(rows, counts, "channel").isEmpty());
}

// The commonest words' counts are mostly their first meanings': a meaning
// far down the list of a word among the commonest hundred counts as if the
// word were the hundredth, so a rarer word that means the term first comes
// before it. An early meaning (快 "rapid/quick") keeps the full count.
TEST(SearchTerms, FarMeaningOfACommonestWordCountsAsARarerWord)
{
    QStringList lines = {
        "一 一 [yi1] /one/single/a (article)/as soon as/entire; whole/",
        "整個 整个 [zheng3 ge4] /whole/",
        "快 快 [kuai4] /rapid/quick/",
        "迅 迅 [xun4] /quick/",
    };
    QHash<QString, double> movie{{"一", 1000000}, {"整个", 1000}, {"快", 1000000}, {"迅", 1000}};
    // Words enough for one of them to be the hundredth.
    for (int i = 0; i < 120; ++i) {
        const QString filler(QChar(0x4E10 + i));
        lines.append(QStringLiteral("%1 %1 [tian1] /filler/").arg(filler));
        movie.insert(filler, 100);
    }
    const QList<WordRow> rows = rowsOf(lines);
    const SearchTermInputs counts{movie};
    EXPECT_EQ(searchTermEntries(rows, counts, "whole"), (QStringList{"整个", "一"}));
    EXPECT_EQ(searchTermEntries(rows, counts, "quick"), (QStringList{"快", "迅"}));
}

// A word whose counts are mostly a grammatical use (把 marking the object)
// has its "to ..." senses count as a rarer word's: 拿 "to hold" comes first.
// Its other senses, and a key that is itself a function word (在 "to be
// at" -> "at"), keep the full count.
TEST(SearchTerms, VerbSensesOfAGrammaticalWordCountAsARarerWords)
{
    QStringList lines = {
        "把 把 [ba3] /to hold/handle/",
        "拿 拿 [na2] /to hold/",
        "柄 柄 [bing3] /handle/",
        "在 在 [zai4] /to be (located) at/",
        "於 于 [yu2] /at/",
    };
    QHash<QString, double> movie{{"把", 1000000}, {"拿", 1000}, {"柄", 1000}, {"在", 1000000}, {"于", 1000}};
    // Words enough for one of them to be the three hundredth.
    for (int i = 0; i < 320; ++i) {
        const QString filler(QChar(0x9000 + i));
        lines.append(QStringLiteral("%1 %1 [tian1] /filler/").arg(filler));
        movie.insert(filler, 100);
    }
    const QList<WordRow> rows = rowsOf(lines);
    SearchTermInputs counts{movie};
    EXPECT_EQ(searchTermEntries(rows, counts, "hold"), (QStringList{"把", "拿"}));
    counts.boundUses = QList<quint8>(rows.size(), NoBoundUse);
    counts.boundUses[0] = GrammaticalCounts;
    counts.boundUses[3] = GrammaticalCounts;
    EXPECT_EQ(searchTermEntries(rows, counts, "hold"), (QStringList{"拿", "把"}));
    EXPECT_EQ(searchTermEntries(rows, counts, "to hold"), (QStringList{"拿", "把"}));
    EXPECT_EQ(searchTermEntries(rows, counts, "handle"), (QStringList{"把", "柄"}));
    EXPECT_EQ(searchTermEntries(rows, counts, "at"), (QStringList{"在", "于"}));
}

// A sense in the plural names one of them too (蔬菜 "vegetables"), where
// WordNet knows the singular and not the plural as a word of its own.
TEST_F(FixtureWordNet, PluralSenseIsASenseOfTheSingular)
{
    const QList<WordRow> rows = rowsOf({"車輛 车辆 [che1 liang4] /cars/", "怪事 怪事 [guai4 shi4] /odds/"});
    const SearchTermInputs counts{{{"车辆", 10}, {"怪事", 10}}, {}, &wordNet};
    EXPECT_EQ(searchTermEntries(rows, counts, "car"), (QStringList{"车辆"}));
    EXPECT_EQ(searchTermEntries(rows, counts, "cars"), (QStringList{"车辆"}));
    EXPECT_EQ(searchTermEntries(rows, counts, "odd"), (QStringList{"怪事"}));
}

// Set phrases are often missing from the frequency lists (早上好 is counted
// as 早上 + 好): where an entry means just the phrase, it comes before a
// common one that lists it among later meanings. Without such an entry the
// frequencies decide as for any key (当然 before the rare 那是).
TEST(SearchTerms, SetPhraseBeforeEntriesWithItAsAMinorMeaning)
{
    const QList<WordRow> rows = rowsOf({
        "早 早 [zao3] /early/morning/Good morning!/long ago/",
        "早上好 早上好 [zao3 shang5 hao3] /Good morning!/",
        "當然 当然 [dang1 ran2] /only natural/as it should be/certainly/of course/",
        "那是 那是 [na4 shi5] /(coll.) of course/naturally/indeed/",
        "三克油 三克油 [san1 ke4 you2] /thank you (humorous phonetic rendering of the English phrase)/",
        "謝謝 谢谢 [xie4 xie5] /to thank/thanks/thank you/",
    });
    const SearchTermInputs counts{{{"早", 1000}, {"当然", 1000}, {"那是", 10}, {"谢谢", 1000}}};
    EXPECT_EQ(searchTermEntries(rows, counts, "good morning"), (QStringList{"早上好", "早"}));
    EXPECT_EQ(searchTermEntries(rows, counts, "of course"), (QStringList{"当然", "那是"}));
    // A humorous sense is no phrase's own meaning.
    EXPECT_EQ(searchTermEntries(rows, counts, "thank you"), (QStringList{"谢谢", "三克油"}));
}

// Of two entries for one English key, the word learners' lists teach counts
// as commoner (爱好 "hobby" before the slightly commoner 嗜好).
TEST(SearchTerms, TaughtWordsCountAsCommoner)
{
    const QList<WordRow> rows = rowsOf({
        "愛好 爱好 [ai4 hao4] /hobby/",
        "嗜好 嗜好 [shi4 hao4] /hobby/",
    });
    SearchTermInputs counts{{{"爱好", 10}, {"嗜好", 12}}};
    EXPECT_EQ(searchTermEntries(rows, counts, "hobby"), (QStringList{"嗜好", "爱好"}));
    counts.taught = {true, false};
    EXPECT_EQ(searchTermEntries(rows, counts, "hobby"), (QStringList{"爱好", "嗜好"}));
}

// A character the list has only inside words answers that kind of sense as
// a bound form: 句子, not the commoner measure word 句, is "sentence"; the
// verb 辩 keeps its place where no word says "to debate".
TEST(SearchTerms, SensesBoundInsideWordsAnswerAfterTheWord)
{
    const QList<WordRow> rows = rowsOf({
        "句 句 [ju4] /sentence/clause/classifier for phrases or lines of verse/",
        "句子 句子 [ju4 zi5] /sentence/",
        "辯 辩 [bian4] /to dispute/to debate/",
        "辯論 辩论 [bian4 lun4] /debate/argument/to argue over/",
        "甲 甲 [jia3] /first/", "乙 乙 [yi3] /second/", "丙 丙 [bing3] /third/",
    });
    // Words of other counts between, so that the ranks tell the weights apart.
    SearchTermInputs counts{{{"句", 1000}, {"句子", 200}, {"辩", 500}, {"辩论", 100},
                             {"甲", 60}, {"乙", 30}, {"丙", 8}}};
    EXPECT_EQ(searchTermEntries(rows, counts, "sentence"), (QStringList{"句", "句子"}));
    counts.boundUses = {BoundOtherSenses, NoBoundUse, BoundVerbSenses | BoundOtherSenses, NoBoundUse,
                        NoBoundUse, NoBoundUse, NoBoundUse};
    EXPECT_EQ(searchTermEntries(rows, counts, "sentence"), (QStringList{"句子", "句"}));
    EXPECT_EQ(searchTermEntries(rows, counts, "debate"), (QStringList{"辩论", "辩"}));
    EXPECT_EQ(searchTermEntries(rows, counts, "to debate"), QStringList{"辩"});
}

// The list's parts of speech tell which senses a character has only inside
// words: bound ("g") and no free word of that kind; names and measure words
// are none.
TEST(HskTables, BoundUsesFromTheListsTags)
{
    const QList<WordRow> rows = rowsOf({
        "句 句 [ju4] /sentence/",
        "句 句 [gou1] /variant of 勾/",
        "季 季 [ji4] /season/",
        "季 季 [Ji4] /surname Ji/",
        "辯 辩 [bian4] /to debate/",
        "喝 喝 [he1] /to drink/",
        "書 书 [shu1] /book/",
        "句子 句子 [ju4 zi5] /sentence/",
    });
    const TaggedWord cases[] = {
        {"句", "jù", {"q", "g"}},
        {"季", "jì", {"q", "g", "nr"}},
        {"辩", "biàn", {"g"}},
        {"喝", "hē", {"g", "vn"}},
        {"书", "shū", {"n", "g"}},
        {"句子", "jù zi", {"g"}},
    };
    const QList<HskWord> words = hskWordsTagged(cases);
    const quint8 both = BoundOtherSenses | BoundVerbSenses;
    EXPECT_EQ(hskBoundUses(words, rows),
              (QList<quint8>{both, NoBoundUse, both, NoBoundUse, both, NoBoundUse, BoundVerbSenses, NoBoundUse}));
}

// A word the list tags first as a preposition, a particle or a conjunction,
// of any length, has counts that are mostly that use; a later such tag does
// not make it one.
TEST(HskTables, GrammaticalCountsFromTheFirstTag)
{
    const QList<WordRow> rows = rowsOf({
        "把 把 [ba3] /to hold/",
        "著 着 [zhuo2] /to wear/",
        "因為 因为 [yin1 wei4] /because/",
        "對 对 [dui4] /right/",
        "拿 拿 [na2] /to hold/",
    });
    const TaggedWord cases[] = {
        {"把", "bǎ", {"p", "qv", "v"}},
        {"着", "zhuó", {"u", "v"}},
        {"因为", "yīn wèi", {"c"}},
        {"对", "duì", {"a", "p"}},
        {"拿", "ná", {"v"}},
    };
    const QList<HskWord> words = hskWordsTagged(cases);
    EXPECT_EQ(hskBoundUses(words, rows),
              (QList<quint8>{GrammaticalCounts, GrammaticalCounts, GrammaticalCounts, NoBoundUse, NoBoundUse}));
}

// Every reading the list gives a word is taught (长 cháng and zhǎng), never
// a surname read alike; a word above the level is not.
TEST(HskTables, TaughtRowsByLevelAndEveryReading)
{
    const QList<WordRow> rows = rowsOf({
        "長 长 [chang2] /long/",
        "長 长 [zhang3] /chief/",
        "長 长 [Zhang3] /surname Zhang/",
        "嗜好 嗜好 [shi4 hao4] /hobby/",
    });
    HskWord chang;
    chang.simplified = QStringLiteral("长");
    chang.hsk3 = 2;
    chang.readings = {QStringLiteral("cháng"), QStringLiteral("zhǎng")};
    HskWord shihao;
    shihao.simplified = QStringLiteral("嗜好");
    shihao.hsk3 = 7;
    shihao.readings = {QStringLiteral("shì hào")};
    EXPECT_EQ(hskListedRows({chang, shihao}, rows, {1, 2, 3, 4}, 4), (QList<bool>{true, true, false, false}));
    EXPECT_EQ(hskListedRows({chang, shihao}, rows, {1, 2, 3, 4}, 7), (QList<bool>{true, true, false, true}));
}

// A verb's sense is also kept under "to" and the sense, for a query that
// asks for a verb: 做饭 "to cook" there, the chef 厨师 "cook" only under "cook".
TEST(SearchTerms, VerbSensesUnderToForQueriesThatAskForAVerb)
{
    const QList<WordRow> rows = rowsOf({
        "廚師 厨师 [chu2 shi1] /cook/chef/",
        "做飯 做饭 [zuo4 fan4] /to prepare a meal/to cook/",
    });
    const SearchTermInputs counts{{{"厨师", 100}, {"做饭", 100}}};
    EXPECT_EQ(searchTermEntries(rows, counts, "cook"), (QStringList{"厨师", "做饭"}));
    EXPECT_EQ(searchTermEntries(rows, counts, "to cook"), QStringList{"做饭"});
}

// A verb's senses and the others' count apart: 掉 "to fall", and only fifth
// "fall (in prices)", is no noun "fall" (nor through WordNet an "autumn")
// as much as it is the verb.
TEST_F(FixtureWordNet, NounSensesApartFromTheVerbsOfTheSameWord)
{
    const QList<WordRow> rows = rowsOf({
        "秋天 秋天 [qiu1 tian1] /autumn/",
        "掉 掉 [diao4] /to fall/to drop/to lose/to reduce/fall (in prices)/",
        "甲 甲 [jia3] /first/",
    });
    SearchTermInputs counts{{{"秋天", 50}, {"掉", 1000}, {"甲", 10}}};
    counts.wordNet = &wordNet;
    EXPECT_EQ(searchTermEntries(rows, counts, "autumn"), (QStringList{"秋天", "掉"}));
    EXPECT_EQ(searchTermEntries(rows, counts, "fall"), (QStringList{"掉", "秋天"}));
}

// A verb's synonym that is mostly a noun answers only a query with "to":
// 说 "to speak" is no answer to "mouth", however common; one mostly a verb
// ("talk") still is.
TEST_F(FixtureWordNet, VerbSynonymsThatAreMostlyNounsOnlyUnderTo)
{
    const QList<WordRow> rows = rowsOf({
        "說 说 [shuo1] /to speak/to say/",
        "嘴 嘴 [zui3] /beak/nozzle/",
        "甲 甲 [jia3] /first/",
    });
    SearchTermInputs counts{{{"说", 1000}, {"嘴", 100}, {"甲", 10}}};
    counts.wordNet = &wordNet;
    EXPECT_EQ(searchTermEntries(rows, counts, "mouth"), QStringList{});
    EXPECT_EQ(searchTermEntries(rows, counts, "to mouth"), QStringList{"说"});
    EXPECT_EQ(searchTermEntries(rows, counts, "talk"), QStringList{"说"});
}

// An abbreviation in brackets after the name it shortens finds the entry, a
// little after a word that means it directly; brackets that spell no
// initials ("(TCM)" after a verb) give no key.
TEST(SearchTerms, AbbreviationsOfNamedSenses)
{
    const QList<WordRow> rows = rowsOf({
        "英國 英国 [Ying1 guo2] /United Kingdom (UK)/Britain/",
        "腐國 腐国 [Fu3 guo2] /UK (slang)/",
        "美國 美国 [Mei3 guo2] /United States (U.S.)/",
        "上火 上火 [shang4 huo3] /to suffer from excessive internal heat (TCM)/",
        "誰 谁 [shei2] /who/",
        "世衛 世卫 [Shi4 wei4] /World Health Organization (WHO)/",
        "甲 甲 [jia3] /first/", "乙 乙 [yi3] /second/",
    });
    const SearchTermInputs counts{{{"英国", 1000}, {"腐国", 5}, {"美国", 1000}, {"上火", 100}, {"谁", 5000},
                                   {"世卫", 50}, {"甲", 300}, {"乙", 20}}};
    EXPECT_EQ(searchTermEntries(rows, counts, "uk"), (QStringList{"英国", "腐国"}));
    EXPECT_EQ(searchTermEntries(rows, counts, "us"), QStringList{"美国"});
    EXPECT_EQ(searchTermEntries(rows, counts, "who"), (QStringList{"谁", "世卫"}));
    EXPECT_EQ(searchTermEntries(rows, counts, "tcm"), QStringList{});
}
