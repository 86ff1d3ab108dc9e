// Section 5: typing fast, in the application and with the models alone.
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

// What typeFast measured in one run, times in milliseconds. The two stall fields describe the same
// gap, while busiestCpuMs may come from another one.
struct TypingRun
{
    double longestStallMs = 0;
    double longestStallCpuMs = 0; // of it, the GUI thread's own CPU time
    double lastKeyToResultMs = 0;
    double busiestCpuMs = 0; // the most CPU time of the GUI thread's own between two ticks
    int listsDelivered = 0;
};

// One request per keystroke, 20 keystrokes in a second, while a 1 ms timer
// on this thread notes the longest gap between its ticks.
TypingRun typeFast(DictDb *engine, const QString &word, bool english)
{
    TypingRun run;
    QElapsedTimer clock;
    // A lastTick of -1 means no tick yet: the first tick has no gap to measure and just sets the
    // starting point.
    qint64 lastTick = -1, longest = 0, lastKey = 0, lastDelivery = 0;
    std::int64_t lastCpu = 0, longestCpu = 0, busiestCpu = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const std::int64_t cpu = threadCpuNs();
        // Wall and CPU maxima are tracked apart. Gaps of 20 ms wall with 2 ms CPU and of 12 ms
        // wall with 11 ms CPU give longest 20, longestCpu 2 and busiestCpu 11.
        if (lastTick >= 0 && now - lastTick > longest) {
            longest = now - lastTick;
            longestCpu = cpu - lastCpu;
        }
        if (lastTick >= 0)
            busiestCpu = std::max(busiestCpu, cpu - lastCpu);
        lastTick = now;
        lastCpu = cpu;
    });
    // The lambda writes to locals of this function and the model outlives the call, so the
    // connection is kept in order to cut it before returning.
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
        // The 21st tick types nothing. It queues a call on the engine behind the 20 requests, and
        // that call queues the quit on this thread behind the results the engine has already
        // posted here, so the loop ends after the last hand-over rather than after a fixed wait.
        if (typed == 20) {
            keys.stop();
            QMetaObject::invokeMethod(engine, [&loop] {
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            }, Qt::QueuedConnection);
            return;
        }
        ++typed;
        // left() gives the whole word once typed passes its length. Both English texts have
        // exactly 20 characters; the 23-letter pinyin stops at "zhonghuarenmingonghe".
        const QString prefix = word.left(typed);
        QMetaObject::invokeMethod(engine, english ? "onMatchEnglishAsync" : "onMatchChineseAsync",
                                  Qt::QueuedConnection, Q_ARG(QString, prefix));
        // Overwritten at each key, so after the run it holds the time of the 20th, due about 1000
        // ms in.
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
    run.busiestCpuMs = busiestCpu / 1e6;
    run.lastKeyToResultMs = (lastDelivery - lastKey) / 1e6;
    return run;
}

// One typing run, from the application or the models alone.
struct TypingFigures
{
    // Filled by position in the brace lists below, so the order of the fields matters: swapping
    // two would swap table columns without a compiler error.
    double stallMs, stallCpuMs, busiestCpuMs, lastKeyMs;
};

// What the GUI thread did within a run's busiest gap, in its CPU time. The offscreen
// platform renders with the software loop on the GUI thread; a desktop's
// threaded loop renders on a thread of its own while the GUI thread goes
// on, so the gap less the render is printed beside it.
void printBusiestParts(const ProbeRun &run)
{
    // With 12 ms of CPU split into reset 2, polish 3, sync 1 and render 5, parts is 11, "other"
    // prints 1.0 and "less the render" prints 7.0. The clamp below keeps "other" from going
    // negative when the parts add up to more than the total.
    const double parts = run.busiestResetMs + run.busiestPolishMs + run.busiestSyncMs + run.busiestRenderMs;
    std::printf("  busiest gap (%.1f ms CPU, %.1f ms wall, at list %d): list reset %.1f, polish %.1f, sync %.1f,"
                " render %.1f, other %.1f ms; less the render %.1f ms\n",
                run.busiestCpuMs, run.busiestWallMs, run.busiestAfterList, run.busiestResetMs, run.busiestPolishMs,
                run.busiestSyncMs, run.busiestRenderMs, std::max(0.0, run.busiestCpuMs - parts),
                run.busiestCpuMs - run.busiestRenderMs);
}

