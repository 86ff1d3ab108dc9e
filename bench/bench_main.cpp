// Plum Blossom benchmarks: search and details latency through the engine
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
#include "textscan.h"

namespace {

// Targets. Ratios hold for every query class; times are wall clock.
constexpr double kOverheadTarget = 1.5;    // engine / floor
constexpr double kOverheadMustFix = 3.0;
constexpr double kWorstSearchMs = 30.0;
constexpr double kTypicalSearchMs = 3.0;
constexpr double kStartupMs = 1000.0;
constexpr double kPeakRssMb = 150.0;
constexpr double kStallMs = 50.0;
// Heap growth per request below this is allocator noise, not a leak.
constexpr double kLeakBytesPerRequest = 8.0;

struct Options
{
    std::vector<std::string> sections{"search", "details", "startup", "memory", "database",
                                      "typing"};
    int requests = 10000;
    int startupRuns = 5;
    bool verbose = false;
    bool memoryChild = false;

    bool wants(const std::string &section) const
    {
        return std::find(sections.begin(), sections.end(), section) != sections.end();
    }
};

struct Fixture
{
    DictDb *engine = nullptr;
    FloorDb *floor = nullptr;
    TextScan scan;
    int detailsKey = -1;
    // An idle thread to move objects to, as the engine moves its results
    // to the GUI thread.
    QThread *otherThread = nullptr;
    QObject *onOtherThread = nullptr; // a context living there
    // Stands in for the scene's root object: the two payloads cross to it
    // queued, as they do in the application.
    QObject *sceneRoot = nullptr;
    QString extraInfo;
    QString classifiers;
};

// Query classes whose engine time is taken apart step by step.
const char *const kCostedCases[] = {"en_the", "en_good", "zh_yi", "py_plain", "en_rare", "py_nums"};

const SearchCase *caseById(const std::string &id)
{
    for (const SearchCase &c : searchCases()) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

Fixture g;

void quietDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // The engine says "words db exists, opened ok" at every construction.
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

void printSection(const char *title)
{
    std::printf("\n== %s\n", title);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// ---------------------------------------------------------------- searches

void registerSearchBenchmarks()
{
    // One full round trip with no work: the price of the two queued hops.
    benchmark::RegisterBenchmark("roundtrip/engine", [](benchmark::State &state) {
        for (auto _ : state)
            drainEngine(g.engine);
    })->UseRealTime()->Unit(benchmark::kMicrosecond);

    for (const SearchCase &searchCase : searchCases()) {
        const SearchCase *c = &searchCase;
        benchmark::RegisterBenchmark(("search/" + c->id + "/engine").c_str(),
                                     [c](benchmark::State &state) {
            for (auto _ : state) {
                requestSearch(g.engine, *c);
                drainEngine(g.engine);
            }
            state.counters["rows"] = g.engine->resultModel()->count();
        })->UseRealTime()->Unit(benchmark::kMicrosecond);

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
                QMetaObject::invokeMethod(g.onOtherThread, [query, &ns] {
                    QElapsedTimer timer;
                    timer.start();
                    benchmark::DoNotOptimize(g.floor->search(query));
                    ns = timer.nsecsElapsed();
                }, Qt::BlockingQueuedConnection);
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
                    for (QObject *object : std::as_const(*list))
                        object->moveToThread(QCoreApplication::instance()->thread());
                    ns = timer.nsecsElapsed();
                }, Qt::BlockingQueuedConnection);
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
                QMetaObject::invokeMethod(g.onOtherThread, [list] {
                    qDeleteAll(*list);
                    delete list;
                }, Qt::BlockingQueuedConnection);
            }
        })->UseRealTime()->Unit(benchmark::kMicrosecond);
        if (!c->english) {
            benchmark::RegisterBenchmark((base + "classify").c_str(), [c](benchmark::State &state) {
                const QRegularExpression cjk = makeCjkPattern();
                const QRegularExpression digit = makeToneDigitPattern();
                const QRegularExpression mark = makeToneMarkPattern();
                for (auto _ : state)
                    benchmark::DoNotOptimize(classifyChineseQuery(c->query, cjk, digit, mark));
            })->UseRealTime()->Unit(benchmark::kMicrosecond);
        }
    }
}

