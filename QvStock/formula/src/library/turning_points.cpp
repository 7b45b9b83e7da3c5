// Turning points of a price series. The zig-zag functions (ZIG, ZIGA, FLATZIG, FLATZIGA) join
// the turning points with straight lines; the peak and trough functions (PEAK ... TROUGHBARSA)
// read the value of an earlier top or bottom, or the bars since it. A top is confirmed once
// the price has fallen from it by the threshold, a bottom once it has risen by it: a percentage,
// or a price difference for the A-variants. SAR and SARTURN are the parabolic stop-and-reverse.
#include "library_support.h"

#include <algorithm>
#include <cfloat>
#include <vector>

namespace formula {
namespace {

using library::ArgView;
using library::returnNoValue;
using library::truncToInt;

enum TurningFunctionId : std::uint32_t {
    kZig = 75,
    kPeak = 76,
    kPeakBars = 77,
    kTrough = 78,
    kTroughBars = 79,
    kFlatZig = 45129,
    kFlatZigA = 45130,
    kZigA = 45131,
    kPeakA = 45132,
    kPeakBarsA = 45133,
    kTroughA = 45134,
    kTroughBarsA = 45135,
    kSar = 73,
    kSarTurn = 74,
};

// Price kinds of a constant first argument.
constexpr int kHighAndLow = 4;

// Prices this close to 0 are moved away from it, so that percentage tests never divide by 0.
constexpr double kSmallestPrice = 0.001;

enum class Threshold { Percent, Price };

struct TurningPoint {
    int bar;
    double value;
};

// Receives the segments between turning points, oldest first.
class SegmentSink {
public:
    virtual ~SegmentSink() = default;
    // from and to are consecutive turning points; to is a top or a bottom. to.bar > from.bar,
    // except for a series of one bar, which is one segment from its only bar to itself.
    virtual void segment(TurningPoint from, TurningPoint to, bool toTop) = 0;
};

// The prices the scan reads: p, and the rising values q (highs) for the price kind of highs
// and lows together.
struct ScanPrices {
    std::vector<double> falling;
    std::vector<double> rising;  // empty: the falling values rise too
    int first = 0;               // first bar scanned

    double rise(int i) const { return rising.empty() ? falling[i] : rising[i]; }
    int bars() const { return static_cast<int>(falling.size()); }
};

double awayFromZero(double v) {
    if (v >= 0 && v < kSmallestPrice) return kSmallestPrice;
    if (v < 0 && v > -kSmallestPrice) return -kSmallestPrice;
    return v;
}

std::vector<double> scanValues(const double* values, int bars) {
    std::vector<double> out(values, values + bars);
    std::transform(out.begin(), out.end(), out.begin(), awayFromZero);
    return out;
}

// The zig-zag scan: finds the turning points of prices from their first bar and hands each
// segment to sink. After the last bar, the line runs on to the last extreme and from there to
// the last bar.
class ZigZagScan {
public:
    ZigZagScan(double threshold, Threshold kind) : threshold_(threshold), kind_(kind) {}

    void run(const ScanPrices& prices, SegmentSink& sink) const {
        const int s = prices.first;
        const int c = prices.bars();
        const TurningPoint start{s, prices.falling[s]};
        TurningPoint last = start;
        TurningPoint high = start;
        TurningPoint low = start;
        enum class Trend { None, Up, Down } trend = Trend::None;

        for (int i = s + 1; i < c; ++i) {
            const double rising = prices.rise(i);
            const double falling = prices.falling[i];
            switch (trend) {
                case Trend::None:
                    if (falling < low.value) {
                        low = {i, falling};
                        if (fell(last.value, low.value)) trend = Trend::Down;
                    }
                    if (rising > high.value) {
                        high = {i, rising};
                        if (rose(last.value, high.value)) trend = Trend::Up;
                    }
                    break;
                case Trend::Up:
                    if (rising > high.value) {
                        high = {i, rising};
                    } else if (fell(high.value, falling)) {
                        sink.segment(last, high, true);
                        last = high;
                        low = {i, falling};
                        trend = Trend::Down;
                    }
                    break;
                case Trend::Down:
                    if (falling < low.value) {
                        low = {i, falling};
                    } else if (rose(low.value, rising)) {
                        sink.segment(last, low, false);
                        last = low;
                        high = {i, rising};
                        trend = Trend::Up;
                    }
                    break;
            }
        }

        // Without a direction, the line runs to the extreme that moved further from the start.
        const bool toTop = trend == Trend::Up ||
                           (trend == Trend::None && high.value - start.value >= start.value - low.value);
        const TurningPoint extreme = toTop ? high : low;
        if (extreme.bar > last.bar || c - 1 == s) sink.segment(last, extreme, toTop);
        if (extreme.bar < c - 1) {
            const double end = trend == Trend::Up ? prices.rise(c - 1) : prices.falling[c - 1];
            sink.segment(extreme, {c - 1, end}, !toTop);
        }
    }

private:
    // Whether the move from a down to b reaches the threshold.
    bool fell(double a, double b) const {
        return kind_ == Threshold::Percent ? (a - b) / a >= threshold_ / 100 : a - b >= threshold_;
    }
    // Whether the move from a up to b reaches the threshold.
    bool rose(double a, double b) const {
        return kind_ == Threshold::Percent ? (b - a) / a >= threshold_ / 100 : b - a >= threshold_;
    }

