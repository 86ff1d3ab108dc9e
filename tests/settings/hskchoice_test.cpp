// The chosen HSK list: HSK 3.0 until the user picks another, kept in its
// own table of a real settings file, read back by a new session and by the
// read-only look-up; a table of another shape is never written.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sqlite3.h>

#include "hskchoice.h"
#include "settings.h"

namespace {

TEST(HskChoice, DefaultsToHsk3AndRemembersTheChoice)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.db"));
    { Settings settings(path); } // creates the file as the app does
    EXPECT_EQ(HskChoice::readStored(path), 3);
    {
        HskChoice choice(path);
        EXPECT_EQ(choice.list(), 3);
        for (int bad : {0, 1, 4, -3})
            choice.setList(bad);
        EXPECT_EQ(choice.list(), 3);
        choice.setList(2);
        EXPECT_EQ(choice.list(), 2);
        EXPECT_TRUE(choice.problem().isEmpty());
    }
    EXPECT_EQ(HskChoice(path).list(), 2);
    EXPECT_EQ(HskChoice::readStored(path), 2);
    EXPECT_EQ(HskChoice::readStored(dir.filePath(QStringLiteral("missing.db"))), 3);
}

TEST(HskChoice, ATableOfAnotherShapeIsLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.db"));
    { Settings settings(path); }
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE hsk_list(name TEXT); INSERT INTO hsk_list VALUES ('x');",
                           nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    HskChoice choice(path);
    choice.setList(2);
    EXPECT_EQ(choice.list(), 2); // for this session
    EXPECT_FALSE(choice.problem().isEmpty());
    EXPECT_EQ(HskChoice::readStored(path), 3);
}

} // namespace
