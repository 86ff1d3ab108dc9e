// Preloaded into the application (LD_PRELOAD) when PB_FIRST_FRAME_PROBE is
// set: reports on stderr when the application object exists, when the
// scene's window is first exposed and when its first frame has been
// swapped, each with the monotonic clock and the process's memory, then
// quits. The program itself stays unchanged.
//
// With PB_PROBE_TYPE=<word> it first types: after the first frame, one
// search per keystroke through the scene's own search function (so no
// debounce), the word's prefixes, 20 keystrokes in a second, while a 1 ms
// timer on the GUI thread notes the longest gap between its ticks, the gap
// with the most CPU time of the GUI thread's own, and what the GUI thread
// did within that one: the result model's reset (the view
// drops its rows and makes the new visible ones), and the frame's polish,
// sync and render (the offscreen platform's software loop renders on the
// GUI thread; a desktop's threaded loop renders on a thread of its own).

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QElapsedTimer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSet>
#include <QTimer>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long long monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// CPU time of the calling thread: tells a busy GUI thread from one that
// was only waiting for a core on a shared machine.
long long threadCpuNs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long statusKb(const char *key)
{
    long value = -1;
    if (FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const std::size_t length = std::strlen(key);
        while (std::fgets(line, sizeof line, status)) {
            if (std::strncmp(line, key, length) == 0)
                value = std::strtol(line + length, nullptr, 10);
        }
        std::fclose(status);
    }
    return value;
}

// One line, written at once, so it cannot mix with the program's own output.
void report(const char *event)
{
    char line[160];
    const int length = std::snprintf(line, sizeof line, "pb-probe %s %lld %ld %ld\n", event,
                                     monotonicNs(), statusKb("VmHWM:"), statusKb("VmRSS:"));
    if (length > 0 && ::write(STDERR_FILENO, line, std::size_t(length)) < 0)
        return;
}

// Types the word into the scene and reports the GUI thread's longest stall.
class Typist : public QObject
{
public:
    Typist(QQuickView *view, const QString &word) : QObject(view), m_view(view), m_word(word) {}

    void start()
    {
        QObject *root = m_view->rootObject();
        QQmlContext *context = m_view->rootContext();
        auto *results = qobject_cast<QAbstractItemModel *>(
            context ? context->contextProperty(QStringLiteral("searchResults")).value<QObject *>()
                    : nullptr);
        if (!root || !results) {
            std::fprintf(stderr, "pb-probe error no scene root or no searchResults\n");
            QCoreApplication::quit();
            return;
        }
        // Connected after the view: this runs once the view has rebuilt its rows.
        connect(results, &QAbstractItemModel::modelAboutToBeReset, this,
                [this] { m_phaseStart[Reset] = threadCpuNs(); });
        connect(results, &QAbstractItemModel::modelReset, this, [this] {
            ++m_lists;
            m_lastDelivery = m_clock.nsecsElapsed();
            if (m_verbose)
                std::fprintf(stderr, "pb-probe reset %d cpu %.2f ms, ended at %lld\n", m_lists,
                             (threadCpuNs() - m_phaseStart[Reset]) / 1e6, monotonicNs());
            endPhase(Reset);
        });
        watchFrame(m_view);
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        connect(&m_ticker, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const long long cpu = threadCpuNs();
            if (m_lastTick >= 0 && now - m_lastTick > m_longest) {
                m_longest = now - m_lastTick;
                m_longestCpu = cpu - m_lastCpu;
            }
            // The busiest gap: the most work of the GUI thread's own between
            // two ticks, whatever the other programs on the machine do.
            if (m_lastTick >= 0 && cpu - m_lastCpu > m_busiestCpu) {
                m_busiestCpu = cpu - m_lastCpu;
                m_busiestWall = now - m_lastTick;
                std::copy(std::begin(m_inGap), std::end(m_inGap), std::begin(m_inBusiest));
                m_listsAtBusiest = m_lists;
            }
            if (m_verbose && m_lastTick >= 0 && now - m_lastTick > 4000000)
                std::fprintf(stderr, "pb-probe gap %.1f ms (cpu %.1f) after list %d: reset %.1f polish %.1f sync %.1f render %.1f\n",
                             (now - m_lastTick) / 1e6, (cpu - m_lastCpu) / 1e6, m_lists, m_inGap[Reset] / 1e6, m_inGap[Polish] / 1e6,
                             m_inGap[Sync] / 1e6, m_inGap[Render] / 1e6);
            m_lastTick = now;
            m_lastCpu = cpu;
            std::fill(std::begin(m_inGap), std::end(m_inGap), 0);
        });
        m_keys.setTimerType(Qt::PreciseTimer);
        m_keys.setInterval(50);
        connect(&m_keys, &QTimer::timeout, this, [this, root] { keystroke(root); });
        m_clock.start();
        m_ticker.start();
        m_keys.start();
    }

