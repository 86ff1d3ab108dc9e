// Plum Blossom benchmarks: search latency through the engine
// against their bare SQL and a plain text scan, start-up to the first frame,
// memory over many requests, the database build and fast typing. Prints one
// summary with the targets; run through tools/run-bench.sh.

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

namespace {

// Picks out the benchmark's own options and passes over everything else without complaint, since
// the --benchmark_ flags are read later by the library.
Options parseOptions(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--only=", 0) == 0) {
            options.sections.clear();
            std::string list = arg.substr(7);
            std::size_t start = 0;
            // For "search,typing" the first comma is at 6, giving "search", and the next round
            // starts at 7. No comma is left then, so the rest, "typing", is taken and the loop
            // ends. An empty list gives one empty name, which matches no section.
            for (;;) {
                const std::size_t comma = list.find(',', start);
                options.sections.push_back(list.substr(start, comma - start));
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
        } else if (arg.rfind("--requests=", 0) == 0) {
            // Values below 100 are raised to 100, and so is text that is not a number, which atoi
            // reads as 0.
            options.requests = std::max(100, std::atoi(arg.c_str() + 11));
        } else if (arg.rfind("--startup-runs=", 0) == 0) {
            options.startupRuns = std::max(1, std::atoi(arg.c_str() + 15));
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--memory-child") {
            options.memoryChild = true;
        } else if (arg == "--help") {
            std::printf("usage: plumblossom-bench [--only=search,startup,memory,database,typing]\n"
                        "       [--requests=N] [--startup-runs=N] [--verbose] [--benchmark_...]\n");
            std::exit(0);
        }
    }
    return options;
}

// Compares by prefix, so "--benchmark_repetitions" also finds "--benchmark_repetitions=3" and the
// user's value is kept over the default.
bool hasFlag(int argc, char **argv, const char *prefix)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = parseOptions(argc, argv);

    // Repetitions of all benchmarks run interleaved in random order, so a
    // noisy moment on the shared machine hits every column alike.
    std::vector<char *> args(argv, argv + argc);
    std::vector<std::string> defaults;
    if (!hasFlag(argc, argv, "--benchmark_repetitions"))
        defaults.push_back("--benchmark_repetitions=12");
    if (!hasFlag(argc, argv, "--benchmark_enable_random_interleaving"))
        defaults.push_back("--benchmark_enable_random_interleaving=true");
    if (!hasFlag(argc, argv, "--benchmark_min_time"))
        defaults.push_back("--benchmark_min_time=0.05");
    // Takes pointers into the strings only once the list is complete: a later push_back could move
    // the strings and leave the pointers dangling. The list must also outlive the use of args.
    for (std::string &d : defaults)
        args.push_back(d.data());
    // The library removes the flags it knows from the array it is given. It gets a copy and a
    // separate count, so argc and argv reach QCoreApplication whole.
    int benchArgc = int(args.size());
    benchmark::Initialize(&benchArgc, args.data());

    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietDebug);

    if (!QFileInfo::exists(QStringLiteral(PB_REAL_DB))) {
        std::fprintf(stderr, "no word database at %s: build the words_db target\n", PB_REAL_DB);
        return 1;
    }
    // Returns before the engine, the floor and the text scan are set up here, so they do not add
    // to the child's memory.
    if (options.memoryChild)
        return memoryChild(options.requests);

    std::printf("Plum Blossom benchmarks over %s\n", PB_REAL_DB);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        std::printf("load average at start: %.2f %.2f %.2f\n", load[0], load[1], load[2]);

    DictDb engine{QStringLiteral(PB_REAL_DB)};
    FloorDb floor(PB_REAL_DB);
    if (!floor.ok()) {
        std::fprintf(stderr, "cannot prepare the statements on %s\n", PB_REAL_DB);
        return 1;
    }
    // The fixture holds plain addresses of locals of main, so the sections may use it only while
    // main is running.
    g.engine = &engine;
    g.floor = &floor;
    g.detailsKey = floor.keyOf("\u670b\u53cb");
    QObject sceneRoot;
    g.sceneRoot = &sceneRoot;
    // Queued with sceneRoot as context, so the payload is stored on this thread, and only when its
    // events are processed.
    QObject::connect(&engine, &DictDb::extraInfoChanged, &sceneRoot,
                     [](const QVariant &payload) { g.extraInfo = payload.toString(); }, Qt::QueuedConnection);
    QObject::connect(&engine, &DictDb::classifiersChanged, &sceneRoot,
                     [](const QVariant &payload) { g.classifiers = payload.toString(); }, Qt::QueuedConnection);
    const std::string text = std::string(PB_DATA_DIR) + "/cedict_ts.u8.js";
    if (!g.scan.load(text)) {
        std::fprintf(stderr, "cannot read %s\n", text.c_str());
        return 1;
    }

    // The failing returns all stand above this point: destroying a QThread that is still running
    // aborts the program.
    QThread otherThread;
    otherThread.start();
    g.otherThread = &otherThread;
    QObject onOtherThread;
    onOtherThread.moveToThread(&otherThread);
    g.onOtherThread = &onOtherThread;

    if (options.wants("search")) {
        if (!checkRowCounts())
            std::printf("warning: the floor does not reproduce the engine's rows\n");
    }
    // Registration has to come before RunSpecifiedBenchmarks, which runs what is registered by
    // then. Sections without a registration step do their measuring in their print function
    // further down.
    if (options.wants("search"))
        registerSearchBenchmarks();
    if (options.wants("search"))
        registerCostBenchmarks();
    if (options.wants("startup"))
        registerConstructorBenchmark();

    // Stays null without --verbose. Declared before the collecting reporter, which gets the bare
    // pointer, so that it is destroyed after it.
    std::unique_ptr<benchmark::BenchmarkReporter> console;
    if (options.verbose)
        console.reset(new benchmark::ConsoleReporter);
    CollectingReporter results(console.get());
    std::printf("running the timed benchmarks (a minute or two; the whole run takes about three)...\n");
    // Piped output is buffered, so without this the notice could appear only after the long wait
    // it announces.
    std::fflush(stdout);
    benchmark::RunSpecifiedBenchmarks(&results);

    Verdicts verdicts;
    if (options.wants("search")) {
        printSearchTable(results, verdicts);
        printCostTable(results);
        printRankedSearch(verdicts);
    }
    // Filled by printStartup and handed to printMemory, so start-up has to come first. It stays 0
    // when that section is not chosen.
    double startupPeakMb = 0;
    if (options.wants("startup"))
        printStartup(results, options, verdicts, &startupPeakMb);
    if (options.wants("memory"))
        printMemory(options, verdicts, startupPeakMb);
    if (options.wants("database"))
        printDatabase();
    if (options.wants("typing"))
        printTyping(verdicts);

    printSection("Targets");
    for (const std::string &line : verdicts.lines)
        std::printf("%s\n", line.c_str());
    benchmark::Shutdown();
    // An object can only be moved away by the thread it lives in, so that thread hands it back to
    // this one, where it is destroyed. This must come before quit(): with no event loop left to
    // run the call, the blocking wait would never end.
    QMetaObject::invokeMethod(&onOtherThread, [&onOtherThread, &app] { onOtherThread.moveToThread(app.thread()); },
                              Qt::BlockingQueuedConnection);
    otherThread.quit();
    otherThread.wait();
    return 0;
}
