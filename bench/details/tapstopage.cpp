/*
 * Times a tap on a word in the real QML scene until its page is on screen, in wall time and in CPU
 * time of the whole process. tapToPage wires the engines to the scene, then for each round and key
 * goes back, settles and opens the page. One window signal looks at the page before a frame is
 * drawn, another reads the clocks once a frame is swapped. The calling thread has to keep pumping
 * events meanwhile, because queued results reach the page through its loop. figuresOf then reduces
 * the taps to medians and bests for printing.
 */
#include "tapstopage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

#include "dictdb.h"
#include "enginecpu.h"
#include "floorsql.h"
#include "history.h"
#include "qmlapplicationviewer.h"
#include "settings.h"
#include "speaker.h"
#include "strokereader.h"
#include "summary.h"
#include "wordextras.h"

namespace {

// Polls rather than sleeps: processEvents returns as soon as nothing is pending, so the loop burns
// CPU until the time is up. Call it only outside a measured span. The wait can overshoot, as a
// pass begun at 29 of 30 ms may still handle events past the limit.
void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
        // Outside a running event loop deleteLater() waits for this: without
        // it every popped page would live on, bound to the entry, and each
        // tap would update all the pages before it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Searches depth first through the visual children, not the QObject children. isVisible() also
// takes hidden ancestors into account, and a hidden match does not end the search, so one visible
// item of that name is enough. The item must not be null.
bool hasVisibleItem(QQuickItem *item, const QString &objectName)
{
    if (item->objectName() == objectName && item->isVisible())
        return true;
    // Kept in a local because childItems() returns a new list per call: begin() and end() have to
    // come from the same one.
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.begin(), children.end(),
                       [&](QQuickItem *child) { return hasVisibleItem(child, objectName); });
}

