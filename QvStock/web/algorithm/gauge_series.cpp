/*
 * Turns bars and capital samples into the values the gauges draw. The series functions key their
 * results by bar or sample time, so a gauge can look up its cursor time directly; where two
 * entries share a time, the later one replaces the earlier. Breadth feeds movingAverage, which
 * feeds the barometer and strength series. Daily bars pass through weeklyBars and kd to reach
 * positionStates, while controlSeries and chipBuckets work on the bars directly. No state is kept
 * between calls, but the input must be in ascending time order, because the averages, running sums
 * and week merging look back at earlier entries.
 */
#include "web/algorithm/gauge_series.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "look/text/shown_numbers.h"

namespace Algorithm {

// Ranges from -100 to 100 for non-negative counts: 30 rising and 10 falling give 20 / 40 × 100 =
// 50.
double breadth(const _KLINEDATA& bar) {
    const auto sum = bar.ShangZhangJiaShu + bar.XiaDieJiaShu;
    if (sum <= 0)
        return 0;
    return static_cast<double>(bar.ShangZhangJiaShu - bar.XiaDieJiaShu) / static_cast<double>(sum) * 100.0;
}

// Prefix sums make each mean one subtraction, whatever the window length. For x = {2, 4, 6} and n
// = 2 the result is 2, 4, 5, the last being (12 - 2) / 2.
std::vector<double> movingAverage(const std::vector<double>& x, int n) {
    std::vector<double> out(x.size());
    std::vector<double> prefix(x.size() + 1, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i)
        prefix[i + 1] = prefix[i] + x[i];
    for (std::size_t i = 0; i < x.size(); ++i) {
        // At i = 0 this is 0, which is why x[0] is returned without dividing. An n below 1 counts
        // as 1.
        const auto k = std::min<std::size_t>(i, static_cast<std::size_t>(std::max(n, 1)));
        out[i] = i == 0 ? x[0] : (prefix[i + 1] - prefix[i + 1 - k]) / static_cast<double>(k);
    }
    return out;
}

VisibleRange visibleBars(int barCount, int width, int barStep) {
    if (barCount <= 0 || barStep <= 0)
        return {};
    // Only whole steps count: width 100 at step 8 fits 12 bars, so 50 bars show 38 to 49. A width
    // below one step gives first = barCount, past last, which callers must treat as an empty
    // range.
    const int fit = width / barStep;
    return {std::max(0, barCount - fit), barCount - 1};
}

namespace {

std::vector<double> breadths(const Bars& bars) {
    std::vector<double> out;
    out.reserve(bars.size());
    for (const auto& bar : bars)
        out.push_back(breadth(bar));
    return out;
}

}  // namespace

std::map<std::int64_t, BarometerPoint> barometerSeries(const Bars& bars) {
    // The two longer averages smooth m13 rather than the raw breadth, so m13 has to be computed
    // first.
    const auto m13 = movingAverage(breadths(bars), 13);
    const auto m10 = movingAverage(m13, 10);
    const auto m30 = movingAverage(m13, 30);
    std::map<std::int64_t, BarometerPoint> out;
    for (std::size_t i = 0; i < bars.size(); ++i)
        out[bars[i].ShiJian] = {m13[i], m10[i], m30[i]};
    return out;
}

int litLamp(const BarometerPoint& p) {
    // The comparisons are strict, so equal averages end at lamp 2 unless m13 still lies above
    // both.
    if (p.m13 < p.m10 && p.m10 < p.m30)
        return 3;
    if (p.m13 > p.m10 && p.m13 > p.m30)
        return 1;
    return 2;
}

StrengthSeries strengthSeries(const Bars& bars) {
    StrengthSeries out;
    const auto m13 = movingAverage(breadths(bars), 13);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const double value = m13[i] + 40;
        out.values[bars[i].ShiJian] = value;
        // The first bar seeds both limits; starting from the default 0 would stretch the range to
        // include 0.
        out.smallest = i == 0 ? value : std::min(out.smallest, value);
        out.largest = i == 0 ? value : std::max(out.largest, value);
    }
    return out;
}

double strengthNeedleDegrees(double value, double smallest, double largest) {
    // Written as a negated comparison so that NaN limits are caught along with equal ones, before
    // the division. A value of 50 between 40 and 80 gives 0.25 × 180 = 45 degrees.
    if (!(largest > smallest))
        return 0;
    return std::clamp((value - smallest) / (largest - smallest), 0.0, 1.0) * 180.0;
}

std::map<std::int64_t, CapitalSums> capitalSeries(const DDXRecords& records) {
    std::map<std::int64_t, CapitalSums> out;
    for (const auto& r : records) {
        // The cast makes the addition run in double.
        const double mainBuy = static_cast<double>(r.mainBuy[0]) + r.mainBuy[1];
        const double mainSell = static_cast<double>(r.mainSell[0]) + r.mainSell[1];
        const double retailBuy = static_cast<double>(r.retailBuy[0]) + r.retailBuy[1];
        const double retailSell = static_cast<double>(r.retailSell[0]) + r.retailSell[1];
        // Sample times run eight hours (28800 s) ahead of UTC. In the six values buying stands at
        // even and selling at odd positions, and CapitalHistogram picks colours and labels by that
        // order.
        out[static_cast<std::int64_t>(r.time) - 28800] = {
            {retailBuy + mainBuy, retailSell + mainSell, mainBuy, mainSell, retailBuy, retailSell}};
    }
    return out;
}

