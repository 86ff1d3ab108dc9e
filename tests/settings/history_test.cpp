#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "history.h"
#include "settings.h"
#include "settingsfiles.h"

namespace {

QStringList words(QObjectListModel *model)
{
    QStringList list;
    for (int i = 0; i < model->count(); ++i)
        list << model->get(i)->property("simplified").toString();
    return list;
}

void open(History &history, int key)
{
    const QString word = QStringLiteral("w%1").arg(key);
    history.record(key, word + QStringLiteral("t"), word, QStringLiteral("pīn"), QStringLiteral("1"),
                   QStringLiteral("english/of it"));
}

class HistoryTest : public ::testing::Test
{
protected:
    void SetUp() override { Settings settings(path); } // creates the file as the app does
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("settings.db"));
};

TEST_F(HistoryTest, NewestFirstReopenedMovesToTopAndSurvivesRestart)
{
    {
        History history(path);
        ASSERT_TRUE(history.enabled()) << history.problem().toStdString();
        EXPECT_EQ(history.entries()->count(), 0);
        for (int key : {1, 2, 3, 2})
            open(history, key);
        EXPECT_EQ(words(history.entries()), (QStringList{"w2", "w3", "w1"}));
        QObject *newest = history.entries()->get(0);
        EXPECT_EQ(newest->property("wordsKey").toInt(), 2);
        EXPECT_EQ(newest->property("traditional").toString(), QStringLiteral("w2t"));
        EXPECT_EQ(newest->property("pinyin").toString(), QStringLiteral("pīn"));
        EXPECT_EQ(newest->property("english").toString(), QStringLiteral("english/of it"));
    }
    History again(path);
    EXPECT_EQ(words(again.entries()), (QStringList{"w2", "w3", "w1"}));
}

TEST_F(HistoryTest, RemoveOneOrAll)
{
    History history(path);
    for (int key : {1, 2, 3})
        open(history, key);
    history.remove(2);
    history.remove(42); // not stored: nothing happens
    EXPECT_EQ(words(history.entries()), (QStringList{"w3", "w1"}));
    EXPECT_TRUE(history.enabled());
    history.clear();
    EXPECT_EQ(history.entries()->count(), 0);
    EXPECT_EQ(history.recent()->count(), 0);
    open(history, 4);
    EXPECT_EQ(words(history.entries()), (QStringList{"w4"}));
}

TEST_F(HistoryTest, KeepsTheNewestThousandAndAShortRecentList)
{
    runSql(path, "CREATE TABLE history (words_key integer PRIMARY KEY, traditional text, "
                 "simplified text, pinyin text, toneNums text, english text, opened integer NOT NULL);"
                 "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 1000) "
                 "INSERT INTO history SELECT k, 'w' || k || 't', 'w' || k, '', '', '', k FROM n;");
    History history(path);
    ASSERT_TRUE(history.enabled()) << history.problem().toStdString();
    ASSERT_EQ(history.entries()->count(), History::kMaxEntries);
    open(history, 1001);
    open(history, 1002);
    open(history, 500); // already stored: moves, nothing more goes
    const QStringList all = words(history.entries());
    EXPECT_EQ(all.size(), History::kMaxEntries);
    EXPECT_EQ(all.mid(0, 3), (QStringList{"w500", "w1002", "w1001"}));
    EXPECT_EQ(all.last(), QStringLiteral("w3"));
    EXPECT_EQ(words(history.recent()), all.mid(0, History::kRecentCount));
}

// A write of our own changes the lists one row at a time (a view keeps
// its other delegates) and they stay what the table holds.
TEST_F(HistoryTest, ListsFollowEachWriteRowByRow)
{
    History history(path);
    for (int key = 1; key <= 10; ++key)
        open(history, key);
    int resets = 0;
    for (QObjectListModel *list : {history.entries(), history.recent()})
        QObject::connect(list, &QAbstractItemModel::modelReset, [&] { ++resets; });
    int moves = 0;
    QObject::connect(history.entries(), &QAbstractItemModel::rowsMoved, [&] { ++moves; });

    open(history, 11);   // new
    open(history, 5);    // below the recent ones: moves up
    open(history, 11);   // already on top
    history.remove(9);   // in the recent list: the next word takes its place
    history.remove(1);   // the oldest
    history.record(5, QStringLiteral("w5t"), QStringLiteral("w5"), QStringLiteral("pīn"), QStringLiteral("1"),
                   QStringLiteral("new text")); // same word, new text
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(moves, 2);

    const QStringList expected{"w5", "w11", "w10", "w8", "w7", "w6", "w4", "w3", "w2"};
    EXPECT_EQ(words(history.entries()), expected);
    EXPECT_EQ(words(history.recent()), expected.mid(0, History::kRecentCount));
    EXPECT_EQ(history.entries()->get(0)->property("english").toString(), QStringLiteral("new text"));
    History fromFile(path);
    EXPECT_EQ(words(fromFile.entries()), expected);
}

