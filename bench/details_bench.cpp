// Section 2: one details request against its bare SQL.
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

// Call this after g.floor and g.detailsKey are set, since the entry's row is read here, at
// registration. The benchmark bodies run later and read g at that time. printDetailsTable looks
// the results up by these names, so a renamed benchmark must be renamed there too.
void registerDetailsBenchmarks()
{
    benchmark::RegisterBenchmark("details/engine", [](benchmark::State &state) {
        // Each iteration waits for the engine to drain, so requests do not pile up and one
        // iteration covers one whole request. The work is done on the engine's thread, which the
        // CPU time of this thread would miss; that is why real time is used.
        for (auto _ : state) {
            requestDetails(g.engine, g.detailsKey);
            drainEngine(g.engine);
        }
        // Read once after the loop, so it shows the model as the last request left it and adds
        // nothing to the timing.
        state.counters["rows"] = g.engine->componentCharactersModel()->count();
    })->UseRealTime()->Unit(benchmark::kMicrosecond);

    // The parts of a details request the floor does not have, made the
    // engine's way from the entry's row read once.
    const std::vector<std::string> row = g.floor->rowTexts(g.detailsKey);
    // Holds the row by reference and is therefore used only within this function. The benchmarks
    // capture the resulting strings by value, as the row is gone by the time they run.
    auto text = [&row](int column) { return QString::fromStdString(row.at(std::size_t(column))); };
    const QString english = text(6), alsoWritten = text(7), alsoPronounced = text(8);
    const QString traditional = text(1);
    benchmark::RegisterBenchmark("details/payloads", [=](benchmark::State &state) {
        // The pattern and the two items are made outside the timed loop, leaving only the building
        // of the payloads in the figure.
        const QRegularExpression inlineChinese = makeInlineChinesePattern();
        const QList<ClassifierItem> items{
            {QStringLiteral("\u500b"), QStringLiteral("\u4e2a"), QStringLiteral("g\u00e8"),
             QStringLiteral("4"), QStringLiteral("individual/this/that/size/classifier for people or objects in general")},
            {QStringLiteral("\u4f4d"), QStringLiteral("\u4f4d"), QStringLiteral("w\u00e8i"),
             QStringLiteral("4"), QStringLiteral("position/location/classifier for people (honorific)")}};
        for (auto _ : state) {
            // DoNotOptimize keeps the compiler from dropping a payload that nobody reads.
            benchmark::DoNotOptimize(buildExtraInfoPayload(g.detailsKey, english, alsoWritten,
                                                           alsoPronounced, inlineChinese));
            benchmark::DoNotOptimize(buildClassifiersPayload(items));
        }
    })->UseRealTime()->Unit(benchmark::kMicrosecond);
    // One component record per character, five keys inserted one by one
    // and moved to the GUI thread, as the engine makes them.
    benchmark::RegisterBenchmark("details/records", [=](benchmark::State &state) {
        for (auto _ : state) {
            // One record per UTF-16 unit of the word: two units mean two records and ten inserts
            // in each iteration.
            for (int i = 0; i < traditional.size(); ++i) {
                auto *record = new QQmlPropertyMap;
                record->insert(QStringLiteral("english"), english);
                record->insert(QStringLiteral("simplified"), traditional.mid(i, 1));
                record->insert(QStringLiteral("traditional"), traditional.mid(i, 1));
                record->insert(QStringLiteral("pinyin"), alsoWritten);
                record->insert(QStringLiteral("toneNums"), alsoPronounced);
                // moveToThread works only on an object without a parent, and has to be called from
                // the thread the object belongs to, so it comes after the inserts made here.
                record->moveToThread(g.otherThread);
                // Freed inside the timed loop, so the figure holds destruction as well as
                // construction, and memory does not grow with the number of iterations.
                delete record;
            }
        }
    })->UseRealTime()->Unit(benchmark::kMicrosecond);
    // The same records with the five keys inserted in one call: one
    // meta-object build instead of five, but the keys come out in hash order.
    benchmark::RegisterBenchmark("details/records_batch", [=](benchmark::State &state) {
        for (auto _ : state) {
            // Apart from the insert, the loop matches details/records step for step, so the
            // difference between the two figures is the cost of inserting key by key.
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
        // Declared outside the loop so that the last iteration's count is still there for the
        // counter.
        int records = 0;
        for (auto _ : state) {
            // Runs directly on this thread, with no queue or wake-up, which is what makes it the
            // lower bound the engine is compared with.
            records = g.floor->details(g.detailsKey);
            benchmark::DoNotOptimize(records);
        }
        state.counters["rows"] = records;
    })->UseRealTime()->Unit(benchmark::kMicrosecond);
}

// Works purely from the collected results and runs no benchmark itself. The ratio is passed on for
// information; nothing here passes or fails.
void printDetailsTable(const CollectingReporter &results, Verdicts &verdicts)
{
    printSection("2. Details request (\u670b\u53cb: two measure words, two characters), us, best of the repetitions");
    const double engine = results.microseconds("details/engine");
    const double floor = results.microseconds("details/floor");
    // A negative time marks a benchmark without a result. Leaving here keeps such a value out of
    // the ratio and the differences below, and no verdict is recorded.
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
    // The rest is what remains after subtraction: with engine 300, floor 200, payloads 30 and
    // records 40, the extra is 100 and the rest 30. The batch figure is shown only for comparison
    // and is not subtracted. As the parts are timed in separate benchmarks, noise can push the
    // rest below zero.
    std::printf("of the engine's extra %.1f us: both JSON payloads built %.1f us; the component\n"
                "records (QQmlPropertyMap, 5 inserts each, moved) %.1f us (%.1f us with one batch\n"
                "insert per record); the rest, %.1f us, is queueing, wake-ups and the models\n",
                engine - floor, payloads, records, batch, engine - floor - payloads - records);
    // Wall time on a shared machine holds other programs' turns;
    // plumblossom-details-bench judges the engine's own CPU time instead.
    verdicts.inform("details engine within 1.5x of the floor (wall)", formatted("%.2fx", engine / floor),
                    "wall time, which holds other programs' turns: plumblossom-details-bench judges the CPU ratio");
}
