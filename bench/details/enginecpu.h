#ifndef ENGINECPU_H
#define ENGINECPU_H

#include <vector>

class DictDb;
class FloorDb;

// The details engine's own work, measured so that other programs on the
// machine do not change it: the CPU time of the engine's thread from the
// moment a request is taken from its queue until the slot has handed
// everything over, against the CPU time of this thread running the same
// statements bare (FloorDb::details). Other load only delays a thread; it
// hardly adds to the CPU time the thread itself spends, and the best of
// many samples leaves out what it does add (cache refills after a switch).
struct DetailsCpuSamples
{
    std::vector<double> requestUs; // the request on the engine's thread
    std::vector<double> floorUs;   // its statements alone, on this thread
    std::vector<double> emptyUs;   // an empty request: taking an event from the queue
    std::vector<double> refillUs;  // records made ahead after the request, in idle time
};

// `rounds` requests for `wordsKey`, each alternating with the floor.
DetailsCpuSamples sampleDetailsCpu(DictDb *engine, FloorDb *floor, int wordsKey, int rounds);

// CPU time of the whole process, ms: on a shared machine, what the work itself costs.
double processCpuMs();

double smallest(const std::vector<double> &values);
double middle(std::vector<double> values);

#endif // ENGINECPU_H
