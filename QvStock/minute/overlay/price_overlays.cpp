/*
 * Lays indicator lines and overlaid securities over the price pane. Both blocks work in the same
 * stages: new data is turned into values, registerRange reports their extremes to the shared
 * percent axis, placePoints turns values into pixels, and paint only draws the stored points.
 * Placing has to come after the ranges are registered, because the axis scale depends on them, and
 * again whenever the axes change. The legends read the values directly and do not need placed
 * points.
 */
#include "minute/overlay/price_overlays.h"

#include "frame/security/price_decimals.h"
#include "look/skin/colour_ids.h"
#include "look/text/shown_numbers.h"

#include "minute/axes/main_percent_y.h"
#include "minute/axes/x_coordinate.h"
#include "minute/pane/line_path.h"
#include "minute/price_base.h"
#include "look/text/utf8.h"

MainFormulaBlock::MainFormulaBlock(Min_Data& data_, XCoordinate& timeAxis_, MainPercentY& percentAxis_)
    : data(data_), timeAxis(timeAxis_), percentAxis(percentAxis_), formulaData(&data_, true) {
    // The layer covers the price view, so clicks must pass through to what lies beneath it.
    setInterceptsMouseClicks(false, false);
}

MainFormulaBlock::~MainFormulaBlock() = default;

bool MainFormulaBlock::setFormula(const juce::String& name) { return formulaData.setFormula(name); }

void MainFormulaBlock::registerRange() {
    // Recomputing must come first even for DKX, which registers no range but still needs its
    // lines. The results are rebuilt here, so their points have to be placed again afterwards.
    formulaData.recompute();
    if (getFormulaName() == "DKX")
        return;
    double max, min;
    formulaData.getRange(max, min);
    percentAxis.getRange().setRange(getFormulaName().toStdString(), max, min, CalcMaxMinValue::lineKind,
                                    data.getPrevClose());
}

void MainFormulaBlock::placePoints() {
    const double prevClose = data.getPrevClose();
    double max, min;
    formulaData.getRange(max, min);
    const int base = percentAxis.getHeight() / 2;
    // DKX takes up at most a quarter of the height on each side of the middle row. With both
    // heights 400 and max 50 the scale is 100 / 50 = 2, so a value of 50 lies at y = 100 and -50
    // at y = 300. Without a positive maximum the scale is 0 and the values fall on the middle row.
    const double scale = max > 0 && max != minute::kMissing ? (getHeight() / 4) / max : 0;
    for (const auto& [date, day] : formulaData.getResults()) {
        for (const auto& line : day.lines) {
            if (line == nullptr)
                continue;
            // The results are const here, but they hold pointers to the lines, so the points can
            // be stored in the lines themselves.
            line->points.clear();
            const std::size_t count = std::min(day.times.size(), line->values.size());
            for (std::size_t i = 0; i < count; ++i) {
                const double value = line->values[i];
                LinePoint point;
                point.x = timeAxis.placeInPane(day.times[i]);
                if (value == minute::kMissing) {
                    // A bar without a value still gets a point, marked as missing. That keeps
                    // points[i] and values[i] on the same bar, which paint relies on.
                    point.y = minute::kMissing;
                } else if (line->name == "DKX") {
                    point.y = base - scale * value;
                } else if (line->name == "LINGXIAN" && value == 0) {
                    // A LINGXIAN value of 0 is treated as no value; placing it as a price would
                    // put it far from the previous close.
                    point.y = minute::kMissing;
                } else {
                    point.y = percentAxis.percentToY(prevClose, value);
                }
                line->points.push_back(point);
            }
        }
    }
}

void MainFormulaBlock::paint(juce::Graphics& g) {
    // This must be the same whole-number middle row as in placePoints, since the stick branch
    // compares against it exactly to leave out sticks of no length.
    const float base = static_cast<float>(percentAxis.getHeight() / 2);
    for (const auto& [date, day] : formulaData.getResults()) {
        for (const auto& line : day.lines) {
            if (line == nullptr)
                continue;
            const auto& points = line->points;
            if (line->type == QvFormulaLine::curve) {
                g.setColour(line->colour != QvFormulaLine::noColour
                                ? juce::Colour(static_cast<juce::uint32>(line->colour))
                                : findColour(colour_ids::minuteFormulaLine));
                g.strokePath(minute::linePath(points), juce::PathStrokeType(1.0f));
            } else if (line->type == QvFormulaLine::sticks) {
                for (std::size_t i = 0; i < points.size() && i < line->values.size(); ++i) {
                    if (!minute::isPlaced(points[i]) || static_cast<float>(points[i].y) == base)
                        continue;
                    const bool rising = line->values[i] > 0;
                    g.setColour(findColour(rising ? colour_ids::minuteRise : colour_ids::minuteFall));
                    const float y = static_cast<float>(points[i].y);
                    // The smaller y is the top edge, so a rising stick runs from y down to the
                    // middle row and a falling one from the middle row down to y.
                    g.drawVerticalLine(static_cast<int>(points[i].x), std::min(y, base), std::max(y, base));
                }
            } else {
                for (std::size_t i = 0; i < points.size() && i < line->values.size(); ++i) {
                    if (!minute::isPlaced(points[i]) || line->values[i] <= 0)
                        continue;
                    // The colour follows the price, not the bar's own value, and an unchanged
                    // price counts as rising. Prices 10.00, 10.00, 9.99 give rise, rise, fall; the
                    // first bar, or one without a price, is drawn as rising.
                    const bool rising = i == 0 || i >= line->prices.size() || line->prices[i] >= line->prices[i - 1];
                    g.setColour(findColour(rising ? colour_ids::minuteRise : colour_ids::minuteFall));
                    g.drawVerticalLine(static_cast<int>(points[i].x), static_cast<float>(points[i].y),
                                       static_cast<float>(getHeight()));
                }
            }
        }
    }
}

