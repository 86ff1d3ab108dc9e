// A stand-in for a running copy of the program: opens Settings and History
// on a path and adds favourites in a loop, each followed by two preference
// changes and the opening of that word (recorded in the history), at the
// pace of fast clicking. A change that finds the other copy holding the
// file waits in its queue, as in the program; once nothing waits (the
// event loop retrying, as the program's does) it prints the key on its own
// line, so whoever reads the output knows that everything up to that key
// was committed.
//
//   settings_writer PATH FIRST-KEY COUNT
//
// Exit status 0 when every change was stored; 3 as soon as the session
// reports that changes cannot be kept or history is off, or a change still
// waits after kPatienceMs.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <cstdio>

#include "history.h"
#include "pendingwrites.h"
#include "settings.h"

namespace {

constexpr int kPatienceMs = 60000;

// Lets the queues' timers retry until nothing waits; false past the patience.
bool untilWritten(Settings &settings, History &history)
{
    const QDeadlineTimer deadline(kPatienceMs);
    while (settings.pendingWrites()->waiting() || history.pendingWrites()->waiting()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: settings_writer PATH FIRST-KEY COUNT\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int first = std::atoi(argv[2]);
    const int count = std::atoi(argv[3]);

    Settings settings(path);
    History history(path);
    for (int key = first; key < first + count; ++key) {
        const QString n = QString::number(key);
        settings.addFavourite(key, "T" + n, "S" + n, "p" + n, "t" + n, "english " + n);
        settings.setTone1Color("#" + n);
        settings.setUseTraditional(key % 2 == 1);
        history.record(key, "T" + n, "S" + n, "p" + n, "t" + n, "english " + n);
        if (!untilWritten(settings, history)) {
            std::fprintf(stderr, "not saved: a change of key %d still waits for the file\n", key);
            return 3;
        }
        if (!settings.unsavedReason().isEmpty() || !history.enabled()) {
            std::fprintf(stderr, "not saved: %s%s\n", qPrintable(settings.unsavedReason()),
                         qPrintable(history.problem()));
            return 3;
        }
        std::printf("%d\n", key);
        std::fflush(stdout);
        QThread::msleep(10);
    }
    return 0;
}
