/*
 * Checks how UserTable opens a table in an SQLite file: it creates a missing table, accepts one
 * that another connection has just committed, and refuses a file or table of another shape while
 * leaving its contents as they were. The tests pass the same create statement and column list and
 * differ in what is at the path beforehand. UserTable does not make the file itself, so tests that
 * expect success call makeSettingsFile() first.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "settings.h"
#include "settingsfiles.h"
#include "usertable.h"

namespace {

// Must name the same columns in the same order as kColumns, because a table whose columns are
// merely swapped is refused.
const QString kCreate = QStringLiteral("CREATE TABLE notes (words_key integer, seen integer)");
const QStringList kColumns = {QStringLiteral("words_key"), QStringLiteral("seen")};

class UserTableTest : public ::testing::Test
{
protected:
    // A settings file as the application makes it on first start.
    void makeSettingsFile() { Settings settings(path); }
    // Declared before path, whose initializer calls dir.filePath(): members are initialised in
    // order of declaration.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("settings.db"));
};

TEST_F(UserTableTest, CreatesAMissingTableInAnExistingFile)
{
    makeSettingsFile();
    {
        UserTable table(path, QStringLiteral("notes"), kCreate, kColumns);
        ASSERT_TRUE(table.usable()) << table.reason().toStdString();
        EXPECT_TRUE(table.exec("INSERT INTO notes VALUES (1, 2)"));
    }
    UserTable again(path, QStringLiteral("notes"), kCreate, kColumns);
    EXPECT_TRUE(again.usable());
}

// A second copy starting at the same moment creates the table first: it is
// used, not refused as "already exists".
TEST_F(UserTableTest, TableCreatedMeanwhileByAnotherCopy)
{
    makeSettingsFile();
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, UserTable::kBusyTimeoutMs);
    // Takes the write lock at once; the table created under it stays invisible to other
    // connections until the COMMIT.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, kCreate.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    // The 400 ms delay lets the UserTable below start while the lock is held, so its busy timeout
    // has to be longer than that.
    std::thread commit([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    {
        UserTable table(path, QStringLiteral("notes"), kCreate, kColumns);
        EXPECT_TRUE(table.usable()) << table.reason().toStdString();
        EXPECT_TRUE(table.exec("INSERT INTO notes VALUES (1, 2)"));
    }
    // The thread uses the connection, so it must end before the close.
    commit.join();
    sqlite3_close(other);
}

TEST_F(UserTableTest, LeavesUnusableFilesAndTablesUntouched)
{
    const struct {
        const char *name;
        const char *setup; // null: write garbage instead of a database
    } cases[] = {
        {"columns in another order", "CREATE TABLE notes (seen integer, words_key integer)"},
        {"a column missing", "CREATE TABLE notes (words_key integer)"},
        {"a column more", "CREATE TABLE notes (words_key integer, seen integer, x)"},
        {"a view of that name", "CREATE VIEW notes AS SELECT 1 AS words_key, 2 AS seen"},
        {"not a database", nullptr},
    };
    for (const auto &c : cases) {
        // Without this, the notes table of the previous case would still be there and the next
        // CREATE would fail.
        QFile::remove(path);
        if (c.setup) {
            makeSettingsFile();
            runSql(path, c.setup);
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        }
        const QByteArray before = contents(path);
        {
            UserTable table(path, QStringLiteral("notes"), kCreate, kColumns);
            EXPECT_FALSE(table.usable()) << c.name;
            EXPECT_FALSE(table.reason().isEmpty()) << c.name;
            EXPECT_EQ(table.prepare(QStringLiteral("SELECT 1")), nullptr) << c.name;
        }
        // Compared after the UserTable is destroyed, so a write made on closing would show too.
        EXPECT_EQ(contents(path), before) << c.name;
    }
}

TEST_F(UserTableTest, NeverCreatesTheFile)
{
    UserTable table(path, QStringLiteral("notes"), kCreate, kColumns);
    EXPECT_FALSE(table.usable());
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
