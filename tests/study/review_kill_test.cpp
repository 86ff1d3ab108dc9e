// A review session killed with SIGKILL at arbitrary moments: every rating
// reported as saved is in the file, every card agrees with its log, and the
// file is intact.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "studystore.h"
#include "studytesthelpers.h"

namespace {

// Starts the child, lets it commit at least `ratings` ratings, kills it and
// returns how many it reported.
int killAfter(const QString &settingsPath, int ratings)
{
    QProcess child;
    child.start(QStringLiteral(PB_REVIEW_CHILD), {settingsPath});
    EXPECT_TRUE(child.waitForStarted());
    int reported = 0;
    QByteArray pending;
    while (reported < ratings && child.waitForReadyRead(20000)) {
        pending += child.readAllStandardOutput();
        reported = int(pending.count('\n'));
    }
    child.kill(); // SIGKILL: no destructor, no rollback, maybe mid-transaction
    child.waitForFinished();
    pending += child.readAllStandardOutput();
    return int(pending.count('\n'));
}

std::int64_t scalar(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    std::int64_t value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

TEST(StudyReviewKill, NothingCommittedIsLost)
{
    QTemporaryDir dir;
    const QString path = makeSettingsFile(dir);
    int reported = 0;
    for (int ratings : {40, 173, 311}) {
        SCOPED_TRACE("killed after " + std::to_string(ratings));
        reported += killAfter(path, ratings);

        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_stmt *check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)), "ok");
        sqlite3_finalize(check);
        const std::int64_t logged = scalar(db, "SELECT count(*) FROM study_reviews");
        // A rating may be committed and the process killed before it said so.
        EXPECT_GE(logged, reported);
        EXPECT_LE(logged, reported + 1);
        reported = int(logged);
        // Each rating adds one repetition to its card and one row to the log, together.
        EXPECT_EQ(scalar(db, "SELECT sum(reps) FROM study_cards"), logged);
        EXPECT_EQ(scalar(db, "SELECT count(*) FROM favourites"), 0);
        sqlite3_close(db);
    }
    StudyStore store(path);
    EXPECT_TRUE(store.isUsable());
    EXPECT_EQ(store.reviewCount(), reported);
}

} // namespace
