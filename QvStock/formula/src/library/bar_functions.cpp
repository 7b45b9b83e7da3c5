// The bars themselves and positions among them: OPEN, HIGH, LOW, CLOSE, VOL, AMOUNT, TR,
// BARPOS, BARSTATUS, BARSCOUNT, BARSSINCE, BARSLAST.
#include "function_ids.h"
#include "library_support.h"

#include <algorithm>
#include <cmath>

namespace formula::library {
namespace {

template <BarField F>
void barField(FunctionCall& call) {
    call.returnBarSeries(F);
}

// True range from bar 1: max(high - low, high - previous close, previous close - low).
void trueRange(FunctionCall& fc) {
    const SeriesCall call(fc);
    const BarSet& bars = *fc.data().barSet;
    const int c = std::min(call.bars(), bars.size());
    if (c < 2) return returnNoValue(fc);
    double* y = call.out();
    for (int i = 1; i < c; ++i) {
        const double high = bars.high()[i], low = bars.low()[i], previous = bars.close()[i - 1];
        y[i] = std::max({high - low, high - previous, previous - low});
    }
    call.finish(1);
}

// 1-based position of every bar.
void barPos(FunctionCall& fc) {
    const SeriesCall call(fc);
    const int c = call.bars();
    if (c == 0) return returnNoValue(fc);
    for (int i = 0; i < c; ++i) call.out()[i] = i + 1;
    call.finish(0);
}

// 1 at the first bar, 2 at the last (also when it is the only one), 0 between.
void barStatus(FunctionCall& fc) {
    const SeriesCall call(fc);
    const int c = call.bars();
    if (c == 0) return returnNoValue(fc);
    double* y = call.out();
    std::fill(y, y + c, 0.0);
    y[0] = 1;
    y[c - 1] = 2;
    call.finish(0);
}

// Bars since the first valid bar of X, counting it as 1.
void barsCount(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.series(0);
    if (!x.valid()) return returnNoValue(fc);
    for (int i = x.first(); i < call.bars(); ++i) call.out()[i] = i - x.first() + 1;
    call.finish(x.first());
}

// Bars since the first bar where |x| >= 1e-6, valid from that bar.
void barsSince(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.series(0);
    if (!x.valid()) return returnNoValue(fc);
    const int c = call.bars();
    int start = x.first();
    while (start < c && !(std::fabs(x[start]) >= 1e-6)) ++start;
    if (start == c) return returnNoValue(fc);
    for (int i = start; i < c; ++i) call.out()[i] = i - start;
    call.finish(start);
}

// Bars since the last bar where |x| > 1e-6f, valid from the first such bar.
void barsLast(FunctionCall& fc) {
    constexpr double kThreshold = static_cast<double>(1e-6f);
    const SeriesCall call(fc);
    const ArgView x = call.series(0);
    if (!x.valid()) return returnNoValue(fc);
    const int c = call.bars();
    int start = x.first();
    while (start < c && !(std::fabs(x[start]) > kThreshold)) ++start;
    if (start == c) return returnNoValue(fc);
    double* y = call.out();
    double since = 0;
    for (int i = start; i < c; ++i) {
        since = std::fabs(x[i]) > kThreshold ? 0 : since + 1;
        y[i] = since;
    }
    call.finish(start);
}

}  // namespace

void registerBarFunctions(FunctionRegistry& registry) {
    registry.add(kOpen, barField<BarField::Open>);
    registry.add(kHigh, barField<BarField::High>);
    registry.add(kLow, barField<BarField::Low>);
    registry.add(kClose, barField<BarField::Close>);
    registry.add(kVol, barField<BarField::Volume>);
    registry.add(kAmount, barField<BarField::Amount>);
    registry.add(kTr, trueRange);
    registry.add(kBarPos, barPos);
    registry.add(kBarStatus, barStatus);
    registry.add(kBarsCount, barsCount);
    registry.add(kBarsSince, barsSince);
    registry.add(kBarsLast, barsLast);
}

}  // namespace formula::library
