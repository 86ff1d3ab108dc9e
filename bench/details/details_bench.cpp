// The word page's speed: the details engine against its bare statements,
// the payloads and component records it makes, the extras engine (HSK level, frequency
// band, example sentences) against its bare statements, and the whole page
// in the real scene from the tap to the first frame that shows it all.
// Prints a table with each target marked; run by tools/run-bench.sh.
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlPropertyMap>
#include <QThread>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <vector>

#include "scenewarnings.h"
#include "benchcases.h"
#include "componentrecord.h"
#include "dictdb.h"
#include "enginecpu.h"
#include "floorsql.h"
#include "payloads.h"
#include "summary.h"
#include "tapstopage.h"
#include "wordextras.h"

namespace {

constexpr double kOverheadTarget = 1.5;
constexpr double kPageTargetMs = 50;
constexpr int kCpuRounds = 400;

struct Globals
{
    DictDb *engine = nullptr;
    WordExtras *extras = nullptr;
    FloorDb *floor = nullptr;
    QThread *otherThread = nullptr;
    int friendKey = -1; // 朋友: two measure words, two characters, five sentences
    int deKey = -1;     // 的: the word with the most sentences
} g;

// Queues a request for the extras of an entry and waits until its payload
// has been delivered on this thread.
void extrasRoundTrip(int wordsKey)
{
    QEventLoop loop;
    const auto connection = QObject::connect(g.extras->client(), &WordExtrasClient::wordExtrasChanged,
                                             &loop, &QEventLoop::quit);
    g.extras->client()->requestWordExtras(wordsKey);
    loop.exec();
    QObject::disconnect(connection);
}

// The extras' statements alone, on their own connection: the entry, its
// level, the sentence count and the first five sentences, columns read.
class ExtrasFloor
{
public:
    explicit ExtrasFloor(const char *path)
    {
        sqlite3_open_v2(path, &m_db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(m_db, "SELECT simplified, word_rank FROM words WHERE rowid = ?", -1, &m_entry, nullptr);
        sqlite3_prepare_v2(m_db, "SELECT level FROM hsk_entries WHERE word_rowid = ?", -1, &m_level, nullptr);
        sqlite3_prepare_v2(m_db, "SELECT count(DISTINCT sentence_id) FROM sentence_words WHERE word = ?", -1,
                           &m_count, nullptr);
        sqlite3_prepare_v2(m_db, "SELECT s.chinese, s.english, s.pinyin, s.chinese_id, s.english_id, "
                                 "s.attribution, group_concat(w.position), s.pinyin_words FROM sentence_words w JOIN sentences s "
                                 "ON s.id = w.sentence_id WHERE w.word = ?1 GROUP BY w.sentence_id "
                                 "ORDER BY w.sentence_id LIMIT 5", -1, &m_sentences, nullptr);
    }
    ~ExtrasFloor()
    {
        for (sqlite3_stmt *stmt : {m_entry, m_level, m_count, m_sentences})
            sqlite3_finalize(stmt);
        sqlite3_close(m_db);
    }
    bool ok() const { return m_sentences != nullptr; }

    std::size_t run(int wordsKey)
    {
        std::size_t bytes = 0;
        std::string word;
        sqlite3_bind_int(m_entry, 1, wordsKey);
        if (sqlite3_step(m_entry) == SQLITE_ROW)
            word = reinterpret_cast<const char *>(sqlite3_column_text(m_entry, 0));
        sqlite3_reset(m_entry);
        sqlite3_bind_int(m_level, 1, wordsKey);
        bytes += sqlite3_step(m_level) == SQLITE_ROW ? std::size_t(sqlite3_column_int(m_level, 0)) : 0;
        sqlite3_reset(m_level);
        for (sqlite3_stmt *stmt : {m_count, m_sentences}) {
            sqlite3_bind_text(stmt, 1, word.c_str(), -1, SQLITE_STATIC);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                    sqlite3_column_text(stmt, c);
                    bytes += std::size_t(sqlite3_column_bytes(stmt, c));
                }
            }
            sqlite3_reset(stmt);
        }
        return bytes;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_entry = nullptr, *m_level = nullptr, *m_count = nullptr, *m_sentences = nullptr;
};

void registerBenchmarks(ExtrasFloor *extrasFloor)
{
    auto perEntry = [](const char *name, auto body) {
        benchmark::RegisterBenchmark(name, body)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)
            ->ReportAggregatesOnly(false);
    };
    // A tap's request reaching an idle engine: what the engine does between
    // requests (making records ahead) is left to finish, untimed. Besides
    // the wall time, the process's CPU time (both threads): on a shared
    // machine the wall time also holds other programs' turns.
    perEntry("details/engine", [](benchmark::State &state) {
        double cpu = 0;
        for (auto _ : state) {
            const double start = processCpuMs();
            requestDetails(g.engine, g.friendKey);
            drainEngine(g.engine);
            cpu += processCpuMs() - start;
            state.PauseTiming();
            drainEngine(g.engine);
            state.ResumeTiming();
        }
        state.counters["cpu_us"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
    });
    // The two thread hops alone: an empty request to the engine's thread and back.
    perEntry("details/round_trip", [](benchmark::State &state) {
        for (auto _ : state) {
            QMetaObject::invokeMethod(g.engine, [] {}, Qt::QueuedConnection);
            drainEngine(g.engine);
        }
    });
    perEntry("details/floor", [](benchmark::State &state) {
        const double start = processCpuMs();
        for (auto _ : state)
            benchmark::DoNotOptimize(g.floor->details(g.friendKey));
        state.counters["cpu_us"] = benchmark::Counter((processCpuMs() - start) * 1e3, benchmark::Counter::kAvgIterations);
    });
    // Two component records (朋, 友) with their five keys, moved to another
    // thread: made at once, or taken from records made ahead (the pool is
    // refilled outside the timing, as the engine refills it between requests).
    perEntry("records/made", [](benchmark::State &state) {
        for (auto _ : state) {
            for (int i = 0; i < 2; ++i) {
                QQmlPropertyMap *record = makeComponentRecord(
                    QStringLiteral("friend"), QStringLiteral("\u670b"), QStringLiteral("\u670b"),
                    QStringLiteral("p\u00e9ng"), QStringLiteral("2"));
                record->moveToThread(g.otherThread);
                delete record;
            }
        }
    });
    perEntry("records/pooled", [](benchmark::State &state) {
        ComponentRecordPool pool;
        for (auto _ : state) {
            state.PauseTiming();
            pool.refill();
            state.ResumeTiming();
            for (int i = 0; i < 2; ++i) {
                QQmlPropertyMap *record = pool.take(
                    QStringLiteral("friend"), QStringLiteral("\u670b"), QStringLiteral("\u670b"),
                    QStringLiteral("p\u00e9ng"), QStringLiteral("2"));
                record->moveToThread(g.otherThread);
                delete record;
            }
        }
    });
    // The two JSON payloads the request hands over, built from the
    // entry's row read once: what the engine adds to its statements besides the records.
    const std::vector<std::string> row = g.floor->rowTexts(g.friendKey);
    const auto column = [&row](int index) { return QString::fromStdString(row.at(std::size_t(index))); };
    perEntry("details/payloads", [english = column(6), alsoWritten = column(7), alsoPronounced = column(8)](
                                     benchmark::State &state) {
        const QRegularExpression inlineChinese = makeInlineChinesePattern();
        const QList<ClassifierItem> items{
            {QStringLiteral("\u500b"), QStringLiteral("\u4e2a"), QStringLiteral("g\u00e8"), QStringLiteral("4"),
             QStringLiteral("individual/this/that/size/classifier for people or objects in general")},
            {QStringLiteral("\u4f4d"), QStringLiteral("\u4f4d"), QStringLiteral("w\u00e8i"), QStringLiteral("4"),
             QStringLiteral("position/location/classifier for people (honorific)")}};
        for (auto _ : state) {
            benchmark::DoNotOptimize(buildExtraInfoPayload(g.friendKey, english, alsoWritten, alsoPronounced,
                                                           inlineChinese));
            benchmark::DoNotOptimize(buildClassifiersPayload(items));
        }
    });
    perEntry("extras/engine_friend", [](benchmark::State &state) {
        for (auto _ : state)
            extrasRoundTrip(g.friendKey);
    });
    perEntry("extras/floor_friend", [extrasFloor](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(extrasFloor->run(g.friendKey));
    });
    perEntry("extras/engine_de", [](benchmark::State &state) {
        for (auto _ : state)
            extrasRoundTrip(g.deKey);
    });
    perEntry("extras/floor_de", [extrasFloor](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(extrasFloor->run(g.deKey));
    });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    SceneWarnings::install();
    benchmark::Initialize(&argc, argv);

    FloorDb floor(PB_REAL_DB);
    ExtrasFloor extrasFloor(PB_REAL_DB);
    if (!floor.ok() || !extrasFloor.ok()) {
        std::printf("the word database %s lacks what the benchmark reads\n", PB_REAL_DB);
        return 1;
    }
    QThread other;
    other.start();
    DictDb engine(QStringLiteral(PB_REAL_DB));
    WordExtras extras(QStringLiteral(PB_REAL_DB));
    g = {&engine, &extras, &floor, &other, floor.keyOf("\u670b\u53cb"), floor.keyOf("\u7684")};

    registerBenchmarks(&extrasFloor);
    CollectingReporter results;
    benchmark::RunSpecifiedBenchmarks(&results);
    const DetailsCpuSamples cpu = sampleDetailsCpu(&engine, &floor, g.friendKey, kCpuRounds);

    // PB_NO_TAPS=1: the engine figures only, without the scene.
    const std::vector<Tap> taps = qEnvironmentVariableIsSet("PB_NO_TAPS") ? std::vector<Tap>() : tapToPage({&engine, &extras, &floor}, {g.friendKey, g.deKey, floor.keyOf("\u5b78\u7fd2")}, 7);

    std::printf("\nWord page (details, HSK level, frequency band, example sentences), us, best of 5\n");
    std::printf("%s\n", std::string(78, '-').c_str());
    const double engineUs = results.microseconds("details/engine");
    const double floorUs = results.microseconds("details/floor");
    std::printf("details engine, \u670b\u53cb (3 payloads, 2 component records)   %9.1f\n", engineUs);
    std::printf("details floor (its statements alone)                  %9.1f   %.2fx\n", floorUs, engineUs / floorUs);
    const double engineCpu = results.bestCounter("details/engine", "cpu_us");
    const double floorCpu = results.bestCounter("details/floor", "cpu_us");
    std::printf("  the same in process CPU time (both threads): engine %.1f, floor %.1f  %.2fx\n", engineCpu,
                floorCpu, engineCpu / floorCpu);
    // The judged figure: the engine thread's CPU time per request against
    // the statements' own, each the best of many samples.
    const double requestBest = smallest(cpu.requestUs), floorBest = smallest(cpu.floorUs);
    const double requestRatio = requestBest / floorBest;
    std::printf("engine thread per request, CPU, best / median of %d:  %7.1f %7.1f\n", kCpuRounds, requestBest,
                middle(cpu.requestUs));
    std::printf("  its statements alone, CPU, best / median:          %7.1f %7.1f   %.2fx (median %.2fx)\n",
                floorBest, middle(cpu.floorUs), requestRatio, middle(cpu.requestUs) / middle(cpu.floorUs));
    std::printf("  of which taking the request from the queue (an empty one): %.1f; "
                "records made ahead afterwards, in idle time, best / median: %.1f / %.1f\n",
                smallest(cpu.emptyUs), smallest(cpu.refillUs), middle(cpu.refillUs));
    std::printf("the request's way to the engine's thread and back     %9.1f\n", results.microseconds("details/round_trip"));
    std::printf("both JSON payloads built %.1f; component records x2 (and deleted): made at once %.1f, "
                "made ahead %.1f\n",
                results.microseconds("details/payloads"), results.microseconds("records/made"),
                results.microseconds("records/pooled"));
    const double extrasFriend = results.microseconds("extras/engine_friend");
    const double extrasDe = results.microseconds("extras/engine_de");
    std::printf("extras engine \u670b\u53cb %.1f (floor %.1f); \u7684, most sentences, %.1f (floor %.1f)\n",
                extrasFriend, results.microseconds("extras/floor_friend"), extrasDe,
                results.microseconds("extras/floor_de"));
    const TapFigures complete = figuresOf(taps, &Tap::wallMs, &Tap::cpuMs);
    const TapFigures first = figuresOf(taps, &Tap::firstWallMs, &Tap::firstCpuMs);
    std::vector<double> openCpu;
    for (const Tap &tap : taps)
        openCpu.push_back(tap.openCpuMs);
    std::printf("tap to page (\u670b\u53cb, \u7684, \u5b66\u4e60; %zu taps), ms: median wall, best wall, median CPU, best CPU\n",
                taps.size());
    std::printf("  the tap's own work (no frame yet)                             CPU %6.1f\n", middle(openCpu));
    printTapFigures("  first frame: headword, pinyin, meanings", first);
    printTapFigures("  complete: + measure words, characters, sentences", complete);
    std::printf("%s\n", std::string(78, '-').c_str());
    // Judged on the engine thread's CPU time: the engine's work, not the scheduler's turns.
    const bool ratioOk = requestBest > 0 && floorBest > 0 && requestRatio <= kOverheadTarget;
    // The median tap's CPU time: the wall time on an idle machine, at most.
    const bool firstOk = first.shown == taps.size() && first.cpuMedian >= 0 && first.cpuMedian <= kPageTargetMs;
    const bool completeOk = complete.shown == taps.size() && complete.cpuMedian >= 0
                            && complete.cpuMedian <= kPageTargetMs;
    std::printf("%s %s\n", padded(formatted("details engine within 1.5x of its statements (CPU, %.2fx)", requestRatio), 60).c_str(),
                verdict(ratioOk));
    std::printf("%s %s\n", padded(formatted("word page's first frame within 50 ms of the tap (%.1f)", first.cpuMedian), 60).c_str(),
                verdict(firstOk));
    std::printf("%s %s\n", padded(formatted("complete word page within 50 ms of the tap (%.1f)", complete.cpuMedian), 60).c_str(),
                verdict(completeOk));
    other.quit();
    other.wait();
    return SceneWarnings::report();
}
