/*
 * Turns a signal into an ordinary event through a socket pair: the handler writes to one end, and
 * a notifier watching the other end calls onSignal, which quits. The pair is file-level state
 * because a plain signal handler is given no object. The constructor makes the pair and the
 * notifier before it installs the handlers, and the destructor removes the handlers before it
 * closes the pair, so the handler finds open sockets.
 */
#include "quitonsignal.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_sockets[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Async-signal-safe: one write, errno kept.
void onSignalHandler(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_sockets[0], &byte, 1);
    errno = saved;
}

} // namespace

QuitOnSignal::QuitOnSignal(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_sockets) != 0) {
        qWarning("cannot catch SIGTERM: %s", strerror(errno));
        return;
    }
    m_notifier = new QSocketNotifier(g_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignal::onSignal);

    struct sigaction action = {};
    action.sa_handler = onSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal()
{
    // Back to the default: a second signal during shutdown ends the process.
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    for (int &socket : g_sockets) {
        if (socket >= 0)
            ::close(socket);
        socket = -1;
    }
}

void QuitOnSignal::onSignal()
{
    char byte = 0;
    // Reads the non-blocking socket until it is empty, so signals that came together cause one
    // quit and the last is logged.
    while (::read(g_sockets[1], &byte, 1) == 1) {}
    qDebug() << "signal" << int(byte) << "received: quitting";
    QCoreApplication::quit();
}
