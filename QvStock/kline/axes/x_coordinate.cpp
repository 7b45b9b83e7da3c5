/*
 * Chooses which visible bars get a date or time label and translates a mouse position or the
 * crosshair into a bar's time. Painting rebuilds the label list from the bar model each time, then
 * hands it to the view. Labels and mouse lookup both call computeBarGeometry with the same plot
 * width, bar count and newest flag, so a label and the vernier agree on where a bar stands. Both
 * depend on the plot that resized sets.
 */
#include "kline/axes/x_coordinate.h"

#include <cfloat>

#include "look/constants/app_constants.h"
#include "look/skin/colour_ids.h"
#include "kline/model/k_data.h"
#include "kline/view/bar_geometry.h"

namespace {

// What the previous label named.
struct Remembered {
    // -1 equals no calendar field, so a field not yet named counts as changed.
    int year = -1;
    int month = -1;
    int day = -1;
    int hour = -1;
    int minute = -1;
};

// juce::Time counts milliseconds, and its getters and formats give local time.
juce::Time timeOfBar(std::int64_t seconds) { return juce::Time(static_cast<juce::int64>(seconds) * 1000); }

}  // namespace

CX_BasicCoordinate::CX_BasicCoordinate(CK_Data* barModel)
    : data(barModel), view(std::make_unique<CX_CoordinateView>()), vernier(std::make_unique<CVernier>()) {
    vernier->setOrientation(CVernier::timeOrientation);
    addChildComponent(*vernier);
}

CX_BasicCoordinate::~CX_BasicCoordinate() {
    view.reset();
    vernier.reset();
}

juce::Time CX_BasicCoordinate::timeAt(juce::Point<int> point, bool useCrosshair) const {
    if (data == nullptr || data->getVisibleCount() <= 0)
        return {};
    int k = 0;
    if (useCrosshair) {
        // The model already knows the crosshair's bar, so the point plays no part here.
        k = data->getCrosshairOffset();
    } else {
        const int n = data->getCount();
        if (n < 1)
            return {};
        float width = 0;
        float gap = 0;
        computeBarGeometry(static_cast<int>(plot.getWidth()), n, data->isAtNewest(), width, gap);
        if (width + gap <= 0)
            return {};
        // With bars 6 wide, a gap of 2 and the plot starting at 1, x = 20 gives 19 / 8 = 2.4, cut
        // to offset 2 from the first visible bar. A gap belongs to the bar on its left.
        k = static_cast<int>((static_cast<float>(point.x) - plot.getX()) / (width + gap));
    }
    const double seconds = data->getValue(data->getBeginIndex() + k, "ShiJian");
    // -DBL_MAX marks a missing value and must not reach the integer cast below.
    if (seconds == -DBL_MAX)
        return {};
    return timeOfBar(static_cast<std::int64_t>(seconds));
}

bool CX_BasicCoordinate::setVernierTime(juce::Point<int> point, bool useCrosshair) {
    const juce::Time t = timeAt(point, useCrosshair);
    // The null time is 0 ms, so a bar stamped exactly at the epoch also counts as none.
    if (t.toMilliseconds() == 0)
        return false;
    if (kline::isIntradayPeriod(data->getPeriod())) {
        vernier->setText(t.formatted("%m/%d %H:%M"));
    } else {
        const auto& weekdays = AppConstants::shortWeekdayNames();
        // getDayOfWeek gives 0 for Sunday, so the list of names has to start there.
        vernier->setText(t.formatted("%Y-%m-%d") + " " + weekdays[static_cast<std::size_t>(t.getDayOfWeek())]);
    }
    return true;
}

void CX_BasicCoordinate::showCrosshairTime(juce::Point<int> point) {
    // The text goes first because setPosition measures it. Without a time the old text stays, yet
    // the box still moves.
    setVernierTime(point, true);
    vernier->setPosition(point.x, point.y);
}

void CX_BasicCoordinate::mouseMove(const juce::MouseEvent& e) {
    if (!setVernierTime(e.getPosition(), false))
        return;
    vernier->mouseMove(e.getEventRelativeTo(vernier.get()));
}

void CX_BasicCoordinate::paint(juce::Graphics& g) {
    if (rebuildLabels())
        view->paint(g, labels);
}

