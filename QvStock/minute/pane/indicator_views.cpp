/*
 * Draws the panes' data areas in two stages: placePoints turns times and values into view
 * coordinates through the axes, and painting later reads the stored points, with the grid beneath
 * the content. The price view copies bars into its points in takePoints, which has to run before
 * placePoints, and its DataManager reads that same vector for the legend and the key steps. The
 * lower view keeps no points of its own but writes them into the lines of the formula results.
 * Grid and zero line are read from the axes while painting, so the points need placing again after
 * an axis changes.
 */
#include "minute/pane/indicator_views.h"

#include "minute/axes/main_percent_y.h"
#include "minute/axes/x_coordinate.h"
#include "minute/data/min_data.h"
#include "minute/overlay/min_formula_data.h"
#include "minute/pane/line_path.h"

#include "frame/security/price_decimals.h"
#include "look/skin/colour_ids.h"
#include "look/text/shown_numbers.h"

#include <algorithm>
#include <iterator>
#include "look/text/utf8.h"

using minute::kMissing;

namespace {

// Even entries are dash lengths and odd entries the gaps after them, in pixels.
const float tickDashes[] = {3.0f, 4.0f, 3.0f, 4.0f};
const float markDashes[] = {4.0f, 5.0f, 4.0f, 5.0f};

// A piece of a grid line covering what a one-pixel line drawn along it would: half a pixel on
// each side of the line's position. Filled as a rectangle, which costs no path.
void fillSpan(juce::Graphics& g, bool horizontal, float at, float from, float to) {
    g.fillRect(horizontal ? juce::Rectangle<float>(from, at - 0.5f, to - from, 1.0f)
                          : juce::Rectangle<float>(at - 0.5f, from, 1.0f, to - from));
}

// A grid line from 0 to length across the view, solid or in dashes alternating with gaps.
void gridLine(juce::Graphics& g, bool horizontal, float at, float length, bool dashed, const float (&dashes)[4]) {
    if (!dashed) {
        fillSpan(g, horizontal, at, 0, length);
        return;
    }
    float from = 0;
    // With tickDashes and a length of 16, this fills 0 to 3, 7 to 10 and 14 to 16: the last dash
    // is cut at the view's edge, and the index wraps round for longer lines.
    for (std::size_t n = 0; from < length; n = (n + 1) % std::size(dashes)) {
        if (n % 2 == 0) fillSpan(g, horizontal, at, from, std::min(length, from + dashes[n]));
        from += dashes[n];
    }
}

// Colour ids of the first three lower-pane lines that have no colour of their own.
const int lowerLineColours[] = {colour_ids::minuteLowerLine1, colour_ids::minuteLowerLine2,
                                colour_ids::minuteLowerLine3};

}  // namespace

MinuteIndicatorBaseView::MinuteIndicatorBaseView(XCoordinate& timeAxis, BasicYCoodinate& valueAxis)
    : timeAxis(timeAxis), valueAxis(valueAxis) {
    setInterceptsMouseClicks(false, false);
}

MinuteIndicatorBaseView::~MinuteIndicatorBaseView() = default;

std::int64_t MinuteIndicatorBaseView::currentMinute() const { return timeAxis.getCrosshairTime(); }

void MinuteIndicatorBaseView::placeTimes(const std::vector<std::int64_t>& times, std::vector<double>& xs) const {
    // placeInPane writes through a bare pointer, so xs needs one slot for each time beforehand.
    xs.resize(times.size());
    timeAxis.placeInPane(times.data(), times.size(), xs.data());
}

void MinuteIndicatorBaseView::paint(juce::Graphics& g) {
    // The grid comes first so that the lines are painted over it.
    drawGrid(g);
    drawContent(g);
}

void MinuteIndicatorBaseView::drawGrid(juce::Graphics& g) {
    g.setColour(findColour(colour_ids::minuteGrid));
    g.drawRect(getLocalBounds(), 1);
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    for (const AxisMark& tick : valueAxis.getTicks()) {
        if (!tick.shown) continue;
        gridLine(g, true, static_cast<float>(tick.pos), width, tick.dashed, tickDashes);
    }
    const auto vertical = [&](const AxisMark& mark) {
        // Mark positions count from the chart's left edge, so the margin is taken off: with 50
        // pixels of margin, a mark at 170 is drawn at 120 in this view.
        gridLine(g, false, static_cast<float>(mark.pos - XCoordinate::margin), height, mark.dashed, markDashes);
    };
    for (const DayMark& day : timeAxis.getDayMarks()) {
        if (day.shown) vertical(day);
        // Leaves out the first and last mark of the day: of five marks, those at 1, 2 and 3 are
        // drawn. Writing k + 1 on the left keeps an empty list from wrapping below zero.
        for (std::size_t k = 1; k + 1 < day.marks.size(); ++k) vertical(day.marks[k]);
    }
}

