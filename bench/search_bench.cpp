// Section 1: search latency against the bare SQL and a text scan, and the engine's steps.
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

// Registers three benchmarks for each case, named search/ID/engine, search/ID/floor and
// search/ID/scan. The tables look results up by these exact names, so a renamed benchmark loses
// its row there. Nothing is timed here; the bodies run later, when the library is started. They
// use real time because the calling thread waits while the worker searches, and its own CPU time
// would miss that work.
void registerSearchBenchmarks()
{
    // One full round trip with no work: the price of the two queued hops.
    benchmark::RegisterBenchmark("roundtrip/engine", [](benchmark::State &state) {
        for (auto _ : state)
            drainEngine(g.engine);
    })->UseRealTime()->Unit(benchmark::kMicrosecond);

    for (const SearchCase &searchCase : searchCases()) {
        // The body runs after this loop has ended, so it keeps a pointer to the case; that relies
        // on searchCases() handing out a list that outlives the run, not a temporary.
        const SearchCase *c = &searchCase;
        benchmark::RegisterBenchmark(("search/" + c->id + "/engine").c_str(),
                                     [c](benchmark::State &state) {
            for (auto _ : state) {
                // One request is drained before the next is sent, so each iteration pays for a
                // whole round and none can queue up behind another.
                requestSearch(g.engine, *c);
                drainEngine(g.engine);
            }
            // Read after the last drain, so the model holds the final request's rows. The tables
            // later fetch this counter by the name rows.
            state.counters["rows"] = g.engine->resultModel()->count();
        })->UseRealTime()->Unit(benchmark::kMicrosecond);

        // Built once outside the loop and copied into the body, so preparing the query is not part
        // of the floor's time.
        const FloorDb::Query query = FloorDb::queryFor(*c);
        benchmark::RegisterBenchmark(("search/" + c->id + "/floor").c_str(),
                                     [query](benchmark::State &state) {
            int rows = 0;
            for (auto _ : state) {
                rows = g.floor->search(query);
                benchmark::DoNotOptimize(rows);
            }
            state.counters["rows"] = rows;
        })->UseRealTime()->Unit(benchmark::kMicrosecond);

        benchmark::RegisterBenchmark(("search/" + c->id + "/scan").c_str(),
                                     [c](benchmark::State &state) {
            std::size_t lines = 0;
            for (auto _ : state) {
                std::size_t bytes = 0;
                lines = g.scan.matchingLines(c->needle, &bytes);
                benchmark::DoNotOptimize(bytes);
            }
            state.counters["rows"] = double(lines);
        })->UseRealTime()->Unit(benchmark::kMicrosecond);
    }
}

