// A linear recurrence over a long series in stretches computed side by side. Each value hangs
// on the one before through a division, so one chain waits on a division at every bar; eight
// chains, one per stretch, keep the divider busy. Every stretch but the first starts some bars
// before its first bar from a guess, the value of x there: the recurrence shrinks the distance
// between two chains over the same bars by keep / divisor a bar, and once two chains give the
// same value at one bar they give the same values from there on. A stretch whose guess has not
// met the exact chain by its first bar is computed again from the exact value before it, up to
// the bar where it meets its own values. So the result holds the bits of the one chain.
#include "library/series_kernels.h"

#include <cmath>
#include <cstring>

namespace formula {
namespace {

constexpr int kStretches = 8;

// The bars over which the recurrence shrinks the distance between two chains by 2^-60: what a
// stretch runs before its first bar. -1 when it does not shrink it.
int barsToForget(const LinearRecurrence& r) {
    const double shrink = std::fabs(r.keep / r.divisor);
    if (!(shrink < 1)) return -1;
    if (shrink < 0x1p-60) return 1;
    return static_cast<int>(std::ceil(60 * std::log(2.0) / -std::log(shrink)));
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

void LinearRecurrence::run(const double* x, int start, int count, double* y) const {
    y[start] = x[start];
    const int forget = barsToForget(*this);
    const int length = (count - start - 1) / kStretches;
    if (forget < 0 || length < 4 * forget) {
        chain(x, start + 1, count, x[start], y);
        return;
    }
    // Stretch k: the bars [from[k], from[k] + length); the last one also the bars left over.
    int from[kStretches];
    double last[kStretches];
    double guess[kStretches];
    for (int k = 0; k < kStretches; ++k) from[k] = start + 1 + k * length;
    last[0] = x[start];
    for (int k = 1; k < kStretches; ++k) last[k] = x[from[k] - forget - 1];
    for (int j = -forget; j < 0; ++j) {
#pragma GCC unroll 8
        for (int k = 1; k < kStretches; ++k) last[k] = next(last[k], x[from[k] + j]);
    }
    std::memcpy(guess, last, sizeof guess);
    for (int j = 0; j < length; ++j) {
        // Unrolled, so that every stretch's last value stays in a register.
#pragma GCC unroll 8
        for (int k = 0; k < kStretches; ++k) {
            last[k] = next(last[k], x[from[k] + j]);
            y[from[k] + j] = last[k];
        }
    }
    chain(x, from[kStretches - 1] + length, count, last[kStretches - 1], y);

    // In order, each stretch against the exact value before it.
    for (int k = 1; k < kStretches; ++k) {
        double exact = y[from[k] - 1];
        if (sameBits(exact, guess[k])) continue;
        const int end = k + 1 < kStretches ? from[k + 1] : count;
        for (int i = from[k]; i < end; ++i) {
            exact = next(exact, x[i]);
            if (sameBits(exact, y[i])) break;
            y[i] = exact;
        }
    }
}

}  // namespace formula