namespace {

// The legend's caption of a price-pane line; null for a line the legend leaves out.
const char* legendCaptionOf(const juce::String& line) {
    return line == "AVERAGE" ? "均价:" : line == "LINGXIAN" ? "领先指标:" : nullptr;
}

}  // namespace

std::vector<LegendItem> MainFormulaBlock::legendItems(std::int64_t time) const {
    const int decimals = price_decimals::of(data.getInfo());
    std::vector<LegendItem> items;
    // Before any minute of the security the caption stands with no value.
    if (formulaData.getResults().empty()) {
        if (const char* caption = legendCaptionOf(getFormulaName()))
            items = {{utf8(caption), colour_ids::minuteLegendCaption}, {shown::noValueText(), colour_ids::minuteFormulaLine}};
        return items;
    }
    for (const auto& item : formulaData.valuesAt(time).items) {
        const char* caption = legendCaptionOf(item.name);
        // DKX has no caption, so its value is left out of the legend.
        if (caption == nullptr)
            continue;
        items.push_back({utf8(caption), colour_ids::minuteLegendCaption});
        items.push_back({shown::priceText(item.value, decimals), colour_ids::minuteFormulaLine});
    }
    return items;
}

MinAddBlock::MinAddBlock(MinuteSource& source, XCoordinate& timeAxis_, MainPercentY& percentAxis_)
    : previousClose(minute::kMissing), timeAxis(timeAxis_), percentAxis(percentAxis_), data(source) {
    data.setListener(this);
    setInterceptsMouseClicks(false, false);
}

// The listener is removed first because points is destroyed before data, and a late callback would
// write to it.
MinAddBlock::~MinAddBlock() { data.setListener(nullptr); }

juce::String MinAddBlock::getCode() const {
    const auto& info = data.getInfo();
    return utf8Field(info.Code, sizeof(info.Code));
}

void MinAddBlock::setSecurity(const juce::String& code, int days) {
    // The day count is set first, so the model already holds it when the security changes.
    data.setDays(days);
    data.changeSecurity(code);
}

void MinAddBlock::setDays(int days) {
    data.setDays(days);
    data.requestTradeDates();
}

void MinAddBlock::resubscribe() {
    data.resubscribe();
    // Rebuilds the points and the range at once from what the model now holds, without waiting for
    // its next notice.
    onDataChanged();
}

// Joins the bars of all shown days into one list and keeps the previous close that the range and
// the placing both use. The positions are -1 until placePoints runs, and nothing is repainted
// before then.
void MinAddBlock::onDataChanged() {
    points.clear();
    previousClose = data.getPrevClose();
    for (const auto& [date, bars] : data.getShownDays())
        for (const auto& bar : bars)
            points.push_back({bar.ChengJiaoJia, bar.ShiJian, -1, -1});
    registerRange();
}

void MinAddBlock::registerRange() {
    double max, min;
    data.getMaxMin(max, min);
    percentAxis.getRange().setRange(getCode().toStdString(), max, min, CalcMaxMinValue::lineKind, previousClose);
}

void MinAddBlock::placePoints() {
    for (auto& point : points) {
        point.x = timeAxis.placeInPane(point.time);
        // The height comes from the change against the overlaid security's own close: 20.4 on a
        // close of 20 is +2%, level with 10.2 on a close of 10.
        point.y = percentAxis.percentToY(previousClose, point.price);
    }
    repaint();
}

void MinAddBlock::paint(juce::Graphics& g) {
    g.setColour(findColour(colourId));
    g.strokePath(minute::linePath(points), juce::PathStrokeType(1.0f));
}

std::vector<LegendItem> MinAddBlock::legendItems(std::int64_t time) const {
    PricePoint point;
    if (!points.empty()) {
        // The newest point stands in when time is -1 or matches no point; otherwise the point with
        // exactly that time replaces it.
        point = points.back();
        if (time != -1)
            for (const auto& candidate : points)
                if (candidate.time == time)
                    point = candidate;
    }
    const auto& info = data.getInfo();
    const auto name = utf8Field(info.CNName, sizeof(info.CNName));
    return {{name, colourId}, {"  " + shown::priceText(point.price, price_decimals::of(info)), colourId}};
}
