/*
 * Checks how numberedPinyinToToneMarks replaces a trailing tone digit with a mark on the right
 * vowel. A table covers placement, spellings of ü, spacing and digits that are not tones; two
 * further tests deal with exact code points and with text that grows when lowercased.
 */
#include <gtest/gtest.h>

#include "pinyin.h"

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

} // namespace
