/*
 * Runs each write at once if nothing waits, and otherwise queues it so that order is kept. A timer
 * calls retry, which empties the queue from the front until a write is still busy; flush does the
 * same in a blocking loop. Both announce an emptied queue with messageChanged, then drained.
 */
#include "pendingwrites.h"

#include <sqlite3.h>

#include <atomic>

#include "lockwait.h"
#include "usertable.h"

namespace {

constexpr int kFlushStepMs = 50;
constexpr qint64 kSameQuitMs = 2000;

// When a flush last gave up on a lock that stayed, on the steady clock; -1: never.
std::atomic<qint64> g_flushGaveUpAt{-1};

} // namespace

PendingWrites::PendingWrites(QObject *parent)
    : QObject(parent), m_patienceMs(UserTable::kBusyTimeoutMs)
{
    m_timer.setInterval(kRetryMs);
    connect(&m_timer, &QTimer::timeout, this, &PendingWrites::retry);
}

PendingWrites::~PendingWrites()
{
    if (!m_queue.isEmpty())
        qWarning("%d change(s) to the settings file were not saved: another program held it",
                 int(m_queue.size()));
}

bool PendingWrites::isBusy(int rc)
{
    // The low byte is the primary code, so extended results count too: 517 & 0xff is 5,
    // SQLITE_BUSY.
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

bool PendingWrites::run(const Write &write, int *rc)
{
    if (m_queue.isEmpty()) {
        int result;
        {
            NoLockWaitHere noWait;
            result = write();
        }
        if (!isBusy(result)) {
            if (rc)
                *rc = result;
            return true;
        }
        // Patience is counted from the first change that has to wait; later ones join the queue
        // without restarting the clock.
        m_waitingFor.start();
        m_outOfPatience = false;
        m_timer.start();
    }
    m_queue.append(write);
    emit messageChanged();
    return false;
}

QString PendingWrites::message() const
{
    if (m_queue.isEmpty())
        return QString();
    if (!m_outOfPatience)
        return tr("Waiting for the settings file…");
    return tr("Another program is holding the settings file: %n change(s) not saved yet. Still trying…",
              nullptr, int(m_queue.size()));
}

bool PendingWrites::tryFirst()
{
    int result;
    {
        NoLockWaitHere noWait;
        result = m_queue.first()();
    }
    if (isBusy(result))
        return false;
    // Removed only once the attempt has ended, so a busy change stays first and nothing overtakes
    // it.
    m_queue.removeFirst();
    return true;
}

void PendingWrites::retry()
{
    if (m_queue.isEmpty())
        return;
    const int before = int(m_queue.size());
    while (!m_queue.isEmpty() && tryFirst()) {
    }
    if (m_queue.isEmpty()) {
        m_timer.stop();
        emit messageChanged();
        emit drained();
        return;
    }
    const bool outOfPatience = m_waitingFor.elapsed() >= m_patienceMs;
    // Signals only when the text can differ: patience has run out or the count has shrunk.
    if (outOfPatience != m_outOfPatience || int(m_queue.size()) != before) {
        m_outOfPatience = outOfPatience;
        emit messageChanged();
    }
}

bool PendingWrites::flush(int timeoutMs)
{
    if (m_queue.isEmpty())
        return true;
    m_timer.stop();
    const qint64 start = LockWait::steadyMs();
    const qint64 gaveUpAt = g_flushGaveUpAt.load();
    const bool sameQuit = gaveUpAt >= 0 && start - gaveUpAt < kSameQuitMs;
    // With a give-up at 10000 and a start at 11500, the deadline is the start itself: the queue
    // still gets one pass, but no sleep.
    const qint64 deadline = sameQuit ? start : start + timeoutMs;
    for (;;) {
        while (!m_queue.isEmpty() && tryFirst()) {
        }
        if (m_queue.isEmpty() || LockWait::steadyMs() >= deadline)
            break;
        sqlite3_sleep(kFlushStepMs);
    }
    if (!m_queue.isEmpty()) {
        g_flushGaveUpAt.store(LockWait::steadyMs());
        return false;
    }
    emit messageChanged();
    emit drained();
    return true;
}