void registerDetailsBenchmarks()
{
    benchmark::RegisterBenchmark("details/engine", [](benchmark::State &state) {
        for (auto _ : state) {
            requestDetails(g.engine, g.detailsKey);
            drainEngine(g.engine);
        }
        state.counters["rows"] = g.engine->componentCharactersModel()->count();
    })->UseRealTime()->Unit(benchmark::kMicrosecond);

    // The parts of a details request the floor does not have, made the
    // engine's way from the entry's row read once.
    const std::vector<std::string> row = g.floor->rowTexts(g.detailsKey);
    auto text = [&row](int column) { return QString::fromStdString(row.at(std::size_t(column))); };
    const QString english = text(6), alsoWritten = text(7), alsoPronounced = text(8);
    const QString traditional = text(1);
    benchmark::RegisterBenchmark("details/payloads", [=](benchmark::State &state) {
        const QRegularExpression inlineChinese = makeInlineChinesePattern();
        const QList<ClassifierItem> items{
            {QStringLiteral("\u500b"), QStringLiteral("\u4e2a"), QStringLiteral("g\u00e8"),
             QStringLiteral("4"), QStringLiteral("individual/this/that/size/classifier for people or objects in general")},
            {QStringLiteral("\u4f4d"), QStringLiteral("\u4f4d"), QStringLiteral("w\u00e8i"),
             QStringLiteral("4"), QStringLiteral("position/location/classifier for people (honorific)")}};
        for (auto _ : state) {
            benchmark::DoNotOptimize(buildExtraInfoPayload(g.detailsKey, english, alsoWritten,
                                                           alsoPronounced, inlineChinese));
            benchmark::DoNotOptimize(buildClassifiersPayload(items));
        }
    })->UseRealTime()->Unit(benchmark::kMicrosecond);
    // One component record per character, five keys inserted one by one
    // and moved to the GUI thread, as the engine makes them.
    benchmark::RegisterBenchmark("details/records", [=](benchmark::State &state) {
        for (auto _ : state) {
            for (int i = 0; i < traditional.size(); ++i) {
                auto *record = new QQmlPropertyMap;
                record->insert(QStringLiteral("english"), english);
                record->insert(QStringLiteral("simplified"), traditional.mid(i, 1));
                record->insert(QStringLiteral("traditional"), traditional.mid(i, 1));
                record->insert(QStringLiteral("pinyin"), alsoWritten);
                record->insert(QStringLiteral("toneNums"), alsoPronounced);
                record->moveToThread(g.otherThread);
                delete record;
            }
        }
    })->UseRealTime()->Unit(benchmark::kMicrosecond);
    // The same records with the five keys inserted in one call: one
    // meta-object build instead of five, but the keys come out in hash order.
    benchmark::RegisterBenchmark("details/records_batch", [=](benchmark::State &state) {
        for (auto _ : state) {
            for (int i = 0; i < traditional.size(); ++i) {
                auto *record = new QQmlPropertyMap;
                record->insert(QVariantHash{{QStringLiteral("english"), english},
                                            {QStringLiteral("simplified"), traditional.mid(i, 1)},
                                            {QStringLiteral("traditional"), traditional.mid(i, 1)},
                                            {QStringLiteral("pinyin"), alsoWritten},
                                            {QStringLiteral("toneNums"), alsoPronounced}});
                record->moveToThread(g.otherThread);
                delete record;
            }
        }
    })->UseRealTime()->Unit(benchmark::kMicrosecond);

    benchmark::RegisterBenchmark("details/floor", [](benchmark::State &state) {
        int records = 0;
        for (auto _ : state) {
            records = g.floor->details(g.detailsKey);
            benchmark::DoNotOptimize(records);
        }
        state.counters["rows"] = records;
    })->UseRealTime()->Unit(benchmark::kMicrosecond);
}

