/*
 * Holds one legend text with its measured width and repaints only on a real change. showValue
 * first compares the inputs with those last shown, then the finished text, and only then goes
 * through replaceText, which measures. The returned flag tells the owner whether to lay out again;
 * the item does not move itself.
 */
#include "kline/indicator/legend_value.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

#include "look/text/shown_numbers.h"
#include "look/text/utf8.h"

LegendValue::LegendValue(const juce::Font& textFont, juce::BorderSize<int> textMargins)
    : font(textFont), margins(textMargins) {
    setInterceptsMouseClicks(false, false);
}

// A NaN value never equals itself, so it is formatted on each call; replaceText then finds the
// text unchanged.
bool LegendValue::ShownValue::operator==(const ShownValue& o) const {
    return value == o.value && decimals == o.decimals && form == o.form && name == o.name;
}

bool LegendValue::setText(const juce::String& newText) {
    // The text no longer comes from shown, so the next showValue must not take its shortcut.
    showsValue = false;
    return replaceText(newText);
}

bool LegendValue::showValue(const juce::String& name, double value, int decimals, kline::ValueForm form) {
    ShownValue wanted{name, value, decimals, form};
    if (showsValue && wanted == shown)
        return false;
    // A value in fixed form, as most are, is written into a buffer first: a text that reads as the
    // one shown makes no string.
    char buffer[512];
    bool moved = false;
    // Other forms, missing values and texts too long for the buffer take the string path below.
    if (form == kline::ValueForm::fixed && !shown::isNoValue(value) &&
        kline::writeFixedValueText(name, value, decimals, buffer, sizeof buffer)) {
        if (std::strcmp(buffer, text.toRawUTF8()) != 0)
            moved = replaceText(utf8(buffer));
    } else {
        moved = replaceText(kline::outputValueText(name, value, decimals, form));
    }
    shown = std::move(wanted);
    showsValue = true;
    return moved;
}

bool LegendValue::replaceText(const juce::String& newText) {
    if (newText == text)
        return false;
    const int oldWidth = textWidth;
    const bool wasEmpty = text.isEmpty();
    text = newText;
    textWidth = static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
    repaint();
    // Emptiness counts apart from width because the legend gives an empty item no place at all. A
    // step from 10.25 to 10.26 that measures the same only repaints.
    return textWidth != oldWidth || text.isEmpty() != wasEmpty;
}

void LegendValue::setTextColour(juce::Colour newColour) {
    if (newColour == colour)
        return;
    colour = newColour;
    repaint();
}

void LegendValue::paint(juce::Graphics& g) {
    if (text.isEmpty())
        return;
    g.setColour(colour);
    g.setFont(font);
    g.drawFittedText(text, margins.subtractedFrom(getLocalBounds()), juce::Justification::centredLeft, 1);
}
