/*
 * Keeps a pane's value range, turns values into rows and back, and builds the axis labels from
 * evenly stepped ticks. recalc and paint take the range from the model and call rebuildLabels,
 * which reworks the list only while dirty is set; buildTicks chooses the rows, and a builder per
 * coordinate type writes the text. valueToY is linear in every mode, so a logarithmic axis differs
 * in the values read at the rows, not in the rows. The indicator axis divides the range before
 * building, so valuesAt and the vernier then work in the scaled unit.
 */
#include "kline/axes/y_coordinate.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "look/skin/colour_ids.h"
#include "look/text/shown_numbers.h"
#include "kline/view/bar_geometry.h"

namespace {

// Undoes std::log both in valuesAt and in the logarithmic labels. The two must share it, so that
// the vernier matches a label at the same row.
constexpr double kAxisLogBase = 2.718282;
// Tick values closer to zero than this become exactly 0, which buildNumericLabels tests for with
// ==.
constexpr double kNearZero = 5e-5;
// In pixels; an axis shorter than this gets no ticks.
constexpr int kMinimumTickDistance = 16;

// ln of a logarithmic axis's minimum: 0 for a minimum not above 1e-6.
double logOfMinimum(double min) { return min > 1e-6 ? std::log(min) : 0.0; }

}  // namespace

namespace kline {

// Rounds a raw step to one that reads well: 5 or 10 when small, otherwise the nearest multiple of
// s. For 37, b = 2 and s = 10, so (37 + 5) / 10 = 4 gives 40; for 250, s = 100 gives 300.
int niceStep(double x) {
    // NaN ends here too, and the result is never 0.
    if (!(x >= 1))
        return 1;
    if (x < 5)
        return 5;
    if (x < 10)
        return 10;
    int b = 2;
    while (x > std::pow(10.0, b) && b < 9)
        ++b;
    // b reaches 9 for x above 10^8; the fixed result keeps the integer maths below within int.
    if (b == 9)
        return 1000000000;
    const int s = static_cast<int>(std::pow(10.0, b - 1));
    return s * ((static_cast<int>(x) + s / 2) / s);
}

}  // namespace kline

// ---- the base of the value axes -------------------------------------------------------------

CY_BasicCoordinate::CY_BasicCoordinate(CGraphBasicData* model)
    : data(model), view(std::make_unique<CY_CoordinateView>()), vernier(std::make_unique<CVernier>()) {
    vernier->setOrientation(CVernier::valueOrientation);
    addChildComponent(*vernier);
}

CY_BasicCoordinate::~CY_BasicCoordinate() {
    view.reset();
    vernier.reset();
}

int CY_BasicCoordinate::getPreferredWidth() const { return font.getStringWidth("+900.00%"); }

// Only stores the range. The labels follow at the next recalc or paint, where a model's getRange
// writes over these values.
void CY_BasicCoordinate::setRange(double newMax, double newMin) {
    maxValue = newMax;
    minValue = newMin;
    dirty = true;
}

// Gathers what the labels depend on and rebuilds them when that differs from the last build or
// when dirty was set meanwhile.
void CY_BasicCoordinate::recalc() {
    LabelBasis now;
    now.max = maxValue;
    now.min = minValue;
    if (data != nullptr)
        data->getRange(now.max, now.min);
    now.decimals = decimals();
    // Scrolling can change the first visible bar, and with it the percentages, while the range
    // stays equal.
    now.base = coordType == kline::percentageCoordinates ? percentageBase() : 0;
    // A pane's own axis holds its range in lots or 万 once its labels are built, so the range
    // is taken anew only with them.
    if (dirty || !(now == builtFor)) {
        maxValue = now.max;
        minValue = now.min;
        // rebuildLabels skips its work unless dirty is set, so a changed basis has to set it. If
        // the build fails, builtFor falls back to a default basis instead of recording this one as
        // done.
        dirty = true;
        builtFor = rebuildLabels() ? now : LabelBasis();
    }
    // A value shown before the range changed is read again at its row; a value given stays.
    showVernierWhereValued();
}

