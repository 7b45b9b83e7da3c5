// The benchmarks' run and exit status, and how a benchmark ends a run that failed.
#pragma once

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>

namespace benchsupport {

inline std::atomic<bool>& anyRunFailed() {
    static std::atomic<bool> failed{false};
    return failed;
}

// Keeps a benchmark program alive when a measurement fails. Google Benchmark 1.7.1 crashes
// while it sums up repetitions (in ComputeStats) when the first repetition failed or one
// stopped before its last iteration. So a failed run passes the iterations it has left
// untimed, and once a run of a benchmark has failed, every later repetition of it fails the
// same way without measuring. The program then ends with status 1. One latch per benchmark
// function (a function-local static).
class FailureLatch {
public:
    // True when an earlier run failed: this one has been ended as failed too, and the
    // benchmark returns at once.
    bool failedBefore(benchmark::State& state) {
        if (why_.empty()) return false;
        fail(state, why_);
        return true;
    }
    // Ends this run as failed with the reason. Call it outside the iteration loop: before it,
    // or after it when an iteration failed (the failed iterations pass with time 0).
    void fail(benchmark::State& state, const std::string& why) {
        why_ = why;
        anyRunFailed() = true;
        for (auto _ : state) state.SetIterationTime(0);
        state.SkipWithError(why_.c_str());
    }

private:
    std::string why_;
};

}  // namespace benchsupport

// Runs the benchmarks under the allocator as the program runs with it (glibc's defaults).
// Returns 1 when a benchmark failed.
inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return benchsupport::anyRunFailed() ? 1 : 0;
}
