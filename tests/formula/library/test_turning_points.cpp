// Turning points: the zig-zag family, peaks and troughs, SAR and SARTURN.
#include "library/library_call.h"

#include <gtest/gtest.h>

namespace library_test {
namespace {

// Closes with a top at bar 2 (13), a bottom at bar 4 (10) and a top at bar 6 (12), each
// confirmed by a move of more than 10 % on the next bar; the last bar falls to 10.5.
const std::vector<double> kCloses = {10, 12, 13, 11, 10, 11.5, 12, 10.5};
const char* const kCloseSeries = "10,12,13,11,10,11.5,12,10.5";

TEST(TurningZigZag, PercentThreshold) {
    runCases(
        {
            {"ZIG(3,10) joins the turning points", "ZIG", {K(3), K(10)}, series("10,11.5,13,11.5,10,11,12,10.5", 0)},
            {"ZIG(C,10) of the close series is the same", "ZIG", {S(kCloseSeries), K(10)},
             series("10,11.5,13,11.5,10,11,12,10.5", 0)},
            {"FLATZIG(3,10) runs from 0 at bottoms to 1 at tops", "FLATZIG", {K(3), K(10)},
             series("0,0.5,1,0.5,0,0.5,1,0", 0)},
            {"ZIG(X,10) from the first valid bar of X", "ZIG", {S("-,-,10,12,13,11,11,11"), K(10)},
             series("-,-,10,11.5,13,11,11,11", 2)},
            {"ZIG(3,0) has no value", "ZIG", {K(3), K(0)}, noValidValue()},
            {"ZIG(5,10) has no value", "ZIG", {K(5), K(10)}, noValidValue()},
            {"ZIG with a series threshold has no value", "ZIG", {K(3), S("10,10,10,10,10,10,10,10")}, noValidValue()},
        },
        kFullPrecision, flatBars(kCloses));
}

TEST(TurningZigZag, PriceThreshold) {
    // 2.5 in price: the top at 13 is confirmed by the fall to 10; the rise to 12 is too small,
    // so the line runs from the bottom straight to the last bar.
    runCases(
        {
            {"ZIGA(C,2.5)", "ZIGA", {S(kCloseSeries), K(2.5)},
             series("10,11.5,13,11.5,10,10.166667,10.333333,10.5", 0)},
            {"FLATZIGA(C,2.5)", "FLATZIGA", {S(kCloseSeries), K(2.5)},
             series("0,0.5,1,0.5,0,0.33333333,0.66666667,1", 0)},
            {"ZIGA with a constant first argument is a flat line", "ZIGA", {K(3), K(2.5)},
             series("3,3,3,3,3,3,3,3", 0)},
        },
        kFullPrecision, flatBars(kCloses));
}

TEST(TurningZigZag, EdgeCases) {
    // A series that never moves 10 %: one line to the highest close and on to the last bar.
    runCases({{"ZIG(3,10) without a turn", "ZIG", {K(3), K(10)}, series("10,10.4,10.8,10.6,10.4", 0)}}, kFullPrecision,
             flatBars({10, 10.5, 10.8, 10.2, 10.4}));
    // Prices near 0 are read as 0.001.
    runCases({{"ZIG(3,10) of 0.0004", "ZIG", {K(3), K(10)}, series("0.001,0.001,0.001", 0)}}, kFullPrecision,
             flatBars({0.0004, 0.0004, 0.0004}));
    // A single valid bar is still written before it is reported valid.
    runCases({{"ZIG of one valid bar", "ZIG", {S("-,-,-,7"), K(10)}, series("-,-,-,7", 3)},
              {"FLATZIG of one valid bar", "FLATZIG", {S("-,-,-,7"), K(10)}, series("-,-,-,1", 3)},
              {"ZIG of no valid bar", "ZIG", {Invalid(4), K(10)}, noValidValue()}},
             kFullPrecision, flatBars({1, 2, 3, 4}));
}

// Price kind 4: rises are measured on the highs, falls on the lows, so tops are highs and
// bottoms are lows.
TEST(TurningZigZag, HighsAndLows) {
    const auto bars = makeBars({{10, 10.5, 10, 10.2, 100},
                                {11.6, 12, 11.5, 11.8, 100},
                                {12.6, 13, 12.5, 12.8, 100},
                                {11.5, 12, 11, 11.2, 100},
                                {10.5, 11, 10, 10.2, 100},
                                {11.6, 12.5, 11.5, 12.2, 100}});
    runCases({{"ZIG(4,10)", "ZIG", {K(4), K(10)}, series("10,11.5,13,11.5,10,12.5", 0)},
              {"PEAK(4,10,1) reads the highs", "PEAK", {K(4), K(10), K(1)}, series("-,-,13,13,13,12.5", 2)},
              {"TROUGH(4,10,1) reads the lows", "TROUGH", {K(4), K(10), K(1)}, series("-,-,-,-,10,10", 4)}},
             kFullPrecision, bars);
}

TEST(TurningPeaksAndTroughs, LatestTurningPoints) {
    // Tops (2, 13) and (6, 12); bottoms (4, 10) and, where the line ends, (7, 10.5).
    runCases(
        {
            {"PEAK(3,10,1)", "PEAK", {K(3), K(10), K(1)}, series("-,-,13,13,13,13,12,12", 2)},
            {"PEAK(3,10,2) the top before", "PEAK", {K(3), K(10), K(2)}, series("-,-,-,-,-,-,13,13", 6)},
            {"PEAK(3,10,3) needs three tops", "PEAK", {K(3), K(10), K(3)}, noValidValue()},
            {"PEAK(3,10,0) has no value", "PEAK", {K(3), K(10), K(0)}, noValidValue()},
            {"PEAKBARS(3,10,1)", "PEAKBARS", {K(3), K(10), K(1)}, series("-,-,0,1,2,3,0,1", 2)},
            {"PEAKBARS(3,10,2)", "PEAKBARS", {K(3), K(10), K(2)}, series("-,-,-,-,-,-,4,5", 6)},
            {"TROUGH(3,10,1)", "TROUGH", {K(3), K(10), K(1)}, series("-,-,-,-,10,10,10,10.5", 4)},
            {"TROUGHBARS(3,10,1)", "TROUGHBARS", {K(3), K(10), K(1)}, series("-,-,-,-,0,1,2,0", 4)},
            {"PEAK(C,10,1) of the close series", "PEAK", {S(kCloseSeries), K(10), K(1)},
             series("-,-,13,13,13,13,12,12", 2)},
            {"PEAK(C,N,1) needs trunc(N + 0.1) above 0", "PEAK", {S(kCloseSeries), K(0.5), K(1)}, noValidValue()},
            {"PEAK(6,10,1): no such price kind", "PEAK", {K(6), K(10), K(1)}, noValidValue()},
            // 2.5 in price: the top (2, 13), the bottom (4, 10), the line's end (7, 10.5) as a top.
            {"PEAKA(C,2.5,1)", "PEAKA", {S(kCloseSeries), K(2.5), K(1)}, series("-,-,13,13,13,13,13,10.5", 2)},
            {"PEAKBARSA(C,2.5,1)", "PEAKBARSA", {S(kCloseSeries), K(2.5), K(1)}, series("-,-,0,1,2,3,4,0", 2)},
            {"TROUGHA(3,2.5,1)", "TROUGHA", {K(3), K(2.5), K(1)}, series("-,-,-,-,10,10,10,10", 4)},
            {"TROUGHBARSA(3,2.5,1)", "TROUGHBARSA", {K(3), K(2.5), K(1)}, series("-,-,-,-,0,1,2,3", 4)},
        },
        kFullPrecision, flatBars(kCloses));
}

// Highs and lows for SAR(2,...): the sum of bar 0 is below that of bar 1, so the first trend is
// down; the trend turns up at bar 4 and down again at bar 6, and bar 7 makes a new low.
BarSequence sarBars(std::size_t count = 8) {
    const std::vector<BarRow> rows = {{9.5, 10, 9, 9.5, 100},      {10, 10.5, 9.5, 10, 100},
                                      {10.5, 11, 10, 10.5, 100},   {11, 11.5, 10.5, 11, 100},
                                      {11.5, 12, 11, 11.5, 100},   {10.5, 11, 10, 10.5, 100},
                                      {9.5, 10, 9, 9.5, 100},      {9, 9.5, 8.5, 9, 100}};
    return makeBars({rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(count)});
}

TEST(TurningSar, StopAndReverse) {
    runCases(
        {
            {"SAR(2,2,20)", "SAR", {K(2), K(2), K(20)}, series("-,-,10.5,10.48,10,10.04,12,11.88", 2)},
            {"SAR(2,2,3) caps the acceleration", "SAR", {K(2), K(2), K(3)},
             series("-,-,10.5,10.48,10,10.04,12,11.91", 2)},
            {"SARTURN(2,2,20) marks bar n and the turns", "SARTURN", {K(2), K(2), K(20)},
             series("-,-,-1,0,1,0,-1,0", 2)},
            {"SAR(1,2,20) has no value", "SAR", {K(1), K(2), K(20)}, noValidValue()},
            {"SAR(2,0,20) has no value", "SAR", {K(2), K(0), K(20)}, noValidValue()},
            {"SAR(2,2,0) has no value", "SAR", {K(2), K(2), K(0)}, noValidValue()},
            {"SAR(8,2,20) needs more bars than n", "SAR", {K(8), K(2), K(20)}, noValidValue()},
        },
        kFullPrecision, sarBars());
}

// With n one below the bar count only bar n is computed; nothing lands past the last bar.
TEST(TurningSar, ShortestSeriesStaysInsideItsBars) {
    runCases({{"SAR(4,2,20) over five bars", "SAR", {K(4), K(2), K(20)}, series("-,-,-,-,11.5", 4)},
              {"SARTURN(4,2,20) over five bars", "SARTURN", {K(4), K(2), K(20)}, series("-,-,-,-,-1", 4)}},
             kFullPrecision, sarBars(5));
    runCases({{"SAR(4,2,20) over four bars", "SAR", {K(4), K(2), K(20)}, noValidValue()}}, kFullPrecision, sarBars(4));
}

}  // namespace
}  // namespace library_test