void CY_BasicCoordinate::setVernierVisible(bool visible) {
    // The wish is kept apart from the actual state, so a vernier wanted where there is no value
    // can appear at a later recalc that finds one.
    vernierWanted = visible;
    showVernierWhereValued();
}

void CY_BasicCoordinate::showVernierWhereValued() {
    const bool valued = vernierValue.has_value() || hasValueAt(vernierPoint.y);
    // A value given by the caller wins over the one read at the row.
    if (valued)
        vernier->setText(vernierValue ? vernierTextOf(*vernierValue) : vernierText(vernierPoint.y));
    const bool shown = vernierWanted && valued;
    if (vernier->isVisible() != shown)
        vernier->setVisible(shown);
}

void CY_BasicCoordinate::showCrosshairValue(juce::Point<int> point) {
    vernierPoint = point;
    // Drops a value given earlier, so that the row decides the text again.
    vernierValue.reset();
    vernier->setPosition(point.x, point.y);
    showVernierWhereValued();
}

void CY_BasicCoordinate::showCrosshairValue(juce::Point<int> point, double value) {
    vernierPoint = point;
    vernierValue = value;
    vernier->setPosition(point.x, point.y);
    showVernierWhereValued();
}

// Can be zero or negative in a small pane, so callers test for less than 1 before using it.
int CY_BasicCoordinate::usableHeight() const {
    const int height = std::abs(area.getHeight());
    return height - kline::topMargin(style) - kline::bottomMargin(height);
}

// Puts maxValue at the lower edge of the top margin and minValue at the upper edge of the bottom
// one. With the area at y = 0, 200 usable rows, a top margin of 10 and a range of 10 to 20, the
// value 15 gives 200 * 5 / 10 + 10 = 110.
float CY_BasicCoordinate::valueToY(double value) const {
    const int usable = usableHeight();
    if (usable < 1)
        return -1000.0f;
    const double range = maxValue - minValue;
    // A flat range would divide by zero; its values sit on the lowest usable row.
    if (!(range > 0))
        return static_cast<float>(area.getY() + kline::topMargin(style) + usable);
    return static_cast<float>(usable * (maxValue - value) / range + area.getY() + kline::topMargin(style));
}

// The inverse of valueToY except on logarithmic axes. With the same figures and a bottom margin of
// 10 in a 220 high area, row 110 lies 100 above the bottom and gives 100 * 10 / 200 + 10 = 15.
// Rows inside the margins read values beyond the range.
void CY_BasicCoordinate::valuesAt(const int* rows, int count, double* out) const {
    const int bottomMargin = kline::bottomMargin(area.getHeight());
    const int usable = usableHeight();
    for (int i = 0; i < count; ++i) {
        // Stays as the no-value mark when the row, the range or the height gives nothing to read.
        out[i] = -DBL_MAX;
        if (rows[i] == noRow || maxValue == -DBL_MAX || minValue == -DBL_MAX || usable < 1)
            continue;
        const double fromBottom = static_cast<double>(area.getBottom() - bottomMargin - rows[i]);
        // Interpolates between logarithms: from 10 to 1000 the middle row reads 100, not 505.
        if (coordType == kline::logarithmicCoordinates) {
            const double g = logOfMinimum(minValue);
            if (maxValue > 1e-6)
                out[i] = std::pow(kAxisLogBase, fromBottom * (std::log(maxValue) - g) / usable + g);
        } else {
            out[i] = fromBottom * (maxValue - minValue) / usable + minValue;
        }
    }
}

int CY_BasicCoordinate::decimals() const { return data != nullptr ? std::max(data->getDecimals(), 0) : 0; }

double CY_BasicCoordinate::percentageBase() const {
    if (data == nullptr || data->getVisibleCount() <= 0)
        return 0;
    const double base = data->getValue(data->getBeginIndex(), "ShouPanJia");
    // 0 stands for no base, and this test also turns a missing value of -DBL_MAX into it.
    return base > 0 ? base : 0;
}

bool CY_BasicCoordinate::hasValueAt(int row) const {
    double value = 0;
    valuesAt(&row, 1, &value);
    return value != -DBL_MAX;
}

