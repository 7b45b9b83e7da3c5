// One pushed minute bar on a five-day intraday chart: the minute model merges it and rebuilds
// the shown days and the price range, the time axis lays the days out again, the price pane
// registers its range, builds its scales and places the price line, MACD (lower pane) and
// AVERAGE (price pane) are computed again over the five days and MACD's lines are placed.
// Beside it, plain loops over std::vector<_KLINEDATA> doing the same arithmetic in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "juce_bench_main.h"

#include "minute/axes/formula_number_y.h"
#include "minute/axes/x_coordinate.h"
#include "minute/data/local_time.h"
#include "minute/data/min_data.h"
#include "minute/overlay/min_formula_data.h"
#include "minute/pane/main_block.h"

#include "look/skin/skins.h"

namespace {

constexpr int dates[] = {20240514, 20240515, 20240516, 20240517, 20240520};
constexpr int dayCount = 5;
constexpr int fullDay = 240;
// Today has only its morning session, so the five days hold 4 * 240 + 120 = 1080 bars.
constexpr int todayMinutes = 120;
constexpr double prevClose = 10.0;
constexpr int width = 1000;
constexpr int paneHeight = 450;
constexpr int lowerHeight = 150;
constexpr char code[] = "SH600000";

// HHMM of the k-th minute bar of a day (stamped with the minute's end): 09:31 ... 11:30, 13:01 ... 15:00.
int minuteOfDay(int k) {
    const int minutes = k < 120 ? 9 * 60 + 31 + k : 13 * 60 + 1 + (k - 120);
    return minutes / 60 * 100 + minutes % 60;
}

_KLINEDATA barAt(int date, int k) {
    _KLINEDATA bar{};
    // sizeof(code) includes the terminator, so 9 bytes are copied and Obj ends properly.
    std::memcpy(bar.Obj, code, sizeof(code));
    bar.ShiJian = minute::toEpochSeconds(date, minuteOfDay(k));
    // The price moves between 9.7 and 10.3 and JunJia only between 9.9 and 10.1, so it is the
    // price that decides the range shared by the two.
    bar.ChengJiaoJia = prevClose + 0.3 * std::sin(0.05 * k + date % 7);
    bar.JunJia = prevClose + 0.1 * std::sin(0.02 * k);
    bar.ChengJiaoLiang = 10000 + 100 * (k % 17);
    return bar;
}

std::vector<_KLINEDATA> dayBars(int date, int count) {
    std::vector<_KLINEDATA> bars;
    for (int k = 0; k < count; ++k) bars.push_back(barAt(date, k));
    return bars;
}

// The last minute of today again with a new price, as a push of the live subscription.
_KLINEDATA pushedBar(std::int64_t iteration) {
    _KLINEDATA bar = barAt(dates[dayCount - 1], todayMinutes - 1);
    // Even iterations add 0.01 and odd ones subtract it, so every push differs from the one
    // before. The minute stays the same, so the number of bars does not grow during the run.
    bar.ChengJiaoJia += iteration % 2 == 0 ? 0.01 : -0.01;
    return bar;
}

// The data module as the model sees it: one security and one subscription.
class OneSubscription : public MinuteSource {
public:
    bool lookUp(ObjInfo& out, const std::string& asked) override {
        out = ObjInfo();
        // out is filled in whatever was asked; only the return value tells whether the code is
        // known.
        std::memcpy(out.Code, code, sizeof(code));
        out.Type = 9;
        return asked == code;
    }
    std::string indexStockOf(const std::string&) override { return "SH000001"; }
    int subscribeMin(const std::string&, int, const std::weak_ptr<Quote_recv_callback>& cb) override {
        // There is a single slot, whatever the code: a later subscription replaces the earlier
        // one.
        callback = cb;
        return subscription;
    }
    int subscribeQuote(const std::string&, const std::weak_ptr<Quote_recv_callback>&) override { return 0; }
    int historyMin(const std::string&, int, const std::weak_ptr<Quote_recv_callback>&) override { return 0; }
    int tradeDates(const std::string&, const std::string&, int, const std::weak_ptr<Quote_recv_callback>&) override {
        return 0;
    }
    void unsubscribe(int, const std::weak_ptr<Quote_recv_callback>&) override {}
    int today() override { return dates[dayCount - 1]; }

    void deliver(unsigned short kind, const void* records, std::size_t bytes) {
        // The subscriber is held only weakly, so a delivery before subscribeMin, or after the
        // subscriber is gone, does nothing. The record pointer is lent for the duration of the
        // call.
        if (auto cb = callback.lock()) cb->recv(subscription, kind, 0, static_cast<const char*>(records), static_cast<int>(bytes));
    }