MinuteIndicatorMainView::MinuteIndicatorMainView(Min_Data& data, XCoordinate& timeAxis, MainPercentY& percentAxis)
    : MinuteIndicatorBaseView(timeAxis, percentAxis), data(data), percentAxis(percentAxis), previousClose(kMissing) {}

MinuteIndicatorMainView::~MinuteIndicatorMainView() = default;

void MinuteIndicatorMainView::rebuild() {
    takePoints();
    placePoints();
}

void MinuteIndicatorMainView::takePoints() {
    // A new version makes the stored placement differ, so the next placePoints does its work even
    // if the axes and the height are unchanged.
    ++pointsVersion;
    previousClose = data.getPrevClose();
    std::size_t n = 0;
    // Without a usable base n stays 0, which empties the line and keeps placePoints from dividing
    // by that base.
    if (minute::isUsableBase(previousClose))
        for (const auto& day : data.getShownDays()) n += day.second.size();
    points.resize(n);
    std::size_t i = 0;
    for (const auto& [date, bars] : data.getShownDays()) {
        // The test against n stops the copying when the count was left at 0 although there are
        // bars.
        for (std::size_t k = 0; k < bars.size() && i < n; ++k, ++i) {
            points[i].price = bars[k].ChengJiaoJia;
            points[i].time = bars[k].ShiJian;
        }
    }
}

void MinuteIndicatorMainView::placePoints() {
    const Placement placement{pointsVersion, timeAxis.getLayoutVersion(), percentAxis.getTop(), percentAxis.getBottom(),
                              getHeight()};
    // Nothing that decides a position has changed, so the points keep theirs. Anything new that
    // positions come to depend on has to join Placement, or stale points would remain.
    if (placed == placement) return;
    placed = placement;
    const std::size_t n = points.size();
    times.resize(n);
    for (std::size_t i = 0; i < n; ++i) times[i] = points[i].time;
    placeTimes(times, xs);
    const double base = previousClose;
    const auto scale = percentAxis.scale();
    for (std::size_t i = 0; i < n; ++i) {
        points[i].x = xs[i];
        // The percent axis works on the change as a fraction of the previous close: 10.5 against
        // 10 gives 0.05.
        points[i].y = scale.y((points[i].price - base) / base);
    }
}

void MinuteIndicatorMainView::drawContent(juce::Graphics& g) {
    const auto first = std::find_if(points.begin(), points.end(), minute::isPlaced<PricePoint>);
    if (first == points.end()) return;
    const auto last = std::find_if(points.rbegin(), points.rend(), minute::isPlaced<PricePoint>);
    g.setColour(findColour(colour_ids::minutePriceLine));
    // A forward and a reverse iterator cannot be compared directly, so the addresses of their
    // points are.
    if (&*first == &*last) {
        // A line of one minute (the call auction before the open) is a dot.
        const auto dot = 3.0f * lineThickness;
        g.fillEllipse(static_cast<float>(first->x) - dot / 2, static_cast<float>(first->y) - dot / 2, dot, dot);
        return;
    }
    const juce::Path line = minute::linePath(points);
    g.strokePath(line, juce::PathStrokeType(lineThickness));
    double topY = first->y;
    // Points on no shown day are skipped, because their y was calculated too and could start the
    // gradient too high.
    for (const PricePoint& point : points)
        if (minute::isPlaced(point)) topY = std::min(topY, point.y);

    const auto height = static_cast<float>(getHeight());
    juce::Path shade(line);
    // From the last drawn point the outline drops to the bottom edge, runs back beneath the first
    // one and closes, giving the area to shade.
    shade.lineTo(static_cast<float>(last->x), height);
    shade.lineTo(static_cast<float>(first->x), height);
    shade.closeSubPath();
    g.setGradientFill(juce::ColourGradient(findColour(colour_ids::minutePriceShade), 0, static_cast<float>(topY),
                                           juce::Colours::transparentBlack, 0, height, false));
    g.fillPath(shade);
}

std::vector<LegendItem> MinuteIndicatorMainView::legendItems(std::int64_t time) {
    // Before any minute of the security the caption stands with no value.
    if (points.empty()) return {{utf8("现价:"), colour_ids::minuteLegendCaption}, {shown::noValueText(), colour_ids::minuteMiddleTick}};
    // lookup also moves the current minute, so asking for a legend decides where the next key step
    // starts; -1 puts it on the last point.
    const PricePoint point = dataManager.lookup(time);
    // A price equal to the previous close takes the falling colour.
    const int valueColour = point.price > previousClose ? colour_ids::minuteRise : colour_ids::minuteFall;
    return {{utf8("现价:"), colour_ids::minuteLegendCaption},
            {shown::priceText(point.price, price_decimals::of(data.getInfo())), valueColour}};
}