juce::String CY_BasicCoordinate::vernierText(int row) const {
    double value = 0;
    valuesAt(&row, 1, &value);
    return vernierTextOf(value);
}

juce::String CY_BasicCoordinate::vernierTextOf(double value) const {
    if (value == -DBL_MAX)
        value = 0;
    const int places = decimals();
    if (coordType == kline::percentageCoordinates) {
        const double base = percentageBase();
        if (base == 0)
            return "---";
        // A base of 10 and a value of 10.5 give 0.5 / 10 * 100 = 5 percent.
        const double percent = (value - base) / base * 100;
        return (percent >= 0 ? "+" : "") + shown::changeText(percent, places) + "%";
    }
    // Fixed notation with the pane's decimals, none included, as its legend writes the value.
    return shown::changeText(value / kline::magnitudeMultiplier(value), places);
}

// A decimalsMode of 0 writes a whole number, as for values already divided by a multiplier; other
// modes take the pane's decimals unless indexLabels is set. Percentage and logarithmic axes write
// two decimals whatever the mode.
void CY_BasicCoordinate::addLabel(float row, double value, int colourId, bool noGridLine, int decimalsMode) {
    int places = indexLabels ? 0 : (decimalsMode != 0 ? decimals() : 0);
    if (coordType == kline::percentageCoordinates || coordType == kline::logarithmicCoordinates)
        places = 2;
    juce::String text = kline::formatAxisNumber(value, places);
    if (coordType == kline::percentageCoordinates)
        text += "%";
    labels.push_back({{0.0f, row}, text, noGridLine, colourId});
}

void CY_BasicCoordinate::mouseMove(const juce::MouseEvent& e) {
    vernierPoint = e.getPosition();
    vernierValue.reset();
    vernier->setPosition(e.x, e.y);
    setVernierVisible(true);
}

void CY_BasicCoordinate::paint(juce::Graphics& g) {
    g.setFont(font);
    if (data != nullptr)
        data->getRange(maxValue, minValue);
    // The indicator axis relies on the range having just been read again: its rebuildLabels
    // divides the range in place, and dividing the same one twice would shrink it.
    if (rebuildLabels())
        view->paint(g, labels);
}

void CY_BasicCoordinate::resized() {
    area = getLocalBounds();
    view->setArea(area);
    const int height = vernier->getTextHeight();
    // Parks the vernier just above the axis; setPosition later keeps the width given here.
    vernier->setBounds(area.getX() + 1, area.getY() - height, area.getWidth() - 2, height);
    // Label rows depend on the height, so the labels must be built again.
    dirty = true;
}

// ---- the price pane's axis ---------------------------------------------------------------

bool CY_Coordinate::rebuildLabels() {
    if (data == nullptr)
        return false;
    if (!dirty)
        return true;
    // Cleared before the build and set again on failure, so that the next call tries once more.
    dirty = false;
    labels.clear();
    bool built = false;
    if (coordType == kline::percentageCoordinates)
        built = buildPercentageLabels();
    else if (coordType == kline::logarithmicCoordinates)
        built = buildLogarithmicLabels();
    else
        built = buildNumericLabels();
    if (!built)
        dirty = true;
    return built;
}

