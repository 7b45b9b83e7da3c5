// The main of the benchmark programs that draw or post with JUCE: the benchmarks run inside one
// JUCE GUI session (message manager, fonts).
#pragma once

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace benchsupport {

inline int runInJuceSession(int argc, char** argv) {
    juce::ScopedJuceInitialiser_GUI session;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchsupport
