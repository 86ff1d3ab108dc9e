#ifndef PENDINGWRITES_H
#define PENDINGWRITES_H

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// Changes to the settings file made on the GUI thread, which never waits
// for another program's lock on the file. A change is tried once, at once
// and without waiting; when the file is held it is kept here, in order,
// and tried again from the event loop every kRetryMs until the lock goes.
// Later changes queue behind it, so the file gets them in the order they
// were made. The owner shows every change in memory, written or waiting,
// and reads the file again on drained().
class PendingWrites : public QObject
{
    Q_OBJECT

public:
    // One attempt at a change: runs its statements and returns SQLite's
    // result. A busy result (isBusy) means nothing was written and the
    // attempt is made again later; it must then leave no transaction open.
    // Any other result ends the change, and the attempt reports its own
    // failure.
    using Write = std::function<int()>;
    static constexpr int kRetryMs = 250;

    explicit PendingWrites(QObject *parent = nullptr);
    ~PendingWrites() override;

    static bool isBusy(int rc);

    // Runs `write` once without waiting, unless earlier changes wait; true
    // when it ran to an end (its result in *rc), false when it waits here.
    bool run(const Write &write, int *rc = nullptr);
    bool waiting() const { return !m_queue.isEmpty(); }
    int count() const { return int(m_queue.size()); }
    // Empty while nothing waits. Otherwise for the user: waiting for the
    // file, and once the wait has lasted past the patience, how many
    // changes are not saved yet (they are still tried).
    QString message() const;
    // How long to wait before saying that changes are not saved yet.
    void setPatienceMs(int ms) { m_patienceMs = ms; }

    // Tries what waits, in order, without waiting; stops at the first that
    // still finds the file held. The timer calls it.
    void retry();
    // For quitting, after the event loop: tries what waits until the lock
    // goes or `timeoutMs` passes; true when nothing is left. Gives up at
    // once when another queue gave up within the last 2 s (one wait at
    // quit, not one per feature). What is left is reported as not saved.
    bool flush(int timeoutMs);

signals:
    void messageChanged();
    // Everything that waited has been written (or failed for another reason).
    void drained();

private:
    // Tries the first change once; true when it ended (written or failed).
    bool tryFirst();

    QList<Write> m_queue;
    QTimer m_timer;
    QElapsedTimer m_waitingFor;
    int m_patienceMs;
    bool m_outOfPatience = false;
};

#endif // PENDINGWRITES_H
