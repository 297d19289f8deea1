#pragma once

#include <time.h>

#include <fstream>
#include <string>

// Readings of this process for benchmarks: CPU clocks and /proc/self/status fields.
// Header-only and standard-library only, so plain reference programs can use it unlinked.
class ProcessStats {
  public:
    // Seconds on a CPU clock (CLOCK_PROCESS_CPUTIME_ID, CLOCK_THREAD_CPUTIME_ID, ...).
    static double CpuSeconds(clockid_t clock) {
        timespec ts{};
        clock_gettime(clock, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }
    // A kB field of /proc/self/status ("VmRSS", "VmHWM"), or -1.
    static long StatusKb(const char* field) {
        std::ifstream in("/proc/self/status");
        const std::string prefix = std::string(field) + ":";
        for (std::string line; std::getline(in, line);)
            if (line.compare(0, prefix.size(), prefix) == 0)
                return std::stol(line.substr(prefix.size()));
        return -1;
    }
};