void registerConstructorBenchmark()
{
    // Construction alone: opening, preparing, starting the thread. The
    // destructor (joining the thread) is not part of it.
    benchmark::RegisterBenchmark("startup/engine_ctor", [](benchmark::State &state) {
        for (auto _ : state) {
            QElapsedTimer timer;
            timer.start();
            auto *engine = new DictDb(QStringLiteral(PB_REAL_DB));
            state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
            delete engine;
        }
    })->UseManualTime()->Unit(benchmark::kMicrosecond);
}

// Everything each way returns must agree before any of it is timed.
bool checkRowCounts()
{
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

struct Verdicts
{
    std::vector<std::string> lines;
    void add(const std::string &what, bool pass, const std::string &figure)
    {
        lines.push_back(padded(what, 48) + " " + padded(figure, 32) + " " + verdict(pass));
    }
};

void printSearchTable(const CollectingReporter &results, Verdicts &verdicts)
{
    printSection("1. Search latency per request (us, best of the repetitions; median for the user's wait)");
    std::printf("engine = queued slot + hand-over into the result model; floor = same SQL, rows and\n"
                "columns as text, no objects; scan = grep-like scan of the CC-CEDICT text in memory\n");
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
        if (engine < 0 || floor < 0 || scan < 0) {
            std::printf("%s did not run: %s\n", padded(c.label, 34).c_str(),
                        results.error(base + "engine").c_str());
            continue;
        }
        const double ratio = engine / floor;
        // What the engine adds besides the fixed cost of crossing threads.
        const double workRatio = std::max(engine - roundtrip, floor) / floor;
        const char *mark = ratio <= kOverheadTarget ? "pass"
                         : ratio <= kOverheadMustFix ? "SHORT"
                                                     : "SHORT >3x";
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
    verdicts.add("engine within 1.5x of the floor, every class", shortCount == 0,
                 std::to_string(shortCount) + " short, " + std::to_string(mustFix) + " over 3x");
    verdicts.add("worst search class < 30 ms (median wait)", worst / 1000 < kWorstSearchMs,
                 formatted("%.1f ms", worst / 1000) + " (" + worstLabel
                     + formatted(", floor %.1f)", worstFloor / 1000));
    if (overTarget > 0) {
        std::printf("\n%d class(es) over %.0f ms end to end; in %d of them the bare SQL alone is over it.\n",
                    overTarget, kWorstSearchMs, floorsOverTarget);
    }
    verdicts.add("typical search class < 3 ms (median of classes)", typical / 1000 < kTypicalSearchMs,
                 formatted("%.2f ms", typical / 1000));
}

// Times the engine's own parts of real requests, alternating with the
// floor so both see the same moment of the shared machine: the slot on the
// worker (from raising to lowering searchInProgress), the adoption on this
// thread (the model's reset, deleting the previous list) and the whole
// round. Medians over the runs.
struct SplitTimes
{
    double floor = -1, slot = -1, adopt = -1, total = -1;
};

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
        start = clock.nsecsElapsed();
        requestSearch(g.engine, c);
        drainEngine(g.engine);
        totals.push_back((clock.nsecsElapsed() - start) / 1000.0);
        slotTimes.push_back(slotTime / 1000.0);
        adopts.push_back(adoptTime / 1000.0);
    }
    QObject::disconnect(flag);
    QObject::disconnect(before);
    QObject::disconnect(after);
    return {median(floors), median(slotTimes), median(adopts), median(totals)};
}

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
        const double classify = std::max(0.0, results.microseconds(base + "classify"));
        if (floor < 0 || strings < 0 || objects < 0 || moved < 0 || xfree < 0 || floorThread < 0
            || movedThread < 0)
            continue;
        const double rows = results.counter(search + "engine", "rows");
        std::printf("%s %5.0f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f | %8.1f %8.1f\n",
                    padded(c->label, 28).c_str(), rows, floor, strings, objects, moved, xfree,
                    classify, floorThread, movedThread);
        if (rows >= 50) {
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
        if (rows >= 50) {
            std::printf("%s %5s %8.2f %+8.2f %8.2f %8s   per row\n", padded("", 28).c_str(), "",
                        split.floor / rows, (split.slot - split.floor) / rows, split.adopt / rows, "");
        }
    }
}