    static constexpr int subscription = 2;
    std::weak_ptr<Quote_recv_callback> callback;
};

// The chart's parts that a push reaches.
class Chart : private Min_Data::Listener {
public:
    // The order matters: listener, sizes and formulas are in place before data arrive, and
    // changeSecurity comes before the first delivery, which needs a registered callback. The
    // static record then precedes the bars, day by day from the oldest.
    Chart() {
        model.setListener(this);
        timeAxis.setSize(width, 30);
        pane.setSize(width, paneHeight);
        macdAxis.setSize(50, lowerHeight);
        macdView.setSize(width - 100, lowerHeight);
        macd.setFormula("MACD");
        average.setFormula("AVERAGE");
        model.setDays(dayCount);
        model.changeSecurity(code);
        MinStaticInfo info{};
        std::memcpy(info.Obj, code, sizeof(code));
        info.RiQi = dates[dayCount - 1];
        info.ZuoShou = prevClose;
        info.PeriodCount = 2;
        info.KaiShiShiJian[0] = 930;
        info.JieShuShiJian[0] = 1130;
        info.KaiShiShiJian[1] = 1300;
        info.JieShuShiJian[1] = 1500;
        source.deliver(RequestKind::MinuteStatic, &info, sizeof(info));
        for (int d = 0; d < dayCount; ++d) {
            const auto bars = dayBars(dates[d], d == dayCount - 1 ? todayMinutes : fullDay);
            source.deliver(RequestKind::MinuteBars, bars.data(), bars.size() * sizeof(_KLINEDATA));
        }
        // One direct call handles all five deliveries, so the chart is filled when the constructor
        // returns, without running the message loop.
        apply();
    }

    // The receive side's delivery of one bar.
    void push(const _KLINEDATA& bar) { source.deliver(RequestKind::MinuteBars, &bar, sizeof(bar)); }
    // The message thread's handling of what the receive side posted.
    void apply() { model.handleMessage(ModelChange<Min_Data::Command>(Min_Data::dataArrived, {})); }

    std::size_t placedPoints() { return pane.getMainView().getPoints().size(); }
    // Five days shown, every minute placed, MACD computed for each day.
    bool ready() {
        // With every bar placed the price line has 4 * 240 + 120 = 1080 points.
        return model.getShownDayCount() == dayCount && placedPoints() == (dayCount - 1) * fullDay + todayMinutes &&
               macd.getResults().size() == dayCount;
    }

private:
    // Runs when the model reports new data, which is how apply reaches the rest of the chart. The
    // time axis goes first because the panes place their points along it. MACD is computed before
    // its axis is refreshed, and the axis before the points are placed, as each step reads the one
    // before.
    void onDataChanged() override {
        timeAxis.loadPeriods();
        pane.onDataChanged();
        average.recompute();
        double max = 0;
        double min = 0;
        average.getRange(max, min);
        // AVERAGE enters its own range into the price pane's percent axis under its name, next to
        // the previous close it is measured against.
        pane.getPercentAxis().getRange().setRange("AVERAGE", max, min, CalcMaxMinValue::lineKind, model.getPrevClose());
        macd.recompute();
        macdAxis.refresh();
        macdView.placePoints();
    }

