#include "lockwait.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <sqlite3.h>

#include "usertable.h"

namespace {

constexpr int kStepMs = 10;

std::atomic<int> g_waitMs{UserTable::kBusyTimeoutMs};

// SQLite calls this each time a statement finds the file locked; `count`
// is how often it already did for this statement.
int onBusy(void *, int count)
{
    if (count * kStepMs >= g_waitMs.load())
        return 0;
    sqlite3_sleep(kStepMs);
    return 1;
}

} // namespace

namespace LockWait {

void install(sqlite3 *db)
{
    sqlite3_busy_handler(db, onBusy, nullptr);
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