void printDetailsTable(const CollectingReporter &results, Verdicts &verdicts)
{
    printSection("2. Details request (\u670b\u53cb: two measure words, two characters), us, best of the repetitions");
    const double engine = results.microseconds("details/engine");
    const double floor = results.microseconds("details/floor");
    if (engine < 0 || floor < 0) {
        std::printf("did not run: %s\n", results.error("details/engine").c_str());
        return;
    }
    std::printf("engine (3 payloads + %0.f component records delivered) %10.1f\n",
                results.counter("details/engine", "rows"), engine);
    std::printf("floor (rowid + classifier + character statements)  %10.1f\n", floor);
    std::printf("engine/floor %.2fx\n", engine / floor);
    const double payloads = results.microseconds("details/payloads");
    const double records = results.microseconds("details/records");
    const double batch = results.microseconds("details/records_batch");
    std::printf("of the engine's extra %.1f us: both JSON payloads built %.1f us; the component\n"
                "records (QQmlPropertyMap, 5 inserts each, moved) %.1f us (%.1f us with one batch\n"
                "insert per record); the rest, %.1f us, is queueing, wake-ups and the models\n",
                engine - floor, payloads, records, batch, engine - floor - payloads - records);
    verdicts.add("details engine within 1.5x of the floor", engine / floor <= kOverheadTarget,
                 formatted("%.2fx", engine / floor));
}

// --------------------------------------------------------------- start-up

struct ProbeRun
{
    double appMs = -1, exposedMs = -1, frameMs = -1;
    long frameHwmKb = -1;
    // Typing, when asked for.
    double longestStallMs = -1, longestStallCpuMs = -1, lastKeyToResultMs = -1;
    int lists = 0;
    std::string typedThrough;
    long typingHwmKb = -1;
    std::string failure;
};

// Runs bin/plumblossom once with the probe preloaded; with a word, the
// probe also types it into the scene before quitting.
ProbeRun runApplicationOnce(const QString &home, const QString &typeWord = QString())
{
    ProbeRun run;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(PB_PROBE_LIB));
    env.insert(QStringLiteral("PB_FIRST_FRAME_PROBE"), QStringLiteral("1"));
    if (!typeWord.isEmpty())
        env.insert(QStringLiteral("PB_PROBE_TYPE"), typeWord);
    process.setProcessEnvironment(env);
    process.setProgram(QStringLiteral(PB_APP_BIN));
    process.setArguments({QStringLiteral("--words-db"), QStringLiteral(PB_REAL_DB)});
    const std::int64_t start = monotonicNs();
    process.start();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        run.failure = "no first frame within 30 s";
    }
    const QList<QByteArray> lines = process.readAllStandardError().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> items = line.split(' ');
        if (items.size() == 8 && items[0] == "pb-probe" && items[1] == "typing") {
            run.longestStallMs = items[2].toLongLong() / 1e6;
            run.longestStallCpuMs = items[3].toLongLong() / 1e6;
            run.lastKeyToResultMs = items[4].toLongLong() / 1e6;
            run.lists = items[5].toInt();
            run.typedThrough = items[6].toStdString();
            run.typingHwmKb = items[7].toLong();
            continue;
        }
        if (items.size() < 5 || items[0] != "pb-probe")
            continue;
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
    if (run.frameMs < 0 && run.failure.empty()) {
        run.failure = "exited (status " + std::to_string(process.exitCode()) + ") without a frame";
        for (const QByteArray &line : lines) {
            if (!line.isEmpty())
                run.failure += "\n    " + line.toStdString();
        }
    }
    return run;
}