// Opens the history once so its table exists, then fills it to its limit
// in one transaction, as a learner's history is after some weeks.
void fillHistory(const QString &settingsPath)
{
    { History history(settingsPath); }
    sqlite3 *db = nullptr;
    sqlite3_open(settingsPath.toUtf8().constData(), &db);
    // The INSERT names no columns, so it depends on the history table having exactly these seven
    // in this order, with the word's rowid both first and last. As a single statement it commits
    // its rows together, and ORDER BY makes the same words go in on every run.
    sqlite3_exec(db,
                 "ATTACH DATABASE '" PB_REAL_DB "' AS w;"
                 "INSERT INTO history SELECT rowid, traditional, simplified, pinyin, tone_nums, english, rowid "
                 "FROM w.words ORDER BY rowid LIMIT 1000;"
                 "DETACH DATABASE w",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

// Returns one Tap per key and round, so 4 keys over 3 rounds give 12, including taps that timed
// out. The result is empty if the scene did not load. The objects given to the scene are declared
// before the view, so they are destroyed after it; the context holds only plain pointers to them.
std::vector<Tap> tapToPage(const PageEngines &engines, const QList<int> &keys, int rounds)
{
    QTemporaryDir home;
    Settings settings(home.filePath(QStringLiteral("settings.db")));
    // The page as the application shows it: speaker buttons and stroke order too.
    Speaker speaker(home.filePath(QStringLiteral("speech")));
    StrokeReader strokes(QStringLiteral(PB_REAL_DB));
    // A learner's history, full: each tap records its word.
    fillHistory(home.filePath(QStringLiteral("settings.db")));
    History history(home.filePath(QStringLiteral("settings.db")));
    QmlApplicationViewer view;
    QQmlContext *context = view.rootContext();
    // The names are set before the scene is loaded, so its bindings find them on their first
    // evaluation.
    context->setContextProperty(QStringLiteral("dict"), engines.details->status());
    context->setContextProperty(QStringLiteral("searchResults"), engines.details->resultModel());
    context->setContextProperty(QStringLiteral("componentCharacters"), engines.details->componentCharactersModel());
    context->setContextProperty(QStringLiteral("settings"), &settings);
    context->setContextProperty(QStringLiteral("wordExtras"), engines.extras->client());
    context->setContextProperty(QStringLiteral("speech"), &speaker);
    context->setContextProperty(QStringLiteral("strokeOrder"), &strokes);
    context->setContextProperty(QStringLiteral("history"), &history);
    // PB_BENCH_SCENE replaces the built scene; the default applies only when the variable is
    // unset.
    const QString scene = qEnvironmentVariable("PB_BENCH_SCENE", QStringLiteral(PB_BUILD_DIR "/qml/plumblossom/main.qml"));
    view.setSceneFile(scene);
    QObject *root = view.rootObject();
    if (!root)
        return {};
    view.showOnScreen();
    // Signals and slots declared in QML have no C++ member pointers, hence the string form. Queued
    // delivery lets the emitting call return before the receiver starts, which keeps the engine's
    // work out of the tap's synchronous part.
    QObject::connect(root, SIGNAL(requestDetailsAsync(int)), engines.details, SLOT(onRequestDetailsAsync(int)),
                     Qt::QueuedConnection);
    QObject::connect(engines.details, SIGNAL(extraInfoChanged(QVariant)), root, SLOT(onExtraInfoChanged(QVariant)),
                     Qt::QueuedConnection);
    QObject::connect(engines.details, SIGNAL(classifiersChanged(QVariant)), root, SLOT(classifiersChanged(QVariant)),
                     Qt::QueuedConnection);
    QObject *stack = root->findChild<QObject *>(QStringLiteral("stack"));
    // pop(null) unwinds to the stack's first item however many pages are open, and Immediate skips
    // the transition, whose frames would otherwise run into the next tap.
    QQmlExpression back(qmlContext(root), root, QStringLiteral("stack.pop(null, StackView.Immediate)"));

    auto pageStarted = [&] {
        auto *page = QQmlProperty::read(stack, QStringLiteral("currentItem")).value<QQuickItem *>();
        return page && page->objectName() == QLatin1String("detailsPage")
               && hasVisibleItem(page, QStringLiteral("headword")) && hasVisibleItem(page, QStringLiteral("pinyin"))
               && hasVisibleItem(page, QStringLiteral("definition"));
    };
    // A word of one UTF-16 unit does not wait for componentsReady; a word of two, such as 朋友,
    // does. The measure words and a visible sentence are required in both cases.
    auto pageComplete = [&] {
        auto *page = QQmlProperty::read(stack, QStringLiteral("currentItem")).value<QQuickItem *>();
        if (!page || page->objectName() != QLatin1String("detailsPage"))
            return false;
        const bool oneCharacter = root->property("entry").toMap().value(QStringLiteral("traditional"))
                                      .toString().size() < 2;
        return root->property("measureWordsLoaded").toBool()
               && (oneCharacter || page->property("componentsReady").toBool())
               && hasVisibleItem(page, QStringLiteral("sentence"));
    };

    // The page is built in idle time after start-up: a user's first tap comes later.
    settle(1000);
    std::vector<Tap> times;
    // Rounds are the outer loop, so a burst of other load is spread over several keys instead of
    // hitting all the samples of one.
    for (int round = 0; round < rounds; ++round) {
        for (int key : keys) {
            back.evaluate();
            // Settle: no frame of the previous page is counted.
            settle(30);
            // Read before the clocks start, so this SQL is not charged to the tap. at() throws if
            // the row has fewer than the 11 columns used here.
            const std::vector<std::string> row = engines.floor->rowTexts(key);
            const QVariantMap entry = {{QStringLiteral("wordsKey"), key},
                     {QStringLiteral("traditional"), QString::fromStdString(row.at(1))},
                     {QStringLiteral("simplified"), QString::fromStdString(row.at(2))},
                     {QStringLiteral("pinyin"), QString::fromStdString(row.at(3))},
                     {QStringLiteral("toneNums"), QString::fromStdString(row.at(10))},
                     {QStringLiteral("english"), QString::fromStdString(row.at(6))}};
            QElapsedTimer timer;
            timer.start();
            const double cpuStart = processCpuMs();
            bool started = false, complete = false;
            Tap tap;
            // The page is looked at once per frame, after the scene's
            // changes and layouts and before the frame is drawn, and never
            // in between: the waiting loop sleeps, so the process's CPU time
            // is the tap's work and not the benchmark's.
            const auto look = QObject::connect(&view, &QQuickWindow::afterAnimating, &view, [&] {
                // Both flags latch: once true they stay true, and the item tree is not searched
                // for them again.
                started = started || pageStarted();
                complete = complete || pageComplete();
            });
            // The swap may be signalled from the render thread; with the view as context the stamp
            // still runs on the view's own thread, like the look above. The test for a negative
            // time keeps the first stamp when later frames follow.
            const auto swapped = QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
                if (started && tap.firstWallMs < 0) {
                    tap.firstWallMs = double(timer.nsecsElapsed()) / 1e6;
                    tap.firstCpuMs = processCpuMs() - cpuStart;
                }
                if (complete && tap.wallMs < 0) {
                    tap.wallMs = double(timer.nsecsElapsed()) / 1e6;
                    tap.cpuMs = processCpuMs() - cpuStart;
                }
            });
            QMetaObject::invokeMethod(root, "openDetails", Q_ARG(QVariant, QVariant(entry)));
            // openDetails has returned by now, as a call within one thread is direct. The clock
            // covers the whole process, so work other threads did meanwhile is included.
            tap.openCpuMs = processCpuMs() - cpuStart;
            QTimer limit;
            limit.setSingleShot(true);
            limit.start(5000);
            // Sleeps until an event comes. The 5 s timer is itself such an event, so a page that
            // never completes still ends the wait, with wallMs left at -1.
            while (tap.wallMs < 0 && limit.isActive())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // The lambdas hold references to this pass's locals while the view lives on, so they
            // must be gone before the next frame after this scope.
            QObject::disconnect(look);
            QObject::disconnect(swapped);
            // PB_BENCH_TAPS=1: each tap's figures, to see a trend or an outlier.
            if (qEnvironmentVariableIsSet("PB_BENCH_TAPS"))
                std::fprintf(stderr, "tap %d: open %.1f first %.1f/%.1f complete %.1f/%.1f\n", key, tap.openCpuMs,
                             tap.firstWallMs, tap.firstCpuMs, tap.wallMs, tap.cpuMs);
            times.push_back(tap);
        }
    }
    return times;
}