    double threshold_;
    Threshold kind_;
};

// ZIG: the straight lines between the turning points, written from the first turning point on.
class ZigLine : public SegmentSink {
public:
    explicit ZigLine(double* out) : out_(out) {}

    void segment(TurningPoint from, TurningPoint to, bool) override { draw(from.bar, from.value, to.bar, to.value); }

protected:
    void draw(int e, double f, int g, double h) {
        for (int j = e; j < g; ++j) out_[j] = f + (h - f) * (j - e) / (g - e);
        out_[g] = h;
    }

private:
    double* out_;
};

// FLATZIG: the same lines from 0 at a bottom to 1 at a top.
class FlatZigLine : public ZigLine {
public:
    using ZigLine::ZigLine;

    void segment(TurningPoint from, TurningPoint to, bool toTop) override {
        draw(from.bar, toTop ? 0 : 1, to.bar, toTop ? 1 : 0);
    }
};

// The tops and the bottoms the scan reaches, oldest first.
class TurningLists : public SegmentSink {
public:
    void segment(TurningPoint from, TurningPoint to, bool toTop) override {
        if (to.bar > from.bar) (toTop ? tops : bottoms).push_back(to);
    }

    std::vector<TurningPoint> tops;
    std::vector<TurningPoint> bottoms;
};

// The prices of a price kind k (0 open, 1 high, 2 low, 3 close, 4 lows with highs rising)
// from bar 0; false when k is none of them or the bars are missing.
bool kindPrices(FunctionCall& call, int k, int bars, ScanPrices& prices) {
    static constexpr BarField kFields[] = {BarField::Open, BarField::High, BarField::Low, BarField::Close};
    if (k < 0 || k > kHighAndLow) return false;
    const CDataArray& falling = call.barSeries(k == kHighAndLow ? BarField::Low : kFields[k]);
    if (falling.count() < bars) return false;
    prices.falling = scanValues(falling.values().data(), bars);
    if (k == kHighAndLow) {
        const CDataArray& rising = call.barSeries(BarField::High);
        if (rising.count() < bars) return false;
        prices.rising = scanValues(rising.values().data(), bars);
    }
    prices.first = 0;
    return true;
}

// A price series from its first valid bar; false when it has none.
bool seriesPrices(const ArgView& x, int bars, ScanPrices& prices) {
    if (!x.valid()) return false;
    prices.falling.resize(bars);
    for (int i = x.first(); i < bars; ++i) prices.falling[i] = awayFromZero(x[i]);
    prices.first = x.first();
    return true;
}

// A constant price kind k = trunc(K + 0.1).
int priceKind(double k) { return truncToInt(k + 0.1); }

// ZIG(X,N), ZIGA, FLATZIG, FLATZIGA. X is a price series, or for ZIG and FLATZIG a constant
// price kind (N must then be above FLT_MIN); ZIGA and FLATZIGA take a constant X as a series.
template <class Line, Threshold kind>
void zigZag(FunctionCall& call) {
    const library::SeriesCall sc(call);
    const int c = sc.bars();
    if (!call.isConstant(1) || c < 1) return returnNoValue(call);
    const double threshold = call.constant(1);
    ScanPrices prices;
    if (call.isConstant(0) && kind == Threshold::Percent) {
        if (!(threshold > FLT_MIN) || !kindPrices(call, priceKind(call.constant(0)), c, prices))
            return returnNoValue(call);
    } else if (!seriesPrices(sc.series(0), c, prices)) {
        return returnNoValue(call);
    }
    Line line(sc.out());
    ZigZagScan(threshold, kind).run(prices, line);
    sc.finish(prices.first);
}

enum class Reading { Value, Bars };

// PEAK(K,N,M) ... TROUGHBARSA: the M-th latest top (or bottom) at every bar, or the bars since
// it. The first argument is a price series, or a constant price kind; N and M are constants.
template <bool tops, Reading reading, Threshold kind>
void turningPoint(FunctionCall& call) {
    const library::SeriesCall sc(call);
    const int c = sc.bars();
    if (!call.isConstant(1) || !call.isConstant(2) || c < 1) return returnNoValue(call);
    const double threshold = call.constant(1);
    const int m = truncToInt(call.constant(2) + 0.1);
    ScanPrices prices;
    if (call.isConstant(0)) {
        if (!(threshold > FLT_MIN) || !kindPrices(call, priceKind(call.constant(0)), c, prices))
            return returnNoValue(call);
    } else if (library::periodOf(threshold) <= 0 || !seriesPrices(sc.series(0), c, prices)) {
        return returnNoValue(call);
    }
    if (m < 1) return returnNoValue(call);

    TurningLists lists;
    ZigZagScan(threshold, kind).run(prices, lists);
    const std::vector<TurningPoint>& points = tops ? lists.tops : lists.bottoms;
    const int count = static_cast<int>(points.size());
    if (count < m) return returnNoValue(call);
    double* y = sc.out();
    for (int i = 0; i + m - 1 < count; ++i) {
        const int end = i + m < count ? points[i + m].bar : c;
        for (int j = points[i + m - 1].bar; j < end; ++j)
            y[j] = reading == Reading::Value ? points[i].value : j - points[i].bar;
    }
    sc.finish(points[m - 1].bar);
}

// SAR(N,S,M) and SARTURN(N,S,M): the parabolic stop-and-reverse over the highest high and
// lowest low of the latest n bars, with step S percent up to the limit M percent.
class StopAndReverse {
public:
    // Requires 1 < n < bars, step and limit above FLT_MIN (percent).
    StopAndReverse(const double* high, const double* low, int bars, int n, double step, double limit)
        : high_(high), low_(low), c_(bars), n_(n), step_(step / 100), limit_(limit / 100), hh_(bars), ll_(bars) {
        for (int i = n_ - 1; i < c_; ++i) {
            hh_[i] = *std::max_element(high_ + i - n_ + 1, high_ + i + 1);
            ll_[i] = *std::min_element(low_ + i - n_ + 1, low_ + i + 1);
        }
    }