private:
    enum Phase { Reset, Polish, Sync, Render, PhaseCount };

    void endPhase(Phase phase)
    {
        if (m_phaseStart[phase] >= 0)
            m_inGap[phase] += threadCpuNs() - m_phaseStart[phase];
        m_phaseStart[phase] = -1;
    }

    // afterAnimating comes right before polishing; the offscreen platform's
    // software loop then syncs, renders and swaps, all on this thread (the
    // stamps are not meant for a threaded loop's render thread).
    void watchFrame(QQuickWindow *window)
    {
        auto stamp = [this](Phase phase) { m_phaseStart[phase] = threadCpuNs(); };
        connect(window, &QQuickWindow::afterAnimating, this, [stamp] { stamp(Polish); },
                Qt::DirectConnection);
        connect(window, &QQuickWindow::beforeSynchronizing, this, [this, stamp] {
            endPhase(Polish);
            stamp(Sync);
        }, Qt::DirectConnection);
        connect(window, &QQuickWindow::afterSynchronizing, this, [this, stamp] {
            endPhase(Sync);
            stamp(Render);
        }, Qt::DirectConnection);
        connect(window, &QQuickWindow::frameSwapped, this, [this] { endPhase(Render); },
                Qt::DirectConnection);
    }

    void keystroke(QObject *root)
    {
        if (m_typed == 20) {
            m_keys.stop();
            // Let the last results arrive and be drawn, then report.
            QTimer::singleShot(500, this, [this] { finish(); });
            return;
        }
        ++m_typed;
        const QString prefix = m_word.left(m_typed);
        if (!QMetaObject::invokeMethod(root, "search", Q_ARG(QVariant, QVariant(prefix)))) {
            QMetaObject::invokeMethod(root, "matchEnglishAsync", Q_ARG(QString, prefix));
            m_direct = true;
        }
        m_lastKey = m_clock.nsecsElapsed();
    }

    void finish()
    {
        m_ticker.stop();
        char line[200];
        const int length = std::snprintf(line, sizeof line, "pb-probe typing %lld %lld %lld %d %s %ld\n",
                                         static_cast<long long>(m_longest), m_longestCpu,
                                         static_cast<long long>(m_lastDelivery - m_lastKey),
                                         m_lists, m_direct ? "signal" : "search()",
                                         statusKb("VmHWM:"));
        if (length > 0 && ::write(STDERR_FILENO, line, std::size_t(length)) < 0)
            return;
        const int partsLength = std::snprintf(line, sizeof line, "pb-probe busiest %lld %lld %lld %lld %lld %lld %d\n",
                                              m_busiestCpu, static_cast<long long>(m_busiestWall),
                                              m_inBusiest[Reset], m_inBusiest[Polish],
                                              m_inBusiest[Sync], m_inBusiest[Render], m_listsAtBusiest);
        if (partsLength > 0 && ::write(STDERR_FILENO, line, std::size_t(partsLength)) < 0)
            return;
        QCoreApplication::quit();
    }

    QQuickView *m_view;
    QString m_word;
    QElapsedTimer m_clock;
    QTimer m_ticker;
    QTimer m_keys;
    qint64 m_lastTick = -1;
    qint64 m_longest = 0;
    long long m_lastCpu = 0;
    long long m_longestCpu = 0;
    qint64 m_lastKey = 0;
    qint64 m_lastDelivery = 0;
    long long m_phaseStart[PhaseCount] = {-1, -1, -1, -1}; // the GUI thread's CPU time
    long long m_inGap[PhaseCount] = {}; // CPU time since the last tick
    long long m_busiestCpu = 0;
    qint64 m_busiestWall = 0;
    long long m_inBusiest[PhaseCount] = {}; // within the busiest gap
    int m_typed = 0;
    int m_lists = 0;
    int m_listsAtBusiest = 0;
    // PB_PROBE_VERBOSE=1: every gap over 4 ms, with what filled it.
    const bool m_verbose = qEnvironmentVariableIntValue("PB_PROBE_VERBOSE") > 0;
    bool m_direct = false;
};

void afterFirstFrame(QQuickWindow *window)
{
    const QString word = qEnvironmentVariable("PB_PROBE_TYPE");
    auto *view = qobject_cast<QQuickView *>(window);
    if (word.isEmpty() || !view) {
        QCoreApplication::quit();
        return;
    }
    auto *typist = new Typist(view, word);
    // Start once the scene has settled after its first frame.
    QTimer::singleShot(300, typist, [typist] { typist->start(); });
}

class FirstFrameProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QQuickWindow *>(watched);
        if (!window)
            return false;
        if (!m_windows.contains(window)) {
            m_windows.insert(window);
            // The render loop may swap on its own thread: no queued hop before the stamp.
            connect(window, &QQuickWindow::frameSwapped, window, [window] {
                if (s_frameSeen.exchange(true))
                    return;
                report("frame");
                QMetaObject::invokeMethod(window, [window] { afterFirstFrame(window); },
                                          Qt::QueuedConnection);
            }, Qt::DirectConnection);
            connect(window, &QQuickWindow::sceneGraphError, window,
                    [](QQuickWindow::SceneGraphError, const QString &message) {
                        std::fprintf(stderr, "pb-probe error %s\n", qPrintable(message));
                    });
        }
        if (event->type() == QEvent::Expose && window->isExposed() && !m_exposedSeen) {
            m_exposedSeen = true;
            report("exposed");
        }
        return false;
    }

private:
    static std::atomic<bool> s_frameSeen;
    QSet<QQuickWindow *> m_windows;
    bool m_exposedSeen = false;
};

std::atomic<bool> FirstFrameProbe::s_frameSeen{false};

void startProbe()
{
    if (qEnvironmentVariableIsEmpty("PB_FIRST_FRAME_PROBE"))
        return;
    report("app");
    QCoreApplication *app = QCoreApplication::instance();
    app->installEventFilter(new FirstFrameProbe(app));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)