// The engine's steps added one at a time on top of the floor, on this
// thread, with the engine's own row conversion.
void registerCostBenchmarks()
{
    // From strings to objects to moved, each variant repeats the one before and adds a step, so
    // the cost of a step is the difference between two results. The pointer from caseById is used
    // at once, so each id in kCostedCases has to name one of the search cases.
    for (const char *id : kCostedCases) {
        const SearchCase *c = caseById(id);
        const FloorDb::Query query = FloorDb::queryFor(*c);
        const std::string base = std::string("cost/") + id + "/";
        benchmark::RegisterBenchmark((base + "strings").c_str(), [query](benchmark::State &state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(g.floor->search(query, FloorDb::RowWork::Strings));
        })->UseRealTime()->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((base + "objects").c_str(), [query](benchmark::State &state) {
            for (auto _ : state) {
                auto *list = new QObjectList;
                g.floor->search(query, FloorDb::RowWork::Objects, list);
                qDeleteAll(*list);
                delete list;
            }
        })->UseRealTime()->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((base + "moved").c_str(), [query](benchmark::State &state) {
            for (auto _ : state) {
                auto *list = new QObjectList;
                g.floor->search(query, FloorDb::RowWork::Objects, list);
                // The objects still get deleted on this thread afterwards, as in the objects
                // variant, so the difference between the two is what moving costs.
                for (QObject *object : std::as_const(*list))
                    object->moveToThread(g.otherThread);
                qDeleteAll(*list);
                delete list;
            }
        })->UseRealTime()->Unit(benchmark::kMicrosecond);
        // The floor and the engine's steps on a second thread, as the engine
        // runs them on its worker; timed there.
        benchmark::RegisterBenchmark((base + "floor_thread").c_str(), [query](benchmark::State &state) {
            for (auto _ : state) {
                qint64 ns = 0;
                // The blocking call returns only when the lambda has finished, so ns can be
                // captured by reference and the two threads do not use g.floor at the same time
                // here. The receiver has to live on another thread; Qt deadlocks when it lives on
                // the calling one.
                QMetaObject::invokeMethod(g.onOtherThread, [query, &ns] {
                    // Started inside the lambda, so the hop to the thread and back stays out of
                    // the figure.
                    QElapsedTimer timer;
                    timer.start();
                    benchmark::DoNotOptimize(g.floor->search(query));
                    ns = timer.nsecsElapsed();
                }, Qt::BlockingQueuedConnection);
                // UseManualTime takes its times from here, in seconds: 250,000 ns is passed as
                // 0.00025 s, which the benchmark reports as 250 us.
                state.SetIterationTime(ns / 1e9);
            }
        })->UseManualTime()->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((base + "moved_thread").c_str(), [query](benchmark::State &state) {
            for (auto _ : state) {
                qint64 ns = 0;
                QObjectList *list = nullptr;
                QMetaObject::invokeMethod(g.onOtherThread, [query, &ns, &list] {
                    QElapsedTimer timer;
                    timer.start();
                    list = new QObjectList;
                    g.floor->search(query, FloorDb::RowWork::Objects, list);
                    // An object can only be moved away by the thread it lives on, so this has to
                    // happen here, before the list goes back.
                    for (QObject *object : std::as_const(*list))
                        object->moveToThread(QCoreApplication::instance()->thread());
                    ns = timer.nsecsElapsed();
                }, Qt::BlockingQueuedConnection);
                // Outside the measured span, since the clock was read on the second thread. This
                // variant therefore leaves deletion out, while moved includes it.
                qDeleteAll(*list);
                delete list;
                state.SetIterationTime(ns / 1e9);
            }
        })->UseManualTime()->Unit(benchmark::kMicrosecond);
        // As the engine hands over: made here, deleted on another thread.
        benchmark::RegisterBenchmark((base + "xfree").c_str(), [query](benchmark::State &state) {
            for (auto _ : state) {
                auto *list = new QObjectList;
                g.floor->search(query, FloorDb::RowWork::Objects, list);
                for (QObject *object : std::as_const(*list))
                    object->moveToThread(g.otherThread);
                // The real-time clock keeps running during this blocking call, so the figure holds
                // the hop to the other thread as well as the deletion there. With few rows the hop
                // can outweigh the rest.
                QMetaObject::invokeMethod(g.onOtherThread, [list] {
                    qDeleteAll(*list);
                    delete list;
                }, Qt::BlockingQueuedConnection);
            }
        })->UseRealTime()->Unit(benchmark::kMicrosecond);
        // English cases get no classify benchmark, so the cost table finds no result for them and
        // prints 0.
        if (!c->english) {
            benchmark::RegisterBenchmark((base + "classify").c_str(), [c](benchmark::State &state) {
                // The patterns are made once before the loop, so the figure covers classifying a
                // query, not making the pattern objects.
                const QRegularExpression cjk = makeCjkPattern();
                const QRegularExpression digit = makeToneDigitPattern();
                const QRegularExpression mark = makeToneMarkPattern();
                for (auto _ : state)
                    benchmark::DoNotOptimize(classifyChineseQuery(c->query, cjk, digit, mark));
            })->UseRealTime()->Unit(benchmark::kMicrosecond);
        }
    }
}

// Everything each way returns must agree before any of it is timed.
bool checkRowCounts()
{
    // A mismatch clears the flag but does not end the loop, so one run names each class that
    // differs. Only the numbers of rows are compared, not their contents.
    bool ok = true;
    for (const SearchCase &c : searchCases()) {
        requestSearch(g.engine, c);
        drainEngine(g.engine, 60000);
        const int engineRows = g.engine->resultModel()->count();
        const int floorRows = g.floor->search(FloorDb::queryFor(c));
        if (engineRows != floorRows) {
            std::printf("row count differs for %s: engine %d, floor %d\n", c.label.c_str(),
                        engineRows, floorRows);
            ok = false;
        }
    }
    requestDetails(g.engine, g.detailsKey);
    drainEngine(g.engine, 60000);
    const int records = g.engine->componentCharactersModel()->count();
    if (records != g.floor->details(g.detailsKey)) {
        std::printf("component records differ for the details entry\n");
        ok = false;
    }
    return ok;
}

