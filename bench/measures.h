#pragma once
// What the benchmarks here measure with: CPU time, the median of paired runs, and the
// numbers given on their command line.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

namespace tormel::bench {

// CPU time of the whole process, or of the calling thread, in milliseconds.
inline double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The number given after `name` ("--runs 5"), the last one if given twice; `fallback` if none.
inline long numberOption(int argc, char **argv, std::string_view name, long fallback)
{
    for (int i = 1; i + 1 < argc; i += 2)
        if (argv[i] == name)
            fallback = std::atol(argv[i + 1]);
    return fallback;
}

} // namespace tormel::bench
