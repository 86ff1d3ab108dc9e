#include <gtest/gtest.h>

#include <sqlite3.h>

#include "spelling.h"

namespace {

// The slips learners make all the time cost half an edit; other edits one.
TEST(SpellingDistance, CountsCommonSlipsAsHalfEdits)
{
    const struct
    {
        const char *typed;
        const char *meant;
        double distance;
    } cases[] = {
        {"tomorrow", "tomorrow", 0},
        {"seperate", "separate", 0.5}, // a vowel for another
        {"wierd", "weird", 0.5}, // two vowels swapped
        {"tommorow", "tomorrow", 1.0}, // a doubled letter added, one lost
        {"beautifull", "beautiful", 0.5},
        {"vegtable", "vegetable", 0.5}, // a vowel left out
        {"elefant", "elephant", 0.5}, // "f" for "ph"
        {"fotograph", "photograph", 0.5},
        {"phish", "fish", 0.5}, // "ph" for "f"
        {"freind", "friend", 0.5},
        {"wierd", "yield", 3.0}, // two consonants changed, the first letter one: past the limit
        {"elefant", "elegant", 1.0},
        {"cat", "cut", 1.0}, // the first syllable's lone vowel is heard
        {"thum", "them", 1.0},
        {"thum", "thumb", 0.5},
        {"speach", "speech", 0.5}, // a vowel of a pair spelling one sound
        {"peeple", "people", 0.5},
        {"yelow", "yellow", 0.5}, // a leading "y" is no vowel
        {"wery", "very", 0.5}, // "w" for "v"
        {"wisit", "visit", 0.5},
        {"mirrow", "mirror", 0.5}, // "-ow" for "-or"
        {"mirrow", "marrow", 1.0},
        {"narow", "narrow", 0.5},
        {"iland", "island", 0.5}, // "s" before "l" is silent
        {"iland", "land", 1.0}, // a first vowel added or left out
        {"nite", "unite", 1.0},
        {"onest", "honest", 0.5},
        {"probly", "probably", 1.0}, // a syllable said as one with its echo
        {"probly", "problem", 1.5},
        {"rember", "remember", 1.0},
        {"cat", "cab", 1.0},
        {"recieve", "receive", 0.5},
        {"teh", "the", 0.5}, // two neighbours swapped
        {"sitser", "sister", 0.5},
        {"hosue", "house", 0.5},
        {"aminal", "animal", 1.0}, // two letters either side of a third swapped
        {"revelant", "relevant", 1.0},
        {"nife", "knife", 0.5}, // a silent letter left out
        {"gost", "ghost", 0.5},
        {"onest", "honest", 0.5},
        {"autum", "autumn", 0.5},
        {"lisen", "listen", 0.5},
        {"dauter", "daughter", 1.0},
        {"sissors", "scissors", 0.5},
        {"chiken", "chicken", 0.5},
        {"nife", "wife", 1.5}, // a sounded first letter changed
        {"ost", "most", 1.5}, // a sounded first letter left out
        {"mst", "most", 0.5}, // a vowel left out further on
        {"fone", "phone", 0.5},
        {"fone", "one", 1.5},
        {"pensil", "pencil", 0.5}, // letters that sound alike
        {"musik", "music", 0.5},
        {"misc", "miss", 1.0}, // "c" sounds as "s" only before e, i or y
        {"offise", "office", 0.5},
        {"mashine", "machine", 0.5}, // "ch" for "sh"
        {"sircle", "circle", 0.5},
        {"pensil", "pental", 1.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " -> " + c.meant);
        EXPECT_DOUBLE_EQ(spellingDistance(QString::fromLatin1(c.typed), QString::fromLatin1(c.meant), 2), c.distance);
    }
}

// Real words a learner writes for others that sound the same.
TEST(SoundsAlike, MurmuredVowelsAndDoubledLetters)
{
    EXPECT_TRUE(soundsAlike(u"calender", u"calendar"));
    EXPECT_TRUE(soundsAlike(u"diner", u"dinner"));
    EXPECT_TRUE(soundsAlike(u"stationary", u"stationery"));
    EXPECT_TRUE(soundsAlike(u"Otter", u"otter"));
    EXPECT_TRUE(soundsAlike(u"wether", u"weather")); // "ea" heard as "e"
    EXPECT_TRUE(soundsAlike(u"wether", u"whether")); // "wh" as "w"
    EXPECT_FALSE(soundsAlike(u"beat", u"bat"));
    EXPECT_FALSE(soundsAlike(u"hat", u"what"));
    EXPECT_FALSE(soundsAlike(u"mare", u"more")); // the first syllable's vowel is heard
    EXPECT_FALSE(soundsAlike(u"moth", u"mouth"));
    EXPECT_FALSE(soundsAlike(u"vest", u"vast"));
    EXPECT_FALSE(soundsAlike(u"rake", u"race"));
    EXPECT_FALSE(soundsAlike(u"hoe", u"he"));
}

// "-er" for "-or" and the like: one vowel of a murmured syllable.
TEST(SoundsAlike, MurmuredVowelRespellings)
{
    EXPECT_TRUE(differsInMurmuredVowel(u"sailer", u"sailor"));
    EXPECT_TRUE(differsInMurmuredVowel(u"begger", u"beggar"));
    EXPECT_FALSE(differsInMurmuredVowel(u"cuter", u"cutter")); // a letter doubled
    EXPECT_FALSE(differsInMurmuredVowel(u"seller", u"cellar")); // the first letter too
    EXPECT_FALSE(differsInMurmuredVowel(u"bigger", u"bugger")); // the first syllable's vowel
    EXPECT_FALSE(differsInMurmuredVowel(u"sailor", u"sailor"));
}

TEST(SpellingDistance, StopsPastItsLimit)
{
    EXPECT_DOUBLE_EQ(spellingDistance(u"qzxvbk", u"quick", 2), 3);
    EXPECT_DOUBLE_EQ(spellingDistance(u"wierd", u"yield", 1), 2);
    EXPECT_DOUBLE_EQ(spellingDistance(u"", u"abc", 1), 2);
    EXPECT_DOUBLE_EQ(spellingDistance(u"", u"", 1), 0);
}

// A small vocabulary in a real SQLite database: the corrector tells a word
// still being typed from a finished one.
TEST(SpellingCorrector, KnowsTheWordsAWordBegins)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE english_vocabulary(word TEXT PRIMARY KEY, rank INTEGER NOT NULL);"
                           "INSERT INTO english_vocabulary VALUES ('return', 900), ('retire', 5000),"
                           " ('dinosaur', 8000), ('dinner', 700), ('lemmon', -1), ('reture', 0);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        SpellingCorrector corrector(db);
        ASSERT_TRUE(corrector.available());
        EXPECT_TRUE(corrector.beginsLongerWord(QStringLiteral("retur")));
        EXPECT_TRUE(corrector.beginsLongerWord(QStringLiteral("din")));
        EXPECT_FALSE(corrector.beginsLongerWord(QStringLiteral("return"))); // only itself
        EXPECT_FALSE(corrector.beginsLongerWord(QStringLiteral("dinasour")));
        EXPECT_FALSE(corrector.beginsLongerWord(QStringLiteral("lemmo"))); // no entry's sense
        EXPECT_FALSE(corrector.beginsLongerWord(QStringLiteral("zebra"))); // past the last word
        EXPECT_EQ(corrector.correct(QStringLiteral("dinasour")).word, QStringLiteral("dinosaur"));
    }
    sqlite3_close(db);
}

} // namespace