// The two member pointers must name a pair stamped together, such as firstWallMs with firstCpuMs,
// because only the wall time is tested.
TapFigures figuresOf(const std::vector<Tap> &taps, double Tap::*wallOf, double Tap::*cpuOf)
{
    std::vector<double> wall, cpu;
    for (const Tap &tap : taps) {
        if (tap.*wallOf >= 0) {
            wall.push_back(tap.*wallOf);
            cpu.push_back(tap.*cpuOf);
        }
    }
    TapFigures figures;
    figures.shown = wall.size();
    if (!wall.empty()) {
        // middle sorts its own copy and takes the upper of two middle values: 10, 12, 15, 40 give
        // 15. Best wall and best CPU time may come from different taps.
        figures.wallMedian = middle(wall);
        figures.wallBest = *std::min_element(wall.begin(), wall.end());
        figures.cpuMedian = middle(cpu);
        figures.cpuBest = *std::min_element(cpu.begin(), cpu.end());
    }
    return figures;
}

// Each pair is median, then best; with no tap shown they print as -1.0.
void printTapFigures(const char *what, const TapFigures &figures)
{
    std::printf("%s %6.1f %6.1f   CPU %6.1f %6.1f   (%zu shown)\n", padded(what, 52).c_str(), figures.wallMedian,
                figures.wallBest, figures.cpuMedian, figures.cpuBest, figures.shown);
}