bool CY_Coordinate::buildTicks(std::vector<AxisTick>& ticks) const {
    ticks.clear();
    if (maxValue == -DBL_MAX || minValue == -DBL_MAX || !std::isfinite(maxValue) || !std::isfinite(minValue))
        return false;
    const int height = std::abs(area.getHeight());
    if (height < kMinimumTickDistance || usableHeight() < 1)
        return false;
    const double unit = std::pow(10.0, decimals());
    const double range = maxValue - minValue;
    // Steps are chosen in units of the last decimal place. For 320 pixels, a range of 10 and 2
    // decimals, step1 is niceStep(10 * 100 / 20 * 2) = 100 and step2 is niceStep(550) = 600, so s
    // = 100 / 100 = 1, or about one tick per 32 pixels.
    const int step1 = kline::niceStep(range * unit / (height / kMinimumTickDistance) * 2);
    const int step2 = kline::niceStep(((range + 1) / 2) * unit);
    double s = std::min(step1, step2) / unit;
    // Besides reversed and flat ranges, this stops a step near 0 from reaching the divisions
    // below.
    if (std::abs(s) <= 1e-6 || minValue > maxValue || std::abs(range) <= 1e-6 || !std::isfinite(range))
        return false;
    // The nice step stops at 10^9 units; a wider range takes a step that leaves one tick per
    // tick distance at most, whatever side of zero its values lie.
    const int mostTicks = height / kMinimumTickDistance;
    while (range / s > mostTicks)
        s *= 2;
    auto add = [&](float row, double v) { ticks.push_back({row, std::abs(v) < kNearZero ? 0.0 : v}); };

    if (minValue < 0 && maxValue > 0) {
        // With zero inside the range, ticks are laid outward from it, so that 0 is itself a tick.
        const int zeroRow = static_cast<int>(valueToY(0));
        const double distance = std::abs(area.getY() - zeroRow);
        // Widens the step until the part above zero has about 32 pixels per tick: a maximum of 80
        // with s = 10 over 160 pixels gives 8 > 5, so s becomes 20 and 4 passes.
        while (maxValue / s > distance / 32 && s < range)
            s *= 2;
        // Counted, not summed: a tick value is a multiple of the step.
        for (int i = 0; i <= mostTicks; ++i) {
            const double v = i * s;
            // The loop ends at the area's edge and not at the maximum, so a tick may stand in the
            // margin.
            const float row = valueToY(v);
            if (!(row >= static_cast<float>(area.getY()) && row >= 0))
                break;
            add(row, v);
        }
        for (int i = 1; i <= mostTicks; ++i) {
            const double v = -i * s;
            const float row = valueToY(v);
            if (!(row <= static_cast<float>(area.getBottom()) && row >= 0))
                break;
            add(row, v);
        }
        return true;
    }

    const int most = std::max(1, height / 32);
    while (range / s > most)
        s *= 2;
    bool unitTick = false;
    float unitRow = 0;
    // Takes the lowest usable row for a tick of value 0, which buildNumericLabels writes as the
    // unit label. Value ticks within 16 pixels of it give way.
    if (selfScaled && maxValue > 0 && std::abs(maxValue) >= 1000000) {
        unitTick = true;
        unitRow = static_cast<float>(area.getBottom() - kline::bottomMargin(height));
        ticks.push_back({unitRow, 0.0});
    }
    // Counted from the maximum: near 2^55 a step below the values' resolution would not move a sum.
    const auto steps = static_cast<int>(std::floor(range / s * (1 + 1e-12)));
    // The small factor in steps keeps the tick at the minimum: 0.3 / 0.1 computes to just under 3,
    // which floor alone would cut to 2.
    for (int i = 0; i <= steps; ++i) {
        const double v = maxValue - i * s;
        const float row = valueToY(v);
        if (unitTick && std::abs(unitRow - row) <= kMinimumTickDistance)
            continue;
        add(row, v);
    }
    return true;
}

bool CY_Coordinate::buildNumericLabels() {
    std::vector<AxisTick> ticks;
    if (!buildTicks(ticks))
        return false;
    // One multiplier serves the whole axis: a maximum of 1234567 gives 100, so a tick at 1200000
    // reads 12000 and a zero tick reads X100.
    const double multiplier = kline::magnitudeMultiplier(maxValue);
    const float fontHeight = font.getHeight();
    bool any = false;
    float lastRow = 0;
    for (const auto& tick : ticks) {
        if (multiplier > 1 && tick.value == 0) {
            labels.push_back({{0.0f, tick.row}, kline::unitLabelText(multiplier), false, colour_ids::klineAxisLabel});
        } else if (!any || std::abs(tick.row - lastRow) > fontHeight) {
            if (multiplier > 1)
                addLabel(tick.row, tick.value / multiplier, colour_ids::klineAxisLabel, false, 0);
            else
                addLabel(tick.row, tick.value, colour_ids::klineAxisLabel, false, -1);
        } else {
            // lastRow stays as it is, so distance is measured from the last label written, not
            // from the last tick.
            continue;
        }
        any = true;
        lastRow = tick.row;
    }
    return true;
}

