#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "fuzzypinyin.h"
#include "pinyin.h"
#include "pinyinphrase.h"
#include "typedpinyin.h"

// Failures show text as text.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

struct Case
{
    const char *input;
    const char *expected;
};

TEST(NumberedPinyinToToneMarks, ConvertsByThePlacementRules)
{
    // The mark goes on a or e if there is one (mei3, xue2), on the o of ou (you3), and otherwise
    // on the last vowel (liu2, gui4). Tone 5 drops its digit and adds no mark, while 0 and 6 are
    // left in place. Spaces divide syllables, so "ni3hao3" converts only its last one.
    const Case cases[] = {
        {"hao3", "hǎo"},
        {"ni3 hao3", "nǐ hǎo"},
        {"ma5", "ma"},
        {"mei3", "měi"},
        {"lv4", "lǜ"},
        {"lu:4", "lǜ"},
        {"nu:3", "nǚ"},
        {"xue2", "xué"},
        {"yue4", "yuè"},
        {"liu2", "liú"},
        {"gui4", "guì"},
        {"shuo1", "shuō"},
        {"you3", "yǒu"},
        {"er2", "ér"},
        {"huai4", "huài"},
        {"jiong3", "jiǒng"},
        {"lu:e4", "lüè"},
        {"Zhong1", "Zhōng"},
        {"AI4", "ÀI"},
        {"LV4", "LV"},
        {"ng2", "ng"},
        {"hao", "hao"},
        {"hao6", "hao6"},
        {"hao0", "hao0"},
        {"ni3hao3", "ni3hǎo"},
        {"ni3  hao3", "nǐ  hǎo"},
        {" hao3 ", " hǎo "},
        {"", ""},
        {"3", ""},
        {"Lu:4 xing2", "Lǜ xíng"},
        {"Ka3 er3 · Ma3 ke4 si1", "Kǎ ěr · Mǎ kè sī"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(numberedPinyinToToneMarks(QString::fromUtf8(c.input)).toStdString(),
                  std::string(c.expected))
            << "input: " << c.input;
    }
}

TEST(NumberedPinyinToToneMarks, ThirdToneUsesCarons)
{
    // ě is U+011B and Ě U+011A; the ü forms are U+01D6/8/A/C.
    EXPECT_EQ(numberedPinyinToToneMarks(QStringLiteral("e3 E3")),
              QString(QChar(0x011B)) + QLatin1Char(' ') + QChar(0x011A));
    EXPECT_EQ(numberedPinyinToToneMarks(QStringLiteral("lv1 lv2 lv3 lv4")),
              QStringLiteral("l") + QChar(0x01D6) + QStringLiteral(" l") + QChar(0x01D8)
                  + QStringLiteral(" l") + QChar(0x01DA) + QStringLiteral(" l") + QChar(0x01DC));
}

TEST(NumberedPinyinToToneMarks, SurvivesTextThatChangesLengthWhenLowercased)
{
    // U+0130 lowercases to two code units; the mark must not land past the end.
    const QString input = QString(QChar(0x0130)) + QStringLiteral("a3");
    // Lowercased, this input has four units against three, so the a sits at index 2 there but at
    // index 1 in the input.
    EXPECT_NO_FATAL_FAILURE(numberedPinyinToToneMarks(input));
}

// ------------------------------------------------------------ typed pinyin

QString joined(const QList<int> &numbers)
{
    QStringList parts;
    for (int n : numbers)
        parts.append(QString::number(n));
    return parts.join(QLatin1Char(','));
}

TEST(TypedPinyin, ReadsBoundariesTonesAndUmlauts)
{
    const struct
    {
        const char *text;
        const char *letters;
        const char *boundaries;
        const char *spaces;
        const char *tones; // per letter
        bool capitalised;
    } cases[] = {
        {"xi'an", "xian", "2", "", "0,0,0,0", false},
        {"Xī'ān", "xian", "2", "", "0,1,1,0", true},
        {"Xi\u2019an", "xian", "2", "", "0,0,0,0", true},
        {"xi1an1", "xian", "2", "", "0,1,0,1", false},
        {"xi1'an1", "xian", "2", "", "0,1,0,1", false},
        {"duo1shao3?", "duoshao", "3", "", "0,0,1,0,0,0,3", false},
        {"ni hao!", "nihao", "2", "2", "0,0,0,0,0", false},
        {"(zhongguo)", "zhongguo", "", "", "0,0,0,0,0,0,0,0", false},
        // ü however typed; after j, q, x, y it is written u.
        {"nü'er", "nver", "2", "", "0,0,0,0", false},
        {"nv'er", "nver", "2", "", "0,0,0,0", false},
        {"lu:4", "lv", "", "", "0,4", false},
        {"lǜ", "lv", "", "", "0,4", false},
        {"qv4", "qu", "", "", "0,4", false},
        {"xüe", "xue", "", "", "0,0,0", false},
        // A capital inside starts a syllable; shouting is no name.
        {"XieXie", "xiexie", "3", "", "0,0,0,0,0,0", true},
        {"BEIJING", "beijing", "", "", "0,0,0,0,0,0,0", false},
        {"", "", "", "", "", false},
        {"?!", "", "", "", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const TypedPinyin typed = readTypedPinyin(QString::fromUtf8(c.text));
        EXPECT_EQ(typed.letters, QString::fromUtf8(c.letters));
        EXPECT_EQ(joined(typed.boundaries), QString::fromUtf8(c.boundaries));
        EXPECT_EQ(joined(typed.spaces), QString::fromUtf8(c.spaces));
        EXPECT_EQ(joined(typed.tones), QString::fromUtf8(c.tones));
        EXPECT_EQ(typed.capitalised, c.capitalised);
    }
}

// A word after a space that starts with a capital and goes on in small
// letters is a name inside a sentence; the text's first word is not, nor a
// shouted one. Its piece reads as capitalised.
TEST(TypedPinyin, NamesInsideASentence)
{
    const struct
    {
        const char *text;
        const char *nameStarts;
    } cases[] = {
        {"ta qu Shanghai le", "4"},
        {"Wo ai ni", ""},
        {"wo qu BEIJING", ""},
        {"wo qu Xi'an, ta qu Bei3jing1", "4,12"},
        {"woXiexie", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(joined(readTypedPinyin(QString::fromUtf8(c.text)).nameStarts), QString::fromUtf8(c.nameStarts));
    }
    const TypedPinyin typed = readTypedPinyin(QStringLiteral("ta qu Shanghai le"));
    EXPECT_TRUE(typed.mid(4, 12).capitalised);
    EXPECT_FALSE(typed.mid(2, 4).capitalised);
    EXPECT_EQ(joined(typed.mid(2, 14).nameStarts), QStringLiteral("2"));
}

// 一 and 不 typed alone with a changed tone get their own back; nothing else changes.
TEST(TypedPinyin, OwnToneOfYiOrBu)
{
    const struct
    {
        const char *typed;
        const char *tones;
    } cases[] = {
        {"yì", "0,1"}, {"yí", "0,1"}, {"bú", "0,4"}, {"yǐ", "0,3"}, {"yī", "0,1"},
        {"bù", "0,4"}, {"bǔ", "0,3"}, {"xì", "0,4"}, {"yìqǐ", "0,4,0,3"}, {"yi", "0,0"},
    };
    for (const auto &c : cases) {
        QStringList tones;
        for (int tone : withOwnToneOfYiOrBu(readTypedPinyin(QString::fromUtf8(c.typed))).tones)
            tones << QString::number(tone);
        EXPECT_EQ(tones.join(QLatin1Char(',')), QString::fromUtf8(c.tones)) << c.typed;
    }
}

TEST(TypedPinyin, EntriesReadAsTyped)
{
    const struct
    {
        const char *typed;
        const char *pinyin; // the entry's, tone-marked
        const char *tones;
        bool fits;
    } cases[] = {
        {"xian", "xiān", "1", true},
        {"xi'an", "xiān", "1", false},
        {"xi'an", "Xī ān", "1,1", true},
        {"xi1an1", "Xī ān", "1,1", true},
        {"xi1an4", "Xī ān", "1,1", false},
        {"jin1tian", "jīn tiān", "1,1", true},
        // A typed u is either; a typed ü only ü.
        {"lu4", "lǜ", "4", true},
        {"lv4", "lù", "4", false},
        {"lv4", "lǜ", "4", true},
        // A neutral syllable of a word takes any tone; a lone one its own.
        {"xie4xie4", "xiè xie", "4,5", true},
        {"ma1", "ma", "5", false},
        {"ma5", "ma", "5", true},
        {"ma1ma1", "mā ma", "1,5", true},
        // 一 and 不 in a word take the tones they change to, as textbooks
        // write them; alone, or other tones, they do not.
        {"yìqǐ", "yī qǐ", "1,3", true},
        {"yíxià", "yī xià", "1,4", true},
        {"bú shì", "bù shì", "4,4", true},
        {"yi3qi3", "yī qǐ", "1,3", false},
        {"bù shí", "bù shì", "4,4", false},
        {"yi4", "yī", "1", false},
        {"bu2", "bù", "4", false},
        {"xi4xia4", "xī xià", "1,4", false},
        // Other letters, or a boundary inside a syllable, never fit.
        {"xiang", "xiān", "1", false},
        {"zhong guo", "Zhōng guó", "1,2", true},
        {"zhon gguo", "Zhōng guó", "1,2", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " / " + c.pinyin);
        const EntryReading entry = readEntryReading(QString::fromUtf8(c.pinyin), QString::fromUtf8(c.tones));
        EXPECT_EQ(readsAsTyped(entry, readTypedPinyin(QString::fromUtf8(c.typed))), c.fits);
    }
    EXPECT_TRUE(readEntryReading(QStringLiteral("Xī ān"), QStringLiteral("1,1")).properNoun);
    // Text in a reading that is no syllable ("·") takes no place.
    EXPECT_EQ(readEntryReading(QStringLiteral("Kǎ ěr · Mǎ"), QStringLiteral("3,3,5,3")).syllableEnds,
              (QList<int>{2, 4, 6}));
}

// ------------------------------------------------------------ fuzzy pinyin

QStringList choicesOf(const char *typed)
{
    QStringList out;
    for (const SyllableChoice &choice : syllableChoices(QString::fromLatin1(typed)))
        out.append(choice.syllable + QLatin1Char(' ') + QString::number(choice.confusions));
    return out;
}

TEST(FuzzyPinyin, SyllablesLearnersConfuse)
{
    const struct
    {
        const char *typed;
        QStringList includes;
    } cases[] = {
        {"san", {"san 0", "shan 1", "sang 1", "shang 2"}},
        {"zen", {"zen 0", "zhen 1", "zeng 1", "zheng 2"}},
        {"zhen", {"zen 1"}},
        {"lai", {"lai 0", "nai 1"}},
        {"ping", {"ping 0", "pin 1"}},
        {"zhon", {"zhong 1"}},   // a dropped -g
        {"tien", {"tian 1"}},    // ien for ian
        {"jao", {"jiao 1"}},     // the i after j left out
        {"xe", {"xie 1"}},
        {"lyu", {"lv 1"}},       // yu for ü
        {"nyue", {"nve 1"}},
        {"lv", {"lv 0"}},
    };
    for (const auto &c : cases) {
        const QStringList choices = choicesOf(c.typed);
        for (const QString &expected : c.includes)
            EXPECT_TRUE(choices.contains(expected)) << c.typed << ": " << qPrintable(choices.join(" | "));
        // As typed first, when it is a syllable.
        EXPECT_EQ(choices.value(0).endsWith(QLatin1String(" 0")), choices.value(0).startsWith(QLatin1String(c.typed) + ' '))
            << c.typed;
    }
    // Nothing stands for letters no rule reaches.
    EXPECT_TRUE(choicesOf("ph").isEmpty());
    EXPECT_TRUE(choicesOf("chin").isEmpty());
    EXPECT_TRUE(choicesOf("zhongguo").isEmpty()); // two syllables, not one
}

TEST(FuzzyPinyin, ReadsTextWithConfusions)
{
    for (const char *text : {"zhonguo", "shuijao", "jintien", "nyuer", "dien nao"})
        EXPECT_TRUE(readsAsFuzzyPinyin(readTypedPinyin(QString::fromLatin1(text)))) << text;
    for (const char *text : {"phone", "library", "zhon'g", "tommorow"})
        EXPECT_FALSE(readsAsFuzzyPinyin(readTypedPinyin(QString::fromLatin1(text)))) << text;
}

// The keys of a small dictionary stand in for the database's.
class KeyList
{
public:
    explicit KeyList(const QStringList &keys) : m_keys(keys) {}
    bool startsSome(const QString &prefix)
    {
        ++probes;
        return std::any_of(m_keys.cbegin(), m_keys.cend(), [&](const QString &key) { return key.startsWith(prefix); });
    }
    int probes = 0;

private:
    QStringList m_keys;
};

QStringList readingsOf(const char *text, KeyList *keys)
{
    QStringList out;
    const KeyPrefixProbe probe = [keys](const QString &prefix) { return keys->startsSome(prefix); };
    for (const FuzzyReading &reading : fuzzyReadings(readTypedPinyin(QString::fromUtf8(text)), probe, 16)) {
        QString text = reading.reading.letters + QLatin1Char(' ') + QString::number(reading.confusions);
        if (!reading.markedKey().isEmpty())
            text += QLatin1Char(' ') + reading.markedKey();
        out.append(text);
    }
    return out;
}

TEST(FuzzyPinyin, ReadingsTheDictionaryHas)
{
    KeyList keys({QStringLiteral("zhongguo"), QStringLiteral("shuijiao"), QStringLiteral("jintian"),
                  QStringLiteral("shangke"), QStringLiteral("sangke"), QStringLiteral("luxing"),
                  QStringLiteral("nuxing"), QStringLiteral("lu"), QStringLiteral("xiansheng")});
    const struct
    {
        const char *text;
        QStringList readings; // fewest confusions first
    } cases[] = {
        {"zhonguo", {"zhongguo 1"}},
        {"jintien", {"jintian 1"}},
        // Every reading some key starts with (the search then looks it up).
        {"xiansen", {"xianshen 1", "xiansheng 2"}},
        // The reading as typed is no fuzzy reading: sangke is, shangke is one.
        {"sangke", {"shangke 1"}},
        // Tones and ü carry over to the letters meant.
        {"shui4jao4", {"shuijiao 1 shuìjiào"}},
        {"lyu4", {"lv 1 lǜ", "nv 2 nǜ"}},
        {"lyuxing", {"lvxing 1", "lvxin 2", "nvxing 2"}},
        {"phone", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readingsOf(c.text, &keys).join(QLatin1String(" | ")), c.readings.join(QLatin1String(" | "))) << c.text;

    // A long text no key starts like stops early, and the probes are bounded.
    KeyList few({QStringLiteral("wo")});
    EXPECT_TRUE(readingsOf("wosisisisisisisisisisisisisisisisi", &few).isEmpty());
    EXPECT_LE(few.probes, 300);
}

// ------------------------------------------------------------ pinyin phrases

// A few words with frequency ranks, found as the search finds them.
struct Word
{
    const char *letters;
    int rank;
    bool taught = true;
};

// Two words that go together (indexes into the words) and what they save side by side.
struct Together
{
    int first;
    int second;
    double bonus;
};

// The split as the words' letters, or as their indexes when `byIndex`
// (for words that read alike).
QStringList splitWith(const char *text, const QList<Word> &words, const QList<Together> &pairs = {},
                      bool byIndex = false)
{
    const TypedPinyin typed = readTypedPinyin(QString::fromUtf8(text));
    const PhraseWordFinder find = [&](int from, int to) {
        const QString letters = typed.letters.mid(from, to - from);
        QList<PhraseWord> found;
        for (int i = 0; i < words.size(); ++i) {
            if (letters == QLatin1String(words.at(i).letters))
                found.append(PhraseWord{from, to, i, 3.0 + std::log(double(words.at(i).rank)), words.at(i).taught});
        }
        return found;
    };
    const PairBonus together = [&](int first, int second) {
        for (const Together &pair : pairs) {
            if (pair.first == first && pair.second == second)
                return pair.bonus;
        }
        return 0.0;
    };
    QStringList out;
    for (const PhraseWord &word : splitPinyinPhrase(typed, find, together))
        out.append(byIndex ? QString::number(word.wordsKey) : typed.letters.mid(word.from, word.to - word.from));
    return out;
}

TEST(PinyinPhrase, SplitsIntoLikelyWords)
{
    const QList<Word> words = {{"wo", 2},      {"xiang", 20},     {"xue", 300},  {"xi", 900},
                               {"xuexi", 400}, {"zhong", 100},    {"wen", 800},  {"zhongwen", 1500},
                               {"ai", 200},    {"ni", 3},         {"xian", 250}, {"an", 700},
                               {"jin", 600},   {"tian", 200},     {"jintian", 150}, {"tianqi", 900},
                               {"qi", 500},    {"hen", 30},       {"hao", 12},   {"woxiang", 90000},
                               {"zhe", 10},    {"shi", 5},        {"zheshi", 2600}, {"ji", 190},
                               {"dian", 100},  {"jidian", 12000, false}, {"zhi", 1500}, {"dao", 200},
                               {"zhidao", 40}};
    const struct
    {
        const char *text;
        QStringList words;
    } cases[] = {
        {"woxiangxuexizhongwen", {"wo", "xiang", "xuexi", "zhongwen"}},
        {"wo3 ai4 ni3", {"wo", "ai", "ni"}},
        {"wo ai ni", {"wo", "ai", "ni"}},
        // Spaces between words: a word across one is dearer.
        {"jintian tianqi hen hao", {"jintian", "tianqi", "hen", "hao"}},
        // Every syllable apart: a word across a space must be far likelier
        // than its syllables as words, and one learners are not taught
        // (机电 "electromechanical") costs another piece; joined, it is read.
        {"zhe shi", {"zhe", "shi"}},
        {"ji dian", {"ji", "dian"}},
        {"jidian", {"jidian"}},
        {"zhi dao", {"zhidao"}},
        // Letters no word covers: no split at all.
        {"wo ai ta", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitWith(c.text, words).join(QLatin1Char(' ')), c.words.join(QLatin1Char(' '))) << c.text;
}

// Of the words that read alike, the one that goes with its neighbours, when
// that outweighs the other being commoner; pairs never seen cost nothing.
TEST(PinyinPhrase, WordsThatGoTogetherWinOverCommonerOnes)
{
    // 0 我 1 想 2 和 3 喝 4 水 5 河 6 住 7 在 8 主宰
    const QList<Word> words = {{"wo", 2},    {"xiang", 20}, {"he", 14},  {"he", 250}, {"shui", 290},
                               {"he", 1200}, {"zhu", 900},  {"zai", 5},  {"zhuzai", 9000}};
    const QList<Together> pairs = {{1, 3, 2.5}, {3, 4, 2.5}, {0, 6, 2.0}, {6, 7, 4.0}};
    const struct
    {
        const char *text;
        QList<Together> pairs;
        QStringList indexes;
    } cases[] = {
        // Alone, the commonest reading of each syllable: 和.
        {"wo xiang he shui", {}, {"0", "1", "2", "4"}},
        // 想 喝 and 喝 水 go together: together they outweigh 和 being commoner.
        {"wo xiang he shui", pairs, {"0", "1", "3", "4"}},
        // One pair alone does not.
        {"wo xiang he shui", {{1, 3, 2.5}}, {"0", "1", "2", "4"}},
        // Pairs across a word another reading makes: 住 在, not 主宰.
        {"wozhuzai", {}, {"0", "8"}},
        {"wozhuzai", pairs, {"0", "6", "7"}},
        // A pair worth less than how much commoner the other reading is: 和 stays.
        {"he shui", {{5, 4, 2.0}}, {"2", "4"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitWith(c.text, words, c.pairs, true).join(QLatin1Char(' ')), c.indexes.join(QLatin1Char(' ')))
            << c.text;
}

} // namespace