juce::String formatAmount(double amount) {
    shown::AmountForm form;
    // Each unit takes over at a tenth of its own size, so amounts just past a threshold read as
    // 0.10 of the unit.
    form.wanFrom = 1e3;
    form.yiFrom = 1e7;
    form.wanYi = false;
    form.smallDecimals = 2;
    form.scalesNegatives = false;
    return shown::amountText(amount, form);
}

std::map<std::int64_t, double> controlSeries(const juce::String& code, const Bars& bars) {
    const bool index = code.startsWith("SZ39") || code.startsWith("SH00");
    const double unit = index ? 100000000.0 : 100000.0;
    std::vector<double> cumulative;
    cumulative.reserve(bars.size());
    double c = 0;
    std::map<std::int64_t, double> out;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const auto& b = bars[i];
        const double range = b.ZuiGaoJia - b.ZuiDiJia;
        // Weights the volume by where the close lies in the bar's range: +1 at the high, -1 at the
        // low, 0 in the middle. High 12, low 10 and close 11.5 give (1.5 - 0.5) / 2 = 0.5. A bar
        // without range adds nothing, which also avoids dividing by zero.
        const double flow = range > 0 ? ((b.ShouPanJia - b.ZuiDiJia) + (b.ShouPanJia - b.ZuiGaoJia)) / range *
                                            static_cast<double>(b.ChengJiaoLiang)
                                      : 0.0;
        c += flow / unit;
        cumulative.push_back(c);
        // Up to index 10 the whole running sum is used. From index 11 on, subtracting the sum ten
        // bars back leaves the last ten: at 11, cumulative[1] is removed and bars 2 to 11 remain.
        // A net outflow is clamped to 0 below.
        const double value = i < 11 ? 2 * c : 2 * (c - cumulative[i - 10]);
        out[b.ShiJian] = std::clamp(value, 0.0, 100.0);
    }
    return out;
}

namespace {

// 0 is Sunday and 6 is Saturday. gmtime_r fills a local struct, so concurrent calls share no
// buffer.
int utcWeekday(std::int64_t t) {
    const std::time_t time = static_cast<std::time_t>(t);
    std::tm parts{};
    gmtime_r(&time, &parts);
    return parts.tm_wday;
}

// Moves both times back to the Saturday before their Sunday-to-Saturday week and compares the
// whole weeks between. Daily bars are expected to share one time of day, because the division
// drops partial days.
bool sameWeek(std::int64_t t1, std::int64_t t2) {
    const auto start1 = t1 - (utcWeekday(t1) + 1) * 86400LL;
    const auto start2 = t2 - (utcWeekday(t2) + 1) * 86400LL;
    return (start1 - start2) / 86400 / 7 == 0;
}

// Plain mean of the first m values, after which each new value weighs 1 / m against the previous
// result. With m = 3, the input 3, 6, 9, 12 gives 3, 4.5, 6, 8. m must be at least 1.
std::vector<double> sma(const std::vector<double>& x, int m) {
    std::vector<double> out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double k = static_cast<double>(std::min<std::size_t>(i + 1, static_cast<std::size_t>(m)));
        out[i] = i == 0 ? x[0] : (x[i] + (k - 1) * out[i - 1]) / k;
    }
    return out;
}

}  // namespace

// Expects ascending days, since each is compared with the latest week only. When given, weekOfDay
// is cleared and receives one index into the result per day.
Bars weeklyBars(const Bars& daily, std::vector<int>* weekOfDay) {
    Bars weeks;
    if (weekOfDay != nullptr)
        weekOfDay->clear();
    for (const auto& day : daily) {
        if (weeks.empty() || !sameWeek(weeks.back().ShiJian, day.ShiJian)) {
            // The copy gives the week its first day's opening price and time; later days change
            // neither.
            weeks.push_back(day);
        } else {
            auto& week = weeks.back();
            week.ShouPanJia = day.ShouPanJia;
            week.ZuiGaoJia = std::max(week.ZuiGaoJia, day.ZuiGaoJia);
            week.ZuiDiJia = std::min(week.ZuiDiJia, day.ZuiDiJia);
            week.ChengJiaoLiang += day.ChengJiaoLiang;
            week.ChengJiaoE += day.ChengJiaoE;
        }
        if (weekOfDay != nullptr)
            weekOfDay->push_back(static_cast<int>(weeks.size()) - 1);
    }
    return weeks;
}

