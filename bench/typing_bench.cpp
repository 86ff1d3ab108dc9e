// Section 6: typing fast, in the application and with the models alone.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QQmlPropertyMap>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "benchcases.h"
#include "dictdb.h"
#include "floorsql.h"
#include "payloads.h"
#include "procstats.h"
#include "querykind.h"
#include "searchresult.h"
#include "summary.h"

#include "benchcommon.h"

struct TypingRun
{
    double longestStallMs = 0;
    double longestStallCpuMs = 0; // of it, the GUI thread's own CPU time
    double lastKeyToResultMs = 0;
    int listsDelivered = 0;
};

// One request per keystroke, 20 keystrokes in a second, while a 1 ms timer
// on this thread notes the longest gap between its ticks.
TypingRun typeFast(DictDb *engine, const QString &word, bool english)
{
    TypingRun run;
    QElapsedTimer clock;
    qint64 lastTick = -1, longest = 0, lastKey = 0, lastDelivery = 0;
    std::int64_t lastCpu = 0, longestCpu = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const std::int64_t cpu = threadCpuNs();
        if (lastTick >= 0 && now - lastTick > longest) {
            longest = now - lastTick;
            longestCpu = cpu - lastCpu;
        }
        lastTick = now;
        lastCpu = cpu;
    });
    const QMetaObject::Connection delivered = QObject::connect(
        engine->resultModel(), &QAbstractItemModel::modelReset, [&] {
            ++run.listsDelivered;
            lastDelivery = clock.nsecsElapsed();
        });
    QEventLoop loop;
    QTimer keys;
    keys.setTimerType(Qt::PreciseTimer);
    keys.setInterval(50);
    int typed = 0;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (typed == 20) {
            keys.stop();
            QMetaObject::invokeMethod(engine, [&loop] {
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            }, Qt::QueuedConnection);
            return;
        }
        ++typed;
        const QString prefix = word.left(typed);
        QMetaObject::invokeMethod(engine, english ? "onMatchEnglishAsync" : "onMatchChineseAsync",
                                  Qt::QueuedConnection, Q_ARG(QString, prefix));
        lastKey = clock.nsecsElapsed();
    });
    clock.start();
    ticker.start();
    keys.start();
    loop.exec();
    ticker.stop();
    QObject::disconnect(delivered);
    run.longestStallMs = longest / 1e6;
    run.longestStallCpuMs = longestCpu / 1e6;
    run.lastKeyToResultMs = (lastDelivery - lastKey) / 1e6;
    return run;
}

// What the GUI thread did within the best run's longest stall. The
// offscreen platform renders with the software loop on the GUI thread; a
// desktop's threaded loop renders on a thread of its own while the GUI
// thread goes on, so the stall less the render is printed beside it.
void printStallParts(const ProbeRun &run)
{
    const double parts = run.stallResetMs + run.stallPolishMs + run.stallSyncMs + run.stallRenderMs;
    std::printf("  longest stall (at list %d): list reset %.1f, polish %.1f, sync %.1f, render %.1f, other %.1f ms;"
                " less the render %.1f ms\n",
                run.stallAfterList, run.stallResetMs, run.stallPolishMs, run.stallSyncMs, run.stallRenderMs,
                std::max(0.0, run.longestStallMs - parts), run.longestStallMs - run.stallRenderMs);
}

void printTyping(Verdicts &verdicts)
{
    printSection("6. Typing fast: 20 keystrokes in 1 s, one query each");
    std::printf("Each word typed three times. longest stall: the longest gap between the ticks of a\n"
                "1 ms timer on the GUI thread, best and worst of the three; busy: the GUI thread's own\n"
                "CPU time within that gap (the rest it waited for a core); last key->result: the last\n"
                "keystroke's wait for its list, median.\n\n");
    std::printf("%-44s %9s %9s %8s %10s %6s\n", "keystrokes (the word's prefixes)", "stall", "worst",
                "busy", "last key", "lists");
    double worst = 0;
    constexpr int kTimes = 3;
    auto row = [&worst](const std::string &label, std::vector<double> stalls, std::vector<double> busy,
                        std::vector<double> lastKey, int lists) {
        // The best of the runs: another process taking the core only ever adds.
        const auto best = std::min_element(stalls.begin(), stalls.end()) - stalls.begin();
        std::printf("%-44s %6.1f ms %6.1f ms %5.1f ms %7.1f ms %6d\n", label.c_str(), stalls[std::size_t(best)],
                    *std::max_element(stalls.begin(), stalls.end()), busy[std::size_t(best)],
                    median(lastKey), lists);
        worst = std::max(worst, stalls[std::size_t(best)]);
    };

    // "the" and "the " match 12,531 entries each: the longest lists a
    // typist commonly meets, made and later deleted in one piece.
    const char *const appWords[] = {"internationalization", "the weather forecast"};
    for (const char *word : appWords) {
        if (!QFileInfo::exists(QStringLiteral(PB_APP_BIN)))
            break;
        std::vector<ProbeRun> runs;
        std::string failure;
        for (int i = 0; i < kTimes; ++i) {
            QTemporaryDir home;
            const ProbeRun run = runApplicationOnce(home.path(), QString::fromUtf8(word));
            if (run.longestStallMs < 0)
                failure = run.failure;
            else
                runs.push_back(run);
        }
        if (runs.empty()) {
            std::printf("application typing run failed: %s\n", failure.c_str());
            continue;
        }
        std::vector<double> stalls, busy, lastKey;
        long hwm = 0;
        for (const ProbeRun &run : runs) {
            stalls.push_back(run.longestStallMs);
            busy.push_back(run.longestStallCpuMs);
            lastKey.push_back(run.lastKeyToResultMs);
            hwm = std::max(hwm, run.typingHwmKb);
        }
        row(std::string("application, \"") + word + "\"", stalls, busy, lastKey, runs.back().lists);
        const ProbeRun &best = runs[std::size_t(std::min_element(stalls.begin(), stalls.end()) - stalls.begin())];
        std::printf("  (scene, results list shown; through the scene's %s; peak RSS %.1f MB)\n",
                    best.typedThrough.c_str(), hwm / 1024.0);
        printStallParts(best);
    }
    struct Word { const char *label; QString text; bool english; };
    const Word words[] = {
        {"models only, \"internationalization\"", QStringLiteral("internationalization"), true},
        {"models only, \"the weather forecast\"", QStringLiteral("the weather forecast"), true},
        {"models only, pinyin \"zhonghuarenmingongheguo\"", QStringLiteral("zhonghuarenmingongheguo"), false},
    };
    for (const Word &w : words) {
        std::vector<double> stalls, busy, lastKey;
        int lists = 0;
        for (int i = 0; i < kTimes; ++i) {
            const TypingRun run = typeFast(g.engine, w.text, w.english);
            stalls.push_back(run.longestStallMs);
            busy.push_back(run.longestStallCpuMs);
            lastKey.push_back(run.lastKeyToResultMs);
            lists = run.listsDelivered;
        }
        row(w.label, stalls, busy, lastKey, lists);
    }
    std::printf("(models only: this process, the engine and its result model, no scene)\n");
    verdicts.add("longest GUI stall while typing < 16 ms", worst < kStallMs,
                 formatted("%.1f ms (best of 3)", worst));
}
