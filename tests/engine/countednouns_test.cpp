// What a measure word's definition says it counts, and the nouns meaning it.
#include <gtest/gtest.h>

#include "countednouns.h"
#include "scriptmix.h"

namespace {

// Both lists in a row are partial: other things may be found without failing the row. A plural in
// the definition should give its singular too, so "rooms" yields "rooms" and "room".
TEST(CountedNouns, ThingsNamedInTheDefinition)
{
    const struct
    {
        const char *english;
        QStringList expected; // each must be among the things
        // Words that stand in the definition but are not counted: other senses ("between"),
        // general words before the real examples ("pieces of cloth", "objects such as") and "etc".
        // The last row has no classifier sense, so "seal" must stay out.
        QStringList absent;
    } cases[] = {
        {"between/among/room/classifier for rooms", {"rooms", "room"}, {"between", "among"}},
        {"lump; chunk; piece/classifier for pieces of cloth, cake, soap etc/(coll.) classifier for money and currency units",
         {"cloth", "cake", "soap", "units", "unit"}, {"pieces", "etc", "lump"}},
        {"classifier for long thin things (ribbon, river, road, trousers etc)",
         {"ribbon", "river", "road", "trousers"}, {"things", "thin"}},
        {"classifier for large immovable objects such as buildings, mountains, bridges etc",
         {"building", "mountain", "bridge"}, {"objects", "object"}},
        {"classifier for sealed objects, esp. letters", {"letters", "letter"}, {"objects"}},
        {"to seal; to confer", {}, {"seal"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.english);
        const QStringList things = thingsCounted(QString::fromUtf8(c.english));
        for (const QString &thing : c.expected)
            EXPECT_TRUE(things.contains(thing)) << qPrintable(things.join(", "));
        for (const QString &thing : c.absent)
            EXPECT_FALSE(things.contains(thing)) << qPrintable(things.join(", "));
    }
}

TEST(CountedNouns, NounMeaningOneOfTheThings)
{
    const QStringList things{QStringLiteral("room"), QStringLiteral("rooms"), QStringLiteral("pig")};
    EXPECT_TRUE(meansOneOf(QStringLiteral("room"), things));
    // One synonym between semicolons is enough, here the second of three.
    EXPECT_TRUE(meansOneOf(QStringLiteral("hog; pig; swine"), things));
    // Slashes part senses as semicolons part synonyms, and a leading remark such as "(dialect)"
    // does not hide the word after it.
    EXPECT_TRUE(meansOneOf(QStringLiteral("house/(dialect) room"), things));
    // A sense that only mentions the thing is no such noun.
    EXPECT_FALSE(meansOneOf(QStringLiteral("waiting room"), things));
    EXPECT_FALSE(meansOneOf(QStringLiteral("room"), {}));
    // Examples a remark lists before "etc" count; other remarks do not.
    const QStringList pens{QStringLiteral("pens"), QStringLiteral("pen")};
    EXPECT_TRUE(meansOneOf(QStringLiteral("writing brush; writing implement (pen, pencil etc)"), pens));
    EXPECT_FALSE(meansOneOf(QStringLiteral("ink (for a pen)"), pens));
    // This remark does end in "etc", but words are compared whole: "pencils" is neither "pens" nor
    // "pen".
    EXPECT_FALSE(meansOneOf(QStringLiteral("stationery (paper, pencils etc)"), pens));
}

TEST(ScriptMix, JoinedChoices)
{
    // One inner list per position, so 2 x 1 x 2 gives four strings.
    const QList<QStringList> choices{{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("x")},
                                     {QStringLiteral("1"), QStringLiteral("2")}};
    // The order matters: the last position changes fastest, and earlier choices come first.
    EXPECT_EQ(joinedChoices(choices, 8),
              (QStringList{QStringLiteral("ax1"), QStringLiteral("ax2"), QStringLiteral("bx1"), QStringLiteral("bx2")}));
    // The limit cuts the four strings to three; which three is not checked.
    EXPECT_EQ(joinedChoices(choices, 3).size(), 3);
    // No positions still make one string, the empty one, rather than an empty list.
    EXPECT_EQ(joinedChoices({}, 8), QStringList{QString()});
}

TEST(ScriptMix, SimplifiedSpellings)
{
    // 學 -> 学, 習 -> 习, 乾 -> 干 or 乾, 学 itself.
    const SimplifiedForms formsOf = [](const QString &c) -> QStringList {
        if (c == QStringLiteral("學")) return {QStringLiteral("学")};
        if (c == QStringLiteral("習")) return {QStringLiteral("习")};
        if (c == QStringLiteral("乾")) return {QStringLiteral("干"), QStringLiteral("乾")};
        if (c == QStringLiteral("学") || c == QStringLiteral("杯")) return {c};
        // An empty list marks a character without any known form, which is different from one that
        // stands for itself.
        return {};
    };
    // Text that mixes both scripts works, since each character is looked up by itself.
    EXPECT_EQ(simplifiedSpellings(QStringLiteral("学習"), formsOf, 8), QStringList{QStringLiteral("学习")});
    EXPECT_EQ(simplifiedSpellings(QStringLiteral("乾杯"), formsOf, 8),
              (QStringList{QStringLiteral("干杯"), QStringLiteral("乾杯")}));
    // Two forms for each of two characters make four spellings, over the limit of three.
    EXPECT_EQ(simplifiedSpellings(QStringLiteral("乾乾"), formsOf, 3).size(), 3);
    // A character no entry is written with: no spelling.
    EXPECT_TRUE(simplifiedSpellings(QStringLiteral("学x"), formsOf, 8).isEmpty());
}

} // namespace
