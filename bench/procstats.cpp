/*
 * Reads this process's memory use from the kernel and from glibc's allocator, and two clocks as
 * nanosecond counts.
 */
#include "procstats.h"

#include <malloc.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

ProcStats readProcStats()
{
    ProcStats stats;
    // If the file cannot be opened, both kernel figures keep their -1.
    if (FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            if (std::strncmp(line, "VmRSS:", 6) == 0)
                stats.vmRssKb = std::strtol(line + 6, nullptr, 10);
            else if (std::strncmp(line, "VmHWM:", 6) == 0)
                stats.vmHwmKb = std::strtol(line + 6, nullptr, 10);
        }
        std::fclose(status);
    }
    const struct mallinfo2 info = mallinfo2();
    // glibc counts large blocks it maps directly apart from those in its arenas, so both are
    // added.
    stats.heapInUse = info.uordblks + info.hblkhd;
    return stats;
}

std::int64_t monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::int64_t threadCpuNs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
