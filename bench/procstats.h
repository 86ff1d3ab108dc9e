#ifndef PROCSTATS_H
#define PROCSTATS_H

#include <cstddef>
#include <cstdint>

// Memory figures of this process, as the kernel and the allocator see them.
struct ProcStats
{
    long vmRssKb = -1; // resident now
    long vmHwmKb = -1; // resident at the peak
    std::size_t heapInUse = 0; // bytes the allocator has handed out and not got back
};

ProcStats readProcStats();

// Monotonic clock shared by every process on the machine, so a child can
// stamp an event and the parent can compare it with its own start time.
std::int64_t monotonicNs();

// CPU time of the calling thread, to tell a busy thread from one that was
// only waiting for a core.
std::int64_t threadCpuNs();

#endif // PROCSTATS_H