    // Each member takes references or pointers to members above it, so the declaration order is
    // also the construction order they need, and destruction runs safely backwards.
    OneSubscription source;
    Min_Data model{source};
    XCoordinate timeAxis{model};
    MainBlock pane{model, timeAxis};
    MinFormulaData macd{&model, false};
    MinFormulaData average{&model, true};
    FormulaNumberY macdAxis{macd, BasicYCoodinate::leftSide};
    MinuteIndicatorSecondView macdView{macd, timeAxis, macdAxis};
};

// Lets the message thread take the posts that piled up, outside the timing.
void drainPosts(benchmark::State& state) {
    // Pausing and resuming the timer has a cost of its own, so this is meant for rare calls, not
    // for each iteration.
    state.PauseTiming();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    state.ResumeTiming();
}

void PushOnChart(benchmark::State& state) {
    LookAndFeel_S1 skin;
    juce::LookAndFeel::setDefaultLookAndFeel(&skin);
    {
        Chart chart;
        if (!chart.ready()) state.SkipWithError("the chart did not take the five days");
        std::int64_t iteration = 0;
        for (auto _ : state) {
            // push hands the bar to the receiving side and apply does the handling at once in this
            // thread, so the whole update is timed without the message loop's waiting. The
            // messages posted meanwhile still queue up, which is why they are taken every 1024
            // iterations.
            chart.push(pushedBar(iteration));
            chart.apply();
            if (++iteration % 1024 == 0) drainPosts(state);
        }
        benchmark::DoNotOptimize(chart.placedPoints());
        // Takes the messages left over since the last drain while the chart still exists.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    // Done after the chart is destroyed and before skin is, so that JUCE never keeps a default
    // look that no longer exists.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

// --- the same arithmetic as plain loops over the bars ---

struct Tick {
    double pos;
    double value;
    char text[16];
};

struct Point {
    double x;
    double y;
};

struct Mark {
    double pos;
    std::int64_t value;
    char text[16];
};

class PlainChart {
public:
    PlainChart() {
        for (int d = 0; d < dayCount; ++d) {
            // Received and shown bars are kept as two separate copies, and push updates both, so
            // the copying between them is part of the measured work.
            received[d] = dayBars(dates[d], d == dayCount - 1 ? todayMinutes : fullDay);
            shown[d] = received[d];
            // The opening at 9:30, not the first bar at 9:31, is the zero point for the minute
            // offsets in xOf.
            dayStart[d] = minute::toEpochSeconds(dates[d], 930);
        }
    }

    void push(const _KLINEDATA& bar) {
        // Merge: replace today's bars from the pushed minute on.
        auto& today = received[dayCount - 1];
        // Walks back over the bars stamped at or after the pushed one. A push for 11:30 stops at
        // 119, drops the old last bar and appends the new one, giving 120 again; a push for an
        // earlier minute would drop all bars after it too.
        std::size_t from = today.size();
        while (from > 0 && today[from - 1].ShiJian >= bar.ShiJian) --from;
        today.resize(from);
        today.push_back(bar);
        // The same cut fits here only because both copies always have equal length.
        shown[dayCount - 1].resize(from);
        shown[dayCount - 1].push_back(bar);

        // The price range, symmetric about the previous close.
        double high = -1e300;
        double low = 1e300;
        for (const auto& day : shown)
            for (const auto& b : day) {
                high = std::max(high, b.ChengJiaoJia);
                low = std::min(low, b.ChengJiaoJia);
            }
        // The larger distance from the previous close counts for both sides: a high of 10.3 and a
        // low of 9.8 give 0.3.
        const double spread = std::max(std::fabs(prevClose - high), std::fabs(prevClose - low));

        // AVERAGE, and the common range in percent.
        double averageHigh = -1e300;
        double averageLow = 1e300;
        for (int d = 0; d < dayCount; ++d) {
            average[d].resize(shown[d].size());
            for (std::size_t i = 0; i < shown[d].size(); ++i) {
                average[d][i] = shown[d][i].JunJia;
                averageHigh = std::max(averageHigh, average[d][i]);
                averageLow = std::min(averageLow, average[d][i]);
            }
        }
        const double averageSpread = std::max(std::fabs(prevClose - averageHigh), std::fabs(prevClose - averageLow));
        // As a fraction of the previous close: a spread of 0.3 gives 0.03, that is 3% up and down.
        // It must be above zero, because the points below are divided by it.
        const double percent = std::max(spread, averageSpread) / prevClose;

        // The time axis: day and period marks with their labels.
        const double dayWidth = (width - 100.0) / dayCount;
        // A day takes 900 / 5 = 180 pixels, of which one on each side stays free, so a minute is
        // 178 / 240, or about 0.74 pixels.
        const double minuteWidth = (dayWidth - 2) / 240;
        for (int d = 0; d < dayCount; ++d) {
            const double x = 50 + d * dayWidth + 1;
            const int clocks[] = {930, 1300, 1500};
            // Offsets count trading minutes and set the position; elapsed counts clock minutes
            // since 9:30 and sets the time. The midday break thus takes no width: on the second
            // day the marks stand at 231, 320 and 409.
            const int offsets[] = {0, 120, 240};
            const int elapsed[] = {0, 210, 330};
            for (int k = 0; k < 3; ++k) {
                Mark& mark = marks[d][k];
                mark.pos = x + offsets[k] * minuteWidth;
                mark.value = dayStart[d] + 60 * elapsed[k];
                std::snprintf(mark.text, sizeof(mark.text), "%02d:%02d", clocks[k] / 100, clocks[k] % 100);
            }
        }

        // Both scales of the price pane: 10 intervals over the pane's height.
        const double top = percent;
        const double step = static_cast<double>(paneHeight) / 10;
        for (int i = 0; i <= 10; ++i) {
            const double y = i * step;
            // Runs from top at y = 0 to -top at the pane's bottom. With top = 0.03 the first tick
            // reads 3.00% and 10.30, the sixth 0.00% and 10.00, the last 3.00% and 9.70.
            const double fraction = top - y / paneHeight * (2 * top);
            percentTicks[i].pos = y;
            percentTicks[i].value = fraction * 100;
            // The text drops the sign, while value keeps it.
            std::snprintf(percentTicks[i].text, sizeof(percentTicks[i].text), "%.2lf%%", std::fabs(fraction * 100));
            priceTicks[i].pos = y;
            priceTicks[i].value = (1 + fraction) * prevClose;
            std::snprintf(priceTicks[i].text, sizeof(priceTicks[i].text), "%.2lf", priceTicks[i].value);
        }

        // The price line's points.
        const auto xOf = [&](int d, std::int64_t t) {
            std::int64_t minutes = (t - dayStart[d]) / 60;
            // Closes the midday gap: 13:01 is 211 minutes after the opening and becomes 121, right
            // after 11:30 at 120. Times inside the break would be placed wrongly, but no bar
            // carries one.
            if (minutes > 120) minutes -= 90;
            // Marks are measured on the full axis, so the left margin of 50 is taken off to get a
            // position inside the pane.
            return marks[d][0].pos - 50 + static_cast<double>(minutes) * minuteWidth;
        };
        // Clearing keeps the capacity, so later pushes refill the same memory. In y a change of
        // +top lands at 0, no change at 225 and -top at 450.
        points.clear();
        for (int d = 0; d < dayCount; ++d)
            for (const auto& b : shown[d])
                points.push_back({xOf(d, b.ShiJian), (top - (b.ChengJiaoJia - prevClose) / prevClose) / (2 * top) * paneHeight});

        // MACD of each day and its points on the lower pane's scale.
        double macdHigh = -1e300;
        double macdLow = 1e300;
        for (int d = 0; d < dayCount; ++d) {
            const std::size_t n = shown[d].size();
            auto& lines = macdLines[d];
            for (auto& line : lines) line.resize(n);
            // Both averages start from the day's first price, so every day is computed on its own
            // and must have at least one bar.
            double fast = shown[d][0].ChengJiaoJia;
            double slow = fast;
            double dea = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const double c = shown[d][i].ChengJiaoJia;
                if (i > 0) {
                    // Exponential averages over 12 and 26 bars, with weights 2/13 and 2/27 for the
                    // new price; dea below is one over 9 bars of dif.
                    fast = (fast * 11 + 2 * c) / 13;
                    slow = (slow * 25 + 2 * c) / 27;
                }
                const double dif = fast - slow;
                dea = i == 0 ? dif : (dea * 8 + 2 * dif) / 10;
                lines[0][i] = dif;
                lines[1][i] = dea;
                lines[2][i] = (dif - dea) * 2;
                for (const auto& line : lines) {
                    // Zeros are left out of the range. The first bar of each day is such a case,
                    // since both averages start equal there.
                    if (line[i] == 0) continue;
                    macdHigh = std::max(macdHigh, line[i]);
                    macdLow = std::min(macdLow, line[i]);
                }
            }
        }
        // Extends the scale so that the highest value lies 20 pixels below the top edge. With a
        // high of 0.1 and a low of -0.1 lowerTop is about 0.131, which puts the high at y = 20 and
        // the low at 150.
        const double lowerTop = static_cast<double>(lowerHeight) / (lowerHeight - 20) * (macdHigh - macdLow) + macdLow;
        for (int d = 0; d < dayCount; ++d)
            for (std::size_t k = 0; k < 3; ++k) {
                auto& placed = macdPoints[d][k];
                placed.resize(shown[d].size());
                for (std::size_t i = 0; i < shown[d].size(); ++i)
                    placed[i] = {xOf(d, shown[d][i].ShiJian),
                                 (lowerTop - macdLines[d][k][i]) / (lowerTop - macdLow) * lowerHeight};
            }
    }

    std::size_t placedPoints() const { return points.size(); }

private:
    std::array<std::vector<_KLINEDATA>, dayCount> received;
    std::array<std::vector<_KLINEDATA>, dayCount> shown;
    std::array<std::int64_t, dayCount> dayStart{};
    std::array<std::vector<double>, dayCount> average;
    std::array<std::array<Mark, 3>, dayCount> marks{};
    std::array<Tick, 11> percentTicks{};
    std::array<Tick, 11> priceTicks{};
    std::vector<Point> points;
    // Indexed by day, then by line (dif, dea, doubled difference), then by minute; macdPoints
    // follows the same layout.
    std::array<std::array<std::vector<double>, 3>, dayCount> macdLines;
    std::array<std::array<std::vector<Point>, 3>, dayCount> macdPoints;
};

void PushReferenceLoops(benchmark::State& state) {
    // Built once outside the timing. Each push works on the state left by the one before, and
    // since bar counts stay constant, the vectors keep their sizes after the first push.
    PlainChart chart;
    std::int64_t iteration = 0;
    for (auto _ : state) chart.push(pushedBar(iteration++));
    benchmark::DoNotOptimize(chart.placedPoints());
}

BENCHMARK(PushReferenceLoops)->Unit(benchmark::kMicrosecond);
BENCHMARK(PushOnChart)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchsupport::runInJuceSession(argc, argv); }