void printStartup(const CollectingReporter &results, const Options &options, Verdicts &verdicts,
                  double *peakRssMb)
{
    printSection("3. Start-up");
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
    const ProbeRun cold = runApplicationOnce(home.path());
    std::vector<double> app, exposed, frame;
    long hwm = std::max(0L, cold.frameHwmKb);
    std::string failure = cold.failure;
    for (int i = 0; i < options.startupRuns; ++i) {
        const ProbeRun run = runApplicationOnce(home.path());
        if (!run.failure.empty()) {
            failure = run.failure;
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
    verdicts.add("start-up to first frame < 1 s", median(frame) < kStartupMs && cold.frameMs < kStartupMs,
                 formatted("%.0f ms", median(frame)) + formatted(" (first run %.0f)", cold.frameMs));
}

// ----------------------------------------------------------------- memory

// Runs in a process of its own so nothing else the benchmarks hold counts.
int memoryChild(int requests)
{
    DictDb engine{QStringLiteral(PB_REAL_DB)};
    FloorDb floor(PB_REAL_DB);
    const int friendKey = floor.keyOf("\u670b\u53cb");
    const ProcStats constructed = readProcStats();
    std::printf("mem constructed 0 %ld %ld %zu\n", constructed.vmRssKb, constructed.vmHwmKb,
                constructed.heapInUse);

    // Keys of real entries to open, taken from the searches themselves.
    std::vector<int> keys;
    for (const SearchCase &c : searchCases()) {
        requestSearch(&engine, c);
        drainEngine(&engine);
        QObjectListModel *model = engine.resultModel();
        for (int i = 0; i < std::min(model->count(), 8); ++i)
            keys.push_back(qobject_cast<SearchResult *>(model->get(i))->wordsKey());
    }

    // The two classes that take 50 ms and more come every 50th request, so
    // the run stays short; the others rotate.
    std::vector<SearchCase> cases, heavy;
    for (const SearchCase &c : searchCases())
        (c.id == "en_to" || c.id == "en_the" ? heavy : cases).push_back(c);
    const int checkpoints[] = {requests / 10, requests / 4, requests / 2, requests * 3 / 4, requests};
    int done = 0;
    for (int checkpoint : checkpoints) {
        while (done < checkpoint) {
            // Two searches for every details request, in bursts like typing.
            if (done % 3 == 2)
                requestDetails(&engine, keys[std::size_t(done / 3) % keys.size()]);
            else if (done % 50 == 0)
                requestSearch(&engine, heavy[std::size_t(done / 50) % heavy.size()]);
            else
                requestSearch(&engine, cases[std::size_t(done) % cases.size()]);
            ++done;
            if (done % 16 == 0)
                drainEngine(&engine);
        }
        // The same last requests before every reading, so the models hold the same.
        requestSearch(&engine, *caseById("en_good"));
        requestDetails(&engine, friendKey);
        drainEngine(&engine);
        const ProcStats stats = readProcStats();
        std::printf("mem requests %d %ld %ld %zu\n", done, stats.vmRssKb, stats.vmHwmKb,
                    stats.heapInUse);
        std::fflush(stdout);
    }
    return 0;
}

void printMemory(const Options &options, Verdicts &verdicts, double startupPeakMb)
{
    printSection("4. Memory (engine + models in a process of their own)");
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--memory-child"),
                        QStringLiteral("--requests=%1").arg(options.requests)});
    QElapsedTimer timer;
    timer.start();
    child.start();
    child.waitForFinished(-1);
    struct Reading { std::string label; int requests; long rss, hwm; double heap; };
    std::vector<Reading> readings;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> items = line.split(' ');
        if (items.size() == 6 && items[0] == "mem")
            readings.push_back({items[1].toStdString(), items[2].toInt(), items[3].toLong(),
                                items[4].toLong(), items[5].toDouble()});
    }
    if (readings.size() < 4) {
        std::printf("memory run failed (status %d): %s\n", child.exitCode(),
                    child.readAllStandardError().constData());
        return;
    }
    std::printf("%-22s %10s %10s %12s\n", "after", "VmRSS MB", "VmHWM MB", "heap MB");
    for (const Reading &r : readings) {
        const std::string label = r.label == "constructed" ? "engine constructed"
                                                           : std::to_string(r.requests) + " requests";
        std::printf("%-22s %10.1f %10.1f %12.2f\n", label.c_str(), r.rss / 1024.0, r.hwm / 1024.0,
                    r.heap / 1048576.0);
    }
    std::printf("(%d mixed requests in %.1f s: two searches per details request, every query class,\n"
                " \"to\" and \"the\" every 50th; each reading after the same last two requests)\n",
                options.requests, timer.elapsed() / 1000.0);
    const Reading &warm = readings[1];
    const Reading &half = readings[readings.size() / 2 + 1];
    const Reading &last = readings.back();
    const double perRequest = (last.heap - warm.heap) / double(last.requests - warm.requests);
    std::printf("heap growth from %d to %d requests: %+.1f KB (%+.2f bytes per request); "
                "RSS %+.1f MB\n",
                warm.requests, last.requests, (last.heap - warm.heap) / 1024.0, perRequest,
                (last.rss - warm.rss) / 1024.0);
    std::printf("  of which from %d to %d requests: %+.1f KB (%+.2f bytes per request)\n", half.requests,
                last.requests, (last.heap - half.heap) / 1024.0,
                (last.heap - half.heap) / double(last.requests - half.requests));
    const double peak = std::max(startupPeakMb, last.hwm / 1024.0);
    verdicts.add("peak RSS < 150 MB (app start-up, engine run)", peak < kPeakRssMb,
                 (startupPeakMb > 0 ? formatted("%.1f MB", startupPeakMb) : std::string("app not run"))
                     + formatted(", %.1f MB", last.hwm / 1024.0));
    verdicts.add("no growth over the requests", perRequest < kLeakBytesPerRequest,
                 formatted("%+.2f B/request", perRequest));
}

