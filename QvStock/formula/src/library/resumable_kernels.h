// The kernels behind built-in functions whose values at any range of bars come out with the
// same bits as a whole run's: a push can compute them at the bars it changed alone. Each is
// the kernel the function's own run uses, for the cases named here; the other cases of the
// function are computed otherwise and are not offered.
#pragma once

#include "library/series_kernels.h"

#include <cstdint>

namespace formula::library {

// The element-wise kernel of function id over series and constants (ABS, MAX, MIN), or null.
MapKernel elementKernelOf(std::uint32_t id);

// A window function over a constant period, as a whole run computes it.
struct ResumableWindow {
    WindowKernel kernel = nullptr;  // null: this function, or this period, is computed otherwise
    int offset = 0;                 // bars from the series' first valid bar to the result's
};

// Function id over a constant period of n bars, of a series with `bars` bars from its first
// valid one; the kernel stays valid as bars grow. SUM and COUNT over 1 <= n <= bars, HHV and
// LLV over 2 <= n < bars:
ResumableWindow runningWindowOf(std::uint32_t id, int n, int bars);
// STD over 1 <= n <= bars:
ResumableWindow deviationWindowOf(std::uint32_t id, int n, int bars);

inline ResumableWindow windowOf(std::uint32_t id, int n, int bars) {
    const ResumableWindow running = runningWindowOf(id, n, bars);
    return running.kernel != nullptr ? running : deviationWindowOf(id, n, bars);
}

}  // namespace formula::library
