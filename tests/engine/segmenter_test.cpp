/*
 * Checks how segmentText splits a sentence into words, using a cost function backed by a small
 * lexicon. The cases cover the choice between competing splits, characters the lexicon lacks, and
 * surrogates, both paired and alone.
 */
#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>

#include "segmenter.h"

namespace {

// A small lexicon with counts, as the dictionary's frequencies would give.
const QHash<QString, double> kCounts = {
    {QStringLiteral("我"), 5000}, {QStringLiteral("想"), 900},   {QStringLiteral("学"), 400},
    {QStringLiteral("习"), 20},   {QStringLiteral("学习"), 600}, {QStringLiteral("中"), 500},
    {QStringLiteral("文"), 100},  {QStringLiteral("中文"), 300}, {QStringLiteral("我想"), 1},
    {QStringLiteral("习中"), 1},  {QStringLiteral("中国"), 800}, {QStringLiteral("国"), 300},
    {QStringLiteral("中国人"), 200}, {QStringLiteral("人"), 3000},
};

// A negative cost tells the segmenter that the word is unknown. The second argument is the same
// for all words, so their costs can be compared.
double lexiconCost(QStringView word)
{
    const auto it = kCounts.constFind(word.toString());
    return it == kCounts.constEnd() ? -1 : costFromFrequency(it.value(), 20000);
}

// Shows a split as text, with a question mark after each unknown piece: 我是中国人 gives 我, 是? and 中国人.
QStringList words(const QString &text)
{
    QStringList out;
    for (const Segment &s : segmentText(text, lexiconCost))
        out << text.mid(s.start, s.length) + (s.known ? QString() : QStringLiteral("?"));
    return out;
}

TEST(SegmentText, ChoosesTheMostLikelySplit)
{
    // 我想 and 习中 are in the lexicon with a count of 1 as bait. Taking the longest word from the
    // left would start with 我想, but 我 (5000) and 想 (900) together are the likelier reading.
    const struct {
        const char *text;
        const char *expected;
    } cases[] = {
        {"我想学习中文", "我 想 学习 中文"},
        {"中国人", "中国人"},
        {"我是中国人", "我 是? 中国人"},
        {"学", "学"},
        {"", ""},
        {"abc", "a? b? c?"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(words(QString::fromUtf8(c.text)).join(QLatin1Char(' ')), QString::fromUtf8(c.expected))
            << c.text;
}

TEST(SegmentText, NeverCutsASurrogatePair)
{
    // U+20000 (a CJK Extension B character) is two UTF-16 units.
    const QString text = QStringLiteral("我") + QString::fromUcs4(U"\U00020000") + QStringLiteral("人");
    const QList<Segment> pieces = segmentText(text, lexiconCost);
    // Must stop the test on failure, since at(1) needs that piece to exist.
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces.at(1).start, 1);
    EXPECT_EQ(pieces.at(1).length, 2);
    EXPECT_FALSE(pieces.at(1).known);
}

TEST(SegmentText, LoneSurrogatesStandAlone)
{
    QString text = QStringLiteral("中");
    text.append(QChar(0xD800));
    text.append(QStringLiteral("文"));
    // 中文 is a known word, but the surrogate between its characters keeps them apart, so each unit
    // is a piece.
    EXPECT_EQ(segmentText(text, lexiconCost).size(), 3);
}

} // namespace
