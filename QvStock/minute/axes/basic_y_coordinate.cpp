/*
 * Holds the ticks and floating value label of a vertical axis and converts between pixels and
 * values. buildCentredTicks lays ticks out from the middle, asking the given label function for
 * each row's value and text, and keeps a key so that an unchanged axis is not rebuilt. paint draws
 * the stored ticks.
 */
#include "minute/axes/basic_y_coordinate.h"

#include "minute/axes/floating_label.h"

#include "look/skin/colour_ids.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using minute::kMissing;
using minute::kUnsetLow;

namespace {

// Rows of the floating label.
constexpr int labelRows = 20;

}  // namespace

BasicYCoodinate::BasicYCoodinate(int side)
    : side(side), top(kMissing), bottom(kUnsetLow), rangeMax(kMissing), rangeMin(kUnsetLow) {
    minute::addFloatingLabel(*this, valueLabel, font);
    setInterceptsMouseClicks(false, false);
}

BasicYCoodinate::~BasicYCoodinate() = default;

void BasicYCoodinate::buildTicks() { clearTicks(); }

const char* BasicYCoodinate::fixedFormat(int decimals) {
    static const char* const formats[] = {"%.0lf", "%.1lf", "%.2lf", "%.3lf", "%.4lf", "%.5lf", "%.6lf"};
    // Clamped to the table: -1 decimals gives "%.0lf" and 9 gives "%.6lf".
    return formats[std::clamp(decimals, 0, static_cast<int>(std::size(formats)) - 1)];
}

void BasicYCoodinate::clearTicks() {
    ticks.clear();
    // The key must go with the ticks; if it stayed, buildCentredTicks could find it equal and
    // leave the axis empty.
    centredTicksKey.reset();
}

// About one interval per 30 pixels, made even so that a tick falls on the middle: height 200
// rounds to 7 and gives 6.
int BasicYCoodinate::intervalsFor(int height) {
    const int n = juce::roundToInt(height / 30.0);
    return n % 2 == 0 ? n : n - 1;
}

double BasicYCoodinate::valueAt(double y) const {
    if (top == kMissing || bottom == kUnsetLow) return 0;
    if (bottom >= top || getHeight() <= 0) return bottom;
    return top - y / getHeight() * (top - bottom);
}

double BasicYCoodinate::percentToY(double base, double price) const {
    // The axis is read in fractions of base here: base 10 and price 10.5 are placed at 0.05. An
    // unusable base is never divided by and counts as no change.
    return valueToY(minute::isUsableBase(base) ? (price - base) / base : 0.0);
}

void BasicYCoodinate::setValueLabelVisible(bool visible) {
    if (valueLabel.isVisible() != visible) valueLabel.setVisible(visible);
}

void BasicYCoodinate::addTick(double pos, double value, const juce::String& text, int colourId, bool shown,
                              bool dashed) {
    AxisMark tick;
    tick.pos = pos;
    tick.value = value;
    tick.text = text;
    tick.colourId = colourId;
    tick.shown = shown;
    tick.dashed = dashed;
    ticks.push_back(std::move(tick));
}

void BasicYCoodinate::buildCentredTicks(double middleValue, const juce::String& middleText, const RowLabel& label) {
    const CentredTicksKey key{top, bottom, middleValue, getHeight(), intervals, format};
    // middleText and label are not in the key, so a change in them alone keeps the old ticks until
    // clearTicks runs.
    if (centredTicksKey == key) return;
    clearTicks();
    // Stored after clearTicks, which resets it.
    centredTicksKey = key;
    const double height = getHeight();
    const double step = height / intervals;
    const double middle = height / 2;
    const double halfFont = font.getHeight() / 2;
    addTick(middle, middleValue, middleText, colour_ids::minuteMiddleTick, true, false);
    const int rows = intervals / 2;
    for (int i = 1; i <= rows; ++i) {
        const double y = middle - i * step;
        const auto [value, text] = label(y, true);
        // The outermost row lies on the axis's end, where half its text would be cut off, so it
        // moves inward by half the font height and has no grid line; its value is still read at
        // the unmoved y. Height 240 with 8 intervals gives rows at 90, 60, 30 and 0, and only the
        // last moves.
        const bool edge = i == rows;
        addTick(edge ? y + halfFont : y, value, text, colour_ids::minuteRise, !edge, true);
    }
    for (int j = 1; j <= rows; ++j) {
        const double y = middle + j * step;
        const auto [value, text] = label(y, false);
        const bool edge = j == rows;
        addTick(edge ? y - halfFont : y, value, text, colour_ids::minuteFall, !edge, true);
    }
}

void BasicYCoodinate::placeValueLabel(double y, const juce::String& text) {
    // An axis without labels has no range to read a value from.
    if (ticks.empty()) {
        setValueLabelVisible(false);
        return;
    }
    valueLabel.setTopLeftPosition(2, static_cast<int>(y - valueLabel.getHeight() / 2));
    valueLabel.setText(text, juce::dontSendNotification);
}

void BasicYCoodinate::mouseMove(const juce::MouseEvent& event) {
    setValueLabelVisible(true);
    showValueAt(event.y);
}

void BasicYCoodinate::mouseExit(const juce::MouseEvent&) { setValueLabelVisible(false); }

void BasicYCoodinate::lookAndFeelChanged() { minute::colourFloatingLabel(*this, valueLabel); }

void BasicYCoodinate::resized() {
    // Leaves 2 pixels on each side, as placeValueLabel puts the label at x 2; an axis narrower
    // than 4 gets width 0.
    valueLabel.setSize(std::max(0, getWidth() - 4), labelRows - 2);
}

void BasicYCoodinate::paint(juce::Graphics& g) {
    g.setFont(font);
    const double fontHeight = font.getHeight();
    // Odd sides align their text right with a space after it, even sides align left with a space
    // before it.
    const bool left = side % 2 != 0;
    for (const AxisMark& tick : ticks) {
        // Ticks store a colour id that is looked up at each paint, so new skin colours need no
        // rebuild.
        g.setColour(findColour(tick.colourId));
        g.drawText(left ? tick.text + " " : " " + tick.text, 0, static_cast<int>(tick.pos - fontHeight / 2), getWidth(),
                   static_cast<int>(fontHeight),
                   left ? juce::Justification::centredRight : juce::Justification::centredLeft, true);
    }
}
