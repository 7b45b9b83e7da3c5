/*
 * Turns finished axis labels into pixels and supplies the number formatting the axes use to write
 * them. The axes build the label list; the two painters only read it, together with the area, font
 * and tick length kept in their shared base. Scaling and unit text go together:
 * magnitudeMultiplier picks the power of ten a value is divided by, and unitLabelText writes that
 * power for the reader.
 */
#include "kline/axes/coordinate_view.h"

#include <algorithm>
#include <cmath>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/constants/app_constants.h"
#include "look/skin/colour_ids.h"
#include "look/text/shown_numbers.h"
#include "kline/view/fills.h"

namespace {

// Looked up at each use, so a colour changed in the default look and feel shows at the next paint.
juce::Colour coordinateSkinColour(int colourId) { return juce::LookAndFeel::getDefaultLookAndFeel().findColour(colourId); }

}  // namespace

void CX_CoordinateView::paint(juce::Graphics& g, const AxisLabels& labels) {
    if (labels.empty())
        return;
    g.setFont(font);
    const int fontHeight = static_cast<int>(font.getHeight());
    for (const auto& label : labels) {
        const int x = static_cast<int>(label.position.x);
        g.setColour(coordinateSkinColour(colour_ids::klineTimeTick));
        g.drawVerticalLine(x, static_cast<float>(area.getY()), static_cast<float>(area.getY() + tickLength));
        const int width = font.getStringWidth(label.text);
        g.setColour(coordinateSkinColour(label.colourId));
        // A centred text near the left edge would start outside the component, so its start stops
        // at 0: x = 10 with a 40 wide text would give -10.
        g.drawText(label.text, std::max(0, x - width / 2), area.getY() + tickLength, width, fontHeight,
                   juce::Justification::centred, true);
    }
}

void CY_CoordinateView::paint(juce::Graphics& g, const AxisLabels& labels) {
    g.setFont(font);
    const int fontHeight = static_cast<int>(font.getHeight());
    // With the 14 unit font, half is 7 and the clamp below needs an area at least 14 high;
    // buildTicks gives no labels under 16.
    const int half = fontHeight / 2;
    for (const auto& label : labels) {
        // Labels near the ends stay whole inside the axis; their rows do not move.
        const int row = std::clamp(static_cast<int>(label.position.y), area.getY() + half, area.getBottom() - half);
        g.setColour(coordinateSkinColour(label.colourId));
        g.drawText(label.text, juce::Rectangle<int>(area.getX() + tickLength, row - half,
                                                    area.getRight() - (area.getX() + tickLength), fontHeight),
                   juce::Justification::bottomLeft, true);
    }
}

namespace kline {

juce::String formatAxisNumber(double value, int decimals) {
    const auto& formats = AppConstants::axisNumberFormats();
    const int d = std::clamp(decimals, 0, static_cast<int>(formats.size()) - 1);
    // The cast cuts toward zero: 12.9 reads 12 and -12.9 reads -12.
    if (d == 0)
        return juce::String(static_cast<juce::int64>(value));
    return juce::String::formatted(formats[static_cast<std::size_t>(d)], value);
}

juce::String unitLabelText(double multiplier) {
    // Rounded because log10 may come out a hair off a whole number. A multiplier of 100000 gives k
    // = 5, so the text is X10 followed by the unit for 1e4.
    const int k = static_cast<int>(std::lround(std::log10(multiplier)));
    if (k < 5)
        return juce::String::formatted("X%.0f", std::pow(10.0, k));
    if (k > 7)
        return juce::String::formatted("X%.0f", std::pow(10.0, k - 8)) + shown::unitText(1e8);
    return juce::String::formatted("X%.0f", std::pow(10.0, k - 4)) + shown::unitText(1e4);
}

double magnitudeMultiplier(double value) {
    const double magnitude = std::abs(value);
    // The negated comparison also catches NaN.
    if (!(magnitude >= 100000) || !std::isfinite(magnitude))
        return 1;
    // 1234567 has 7 digits, so the multiplier is 10^2 and the value shrinks to 12345.67.
    const int digits = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    return std::pow(10.0, digits - 5);
}

void drawGridRows(juce::Graphics& g, const AxisLabels& labels, float width) {
    static const float dashes[] = {3.0f, 4.0f, 3.0f, 4.0f};
    std::vector<float> rows;
    for (const auto& label : labels)
        if (!label.noGridLine)
            rows.push_back(label.position.y);
    g.setColour(coordinateSkinColour(colour_ids::klineGrid));
    fillDashedRows(g, rows, width, dashes, 4);
}

}  // namespace kline
