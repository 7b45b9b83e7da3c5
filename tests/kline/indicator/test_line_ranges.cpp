// The value ranges of an indicator's lines kept from run to run: over a long line of random pushes
// (the newest bar replaced, bars appended, now and then bars further back changed, the window
// sliding with them, growing or left behind),
// each line's range equals, bit for bit, a fresh reading of the same bars.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "formula/draw.h"
#include "kline/indicator/line_ranges.h"
#include "support/watched_allocations.h"

namespace {

using watched_allocations::blocksTaken;
using watched_allocations::watching;

using formula::CDataArray;

struct Case {
    const char* what;
    double (*value)(std::mt19937& random, double previous);  // a new or changed bar's value
    int firstValid;
};

double wandering(std::mt19937& random, double previous) {
    return previous + std::uniform_real_distribution<double>(-1, 1)(random);
}

// Mostly rising: the newest bar often holds the largest value, and a new price moves it back in.
double rising(std::mt19937& random, double previous) {
    return previous + std::uniform_real_distribution<double>(-0.3, 1)(random);
}

// A few values, zeros of both signs among them: equal extremes at many bars.
double fewValues(std::mt19937& random, double) {
    static const double values[] = {0.0, -0.0, 1.0, -1.0};
    return values[random() % 4];
}

// Zeros of both signs the smallest values: which of them a range keeps shows in its bits.
double zerosAtTheBottom(std::mt19937& random, double) {
    static const double values[] = {0.0, -0.0, 0.5, 1.0};
    return values[random() % 4];
}

// Missing bars, bars drawn as nothing and NaN among the values, now and then a window of them.
double gaps(std::mt19937& random, double) {
    switch (random() % 6) {
        case 0: return -DBL_MAX;
        case 1: return DBL_MAX;
        case 2: return std::nan("");
        default: return std::uniform_real_distribution<double>(-5, 5)(random);
    }
}

const Case kCases[] = {
    {"wandering values", wandering, 0},
    {"the newest bar often the largest", rising, 0},
    {"equal extremes and signed zeros", fewValues, 0},
    {"missing, nothing-drawn and NaN bars", gaps, 0},
    {"signed zeros the smallest values", zerosAtTheBottom, 0},
    {"a first valid bar inside the window", wandering, 150},
};

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The results of a run with two lines, each a new array as a run hands it out.
formula::CResults linesOf(const std::vector<std::vector<double>>& values, int firstValid) {
    formula::CResults results;
    for (const auto& v : values) {
        auto line = std::make_shared<formula::FormulaLine>();
        line->data = std::make_shared<CDataArray>(static_cast<int>(v.size()));
        line->data->values() = v;
        line->data->setFirstValid(firstValid);
        results.append({line, nullptr, 0});
    }
    return results;
}

TEST(LineRanges, PushedLinesKeepTheRangesOfAFreshReading) {
    for (const Case& c : kCases) {
        std::mt19937 random(20261215);
        std::vector<std::vector<double>> values(2);
        for (auto& v : values) {
            v.push_back(0);
            for (int i = 1; i < 200; ++i)
                v.push_back(c.value(random, v.back()));
            // Bars below the first valid one hold no values, whatever the array keeps there.
            std::fill(v.begin(), v.begin() + c.firstValid, 1e9);
        }
        int begin = 120, end = 199;
        LineRanges ranges;
        ASSERT_NE(ranges.take(linesOf(values, c.firstValid), begin, end, 0), nullptr);
        for (int push = 0; push < 600; ++push) {
            const int count = static_cast<int>(values[0].size());
            const int kind = static_cast<int>(random() % 10);
            // A new price for the newest bar, new bars, or both; now and then bars further back
            // changed too.
            const int from = kind == 0 ? count - 2 - static_cast<int>(random() % 30)
                             : kind < 5 || kind == 9 ? count - 1 : count;
            const int added = kind < 5 ? 0 : 1 + static_cast<int>(random() % 2);
            for (auto& v : values) {
                v.resize(static_cast<std::size_t>(from));
                while (static_cast<int>(v.size()) < count + added)
                    v.push_back(c.value(random, v.empty() ? 0 : v.back()));
            }
            // A window at the newest bar slides with new bars, or now and then grows; one left
            // behind stays where it is; now and then the window moves back to the newest bars.
            const int shape = static_cast<int>(random() % 20);
            if (shape == 0) {
                end = count + added - 1;
                begin = end - 79;
            } else if (shape == 1) {
                end = count + added - 60;
            } else if (end == count - 1) {
                end += added;
                begin += shape == 2 ? 0 : added;
            }
            const formula::CResults results = linesOf(values, c.firstValid);
            const auto* got = ranges.take(results, begin, end, from);
            ASSERT_NE(got, nullptr);
            for (std::size_t k = 0; k < values.size(); ++k) {
                const LineRanges::Range want = LineRanges::of(*results.at(k).line->data, begin, end);
                const LineRanges::Range& range = (*got)[k];
                ASSERT_TRUE(range.held == want.held && sameBits(range.lo, want.lo) && sameBits(range.hi, want.hi))
                    << c.what << ", push " << push << ", line " << k << ": " << range.lo << " to " << range.hi
                    << " against " << want.lo << " to " << want.hi;
            }
        }
    }
}

// A window of five bars at the newest bar, sliding on by one bar at each push over a line whose
// extremes leave it again and again: the range stays that of a fresh reading at every push.
TEST(LineRanges, AWindowSlidingAlongALineKeepsAFreshRange) {
    const double nan = std::nan("");
    const struct {
        const char* what;
        std::vector<double> line;
    } cases[] = {
        {"rising: the smallest value leaves at each push", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"falling: the largest value leaves at each push", {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"equal extremes, zeros of both signs",
         {0.0, -0.0, 1, 0.0, 2, -0.0, -0.0, 0.0, 3, 0.0, -0.0, 1, 0.0, -0.0, 2}},
        {"no usable value, a NaN passing through",
         {-DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX, nan, -DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX, -DBL_MAX,
          DBL_MAX, -DBL_MAX, DBL_MAX}},
        {"usable values that leave before a NaN does",
         {4, 3, -DBL_MAX, nan, DBL_MAX, -DBL_MAX, -DBL_MAX, 5, -DBL_MAX, DBL_MAX, nan, -DBL_MAX, DBL_MAX, -DBL_MAX, 2}},
    };
    for (const auto& c : cases) {
        LineRanges ranges;
        for (int count = 5; count <= static_cast<int>(c.line.size()); ++count) {
            const std::vector<double> bars(c.line.begin(), c.line.begin() + count);
            const formula::CResults results = linesOf({bars}, 0);
            const auto* got = ranges.take(results, count - 5, count - 1, count == 5 ? 0 : count - 1);
            ASSERT_NE(got, nullptr);
            const LineRanges::Range want = LineRanges::of(*results.at(0).line->data, count - 5, count - 1);
            const LineRanges::Range& range = got->front();
            EXPECT_TRUE(range.held == want.held && sameBits(range.lo, want.lo) && sameBits(range.hi, want.hi))
                << c.what << ", " << count << " bars: " << range.lo << " to " << range.hi << " against " << want.lo
                << " to " << want.hi;
        }
    }
}

// A window of 300 bars at the newest bar of a chart just opened, sliding on with each new bar
// over a line whose smallest value leaves it at every push (rising) or whose largest does
// (falling): the bars it follows for its extremes come to fill the window, and the room for them
// was made when the window was first read, so that no push takes memory for them.
TEST(LineRanges, PushesSlidingTheWindowTakeNoMemory) {
    constexpr int kOpened = 1000, kWindow = 300, kPushes = 600;
    for (const double step : {1.0, -1.0}) {
        SCOPED_TRACE(step);
        std::vector<double> line;
        for (int i = 0; i < kOpened + kPushes; ++i)
            line.push_back(step * i);
        // Each push's results made beforehand, as a run hands them out: only the take is watched.
        std::vector<formula::CResults> pushed;
        for (int count = kOpened; count <= kOpened + kPushes; ++count)
            pushed.push_back(linesOf({std::vector<double>(line.begin(), line.begin() + count)}, 0));
        LineRanges ranges;
        ASSERT_NE(ranges.take(pushed.front(), kOpened - kWindow, kOpened - 1, 0), nullptr);
        blocksTaken = 0;
        watching = true;
        for (int push = 1; push <= kPushes; ++push) {
            const int count = kOpened + push;
            ranges.take(pushed[static_cast<std::size_t>(push)], count - kWindow, count - 1, count - 1);
        }
        watching = false;
        EXPECT_EQ(blocksTaken, 0);
        const auto* got = ranges.take(pushed.back(), kOpened + kPushes - kWindow, kOpened + kPushes - 1, kOpened + kPushes - 1);
        ASSERT_NE(got, nullptr);
        const LineRanges::Range want = LineRanges::of(*pushed.back().at(0).line->data, kOpened + kPushes - kWindow, kOpened + kPushes - 1);
        EXPECT_TRUE(sameBits(got->front().lo, want.lo) && sameBits(got->front().hi, want.hi));
    }
}

// A push reads only the bars it changed or brought into view, also the first push whose window
// loses a bar holding an extreme (rising: the smallest; falling: the largest): the window was made
// ready for following bar by bar as it was first read, as a chart opens. The probe: the pushed
// array differs inside the window from what the first take read, which the push does not say; a
// push that read the window again would show that bar's value.
TEST(LineRanges, NoPushReadsTheWindowAgainWhenAnExtremeLeavesIt) {
    constexpr int kWindow = 300;
    for (const double step : {1.0, -1.0}) {
        SCOPED_TRACE(step);
        std::vector<double> line;
        for (int i = 0; i < kWindow; ++i)
            line.push_back(step * i);
        LineRanges ranges;
        ASSERT_NE(ranges.take(linesOf({line}, 0), 0, kWindow - 1, 0), nullptr);
        std::vector<double> pushed = line;
        pushed.push_back(step * kWindow);
        pushed[kWindow / 2] = step * -1e6;  // unsaid: a fresh reading of the window would find it
        const auto* got = ranges.take(linesOf({pushed}, 0), 1, kWindow, kWindow);
        ASSERT_NE(got, nullptr);
        const double oldest = step, newest = step * kWindow;
        EXPECT_EQ(got->front().lo, std::min(oldest, newest));
        EXPECT_EQ(got->front().hi, std::max(oldest, newest));
    }
}

// Results with a drawing keep no ranges; the ranges tell the lines they were taken over.
TEST(LineRanges, DrawingsKeepNoRangesAndTheLinesTakenOverAreKnown) {
    const formula::CResults lines = linesOf({{1, 2, 3}}, 0);
    LineRanges ranges;
    EXPECT_FALSE(ranges.takenOver(lines));
    ASSERT_NE(ranges.take(lines, 0, 2, 0), nullptr);
    EXPECT_TRUE(ranges.takenOver(lines));
    EXPECT_FALSE(ranges.takenOver(linesOf({{1, 2, 3}}, 0))) << "equal values in other arrays";

    formula::CResults withDrawing = lines;
    withDrawing.append({nullptr, std::make_shared<formula::FormulaDraw>(), 1});
    EXPECT_EQ(ranges.take(withDrawing, 0, 2, 0), nullptr);
    EXPECT_FALSE(ranges.takenOver(lines));
}

}  // namespace
