// A word list imported by the application on a worker thread: the thread
// that asked keeps handling events while the list is read and written,
// also while another program holds the settings file locked, and the
// report, the counts and the favourites come back on it. Real settings
// files and the fixture dictionary.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include "../faults/scratchdisk.h"
#include "settings.h"
#include "study.h"
#include "studystore.h"
#include "studytesthelpers.h"

namespace {

// Six words the fixture has (one twice) and one line that is no word.
const QString kList = QStringLiteral("你好\nhao4\nshang5\n去\n中國\n卡尔·马克思\n你好\nqqqx\n");

struct Outcome
{
    QVariantMap report;
    int ticks = 0;         // events this thread handled during the import
    int lastDone = -1;
    int lastTotal = -1;
    bool finished = false;
};

// Runs this thread's event loop until the import ends (or 60 s), counting
// the ticks of a 5 ms timer in `outcome` as they come; `whileRunning` runs
// once after about 300 ms.
void waitForImport(Study &study, Outcome &outcome, const std::function<void()> &whileRunning = nullptr)
{
    QEventLoop loop;
    QObject::connect(&study, &Study::importFinished, &loop, [&](const QVariantMap &report) {
        outcome.report = report;
        outcome.finished = true;
        loop.quit();
    });
    QObject::connect(&study, &Study::importProgressChanged, &loop, [&] {
        if (study.importTotal() > 0) {
            outcome.lastDone = study.importDone();
            outcome.lastTotal = study.importTotal();
        }
    });
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] { ++outcome.ticks; });
    ticker.start(5);
    if (whileRunning)
        QTimer::singleShot(300, &loop, whileRunning);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

TEST(ListImport, FavouritesOnAWorkerThread)
{
    QTemporaryDir dir;
    const QString path = makeSettingsFile(dir);
    Settings settings(path);
    Study study(path, QStringLiteral(PB_FIXTURE_DB), &settings);

    ASSERT_TRUE(study.startImport(kList, QString(), false));
    // Returned before the list was done, and a second import waits its turn.
    EXPECT_TRUE(study.importing());
    EXPECT_FALSE(study.startImport(kList, QString(), true));
    Outcome outcome;
    waitForImport(study, outcome);

    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(study.importing());
    EXPECT_EQ(outcome.report.value(QStringLiteral("added")).toInt(), 6);
    EXPECT_EQ(outcome.report.value(QStringLiteral("alreadyThere")).toInt(), 1);
    EXPECT_EQ(outcome.report.value(QStringLiteral("unmatched")).toList().size(), 1);
    EXPECT_EQ(outcome.lastDone, 8);
    EXPECT_EQ(outcome.lastTotal, 8);
    // The favourites page shows what the worker wrote.
    EXPECT_EQ(settings.favouritesList()->rowCount(), 6);
}

// Another program holds the file while the cards are imported: this thread
// goes on handling events (before, it sat in the lock's wait), and once the
// lock is gone every card is written.
TEST(ListImport, CardsWhileTheFileIsLocked)
{
    QTemporaryDir dir;
    const QString path = makeSettingsFile(dir);
    Settings settings(path);
    Study study(path, QStringLiteral(PB_FIXTURE_DB), &settings);
    ASSERT_TRUE(study.available());

    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE; DELETE FROM favourites", nullptr, nullptr, nullptr), SQLITE_OK);

    ASSERT_TRUE(study.startImport(kList, QString(), true));
    int ticksWhileLocked = 0;
    bool importingWhileLocked = false;
    Outcome outcome;
    waitForImport(study, outcome, [&] {
        ticksWhileLocked = outcome.ticks;
        importingWhileLocked = study.importing();
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    sqlite3_close(holder);

    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(importingWhileLocked);
    EXPECT_GT(ticksWhileLocked, 5);
    EXPECT_TRUE(outcome.report.value(QStringLiteral("ok")).toBool()) << outcome.report.value("message").toString().toStdString();
    EXPECT_EQ(outcome.report.value(QStringLiteral("added")).toInt(), 6);
    EXPECT_EQ(study.cardCount(), 12); // both cards of each word, counted again
}

// On a full disk the worker's writes fail: counted as failed with the
// disk's reason, never as added or "already there", for cards and
// favourites alike.
TEST(ListImport, FullDiskIsReportedAsFailed)
{
    QTemporaryDir dir;
    ScratchDisk disk(dir.filePath(QStringLiteral("disk")));
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    const QString path = disk.filePath(QStringLiteral("settings.db"));
    { Settings made(path); }
    StudyStore(path).counts(0); // the study tables exist already
    Settings settings(path);
    Study study(path, QStringLiteral(PB_FIXTURE_DB), &settings);
    ASSERT_TRUE(disk.fill());
    for (const bool toStudy : {true, false}) {
        SCOPED_TRACE(toStudy ? "cards" : "favourites");
        ASSERT_TRUE(study.startImport(kList, QString(), toStudy));
        Outcome outcome;
        waitForImport(study, outcome);
        ASSERT_TRUE(outcome.finished);
        EXPECT_FALSE(outcome.report.value(QStringLiteral("ok")).toBool());
        EXPECT_EQ(outcome.report.value(QStringLiteral("added")).toInt(), 0);
        EXPECT_EQ(outcome.report.value(QStringLiteral("alreadyThere")).toInt(), 0);
        EXPECT_EQ(outcome.report.value(QStringLiteral("failed")).toInt(), 7);
        EXPECT_TRUE(outcome.report.value(QStringLiteral("message")).toString().contains(QStringLiteral("full")))
            << outcome.report.value(QStringLiteral("message")).toString().toStdString();
    }
    EXPECT_EQ(study.cardCount(), 0);
    EXPECT_EQ(settings.favouritesList()->rowCount(), 0);
}

// A list file that cannot be read says why, and nothing is imported.
TEST(ListImport, UnreadableListSaysWhy)
{
    QTemporaryDir dir;
    const QString path = makeSettingsFile(dir);
    Settings settings(path);
    Study study(path, QStringLiteral(PB_FIXTURE_DB), &settings);
    ASSERT_TRUE(study.startImport(QString(), dir.filePath(QStringLiteral("missing.txt")), true));
    Outcome outcome;
    waitForImport(study, outcome);
    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(outcome.report.value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(outcome.report.value(QStringLiteral("message")).toString().startsWith(QStringLiteral("Could not read")));
    EXPECT_EQ(study.cardCount(), 0);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