// --------------------------------------------------------------- database

void printDatabase()
{
    printSection("5. Word database");
    const QFileInfo db(QStringLiteral(PB_REAL_DB));
    std::printf("words.db: %.1f MB (%lld bytes)\n", db.size() / 1048576.0, db.size());
    QTemporaryDir out;
    QProcess builder;
    const QString data = QStringLiteral(PB_DATA_DIR);
    builder.setProgram(QStringLiteral(PB_BUILDDB));
    builder.setArguments({QStringLiteral("--cedict"), data + QStringLiteral("/cedict_ts.u8.js"),
                          QStringLiteral("--movie"), data + QStringLiteral("/movieWordFrequency.js"),
                          QStringLiteral("--book"), data + QStringLiteral("/bookWordFrequency.js"),
                          QStringLiteral("--pinyin-freq"), data + QStringLiteral("/pinyinFrequency.js"),
                          QStringLiteral("--out"), out.filePath(QStringLiteral("words.db"))});
    QElapsedTimer timer;
    timer.start();
    builder.start();
    builder.waitForFinished(-1);
    const double seconds = timer.elapsed() / 1000.0;
    if (builder.exitCode() != 0) {
        std::printf("builder failed (status %d): %s\n", builder.exitCode(),
                    builder.readAllStandardError().constData());
        return;
    }
    std::printf("builder, full CC-CEDICT, wall time: %.2f s (output %.1f MB)\n", seconds,
                QFileInfo(out.filePath(QStringLiteral("words.db"))).size() / 1048576.0);
}

// ----------------------------------------------------------------- typing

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
        std::vector<double> stalls, busy, lastKey;
        int lists = 0;
        long hwm = 0;
        std::string through, failure;
        for (int i = 0; i < kTimes; ++i) {
            QTemporaryDir home;
            const ProbeRun run = runApplicationOnce(home.path(), QString::fromUtf8(word));
            if (run.longestStallMs < 0) {
                failure = run.failure;
                continue;
            }
            stalls.push_back(run.longestStallMs);
            busy.push_back(run.longestStallCpuMs);
            lastKey.push_back(run.lastKeyToResultMs);
            lists = run.lists;
            hwm = std::max(hwm, run.typingHwmKb);
            through = run.typedThrough;
        }
        if (stalls.empty()) {
            std::printf("application typing run failed: %s\n", failure.c_str());
            continue;
        }
        row(std::string("application, \"") + word + "\"", stalls, busy, lastKey, lists);
        std::printf("  (scene, results list shown; through the scene's %s; peak RSS %.1f MB)\n",
                    through.c_str(), hwm / 1024.0);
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
    verdicts.add("longest GUI stall while typing < 50 ms", worst < kStallMs,
                 formatted("%.1f ms (best of 3)", worst));
}

