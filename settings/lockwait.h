#ifndef LOCKWAIT_H
#define LOCKWAIT_H

#include <QString>

#include <atomic>

struct sqlite3;

// How connections to the user's settings file wait for another program's
// lock (a second copy, a backup tool): up to UserTable::kBusyTimeoutMs per
// statement, unless a LockWaitSuspension lives; a statement that finds the
// lock within 2 s of another statement on the same connection having
// waited in vain gives up at once, so one action waits once. The wait is one switch for
// the whole process, so a start-up that has already waited for a lock on
// a worker thread can build its features without each of them waiting on
// the GUI thread again.
namespace LockWait {

// Milliseconds on a steady clock, from the first call in the process.
qint64 steadyMs();

// Makes `db` wait as described above (in place of sqlite3_busy_timeout).
void install(sqlite3 *db);

// From now on `db` never waits for a lock: a statement that finds the file
// held fails at once with SQLITE_BUSY. For connections used only on the
// GUI thread once they are set up.
void neverWait(sqlite3 *db);

// True when another program holds `path` so that it cannot even be read
// at this moment (an exclusive or pending lock). Never waits. A missing or
// unreadable file is not held.
bool isHeld(const QString &path);

// Waits until `path` is no longer held, `timeoutMs` has passed or `cancel`
// (when given) turns true; true when it is free. Meant for a worker thread.
bool waitUntilFree(const QString &path, int timeoutMs, const std::atomic<bool> *cancel = nullptr);

} // namespace LockWait

// While one lives, every connection set up by LockWait::install gives up
// at once on a lock instead of waiting. Not nestable across threads.
class LockWaitSuspension
{
public:
    LockWaitSuspension();
    ~LockWaitSuspension();
    LockWaitSuspension(const LockWaitSuspension &) = delete;
    LockWaitSuspension &operator=(const LockWaitSuspension &) = delete;
};

// While one lives, statements run on this thread give up at once on a
// lock, on every connection set up by LockWait::install; other threads
// wait as usual. For the GUI thread's single tries (see pendingwrites.h).
// Nestable.
class NoLockWaitHere
{
public:
    NoLockWaitHere();
    ~NoLockWaitHere();
    NoLockWaitHere(const NoLockWaitHere &) = delete;
    NoLockWaitHere &operator=(const NoLockWaitHere &) = delete;
};

#endif // LOCKWAIT_H
