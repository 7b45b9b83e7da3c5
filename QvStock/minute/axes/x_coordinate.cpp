/*
 * Lays the trading days side by side and converts between epoch seconds and x positions.
 * loadPeriods takes periods and dates from the model, and layoutDays gives each day the same width
 * and a list of marks in which every mark pairs an x with a time. Those marks are the shared
 * state: timeToX and timesToX search them by time, xToTime by position, and getLabels takes the
 * texts from them. Breaks between periods advance the time but take no width, so conversions count
 * minutes from a nearby mark instead of from the day's start.
 */
#include "minute/axes/x_coordinate.h"

#include "minute/axes/floating_label.h"
#include "minute/data/local_time.h"
#include "minute/data/min_data.h"
#include "minute/number_text.h"
#include "minute/price_base.h"

#include "look/skin/colour_ids.h"

#include <algorithm>

namespace {

constexpr int tipWidth = 80;
constexpr int tipHeight = 20;
constexpr std::size_t clockCacheLimit = 64;

juce::String clockLabel(int hhmm) { return minute::numberText("%02d:%02d", hhmm / 100, hhmm % 100); }

juce::String dayLabel(int date) { return minute::numberText("%02d/%02d", (date % 10000) / 100, date % 100); }

// 15-minute marks on very wide days, 30 on wide, 60 on ordinary ones, none on narrow ones.
int markStep(double dayWidth) {
    if (dayWidth >= 2000) return 15;
    if (dayWidth >= 1000) return 30;
    if (dayWidth >= 400) return 60;
    return 0;
}

}  // namespace

XCoordinate::XCoordinate(Min_Data& data) : data(data) {
    tipLabel.setSize(tipWidth, tipHeight);
    minute::addFloatingLabel(*this, tipLabel, font);
    setWantsKeyboardFocus(false);
    setInterceptsMouseClicks(false, false);
}

XCoordinate::~XCoordinate() = default;

void XCoordinate::lookAndFeelChanged() { minute::colourFloatingLabel(*this, tipLabel); }

// A push of the live subscription usually leaves periods and days as they were: the layout
// stands then.
void XCoordinate::loadPeriods() {
    const auto periods = data.getTradingPeriods();
    std::vector<std::pair<int, int>> newPeriods;
    for (const auto& period : periods) newPeriods.emplace_back(period.startTime, period.endTime);
    std::vector<int> newDates;
    for (const auto& day : data.getShownDays()) newDates.push_back(day.first);
    // Without shown days, the end date of the first period stands in, so that the axis still has
    // one day to lay out.
    if (newDates.empty() && !periods.empty()) newDates.push_back(periods.front().endDate);
    // The width is compared as well because every position depends on it; equal periods and dates
    // at another width need a new layout.
    if (newPeriods == table.periods && newDates == dates && getWidth() == laidOutWidth) return;
    table.periods = std::move(newPeriods);
    dates = std::move(newDates);
    layoutDays();
}

void XCoordinate::resized() { layoutDays(); }

void XCoordinate::layoutDays() {
    // An axis without periods or days returns before anything is touched, so the previous marks
    // and layoutVersion stay. Past this point table.periods has a first and a last element, which
    // buildMarks relies on.
    if (table.periods.empty() || dates.empty()) return;
    laidOutWidth = getWidth();
    ++layoutVersion;
    dayMarks.clear();
    const int total = table.totalMinutes();
    // The days share what is left after 50 pixels on either side. At a width of 1064 with two days
    // of 240 minutes, dayWidth is 964 / 2 = 482 and minuteWidth is (482 - 2) / 240 = 2.
    dayWidth = static_cast<double>(static_cast<float>(getWidth()) - 50.0f - 50.0f) /
               std::max<std::size_t>(1, dates.size());
    minuteWidth = total > 0 ? (dayWidth - 2) / total : 0;
    // Too narrow a component, or periods without minutes, leaves the axis without marks; timeToX
    // and xToTime then answer -1. It also keeps xToTime from dividing by a zero or negative width.
    if (minuteWidth <= 0) {
        dayWidth = 0;
        minuteWidth = 0;
        return;
    }
    double dayX = margin;
    for (std::size_t k = 0; k < dates.size(); ++k) {
        DayMark day;
        day.pos = dayX;
        day.value = dates[k];
        day.text = dayLabel(dates[k]);
        day.shown = k > 0;
        day.dashed = false;
        day.colourId = colour_ids::minuteAxisLabel;
        buildMarks(day);
        dayMarks.push_back(std::move(day));
        dayX += dayWidth;
    }
}

std::int64_t XCoordinate::startOfClock(int date, int hhmm) {
    // Clock times stay below 10000, so date and time cannot run into each other in the key.
    const std::int64_t key = static_cast<std::int64_t>(date) * 10000 + hhmm;
    if (const auto cached = clockCache.find(key); cached != clockCache.end()) return cached->second;
    // The cache is emptied as a whole at its limit, which keeps it bounded without tracking the
    // age of entries.
    if (clockCache.size() >= clockCacheLimit) clockCache.clear();
    return clockCache[key] = minute::toEpochSeconds(date, hhmm);
}