// Reads the collected results by benchmark name, prints a row per class and passes three summary
// lines to verdicts.inform. The engine and floor columns show the best repetition, but the worst
// and typical figures rest on medians, since they stand for what a user waits.
void printSearchTable(const CollectingReporter &results, Verdicts &verdicts)
{
    printSection("1. Search latency per request (us, best of the repetitions; median for the user's wait)");
    std::printf("engine = queued slot + hand-over into the result model; floor = same SQL, rows and\n"
                "columns as text, no objects; scan = grep-like scan of the CC-CEDICT text in memory\n"
                "(the by-frequency slots, which the app no longer sends: information, judged nothing;\n"
                "the app's ranked search is judged in 1r)\n");
    const double roundtrip = results.microseconds("roundtrip/engine");
    std::printf("empty round trip to the worker and back (included in every engine figure): %.1f us\n\n",
                roundtrip);
    std::printf("%s %6s %10s %10s %10s %9s %9s %9s %10s  %s\n", padded("query class", 34).c_str(), "rows",
                "engine", "floor", "scan", "eng/flr", "-trip/fl", "scan/eng", "eng median", "overhead");
    std::vector<double> engineTimes;
    double worst = 0;
    double worstFloor = 0;
    std::string worstLabel;
    int overTarget = 0;
    int floorsOverTarget = 0;
    int shortCount = 0;
    int mustFix = 0;
    for (const SearchCase &c : searchCases()) {
        const std::string base = "search/" + c.id + "/";
        const double engine = results.microseconds(base + "engine");
        const double floor = results.microseconds(base + "floor");
        const double scan = results.microseconds(base + "scan");
        // A negative figure means that no result was collected. The class is then skipped whole
        // and stays out of the counts, the worst and the typical figure.
        if (engine < 0 || floor < 0 || scan < 0) {
            std::printf("%s did not run: %s\n", padded(c.label, 34).c_str(),
                        results.error(base + "engine").c_str());
            continue;
        }
        // Say engine 150, floor 100 and round trip 30: this ratio is 1.50, and without the trip it
        // is 120 / 100 = 1.20. With engine 110 the remainder of 80 is below the floor, so the
        // second figure is held at 1.00.
        const double ratio = engine / floor;
        // What the engine adds besides the fixed cost of crossing threads.
        const double workRatio = std::max(engine - roundtrip, floor) / floor;
        // Information only: these slots are not the app's search.
        const char *mark = ratio <= kOverheadTarget ? "within 1.5x"
                         : ratio <= kOverheadMustFix ? "over 1.5x"
                                                     : "over 3x";
        // A true comparison adds 1. The two counts overlap: a ratio of 3.5 is over both limits and
        // adds to each.
        shortCount += ratio > kOverheadTarget;
        mustFix += ratio > kOverheadMustFix;
        const double engineMedian = results.medianMicroseconds(base + "engine");
        std::printf("%s %6.0f %10.1f %10.1f %10.1f %8.2fx %8.2fx %8.1fx %10.1f  %s\n",
                    padded(c.label, 34).c_str(), results.counter(base + "engine", "rows"), engine,
                    floor, scan, ratio, workRatio, scan / engine, engineMedian, mark);
        engineTimes.push_back(engineMedian);
        overTarget += engineMedian / 1000 >= kWorstSearchMs;
        floorsOverTarget += results.medianMicroseconds(base + "floor") / 1000 >= kWorstSearchMs;
        if (engineMedian > worst) {
            worst = engineMedian;
            worstFloor = results.medianMicroseconds(base + "floor");
            worstLabel = c.id;
        }
    }
    if (engineTimes.empty())
        return;
    const double typical = median(engineTimes);
    // The figures of this table come from the by-frequency slots; the app's
    // search is the ranked one, judged in printRankedSearch.
    const char *const byFrequency = "by-frequency slots: the app no longer sends them; its searches are the ranked list's";
    verdicts.inform("by frequency: engine within 1.5x of the floor",
                    std::to_string(shortCount) + " over 1.5x, " + std::to_string(mustFix) + " over 3x", byFrequency);
    verdicts.inform("by frequency: worst class < 30 ms (median)",
                    formatted("%.1f ms", worst / 1000) + " (" + worstLabel + formatted(", floor %.1f)", worstFloor / 1000),
                    byFrequency);
    if (overTarget > 0) {
        std::printf("\n%d class(es) over %.0f ms end to end; in %d of them the bare SQL alone is over it.\n",
                    overTarget, kWorstSearchMs, floorsOverTarget);
    }
    verdicts.inform("by frequency: typical class < 3 ms (median)", formatted("%.2f ms", typical / 1000),
                    byFrequency);
}

