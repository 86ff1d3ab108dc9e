// Section 2: the application's start-up to the first frame, and the engine's constructor.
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

// Measures start-up in two ways: the DictDb constructor within the benchmark process, and the
// whole application as a child process whose preloaded probe reports on stderr. The constructor
// case must be registered and run before printStartup, which looks its time up by name in the
// reporter's results. printStartup then launches the application several times in a row through
// runApplicationOnce, all on one temporary home, and reduces the parsed runs to a table, a peak
// memory figure and a verdict.
void registerConstructorBenchmark()
{
    // Construction alone: opening, preparing, starting the thread. The
    // destructor (joining the thread) is not part of it.
    benchmark::RegisterBenchmark("startup/engine_ctor", [](benchmark::State &state) {
        for (auto _ : state) {
            QElapsedTimer timer;
            timer.start();
            auto *engine = new DictDb(QStringLiteral(PB_REAL_DB));
            // Manual time is given in seconds, so 2,500,000 ns is passed as 0.0025. The clock is
            // read here, before the delete, which keeps the thread's join out of the figure.
            state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
            delete engine;
        }
    })->UseManualTime()->Unit(benchmark::kMicrosecond);
}

// Runs bin/plumblossom once with the probe preloaded; with a word, the
// probe also types it into the scene before quitting.
ProbeRun runApplicationOnce(const QString &home, const QString &typeWord)
{
    ProbeRun run;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    // The dynamic loader brings the probe in ahead of the application's own libraries, so the
    // binary is measured as built. This replaces any LD_PRELOAD inherited from the environment.
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(PB_PROBE_LIB));
    env.insert(QStringLiteral("PB_FIRST_FRAME_PROBE"), QStringLiteral("1"));
    if (!typeWord.isEmpty())
        env.insert(QStringLiteral("PB_PROBE_TYPE"), typeWord);
    process.setProcessEnvironment(env);
    process.setProgram(QStringLiteral(PB_APP_BIN));
    process.setArguments({QStringLiteral("--words-db"), QStringLiteral(PB_REAL_DB)});
    // Taken before the launch, so process creation and library loading count too. The probe's
    // stamps must come from the same clock, since this value is subtracted from them below.
    const std::int64_t start = monotonicNs();
    process.start();
    if (!process.waitForFinished(30000)) {
        process.kill();
        // kill() only sends the signal; this wait lets the child end, and what it wrote until then
        // is still parsed.
        process.waitForFinished();
        run.failure = "no first frame within 30 s";
    }
    const QList<QByteArray> lines = process.readAllStandardError().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> items = line.split(' ');
        // The fields are durations, not stamps, so the start is not subtracted. A space inside a
        // field would change the count of 8 and the line would be passed over.
        if (items.size() == 8 && items[0] == "pb-probe" && items[1] == "typing") {
            run.longestStallMs = items[2].toLongLong() / 1e6;
            run.longestStallCpuMs = items[3].toLongLong() / 1e6;
            run.lastKeyToResultMs = items[4].toLongLong() / 1e6;
            run.lists = items[5].toInt();
            run.typedThrough = items[6].toStdString();
            run.typingHwmKb = items[7].toLong();
            continue;
        }
        if (items.size() == 9 && items[0] == "pb-probe" && items[1] == "busiest") {
            run.busiestCpuMs = items[2].toLongLong() / 1e6;
            run.busiestWallMs = items[3].toLongLong() / 1e6;
            run.busiestResetMs = items[4].toLongLong() / 1e6;
            run.busiestPolishMs = items[5].toLongLong() / 1e6;
            run.busiestSyncMs = items[6].toLongLong() / 1e6;
            run.busiestRenderMs = items[7].toLongLong() / 1e6;
            run.busiestAfterList = items[8].toInt();
            continue;
        }
        if (items.size() < 5 || items[0] != "pb-probe")
            continue;
        // A stamp of 1,180,000,000 ns with a start of 1,000,000,000 gives 180 ms.
        const double ms = double(items[2].toLongLong() - start) / 1e6;
        if (items[1] == "app")
            run.appMs = ms;
        else if (items[1] == "exposed")
            run.exposedMs = ms;
        else if (items[1] == "frame") {
            run.frameMs = ms;
            run.frameHwmKb = items[3].toLong();
        }
    }
    // A timeout keeps its own message. Otherwise the child's whole stderr is attached, as it may
    // tell why no frame came.
    if (run.frameMs < 0 && run.failure.empty()) {
        run.failure = "exited (status " + std::to_string(process.exitCode()) + ") without a frame";
        for (const QByteArray &line : lines) {
            if (!line.isEmpty())
                run.failure += "\n    " + line.toStdString();
        }
    }
    return run;
}

// Writes peakRssMb and adds the verdict only when at least one repeat run succeeded; on the early
// returns both stay untouched, so the caller must set peakRssMb beforehand.
void printStartup(const CollectingReporter &results, const Options &options, Verdicts &verdicts,
                  double *peakRssMb)
{
    printSection("2. Start-up");
    const double ctor = results.microseconds("startup/engine_ctor");
    if (ctor >= 0)
        std::printf("engine constructor alone (open, prepare 9 statements, start the thread): %.2f ms\n",
                    ctor / 1000);

    if (!QFileInfo::exists(QStringLiteral(PB_APP_BIN))) {
        std::printf("application not built (%s): start-up not measured\n", PB_APP_BIN);
        return;
    }
    // The first run finds an empty home: no settings database and no
    // compiled-scene cache yet. The others start as a user's usually does.
    QTemporaryDir home;
    // Must come before the loop: this run fills the home that the later ones reuse.
    const ProbeRun cold = runApplicationOnce(home.path());
    std::vector<double> app, exposed, frame;
    long hwm = std::max(0L, cold.frameHwmKb);
    std::string failure = cold.failure;
    for (int i = 0; i < options.startupRuns; ++i) {
        const ProbeRun run = runApplicationOnce(home.path());
        if (!run.failure.empty()) {
            failure = run.failure;
            // Failed runs stay out of the medians, and the table header shows how many counted:
            // five asked and one failed prints "of 4".
            continue;
        }
        app.push_back(run.appMs);
        exposed.push_back(run.exposedMs);
        frame.push_back(run.frameMs);
        hwm = std::max(hwm, run.frameHwmKb);
    }
    if (!failure.empty())
        std::printf("a start-up run failed: %s\n", failure.c_str());
    if (frame.empty())
        return;
    std::printf("bin/plumblossom --words-db <build>/dictdb/words.db, offscreen; ms from process start\n");
    std::printf("%-28s %10s %10s\n", "", "first run", "median");
    std::printf("%-28s %10s %10s\n", "", "(empty home)", formatted("of %.0f", double(frame.size())).c_str());
    std::printf("%-28s %10.1f %10.1f\n", "application object made", cold.appMs, median(app));
    std::printf("%-28s %10.1f %10.1f\n", "window exposed", cold.exposedMs, median(exposed));
    std::printf("%-28s %10.1f %10.1f\n", "first frame of the scene", cold.frameMs, median(frame));
    std::printf("peak RSS at the first frame: %.1f MB\n", hwm / 1024.0);
    *peakRssMb = hwm / 1024.0;
    // Both figures must pass: with a limit of 300, a median of 250 and a first run of 320 fail.
    verdicts.add("start-up to first frame < 300 ms", median(frame) < kStartupMs && cold.frameMs < kStartupMs,
                 formatted("%.0f ms", median(frame)) + formatted(" (first run %.0f)", cold.frameMs));
}
