#include "lockwait.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <sqlite3.h>

#include "usertable.h"

namespace {

constexpr int kStepMs = 10;
// How soon after a wait in vain the next lock on the same thread is given
// up at once.
constexpr qint64 kSameActionMs = 2000;

std::atomic<int> g_waitMs{UserTable::kBusyTimeoutMs};
// How many NoLockWaitHere live on this thread.
thread_local int t_noWaitDepth = 0;

// When a statement on each connection last gave up on a lock. Entries stay
// (a process has a handful of connections); a closed connection's address
// reused within 2 s only means one wait fewer.
QMutex g_gaveUpMutex;
QHash<const sqlite3 *, qint64> g_gaveUpAt;

// SQLite calls this each time a statement on `db` finds the file locked;
// `count` is how often it already did for this statement. One user action
// is several statements (the write, the list read again, the star's
// state): once one of them has waited the whole time in vain, the ones
// right after it on the same connection give up at once, so an action
// waits once, not once per statement.
int onBusy(void *db, int count)
{
    if (t_noWaitDepth > 0)
        return 0;
    const qint64 now = LockWait::steadyMs();
    QMutexLocker locker(&g_gaveUpMutex);
    const qint64 gaveUpAt = g_gaveUpAt.value(static_cast<const sqlite3 *>(db), -1);
    const bool sameAction = gaveUpAt >= 0 && now - gaveUpAt < kSameActionMs;
    if ((count == 0 && sameAction) || count * kStepMs >= g_waitMs.load()) {
        g_gaveUpAt.insert(static_cast<const sqlite3 *>(db), now);
        return 0;
    }
    locker.unlock();
    sqlite3_sleep(kStepMs);
    return 1;
}

} // namespace

namespace LockWait {

qint64 steadyMs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

void install(sqlite3 *db)
{
    {
        // A new connection at an old address starts afresh.
        QMutexLocker locker(&g_gaveUpMutex);
        g_gaveUpAt.remove(db);
    }
    sqlite3_busy_handler(db, onBusy, db);
}

void neverWait(sqlite3 *db)
{
    sqlite3_busy_handler(db, nullptr, nullptr);
}

bool isHeld(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    sqlite3 *db = nullptr;
    bool held = false;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // Reading the schema needs a shared lock: refused at once while
        // another connection holds or is about to take the exclusive one.
        const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        held = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
    }
    sqlite3_close(db);
    return held;
}

bool waitUntilFree(const QString &path, int timeoutMs, const std::atomic<bool> *cancel)
{
    QElapsedTimer clock;
    clock.start();
    while (isHeld(path)) {
        if (clock.elapsed() >= timeoutMs || (cancel && cancel->load()))
            return false;
        sqlite3_sleep(50);
    }
    return true;
}

} // namespace LockWait

LockWaitSuspension::LockWaitSuspension()
{
    g_waitMs.store(0);
}

LockWaitSuspension::~LockWaitSuspension()
{
    g_waitMs.store(UserTable::kBusyTimeoutMs);
}

NoLockWaitHere::NoLockWaitHere()
{
    ++t_noWaitDepth;
}

NoLockWaitHere::~NoLockWaitHere()
{
    --t_noWaitDepth;
}