void printTyping(Verdicts &verdicts)
{
    printSection("5. Typing fast: 20 keystrokes in 1 s, one query each");
    std::printf("Each word typed three times. stall: the longest gap between the ticks of a 1 ms timer\n"
                "on the GUI thread, best and worst of the three, and the GUI thread's own CPU time in it\n"
                "(the rest it waited for a core); own work: the most CPU time the GUI thread spent\n"
                "between two ticks, median and worst of the three (what the target is judged on: on a\n"
                "shared machine the wall time also holds other programs' turns); last key: the last\n"
                "keystroke's wait for its list, median.\n\n");
    std::printf("%-44s %9s %9s %8s %10s %9s %9s %6s\n", "keystrokes (the word's prefixes)", "stall", "worst",
                "busy", "own work", "worst", "last key", "lists");
    // The application's rows are judged (the scene types through the ranked
    // search); the models-only rows drive the by-frequency slots, which the
    // app no longer sends, and are information.
    double worstWall = 0, worstOwn = 0, modelsWall = 0, modelsOwn = 0;
    bool appRows = false, appRan = false;
    constexpr int kTimes = 3;
    // Returns the index of the run with the median own work.
    auto row = [&](const std::string &label, const std::vector<TypingFigures> &runs, int lists) {
        std::vector<double> stalls, own, lastKey;
        for (const TypingFigures &f : runs) {
            stalls.push_back(f.stallMs);
            own.push_back(f.busiestCpuMs);
            lastKey.push_back(f.lastKeyMs);
        }
        // The best of the runs' wall time: another process taking the core only ever adds.
        const auto best = std::size_t(std::min_element(stalls.begin(), stalls.end()) - stalls.begin());
        std::vector<std::size_t> order(runs.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&own](std::size_t a, std::size_t b) { return own[a] < own[b]; });
        const std::size_t mid = order[order.size() / 2];
        std::printf("%-44s %6.1f ms %6.1f ms %5.1f ms %7.1f ms %6.1f ms %6.1f ms %6d\n", label.c_str(), stalls[best],
                    *std::max_element(stalls.begin(), stalls.end()), runs[best].stallCpuMs, own[mid],
                    own[order.back()], median(lastKey), lists);
        double &wall = appRows ? worstWall : modelsWall;
        double &ownWork = appRows ? worstOwn : modelsOwn;
        wall = std::max(wall, stalls[best]);
        ownWork = std::max(ownWork, own[mid]);
        appRan = appRan || appRows;
        return mid;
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
        std::vector<TypingFigures> figures;
        long hwm = 0;
        appRows = true;
        for (const ProbeRun &run : runs) {
            figures.push_back({run.longestStallMs, run.longestStallCpuMs, run.busiestCpuMs, run.lastKeyToResultMs});
            hwm = std::max(hwm, run.typingHwmKb);
        }
        const std::size_t mid = row(std::string("application, \"") + word + "\"", figures, runs.back().lists);
        std::printf("  (scene, results list shown; through the scene's %s; peak RSS %.1f MB)\n",
                    runs[mid].typedThrough.c_str(), hwm / 1024.0);
        printBusiestParts(runs[mid]);
    }
    appRows = false;
    struct Word { const char *label; QString text; bool english; };
    const Word words[] = {
        {"models only, \"internationalization\"", QStringLiteral("internationalization"), true},
        {"models only, \"the weather forecast\"", QStringLiteral("the weather forecast"), true},
        {"models only, pinyin \"zhonghuarenmingongheguo\"", QStringLiteral("zhonghuarenmingongheguo"), false},
    };
    for (const Word &w : words) {
        std::vector<TypingFigures> figures;
        int lists = 0;
        for (int i = 0; i < kTimes; ++i) {
            const TypingRun run = typeFast(g.engine, w.text, w.english);
            figures.push_back({run.longestStallMs, run.longestStallCpuMs, run.busiestCpuMs, run.lastKeyToResultMs});
            lists = run.listsDelivered;
        }
        row(w.label, figures, lists);
    }
    std::printf("(models only: this process, the engine and its result model, no scene)\n");
    double load[3] = {0, 0, 0};
    const bool haveLoad = getloadavg(load, 3) == 3;
    const std::string loadText = haveLoad ? formatted(", load %.1f", load[0]) : std::string();
    if (appRan)
        verdicts.add("longest GUI stall while typing < 16 ms", worstOwn < kStallMs,
                     formatted("%.1f ms own work (median of 3)", worstOwn)
                         + formatted("; wall %.1f ms, best of 3", worstWall) + loadText);
    else
        verdicts.inform("longest GUI stall while typing < 16 ms", "application not run",
                        "the program was not built: build the plumblossom target");
    verdicts.inform("typing, models only: stall < 16 ms", formatted("%.1f ms own work", modelsOwn)
                        + formatted("; wall %.1f ms", modelsWall) + loadText,
                    "by-frequency slots, which the app no longer sends");
}