// ------------------------------------------------------------------- main

Options parseOptions(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--only=", 0) == 0) {
            options.sections.clear();
            std::string list = arg.substr(7);
            std::size_t start = 0;
            for (;;) {
                const std::size_t comma = list.find(',', start);
                options.sections.push_back(list.substr(start, comma - start));
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
        } else if (arg.rfind("--requests=", 0) == 0) {
            options.requests = std::max(100, std::atoi(arg.c_str() + 11));
        } else if (arg.rfind("--startup-runs=", 0) == 0) {
            options.startupRuns = std::max(1, std::atoi(arg.c_str() + 15));
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--memory-child") {
            options.memoryChild = true;
        } else if (arg == "--help") {
            std::printf("usage: plumblossom-bench [--only=search,details,startup,memory,database,typing]\n"
                        "       [--requests=N] [--startup-runs=N] [--verbose] [--benchmark_...]\n");
            std::exit(0);
        }
    }
    return options;
}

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
    for (std::string &d : defaults)
        args.push_back(d.data());
    int benchArgc = int(args.size());
    benchmark::Initialize(&benchArgc, args.data());

    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietDebug);

    if (!QFileInfo::exists(QStringLiteral(PB_REAL_DB))) {
        std::fprintf(stderr, "no word database at %s: build the words_db target\n", PB_REAL_DB);
        return 1;
    }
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
    g.engine = &engine;
    g.floor = &floor;
    g.detailsKey = floor.keyOf("\u670b\u53cb");
    QObject sceneRoot;
    g.sceneRoot = &sceneRoot;
    QObject::connect(&engine, &DictDb::extraInfoChanged, &sceneRoot,
                     [](const QVariant &payload) { g.extraInfo = payload.toString(); }, Qt::QueuedConnection);
    QObject::connect(&engine, &DictDb::classifiersChanged, &sceneRoot,
                     [](const QVariant &payload) { g.classifiers = payload.toString(); }, Qt::QueuedConnection);
    const std::string text = std::string(PB_DATA_DIR) + "/cedict_ts.u8.js";
    if (!g.scan.load(text)) {
        std::fprintf(stderr, "cannot read %s\n", text.c_str());
        return 1;
    }

    QThread otherThread;
    otherThread.start();
    g.otherThread = &otherThread;
    QObject onOtherThread;
    onOtherThread.moveToThread(&otherThread);
    g.onOtherThread = &onOtherThread;

    if (options.wants("search") || options.wants("details")) {
        if (!checkRowCounts())
            std::printf("warning: the floor does not reproduce the engine's rows\n");
    }
    if (options.wants("search"))
        registerSearchBenchmarks();
    if (options.wants("search"))
        registerCostBenchmarks();
    if (options.wants("details"))
        registerDetailsBenchmarks();
    if (options.wants("startup"))
        registerConstructorBenchmark();

    std::unique_ptr<benchmark::BenchmarkReporter> console;
    if (options.verbose)
        console.reset(new benchmark::ConsoleReporter);
    CollectingReporter results(console.get());
    std::printf("running the timed benchmarks (a minute or two; the whole run takes about three)...\n");
    std::fflush(stdout);
    benchmark::RunSpecifiedBenchmarks(&results);

    Verdicts verdicts;
    if (options.wants("search")) {
        printSearchTable(results, verdicts);
        printCostTable(results);
    }
    if (options.wants("details"))
        printDetailsTable(results, verdicts);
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
    QMetaObject::invokeMethod(&onOtherThread, [&onOtherThread, &app] { onOtherThread.moveToThread(app.thread()); },
                              Qt::BlockingQueuedConnection);
    otherThread.quit();
    otherThread.wait();
    return 0;
}