// The marks of a day: each period's start, its minute marks, and the closing mark of the last
// period. Their times run on along the clock from the first period's start, so a period past
// midnight ends on the next calendar day.
void XCoordinate::buildMarks(DayMark& day) {
    const int date = static_cast<int>(day.value);
    const int step = markStep(dayWidth);
    const std::int64_t dayStart = startOfClock(date, table.periods.front().first);
    // The marks begin one pixel right of the day's line; together with one pixel at the day's end
    // this uses up the 2 pixels that layoutDays holds back from dayWidth.
    float x = static_cast<float>(day.pos + 1.0);
    std::int64_t clockMinutes = 0;
    auto mark = [&](double pos, std::int64_t minutes, int hhmm, bool shown, bool dashed) {
        AxisMark m;
        m.pos = pos;
        m.value = static_cast<double>(dayStart + 60 * minutes);
        m.text = clockLabel(hhmm);
        m.shown = shown;
        m.dashed = dashed;
        m.colourId = colour_ids::minuteAxisLabel;
        day.marks.push_back(std::move(m));
    };
    for (std::size_t p = 0; p < table.periods.size(); ++p) {
        const auto [start, end] = table.periods[p];
        // A break moves the clock but not x: between 11:30 and 13:00 clockMinutes grows by 90
        // while the 13:00 mark sits where the morning ended.
        if (p > 0) clockMinutes += TradingPeriodTable::minutesBetween(table.periods[p - 1].second, start);
        mark(x, clockMinutes, start, p > 0, false);
        const int n = TradingPeriodTable::minutesBetween(start, end);
        if (step > 0) {
            // The bound leaves out the mark that would meet the period's end: 120 minutes in steps
            // of 30 give k = 1 to 3, so 09:30 to 11:30 is marked at 10:00, 10:30 and 11:00.
            for (int k = 1; k < n / step; ++k)
                mark(x + step * minuteWidth * k, clockMinutes + step * k, TradingPeriodTable::addMinutes(start, step * k),
                     true, true);
        }
        x += static_cast<float>(n * minuteWidth);
        clockMinutes += n;
    }
    // The closing mark follows the mark before it, so a day of one period without minute marks
    // shows neither its start nor its end.
    const bool lastShown = day.marks.back().shown;
    mark(x, clockMinutes, table.periods.back().second, lastShown, false);
}

double XCoordinate::timeToX(std::int64_t time) const {
    const auto t = static_cast<double>(time);
    for (const DayMark& day : dayMarks) {
        if (day.marks.empty() || t < day.marks.front().value || t > day.marks.back().value) continue;
        for (std::size_t k = 1; k < day.marks.size(); ++k) {
            if (day.marks[k].value > t) {
                const AxisMark& p = day.marks[k - 1];
                // Seconds are dropped: a time 150 seconds after a mark lies two minute widths to
                // its right.
                const auto minutes = static_cast<std::int64_t>((t - p.value) / 60);
                return p.pos + static_cast<double>(minutes) * minuteWidth;
            }
        }
        // Only the time of the closing mark itself gets here, as no later mark exists to end the
        // search.
        return day.marks.back().pos;
    }
    return -1.0;
}

// Each day takes the run of times that falls on it; mark times are whole seconds, so the minutes
// after a mark are an integer division.
void XCoordinate::timesToX(const std::int64_t* times, std::size_t count, double* xs) const {
    std::size_t i = 0;
    for (const DayMark& day : dayMarks) {
        const auto& marks = day.marks;
        if (marks.empty()) continue;
        const auto first = static_cast<std::int64_t>(marks.front().value);
        const auto last = static_cast<std::int64_t>(marks.back().value);
        for (; i < count && times[i] < first; ++i) xs[i] = -1.0;
        std::size_t k = 0;
        // next is the time at which the following mark takes over. After the last mark it is last
        // + 1, which no time accepted by the loop reaches, so k stops there.
        auto next = marks.size() > 1 ? static_cast<std::int64_t>(marks[1].value) : last + 1;
        for (; i < count && times[i] <= last; ++i) {
            const std::int64_t t = times[i];
            while (next <= t && k + 1 < marks.size()) {
                ++k;
                next = k + 1 < marks.size() ? static_cast<std::int64_t>(marks[k + 1].value) : last + 1;
            }
            const AxisMark& p = marks[k];
            xs[i] = k + 1 == marks.size() ? p.pos
                                          : p.pos + static_cast<double>((t - static_cast<std::int64_t>(p.value)) / 60) * minuteWidth;
        }
    }
    for (; i < count; ++i) xs[i] = -1.0;
}

