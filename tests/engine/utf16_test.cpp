/*
 * Checks that replaceLoneSurrogates() puts U+FFFD in place of each unpaired half, and hands well
 * formed text back without a copy.
 */
#include <gtest/gtest.h>

#include "utf16.h"

namespace {

TEST(ReplaceLoneSurrogates, KeepsPairsAndReplacesTheRest)
{
    // High then low is a valid pair. Reversed, both are alone and give two replacements; in high,
    // high, low only the first is replaced.
    const QChar high(0xD83D), low(0xDE00), fffd(QChar::ReplacementCharacter);
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("好 hao"), QStringLiteral("好 hao")},
        {QString(high) + low, QString(high) + low},
        {QString(high), QString(fffd)},
        {QString(low) + QStringLiteral("a"), QString(fffd) + QStringLiteral("a")},
        {QString(low) + high, QString(fffd) + fffd},
        {QString(high) + high + low, QString(fffd) + high + low},
        {QStringLiteral("a") + high + QStringLiteral("b") + low, QStringLiteral("a") + fffd + "b" + fffd},
    };
    for (const auto &c : cases)
        EXPECT_EQ(replaceLoneSurrogates(c.text), c.expected);
}

TEST(ReplaceLoneSurrogates, WellFormedTextIsNotCopied)
{
    const QString text = QString::fromUtf8("蘋果|苹果"); // shared data, unlike a literal
    // Equal text isn't enough here: both strings must share one buffer.
    EXPECT_TRUE(replaceLoneSurrogates(text).isSharedWith(text));
}

} // namespace
