#include "kline/indicator/legend_value.h"

#include <cmath>

LegendValue::LegendValue(const juce::Font& textFont, juce::BorderSize<int> textMargins)
    : font(textFont), margins(textMargins) {
    setInterceptsMouseClicks(false, false);
}

void LegendValue::setText(const juce::String& newText) {
    if (newText == text)
        return;
    text = newText;
    textWidth = static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
    repaint();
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