std::optional<juce::Point<double>> MinuteIndicatorMainView::inParent(const PricePoint& point) const {
    if (point.time == -1) return std::nullopt;
    // The view's own offset is added: x 30 in a view that starts at 50 becomes 80 in the parent.
    return juce::Point<double>(point.x + getX(), point.y + getY());
}

std::optional<juce::Point<double>> MinuteIndicatorMainView::stepPoint(bool left) { return inParent(dataManager.step(left)); }

std::optional<juce::Point<double>> MinuteIndicatorMainView::endPoint(bool last) { return inParent(dataManager.endPoint(last)); }

std::optional<juce::Point<double>> MinuteIndicatorMainView::currentPoint() const { return inParent(dataManager.current()); }

MinuteIndicatorSecondView::MinuteIndicatorSecondView(MinFormulaData& formulaData, XCoordinate& timeAxis,
                                                     BasicYCoodinate& valueAxis)
    : MinuteIndicatorBaseView(timeAxis, valueAxis), formulaData(formulaData) {}

MinuteIndicatorSecondView::~MinuteIndicatorSecondView() = default;

// A missing value gets the y kMissing (the curve breaks there), a time on no shown day the x
// kMissing (passed over).
void MinuteIndicatorSecondView::placePoints() {
    std::vector<double> xs;
    const auto scale = valueAxis.scale();
    for (const auto& [date, day] : formulaData.getResults()) {
        placeTimes(day.times, xs);
        for (const auto& line : day.lines) {
            if (!line) continue;
            // Times and values can differ in number, and only indexes present in both get a point:
            // 240 times with 200 values give 200 points.
            const std::size_t count = std::min(xs.size(), line->values.size());
            line->points.resize(count);
            LinePoint* points = line->points.data();
            const double* values = line->values.data();
            for (std::size_t i = 0; i < count; ++i)
                points[i] = {xs[i], values[i] == kMissing ? kMissing : scale.y(values[i])};
        }
    }
}

void MinuteIndicatorSecondView::drawContent(juce::Graphics& g) {
    const auto rise = findColour(colour_ids::minuteRise);
    const auto fall = findColour(colour_ids::minuteFall);
    const auto height = static_cast<float>(getHeight());
    // Sticks start from the y of value 0 on the pane's axis.
    const auto zeroY = static_cast<float>(valueAxis.valueToY(0));
    for (const auto& [date, day] : formulaData.getResults()) {
        // The index counts all lines of the day, including empty entries and other types, so a
        // curve's default colour depends on its place in the list. From the fourth on, a curve
        // without its own colour is transparent.
        for (std::size_t index = 0; index < day.lines.size(); ++index) {
            const auto& line = day.lines[index];
            if (!line) continue;
            const auto& points = line->points;
            if (line->type == QvFormulaLine::curve) {
                if (line->colour != QvFormulaLine::noColour)
                    g.setColour(juce::Colour(static_cast<juce::uint32>(line->colour)));
                else if (index < 3)
                    g.setColour(findColour(lowerLineColours[index]));
                else
                    g.setColour(juce::Colours::transparentBlack);
                g.strokePath(minute::linePath(points), juce::PathStrokeType(lineThickness));
            } else if (line->type == QvFormulaLine::sticks) {
                for (std::size_t i = 0; i < points.size(); ++i) {
                    if (!minute::isPlaced(points[i])) continue;
                    const auto x = static_cast<int>(points[i].x);
                    const auto y = static_cast<float>(points[i].y);
                    // y grows downwards and drawVerticalLine takes the top first: a positive value
                    // runs from its point down to zero, any other from zero down to its point.
                    if (line->values[i] > 0) {
                        g.setColour(rise);
                        g.drawVerticalLine(x, y, zeroY);
                    } else {
                        g.setColour(fall);
                        g.drawVerticalLine(x, zeroY, y);
                    }
                }
            } else if (line->type == QvFormulaLine::volumeBars) {
                for (std::size_t i = 0; i < points.size(); ++i) {
                    // A bar counts as up when it is the day's first, has no price, or its price is
                    // not below the one before: after 10.0, another 10.0 rises and 9.9 falls.
                    // Testing i == 0 first keeps i - 1 in range.
                    const bool up = i == 0 || i >= line->prices.size() || line->prices[i] >= line->prices[i - 1];
                    g.setColour(up ? rise : fall);
                    if (minute::isPlaced(points[i]) && line->values[i] > 0)
                        g.drawVerticalLine(static_cast<int>(points[i].x), static_cast<float>(points[i].y), height);
                }
            }
        }
    }
}
