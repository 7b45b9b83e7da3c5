// One value of a legend ("MA5:10.25", "VOLUME:12万"): a line of text in its output's colour, with
// its margins, painted by the item itself. Legends change these texts on every push and every
// crosshair step; unlike a juce::Label an item keeps no juce::Value, so a new text costs no
// message, and an unchanged text or colour costs no repaint.
//
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class LegendValue : public juce::Component {
public:
    // The text is drawn inside the margins, centred vertically from the left.
    LegendValue(const juce::Font& font, juce::BorderSize<int> margins);

    void setText(const juce::String& newText);
    const juce::String& getText() const { return text; }
    void setTextColour(juce::Colour newColour);
    juce::Colour getTextColour() const { return colour; }
    // The text's width in whole pixels, without the margins.
    int getTextWidth() const { return textWidth; }
    const juce::Font& getFont() const { return font; }
    juce::BorderSize<int> getMargins() const { return margins; }

    void paint(juce::Graphics& g) override;

private:
    const juce::Font font;
    const juce::BorderSize<int> margins;
    juce::String text;
    juce::Colour colour;
    int textWidth = 0;
};
