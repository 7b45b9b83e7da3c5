// The main of the benchmark programs whose work allocates large blocks.
#pragma once

#include <benchmark/benchmark.h>

#include <malloc.h>

// glibc serves blocks above 128 KiB with mmap at first and raises that threshold each time
// such a block is freed, and it trims the heap when a backlog is freed: early iterations would
// pay for system calls that later ones do not. Fixed thresholds keep the allocator's behaviour
// the same across the whole run.
inline int runBenchmarksWithSteadyAllocator(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
