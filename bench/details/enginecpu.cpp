#include "enginecpu.h"

#include <QEventLoop>
#include <QMetaObject>

#include <algorithm>
#include <ctime>

#include "benchcases.h"
#include "dictdb.h"
#include "floorsql.h"

namespace {

double threadCpuUs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

// Reads the engine thread's CPU clock on that thread, in queue order.
void stampOnEngine(DictDb *engine, double *stamp)
{
    QMetaObject::invokeMethod(engine, [stamp] { *stamp = threadCpuUs(); }, Qt::QueuedConnection);
}

// Stamps the engine's thread once more behind everything queued so far and
// waits here until it has.
void stampAndWait(DictDb *engine, double *stamp)
{
    QEventLoop loop;
    QMetaObject::invokeMethod(engine, [stamp, &loop] {
        *stamp = threadCpuUs();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    loop.exec();
}

} // namespace

DetailsCpuSamples sampleDetailsCpu(DictDb *engine, FloorDb *floor, int wordsKey, int rounds)
{
    DetailsCpuSamples samples;
    drainEngine(engine);
    for (int round = 0; round < rounds; ++round) {
        // The three stamps are queued before the request runs; the records
        // it sends to be made ahead queue behind the second.
        double before = 0, after = 0, idle = 0;
        stampOnEngine(engine, &before);
        requestDetails(engine, wordsKey);
        stampAndWait(engine, &after);
        samples.requestUs.push_back(after - before);
        stampAndWait(engine, &idle);
        samples.refillUs.push_back(idle - after);
        // The hand-over reaches the models on this thread before the floor runs.
        drainEngine(engine);

        const double start = threadCpuUs();
        floor->details(wordsKey);
        samples.floorUs.push_back(threadCpuUs() - start);

        stampOnEngine(engine, &before);
        stampAndWait(engine, &after);
        samples.emptyUs.push_back(after - before);
    }
    return samples;
}

double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double smallest(const std::vector<double> &values)
{
    return values.empty() ? -1 : *std::min_element(values.begin(), values.end());
}

double middle(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