double XCoordinate::placeInPane(std::int64_t time) const {
    const double x = timeToX(time);
    // Pane positions start at the axis' margin, so it is taken off; the -1 has to be tested first,
    // or it would turn into an ordinary negative position.
    return x == -1.0 ? minute::kMissing : x - margin;
}

// xs first holds axis positions and is then converted in place; the times must ascend as for
// timesToX.
void XCoordinate::placeInPane(const std::int64_t* times, std::size_t count, double* xs) const {
    timesToX(times, count, xs);
    for (std::size_t i = 0; i < count; ++i) xs[i] = xs[i] == -1.0 ? minute::kMissing : xs[i] - margin;
}

// Inverts timeToX to the nearest minute. Positions left of the first day give its first time,
// positions right of the last day its closing time, and an axis without marks gives -1.
std::int64_t XCoordinate::xToTime(double x) const {
    if (dayMarks.empty() || dayMarks.front().marks.empty()) return -1;
    if (x <= dayMarks.front().pos) return static_cast<std::int64_t>(dayMarks.front().marks.front().value);
    for (const DayMark& day : dayMarks) {
        const auto& marks = day.marks;
        // The closing mark lies one pixel before the next day's pos, so the added pixel joins the
        // days without a gap, apart from rounding.
        if (marks.empty() || !(day.pos < x && x <= marks.back().pos + 1)) continue;
        if (x <= marks.front().pos + minuteWidth / 2) return static_cast<std::int64_t>(marks.front().value);
        if (x > marks.back().pos) return static_cast<std::int64_t>(marks.back().value);
        for (std::size_t k = 1; k < marks.size(); ++k) {
            // A position up to half a minute past a mark is still measured from the mark before
            // it. At the seam of two periods this yields the end of the earlier one, 11:30 instead
            // of 13:00.
            if (x <= marks[k].pos + minuteWidth / 2) {
                const AxisMark& p = marks[k - 1];
                // Rounds to the nearest minute: with minuteWidth 2, a position 7 pixels after the
                // mark is 3.5 minutes on and counts as 4.
                const auto minutes = std::llround((x - p.pos) / minuteWidth);
                return static_cast<std::int64_t>(p.value) + 60 * minutes;
            }
        }
        return -1;
    }
    const auto& last = dayMarks.back().marks;
    return last.empty() ? -1 : static_cast<std::int64_t>(last.back().value);
}

// Keeps the time under the pointer in crosshairTime, even when it is -1 and the label is hidden.
void XCoordinate::showTimeAt(double x) {
    crosshairTime = xToTime(x);
    tipLabel.setVisible(crosshairTime != -1);
    if (crosshairTime == -1) return;
    tipLabel.setTopLeftPosition(static_cast<int>(x - tipLabel.getWidth() / 2), 2);
    // juce::Time counts milliseconds, hence the factor 1000, and formats in the machine's local
    // time zone.
    tipLabel.setText(juce::Time(crosshairTime * 1000).formatted("%m-%d %H:%M"), juce::dontSendNotification);
}

void XCoordinate::mouseMove(const juce::MouseEvent& event) { showTimeAt(event.x); }

void XCoordinate::hideTimeLabel() {
    if (tipLabel.isVisible()) tipLabel.setVisible(false);
}

void XCoordinate::mouseExit(const juce::MouseEvent&) { hideTimeLabel(); }

std::vector<XCoordinate::Label> XCoordinate::getLabels() const {
    std::vector<Label> labels;
    // A single day needs no date, so its marks supply all the labels, start and close included,
    // even where shown is false.
    if (dayMarks.size() == 1) {
        for (const AxisMark& mark : dayMarks.front().marks) labels.push_back({mark.text, mark.pos, mark.colourId});
        return labels;
    }
    if (dayMarks.empty()) return labels;
    for (const DayMark& day : dayMarks) {
        labels.push_back({day.text, day.pos, day.colourId});
        // The date takes the place of the day's first mark, and the closing mark is left out
        // because the next day's date stands almost at the same x.
        for (std::size_t k = 1; k + 1 < day.marks.size(); ++k)
            labels.push_back({day.marks[k].text, day.marks[k].pos, day.marks[k].colourId});
    }
    labels.push_back({"15:00", static_cast<double>(getWidth() - margin), colour_ids::minuteAxisLabel});
    return labels;
}

void XCoordinate::drawLabel(juce::Graphics& g, const Label& label) const {
    const int w = font.getStringWidth(label.text);
    g.setColour(findColour(label.colourId));
    // Half the text width is taken off so that the label is centred on its mark.
    g.drawText(label.text, static_cast<int>(label.pos - w / 2), 5, w, juce::roundToInt(font.getHeight()),
               juce::Justification::centred, true);
}

void XCoordinate::paint(juce::Graphics& g) {
    g.setFont(font);
    for (const Label& label : getLabels()) drawLabel(g, label);
}