void CX_BasicCoordinate::focusGained(FocusChangeType) {
    juce::Logger::outputDebugString("CX_BasicCoordinate focusGained");
}

void CX_BasicCoordinate::resized() {
    const auto local = getLocalBounds().toFloat();
    // A new right margin takes effect here, at the next resize.
    plot = {local.getX() + 1, local.getY(), local.getWidth() - rightMargin, local.getHeight()};
    const int width = vernier->getTextWidth();
    const int height = vernier->getTextHeight();
    // Parks the box left of the plot until the next setPosition, which changes x but keeps the top
    // set here.
    vernier->setBounds(static_cast<int>(plot.getX()) - width, static_cast<int>(plot.getY()) + 4, width, height);
}

bool CX_Coordinate::rebuildLabels() {
    if (data == nullptr)
        return false;
    labels.clear();
    if (plot.getWidth() < 2.0f * static_cast<float>(spacingUnit) || data->getVisibleCount() <= 0)
        return false;

    computeBarGeometry(static_cast<int>(plot.getWidth()), data->getCount(), data->isAtNewest(), barWidth, barGap);
    const float minimumDistance = 16.0f * static_cast<float>(spacingUnit);
    float x = plot.getX() + barWidth / 2;
    // FLT_MIN is a tiny positive number, practically 0. It matters when the first visible bar
    // cannot be read: no later bar counts as first, so the first label waits until x reaches about
    // 96.
    float lastX = FLT_MIN;
    Remembered last;
    const int period = data->getPeriod();
    const int begin = data->getBeginIndex();
    labels.reserve(static_cast<std::size_t>(data->getVisibleCount()));

    auto add = [&](const juce::String& text) {
        labels.push_back({{x, 0.0f}, text, false, colour_ids::klineAxisLabel});
        lastX = x;
    };
    for (int i = begin; i <= data->getEndIndex(); ++i) {
        const bool first = i == begin;
        _KLINEDATA bar;
        // A bar that cannot be read leaves no gap: the next one takes its place.
        if (!data->getBar(i, bar))
            continue;
        const juce::Time t = timeOfBar(bar.ShiJian);
        const int year = t.getYear() % 100;
        const int month = t.getMonth() + 1;
        const int day = t.getDayOfMonth();
        const int hour = t.getHours();
        const int minute = t.getMinutes();
        // With 8 pixels per bar and gap, the 96 pixels put labels at least 12 bars apart.
        const bool room = x >= lastX + minimumDistance;

        // The remembered day changes only with a label, so a new day whose first bar has no room
        // is named at its first later bar that has.
        if (period <= 2) {
            // A day's first bar names its date, the others read as times of day.
            if (first || (day != last.day && room)) {
                add(t.formatted("%m/%d"));
                last.day = day;
                last.hour = hour;
            } else if (room) {
                add(t.formatted("%H:%M"));
                last = {last.year, last.month, day, hour, minute};
            }
        } else if (kline::isIntradayPeriod(period)) {
            if (first || (day != last.day && room)) {
                add(t.formatted("%m/%d"));
                last.day = day;
                last.hour = hour;
            } else if (day == last.day && hour != last.hour && room) {
                add(juce::String::formatted("%02d", hour));
                last = {last.year, last.month, day, hour, minute};
            }
        } else {
            // The text starts at the largest part that changed: after 24/12/20 a January bar reads
            // 25/01/08, a February one 02/12, and a later day of that month 27.
            if (first || (year != last.year && room)) {
                add(t.formatted("%y/%m/%d"));
                last = {year, month, day, last.hour, last.minute};
            } else if (year == last.year && month != last.month && room) {
                add(t.formatted("%m/%d"));
                last = {year, month, day, last.hour, last.minute};
            } else if (year == last.year && month == last.month && day != last.day && room) {
                add(juce::String::formatted("%02d", day));
                last = {year, month, day, last.hour, last.minute};
            }
        }
        x += barWidth + barGap;
    }
    // Also true when no bar could be read; the view's paint returns at once on an empty list.
    return true;
}

// Runs after the vernier is drawn, so the frame lies over it.
void CX_Coordinate::paintOverChildren(juce::Graphics& g) {
    g.setColour(juce::LookAndFeel::getDefaultLookAndFeel().findColour(colour_ids::klineGrid));
    g.drawRect(getLocalBounds().toFloat(), 1.0f);
}