    // Writes bars n .. bars - 1 of the stop series into sar and of the turns (+1 up, -1 down,
    // 0 elsewhere) into turns.
    void run(double* sar, double* turns) const {
        std::fill(turns + n_, turns + c_, 0.0);
        bool up = high_[0] + low_[0] >= high_[1] + low_[1];
        sar[n_] = up ? ll_[n_ - 1] : hh_[n_ - 1];
        turns[n_] = up ? 1 : -1;
        if (n_ + 1 < c_) sar[n_ + 1] = sar[n_] + ((up ? hh_[n_] : ll_[n_]) - sar[n_]) * step_;

        double acceleration = step_;
        for (int i = n_ + 1; i + 1 < c_; ++i) {
            if (up ? low_[i] <= sar[i] : high_[i] >= sar[i]) {
                up = !up;
                sar[i + 1] = up ? ll_[i] : hh_[i];
                acceleration = step_;
                turns[i + 1] = up ? 1 : -1;
                continue;
            }
            if (up ? high_[i + 1] > hh_[i] : low_[i + 1] < ll_[i])
                acceleration = std::min(acceleration + step_, limit_);
            const double extreme = up ? hh_[i] : ll_[i];
            sar[i + 1] = sar[i] + (extreme - sar[i]) * acceleration;
        }
    }

private:
    const double* high_;
    const double* low_;
    int c_;
    int n_;
    double step_;
    double limit_;
    std::vector<double> hh_;
    std::vector<double> ll_;
};

template <bool turns>
void stopAndReverse(FunctionCall& call) {
    const library::SeriesCall sc(call);
    const int c = sc.bars();
    if (!call.allConstant()) return returnNoValue(call);
    const int n = truncToInt(call.constant(0) + 0.1);
    const double step = call.constant(1);
    const double limit = call.constant(2);
    if (n <= 1 || n >= c || !(step > FLT_MIN) || !(limit > FLT_MIN)) return returnNoValue(call);
    const CDataArray& high = call.barSeries(BarField::High);
    const CDataArray& low = call.barSeries(BarField::Low);
    if (high.count() < c || low.count() < c) return returnNoValue(call);

    // The result goes straight into the work array, the other series into scratch.
    std::vector<double> other(static_cast<std::size_t>(c));
    const StopAndReverse sar(high.values().data(), low.values().data(), c, n, step, limit);
    if (turns)
        sar.run(other.data(), sc.out());
    else
        sar.run(sc.out(), other.data());
    sc.finish(n);
}

}  // namespace

void registerTurningPointFunctions(FunctionRegistry& registry) {
    registry.add(kZig, zigZag<ZigLine, Threshold::Percent>);
    registry.add(kZigA, zigZag<ZigLine, Threshold::Price>);
    registry.add(kFlatZig, zigZag<FlatZigLine, Threshold::Percent>);
    registry.add(kFlatZigA, zigZag<FlatZigLine, Threshold::Price>);
    registry.add(kPeak, turningPoint<true, Reading::Value, Threshold::Percent>);
    registry.add(kPeakBars, turningPoint<true, Reading::Bars, Threshold::Percent>);
    registry.add(kTrough, turningPoint<false, Reading::Value, Threshold::Percent>);
    registry.add(kTroughBars, turningPoint<false, Reading::Bars, Threshold::Percent>);
    registry.add(kPeakA, turningPoint<true, Reading::Value, Threshold::Price>);
    registry.add(kPeakBarsA, turningPoint<true, Reading::Bars, Threshold::Price>);
    registry.add(kTroughA, turningPoint<false, Reading::Value, Threshold::Price>);
    registry.add(kTroughBarsA, turningPoint<false, Reading::Bars, Threshold::Price>);
    registry.add(kSar, stopAndReverse<false>);
    registry.add(kSarTurn, stopAndReverse<true>);
}

}  // namespace formula