KD kd(const Bars& bars, int n, int m1, int m2) {
    const auto count = bars.size();
    std::vector<double> rsv(count);
    bool flatFirst = false;
    for (std::size_t i = 0; i < count; ++i) {
        // Starts n bars back, or at the first bar: for n = 9, bar 12 covers bars 3 to 12.
        const auto from = i > static_cast<std::size_t>(n) ? i - static_cast<std::size_t>(n) : 0;
        double low = bars[from].ZuiDiJia, high = bars[from].ZuiGaoJia;
        for (auto j = from + 1; j <= i; ++j) {
            low = std::min(low, bars[j].ZuiDiJia);
            high = std::max(high, bars[j].ZuiGaoJia);
        }
        if (i == 0)
            flatFirst = high == low;
        rsv[i] = (bars[i].ShouPanJia - low) / (high - low) * 100.0;
    }
    // A flat first bar has no range to divide by, and sma carries rsv[0] into later results, so it
    // takes the second bar's value.
    if (flatFirst && count >= 2)
        rsv[0] = rsv[1];
    KD out;
    out.k = sma(rsv, m1);
    out.d = sma(out.k, m2);
    return out;
}

// Strict comparisons send ties to state 4.
int positionState(double dk, double dd, double wk, double wd) {
    if (dd > dk && wk > wd)
        return 1;
    if (dk > dd && wd > wk)
        return 2;
    if (dk > dd && wk > wd)
        return 3;
    return 4;
}

std::map<std::int64_t, int> positionStates(const Bars& daily) {
    std::map<std::int64_t, int> out;
    if (daily.empty())
        return out;
    std::vector<int> weekOfDay;
    const auto weeks = weeklyBars(daily, &weekOfDay);
    const auto day = kd(daily, 20, 6, 6);
    const auto week = kd(weeks, 9, 3, 3);
    for (std::size_t i = 0; i < daily.size(); ++i) {
        // Days of one week share that week's K and D, computed from the fully merged week, so an
        // early day also reflects the days after it.
        const auto w = static_cast<std::size_t>(weekOfDay[i]);
        out[daily[i].ShiJian] = positionState(day.k[i], day.d[i], week.k[w], week.d[w]);
    }
    return out;
}

ChipBuckets chipBuckets(const Bars& bars, int cursorIndex, int firstVisible, int lastVisible, int bucketCount) {
    ChipBuckets out;
    const int count = static_cast<int>(bars.size());
    // Past this check there is at least one bar, which the clamps below need for valid bounds.
    if (cursorIndex < 0 || cursorIndex >= count || bucketCount <= 0)
        return out;
    // Brings any visible range, even an empty one such as 0 to -1, down to at least one existing
    // bar.
    const int visibleFrom = std::clamp(firstVisible, 0, count - 1);
    const int visibleTo = std::clamp(lastVisible, visibleFrom, count - 1);
    out.visibleLow = bars[static_cast<std::size_t>(visibleFrom)].ZuiDiJia;
    out.visibleHigh = bars[static_cast<std::size_t>(visibleFrom)].ZuiGaoJia;
    for (int i = visibleFrom; i <= visibleTo; ++i) {
        out.visibleLow = std::min(out.visibleLow, bars[static_cast<std::size_t>(i)].ZuiDiJia);
        out.visibleHigh = std::max(out.visibleHigh, bars[static_cast<std::size_t>(i)].ZuiGaoJia);
    }
    const int from = std::max(0, cursorIndex - 220);
    out.rangeLow = bars[static_cast<std::size_t>(from)].ZuiDiJia;
    out.rangeHigh = bars[static_cast<std::size_t>(from)].ZuiGaoJia;
    for (int i = from; i <= cursorIndex; ++i) {
        out.rangeLow = std::min(out.rangeLow, bars[static_cast<std::size_t>(i)].ZuiDiJia);
        out.rangeHigh = std::max(out.rangeHigh, bars[static_cast<std::size_t>(i)].ZuiGaoJia);
    }
    const double span = out.rangeHigh - out.rangeLow;
    // The visible limits are already filled in at this point; only the buckets and step stay
    // empty.
    if (!(span > 0))
        return out;
    out.step = span / bucketCount;
    out.buckets.assign(static_cast<std::size_t>(bucketCount), 0.0);
    for (int i = from; i <= cursorIndex; ++i) {
        const auto& bar = bars[static_cast<std::size_t>(i)];
        // Whole steps the bar spans, at least 1, so even a flat bar fills two buckets. With ten
        // buckets over 10 to 20, a bar from 12 to 15 has d = 3 and e = 2 and gives a quarter of
        // its volume to each of buckets 2 to 5.
        const int d = std::max(1, static_cast<int>((bar.ZuiGaoJia - bar.ZuiDiJia) / out.step));
        // A bar whose low equals the range's high would compute an index of bucketCount, one past
        // the end.
        const int e = std::min(bucketCount - 1, static_cast<int>((bar.ZuiDiJia - out.rangeLow) * bucketCount / span));
        // The bar's volume goes once over the d + 1 buckets it covers.
        const double share = static_cast<double>(bar.ChengJiaoLiang) / 100.0 / 10000.0 / (d + 1);
        // Shares that would run past the top go to the last bucket, so the bar's full volume stays
        // in the sum.
        for (int b = e; b <= e + d; ++b)
            out.buckets[static_cast<std::size_t>(std::min(b, bucketCount - 1))] += share;
    }
    return out;
}

}  // namespace Algorithm
