// Section 3: memory over many requests, in a process of its own.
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

// The search the application sends as the user types (Auto): the memory
// run judges the path the app takes.
void requestAppSearch(DictDb *engine, const SearchCase &searchCase)
{
    // Queued, so this returns before the search runs; callers must drain the engine before they
    // read its results. The slot is looked up by name at run time, so renaming it or changing its
    // parameters still compiles.
    QMetaObject::invokeMethod(engine, "onSearchAsync", Qt::QueuedConnection, Q_ARG(QString, searchCase.query),
                              Q_ARG(int, 0));
}

} // namespace

// Runs in a process of its own so nothing else the benchmarks hold counts.
int memoryChild(int requests)
{
    DictDb engine{QStringLiteral(PB_REAL_DB)};
    FloorDb floor(PB_REAL_DB);
    const int friendKey = floor.keyOf("\u670b\u53cb");
    // Read once both databases are open and before any search, so this line shows the cost of
    // construction alone. FloorDb stays open to the end and is part of every reading.
    const ProcStats constructed = readProcStats();
    std::printf("mem constructed 0 %ld %ld %zu\n", constructed.vmRssKb, constructed.vmHwmKb,
                constructed.heapInUse);

    // Keys of real entries to open, taken from the searches themselves.
    std::vector<int> keys;
    for (const SearchCase &c : searchCases()) {
        requestAppSearch(&engine, c);
        // The search is only queued until here; without the drain the loop below would read the
        // model before this case's results are in it.
        drainEngine(&engine);
        QObjectListModel *model = engine.resultModel();
        // At most the first eight results of each case; an entry found by several cases is kept
        // several times.
        for (int i = 0; i < std::min(model->count(), 8); ++i)
            keys.push_back(qobject_cast<SearchResult *>(model->get(i))->wordsKey());
    }

    // The two classes that take 50 ms and more come every 50th request, so
    // the run stays short; the others rotate.
    std::vector<SearchCase> cases, heavy;
    for (const SearchCase &c : searchCases())
        (c.id == "en_to" || c.id == "en_the" ? heavy : cases).push_back(c);
    // Running totals, not steps: 1000 requests give readings at 100, 250, 500, 750 and 1000.
    const int checkpoints[] = {requests / 10, requests / 4, requests / 2, requests * 3 / 4, requests};
    int done = 0;
    for (int checkpoint : checkpoints) {
        while (done < checkpoint) {
            // Two searches for every details request, in bursts like typing.
            if (done % 3 == 2)
                requestDetails(&engine, keys[std::size_t(done / 3) % keys.size()]);
            else if (done % 50 == 0)
                requestAppSearch(&engine, heavy[std::size_t(done / 50) % heavy.size()]);
            else
                requestAppSearch(&engine, cases[std::size_t(done) % cases.size()]);
            ++done;
            // Up to 16 requests wait in the queue together, which makes the bursts and also keeps
            // the queue from growing with the length of the run.
            if (done % 16 == 0)
                drainEngine(&engine);
        }
        // The same last requests before every reading, so the models hold the same.
        requestAppSearch(&engine, *caseById("en_good"));
        // This pair is not counted in done, so the five checkpoints send ten requests beyond the
        // number asked for.
        requestDetails(&engine, friendKey);
        drainEngine(&engine);
        const ProcStats stats = readProcStats();
        std::printf("mem requests %d %ld %ld %zu\n", done, stats.vmRssKb, stats.vmHwmKb,
                    stats.heapInUse);
        // Output to a pipe is buffered in blocks; flushing hands over each reading even if the
        // process dies later.
        std::fflush(stdout);
    }
    return 0;
}

// Starts this same executable again with --memory-child, waits for it, and turns the "mem" lines
// that memoryChild prints into a table and two verdicts. The line format is shared by both
// functions, so change them together.
void printMemory(const Options &options, Verdicts &verdicts, double startupPeakMb)
{
    printSection("3. Memory (engine + models in a process of their own)");
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--memory-child"),
                        QStringLiteral("--requests=%1").arg(options.requests)});
    QElapsedTimer timer;
    timer.start();
    child.start();
    // No time limit, as the run grows with the number of requests. A child that cannot start
    // leaves no output and ends in the failure message below.
    child.waitForFinished(-1);
    struct Reading { std::string label; int requests; long rss, hwm; double heap; };
    std::vector<Reading> readings;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> items = line.split(' ');
        // Six fields: "mem", label, request count, VmRSS and VmHWM in KB, heap in bytes. Other
        // output of the child is ignored.
        if (items.size() == 6 && items[0] == "mem")
            readings.push_back({items[1].toStdString(), items[2].toInt(), items[3].toLong(),
                                items[4].toLong(), items[5].toDouble()});
    }
    // A full run gives six readings, one after construction and five at checkpoints. With fewer
    // than four, no memory verdict is added at all.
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
    std::printf("(%d mixed requests in %.1f s: two searches per details request, every query class\n"
                " as the app searches it (ranked, Auto), \"to\" and \"the\" every 50th; each reading\n"
                " after the same last two requests)\n",
                options.requests, timer.elapsed() / 1000.0);
    // The first checkpoint, not the constructed engine, is the base, so what the first tenth of
    // the requests allocates does not count as growth.
    const Reading &warm = readings[1];
    // Of six readings this is index 4, the checkpoint at three quarters of the requests.
    const Reading &half = readings[readings.size() / 2 + 1];
    const Reading &last = readings.back();
    // From 100 to 1000 requests, a heap that grows by 90,000 bytes gives 100 bytes per request. A
    // shrinking heap gives a negative figure, which passes a positive limit.
    const double perRequest = (last.heap - warm.heap) / double(last.requests - warm.requests);
    std::printf("heap growth from %d to %d requests: %+.1f KB (%+.2f bytes per request); "
                "RSS %+.1f MB\n",
                warm.requests, last.requests, (last.heap - warm.heap) / 1024.0, perRequest,
                (last.rss - warm.rss) / 1024.0);
    std::printf("  of which from %d to %d requests: %+.1f KB (%+.2f bytes per request)\n", half.requests,
                last.requests, (last.heap - half.heap) / 1024.0,
                (last.heap - half.heap) / double(last.requests - half.requests));
    // VmHWM is a high-water mark, so the last reading covers the whole child run. With a start-up
    // peak of 120 MB and 98,304 KB (96 MB) here, 120 is judged; a start-up value of 0 means the
    // app was not run and leaves the child's peak to decide.
    const double peak = std::max(startupPeakMb, last.hwm / 1024.0);
    verdicts.add("peak RSS < 150 MB (app start-up, engine run)", peak < kPeakRssMb,
                 (startupPeakMb > 0 ? formatted("%.1f MB", startupPeakMb) : std::string("app not run"))
                     + formatted(", %.1f MB", last.hwm / 1024.0));
    verdicts.add("no growth over the requests", perRequest < kLeakBytesPerRequest,
                 formatted("%+.2f B/request", perRequest));
}
