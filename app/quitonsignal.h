#ifndef QUITONSIGNAL_H
#define QUITONSIGNAL_H

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, `kill`, Ctrl+C in the terminal) end
// the event loop as a quit does, so everything written at shutdown (words
// History holds back, the session's last changes) is written then too.
// Without it those signals end the process where it stands.
//
// The handler only writes a byte to a socket; the quit happens on the
// thread that made this object, in its event loop. One per process.
class QuitOnSignal : public QObject
{
    Q_OBJECT

public:
    explicit QuitOnSignal(QObject *parent = nullptr);
    ~QuitOnSignal() override;

    // False when the signals could not be caught (they then end the process).
    bool installed() const { return m_notifier != nullptr; }

private:
    void onSignal();

    QSocketNotifier *m_notifier = nullptr;
};

#endif // QUITONSIGNAL_H