// Another connection (a second copy of the app) wrote in between: the
// next write reads the whole table again.
TEST_F(HistoryTest, WritesOfAnotherConnectionAreSeenAtTheNextWrite)
{
    History first(path);
    History second(path);
    open(first, 1);
    open(second, 2);
    open(first, 3);
    EXPECT_EQ(words(first.entries()), (QStringList{"w3", "w2", "w1"}));
    second.remove(1);
    first.remove(3);
    EXPECT_EQ(words(first.entries()), (QStringList{"w2"}));
    EXPECT_EQ(words(first.recent()), (QStringList{"w2"}));
}

TEST_F(HistoryTest, ForeignOrDamagedTableTurnsHistoryOffAndIsLeftAlone)
{
    const struct {
        const char *name;
        const char *setup; // null: the file is not a database
    } cases[] = {
        {"another shape", "CREATE TABLE history (word text, seen integer); INSERT INTO history VALUES ('x', 1)"},
        {"a column missing", "CREATE TABLE history (words_key integer PRIMARY KEY, traditional text, "
                             "simplified text, pinyin text, toneNums text, english text)"},
        {"not a database", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        if (c.setup) {
            { Settings settings(path); }
            runSql(path, c.setup);
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        }
        const QByteArray before = contents(path);
        {
            History history(path);
            EXPECT_FALSE(history.enabled());
            EXPECT_FALSE(history.problem().isEmpty());
            open(history, 1);
            history.remove(1);
            history.clear();
            EXPECT_EQ(history.entries()->count(), 0);
        }
        EXPECT_EQ(contents(path), before);
    }
}

TEST_F(HistoryTest, FailedWriteTurnsHistoryOffForTheSession)
{
    History history(path);
    open(history, 1);
    int changes = 0;
    QObject::connect(&history, &History::enabledChanged, [&] { ++changes; });
    // Another program takes the table away under us.
    runSql(path, "DROP TABLE history");
    open(history, 2);
    EXPECT_FALSE(history.enabled());
    EXPECT_TRUE(history.problem().contains(QStringLiteral("could not be saved")))
        << history.problem().toStdString();
    EXPECT_EQ(changes, 1);
    open(history, 3); // off: nothing is tried again
    EXPECT_EQ(changes, 1);
}

// Opening a word writes it a moment later; nothing opened is lost or
// reordered by what happens before then.
TEST_F(HistoryTest, WordsRecordedSoonAreWrittenInOrderBeforeAnyOtherChange)
{
    int argc = 1;
    char name[] = "history_test";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv); // for the timer that writes
    auto soon = [](History &history, int key) {
        const QString word = QStringLiteral("w%1").arg(key);
        history.recordSoon(key, word + QStringLiteral("t"), word, QString(), QString(), QString());
    };
    {
        History history(path);
        soon(history, 1);
        soon(history, 2);
        EXPECT_EQ(history.entries()->count(), 0); // not yet written
        open(history, 3);                         // written at once, after the two before it
        EXPECT_EQ(words(history.entries()), (QStringList{"w3", "w2", "w1"}));
        soon(history, 4);
        history.remove(3); // the pending word first, then the removal
        EXPECT_EQ(words(history.entries()), (QStringList{"w4", "w2", "w1"}));
        soon(history, 5);
        history.clear(); // a word opened before "clear" goes with the rest
        EXPECT_EQ(history.entries()->count(), 0);
        soon(history, 6);
        QElapsedTimer waited;
        waited.start();
        while (history.entries()->count() == 0 && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_EQ(words(history.entries()), (QStringList{"w6"})); // written by itself
        soon(history, 7);
    } // the destructor writes what is pending
    History again(path);
    EXPECT_EQ(words(again.entries()), (QStringList{"w7", "w6"}));
}

TEST_F(HistoryTest, PreferencesAndFavouritesWorkBesideIt)
{
    {
        History history(path);
        open(history, 1);
    }
    Settings settings(path);
    settings.addFavourite(7, QStringLiteral("好"), QStringLiteral("好"), QStringLiteral("hǎo"),
                          QStringLiteral("3"), QStringLiteral("good"));
    settings.setUseTraditional(true);
    EXPECT_TRUE(settings.isFavourite(7));
    Settings again(path);
    EXPECT_TRUE(again.useTraditional());
    EXPECT_EQ(again.favouritesList()->count(), 1);
}

} // namespace
