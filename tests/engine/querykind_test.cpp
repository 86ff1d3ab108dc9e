/*
 * Checks how classifyChineseQuery sorts typed text into a kind of search and builds the term to
 * search for. A measure word needs the exact prefix CL: with a character after it; otherwise any
 * counted ideograph makes a character search. Text without one is pinyin, with tones if it carries
 * a tone digit or mark, and toneless if not.
 */
#include <gtest/gtest.h>

#include "querykind.h"

namespace {

struct Case
{
    const char *query;
    ChineseQuery::Kind kind;
    const char *term;
};

ChineseQuery classify(const QString &query)
{
    // The patterns are built once and shared by the calls. All three have the same type, so their
    // order in the call below matters and the compiler cannot check it.
    static const QRegularExpression cjk = makeCjkPattern();
    static const QRegularExpression toneDigit = makeToneDigitPattern();
    static const QRegularExpression toneMark = makeToneMarkPattern();
    return classifyChineseQuery(query, cjk, toneDigit, toneMark);
}

TEST(ClassifyChineseQuery, PicksTheStatementAndTerm)
{
    // Character and measure word terms end in a star, pinyin terms do not. "ni3 hao3" becomes "nǐ
    // hǎo", then loses its space; "Hao3" is also lowercased. In toneless terms ü, u: and v all
    // become u, so "lüe", "lu:e" and "lve" search for the same "lue". "hao6" keeps its digit
    // because 6 is no tone.
    const Case cases[] = {
        {"CL:个", ChineseQuery::MeasureWord, "个*"},
        {"CL:個CL:", ChineseQuery::MeasureWord, "個*"},
        {"好", ChineseQuery::Characters, "好*"},
        {"好hao", ChineseQuery::Characters, "好hao*"},
        {" CL:个", ChineseQuery::Characters, " CL:个*"},
        {"cl:个", ChineseQuery::Characters, "cl:个*"},
        {"㐀", ChineseQuery::TonelessPinyin, "㐀"},
        {"Hao3", ChineseQuery::SpacelessPinyin, "hǎo"},
        {"ni3 hao3", ChineseQuery::SpacelessPinyin, "nǐhǎo"},
        // Typed without spaces: each tone digit ends a syllable.
        {"ni3hao3", ChineseQuery::SpacelessPinyin, "nǐhǎo"},
        {"zhong1guo2ren2", ChineseQuery::SpacelessPinyin, "zhōngguórén"},
        {"lv4", ChineseQuery::SpacelessPinyin, "lǜ"},
        {"lü4", ChineseQuery::SpacelessPinyin, "lǜ"},
        {"nǐ hǎo", ChineseQuery::SpacelessPinyin, "nǐhǎo"},
        {"Nǐ Hǎo", ChineseQuery::SpacelessPinyin, "nǐhǎo"},
        {"ni hao", ChineseQuery::TonelessPinyin, "nihao"},
        {"lüe", ChineseQuery::TonelessPinyin, "lue"},
        {"lue", ChineseQuery::TonelessPinyin, "lue"},
        {"lu:e", ChineseQuery::TonelessPinyin, "lue"},
        {"lve", ChineseQuery::TonelessPinyin, "lue"},
        {"", ChineseQuery::TonelessPinyin, ""},
        {"CL:", ChineseQuery::TonelessPinyin, "cl:"},
        {"hao6", ChineseQuery::TonelessPinyin, "hao6"},
        // Tone marks typed as combining characters compose into marked vowels.
        {"ni\xcc\x8c ha\xcc\x8co", ChineseQuery::SpacelessPinyin, "nǐhǎo"},
        {"lu\xcc\x88" "e", ChineseQuery::TonelessPinyin, "lue"},
    };
    for (const Case &c : cases) {
        const ChineseQuery query = classify(QString::fromUtf8(c.query));
        EXPECT_EQ(query.kind, c.kind) << "query: " << c.query;
        EXPECT_EQ(query.term.toStdString(), std::string(c.term)) << "query: " << c.query;
    }
}

TEST(ClassifyChineseQuery, CharacterTestUsesTheIdeographRangeOnly)
{
    // U+9FA5 is the last ideograph counted; U+9FA6 and extension B are not.
    EXPECT_EQ(classify(QString(QChar(0x9FA5))).kind, ChineseQuery::Characters);
    EXPECT_EQ(classify(QString(QChar(0x9FA6))).kind, ChineseQuery::TonelessPinyin);
    // UTF-16 stores U+20000 as two surrogates, and neither unit lies in the counted range.
    EXPECT_EQ(classify(QString::fromUcs4(U"\U00020000")).kind, ChineseQuery::TonelessPinyin);
}

// A surrogate without its pair would make every pattern refuse the query,
// so characters after it would be taken for pinyin.
TEST(ClassifyChineseQuery, LoneSurrogateBecomesReplacementCharacter)
{
    const QChar high(0xD800), low(0xDC00);
    // The queries are QStrings here, not UTF-8 literals as above, because an unpaired surrogate
    // has no valid UTF-8 form.
    const struct
    {
        QString query;
        ChineseQuery::Kind kind;
        QString term;
    } cases[] = {
        {QString(high) + QStringLiteral("好"), ChineseQuery::Characters, QStringLiteral("\uFFFD好*")},
        {QStringLiteral("CL:个") + QString(low), ChineseQuery::MeasureWord, QStringLiteral("个\uFFFD*")},
        {QString(high) + QStringLiteral("hao3"), ChineseQuery::SpacelessPinyin,
         QStringLiteral("\uFFFDhǎo")},
    };
    // The expected term labels a failure. The replacement character stays in the term: the second
    // case loses its CL: but keeps U+FFFD before the star.
    for (const auto &c : cases) {
        const ChineseQuery query = classify(c.query);
        EXPECT_EQ(query.kind, c.kind) << c.term.toStdString();
        EXPECT_EQ(query.term, c.term);
    }
}

} // namespace