bool CY_Coordinate::buildPercentageLabels() {
    const double base = percentageBase();
    if (base == 0)
        return false;
    std::vector<AxisTick> ticks;
    if (!buildTicks(ticks))
        return false;
    for (const auto& tick : ticks) {
        // The text has no sign; the colour tells the direction. A base of 10 and a tick at 9.5
        // give 5.00% in the fall colour.
        const double percent = std::abs(tick.value - base) / base * 100;
        // A difference under 0.00001 is cut to 0 and counts as unchanged.
        const auto sign = static_cast<long long>((tick.value - base) * 100000);
        const int colour = sign >= 1 ? colour_ids::klineRise : sign == 0 ? colour_ids::klineUnchanged : colour_ids::klineFall;
        addLabel(tick.row, percent, colour, false, -1);
    }
    return true;
}

bool CY_Coordinate::buildLogarithmicLabels() {
    std::vector<AxisTick> ticks;
    if (!buildTicks(ticks) || std::abs(maxValue - minValue) <= 1e-6 || !(maxValue > 1e-6))
        return false;
    const double g = logOfMinimum(minValue);
    const double logRange = std::log(maxValue) - g;
    const float top = valueToY(maxValue);
    const float bottom = valueToY(minValue);
    if (!(logRange > 0) || !(bottom > top))
        return false;
    // The logarithm gained per pixel above the bottom. Ticks keep their even rows, but the text
    // comes from the row and not from tick.value, in the same way as valuesAt reads it.
    const double k = logRange / (bottom - top);
    for (const auto& tick : ticks)
        addLabel(tick.row, std::pow(kAxisLogBase, g + (bottom - tick.row) * k), colour_ids::klineAxisLabel, false, -1);
    return true;
}

// ---- the indicator panes' axis -------------------------------------------------------------

bool CY_SelfCoordinate::rebuildLabels() {
    if (data == nullptr)
        return false;
    // Set at each build, so another coordinate type given to this axis does not last.
    coordType = kline::numericCoordinates;
    selfScaled = true;
    unit.clear();
    if (maxValue == -DBL_MAX || minValue == -DBL_MAX)
        return CY_Coordinate::rebuildLabels();
    // The range is divided in place before the base class looks at dirty, so each call needs a
    // range freshly taken in undivided values.
    if (volumeValues) {
        maxValue /= static_cast<double>(shown::sharesPerLot);
        minValue /= static_cast<double>(shown::sharesPerLot);
    }
    // Tested after the change to lots. A maximum of 2500000 is divided by 10000 and becomes 250
    // with that unit; from 10^9 up the divisor is 10^8.
    if (largeValues && maxValue >= 100000) {
        // Both ends, so that the range keeps its order.
        const bool hundredMillions = maxValue >= 1000000000;
        const double divisor = hundredMillions ? 100000000.0 : 10000.0;
        maxValue /= divisor;
        minValue /= divisor;
        unit = shown::unitText(divisor);
    }
    return CY_Coordinate::rebuildLabels();
}

void CY_SelfCoordinate::addLabel(float row, double value, int colourId, bool noGridLine, int decimalsMode) {
    CY_Coordinate::addLabel(row, value, colourId, noGridLine, decimalsMode);
    // The base class has just appended the label, so back() is the one to extend. A zero carries
    // no unit.
    if (unit.isNotEmpty() && value != 0)
        labels.back().text += unit;
}

juce::String CY_SelfCoordinate::vernierText(int row) const {
    if (unit.isEmpty())
        return CY_Coordinate::vernierText(row);
    // valuesAt reads from the range already divided, so the value needs just its unit and no
    // further multiplier.
    double value = 0;
    valuesAt(&row, 1, &value);
    return value == -DBL_MAX ? shown::noValueText() : juce::String(value, 2) + unit;
}