// Times the engine's own parts of real requests, alternating with the
// floor so both see the same moment of the shared machine: the slot on the
// worker (from raising to lowering searchInProgress), the adoption on this
// thread (the model's reset, deleting the previous list) and the whole
// round. Medians over the runs.
struct SplitTimes
{
    // Microseconds. The returned value is built by position, so the order here has to match the
    // return statement of splitEngineTime.
    double floor = -1, slot = -1, adopt = -1, total = -1;
};

// Listens to signals the engine already sends: searchInProgressChanged brackets the slot, and the
// model's reset signals bracket the adoption. Each round overwrites the readings, which are copied
// into the vectors after the drain.
SplitTimes splitEngineTime(const SearchCase &c, int runs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 slotStart = 0, slotTime = 0, adoptStart = 0, adoptTime = 0;
    // Direct: the first runs on the worker, the others on this thread. The
    // drain orders the worker's writes before this thread's reads.
    const auto flag = QObject::connect(g.engine, &DictDb::searchInProgressChanged, g.engine, [&] {
        if (g.engine->searchInProgress())
            slotStart = clock.nsecsElapsed();
        else
            slotTime = clock.nsecsElapsed() - slotStart;
    }, Qt::DirectConnection);
    QObjectListModel *model = g.engine->resultModel();
    const auto before = QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, model,
                                         [&] { adoptStart = clock.nsecsElapsed(); });
    const auto after = QObject::connect(model, &QAbstractItemModel::modelReset, model,
                                        [&] { adoptTime = clock.nsecsElapsed() - adoptStart; });
    const FloorDb::Query query = FloorDb::queryFor(c);
    std::vector<double> floors, slotTimes, adopts, totals;
    // At least 20 runs, and no more than about three seconds for slow classes.
    for (int i = 0; i < runs && (i < 20 || clock.elapsed() < 3000); ++i) {
        qint64 start = clock.nsecsElapsed();
        benchmark::DoNotOptimize(g.floor->search(query));
        floors.push_back((clock.nsecsElapsed() - start) / 1000.0);
        // Starts before the request is posted, so the total also holds both queue hops, which
        // neither the slot nor the adoption time shows; the parts need not add up to it.
        start = clock.nsecsElapsed();
        requestSearch(g.engine, c);
        drainEngine(g.engine);
        totals.push_back((clock.nsecsElapsed() - start) / 1000.0);
        slotTimes.push_back(slotTime / 1000.0);
        adopts.push_back(adoptTime / 1000.0);
    }
    // The lambdas refer to local variables of this function. Left connected, they would write to
    // dead stack memory at the next search.
    QObject::disconnect(flag);
    QObject::disconnect(before);
    QObject::disconnect(after);
    return {median(floors), median(slotTimes), median(adopts), median(totals)};
}

// Prints two tables of different origin: 1b from results collected earlier, 1c from requests made
// while this function runs. So g.engine and g.floor still have to be usable when it is called, and
// the call takes noticeable time of its own.
void printCostTable(const CollectingReporter &results)
{
    printSection("1b. The engine's steps added one at a time on the floor (us per request, best of the repetitions)");
    std::printf("+QString: the 5 columns converted; +SrchRes: the engine's row conversion, objects made\n"
                "and deleted; +move: and moveToThread per object, as the engine does; +xfree: the objects\n"
                "deleted on another thread instead, as the GUI thread deletes the engine's. 2nd thread:\n"
                "the floor, and the floor with +move, run on a second thread as the engine's worker is.\n\n");
    std::printf("%s %5s %8s %8s %8s %8s %8s %8s | %8s %8s\n", padded("query class", 28).c_str(), "rows",
                "floor", "+QString", "+SrchRes", "+move", "+xfree", "classify", "floor", "+move");
    std::printf("%s %5s %8s %8s %8s %8s %8s %8s | %17s\n", padded("", 28).c_str(), "", "", "", "", "", "",
                "", "on a 2nd thread");
    for (const char *id : kCostedCases) {
        const SearchCase *c = caseById(id);
        const std::string base = std::string("cost/") + id + "/";
        const std::string search = "search/" + std::string(id) + "/";
        const double floor = results.microseconds(search + "floor");
        const double strings = results.microseconds(base + "strings");
        const double objects = results.microseconds(base + "objects");
        const double moved = results.microseconds(base + "moved");
        const double xfree = results.microseconds(base + "xfree");
        const double floorThread = results.microseconds(base + "floor_thread");
        const double movedThread = results.microseconds(base + "moved_thread");
        // A missing classify result is negative and becomes 0.0, which is the normal case for
        // English queries; that is why the check below leaves classify out.
        const double classify = std::max(0.0, results.microseconds(base + "classify"));
        if (floor < 0 || strings < 0 || objects < 0 || moved < 0 || xfree < 0 || floorThread < 0
            || movedThread < 0)
            continue;
        const double rows = results.counter(search + "engine", "rows");
        std::printf("%s %5.0f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f | %8.1f %8.1f\n",
                    padded(c->label, 28).c_str(), rows, floor, strings, objects, moved, xfree,
                    classify, floorThread, movedThread);
        // Below 50 rows the fixed cost of a request would swamp a per-row figure; the bound also
        // keeps an empty result from dividing by zero.
        if (rows >= 50) {
            // Each column after the floor is the difference from the step before. With 100 rows, a
            // floor of 200 us and strings of 260 us the line reads 2.00 and +0.60. Noise can make
            // a difference negative, so the sign is printed. The second thread's step is measured
            // from its own floor.
            std::printf("%s %5s %8.2f %+8.2f %+8.2f %+8.2f %+8.2f %8s | %8.2f %+8.2f   per row\n",
                        padded("", 28).c_str(), "", floor / rows, (strings - floor) / rows,
                        (objects - strings) / rows, (moved - objects) / rows, (xfree - moved) / rows,
                        "", floorThread / rows, (movedThread - floorThread) / rows);
        }
    }
    std::printf("(per-row lines: the floor's cost per row, then what each step adds per row)\n");

    printSection("1c. Real requests taken apart (us, medians of up to 200 requests alternating with the floor)");
    std::printf("in slot: the slot on the worker, from raising to lowering searchInProgress; adopt: the\n"
                "model taking the list on the GUI thread, deleting the previous one; total: end to end.\n"
                "Slot and adoption may overlap: they run on two threads.\n\n");
    std::printf("%s %5s %8s %8s %8s %8s %8s %8s\n", padded("query class", 28).c_str(), "rows", "floor",
                "in slot", "adopt", "total", "slot/fl", "total/fl");
    for (const char *id : kCostedCases) {
        const SearchCase *c = caseById(id);
        const SplitTimes split = splitEngineTime(*c, 200);
        const double rows = results.counter("search/" + std::string(id) + "/engine", "rows");
        std::printf("%s %5.0f %8.1f %8.1f %8.1f %8.1f %7.2fx %7.2fx\n", padded(c->label, 28).c_str(),
                    rows, split.floor, split.slot, split.adopt, split.total, split.slot / split.floor,
                    split.total / split.floor);
        // The slot column is what the slot adds over the floor per row, signed; the adoption has
        // no floor to subtract and is shown whole.
        if (rows >= 50) {
            std::printf("%s %5s %8.2f %+8.2f %8.2f %8s   per row\n", padded("", 28).c_str(), "",
                        split.floor / rows, (split.slot - split.floor) / rows, split.adopt / rows, "");
        }
    }
}
