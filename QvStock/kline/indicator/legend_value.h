// One value of a legend ("MA5:10.25", "VOLUME:12万"): a line of text in its output's colour, with
// its margins, painted by the item itself. Legends change these texts on every push and every
// crosshair step; unlike a juce::Label an item keeps no juce::Value, so a new text costs no
// message, and an unchanged text or colour costs no repaint. An output's value is written into
// text only when it differs from the value shown.
//
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "kline/indicator/legend_text.h"

class LegendValue : public juce::Component {
public:
    // The text is drawn inside the margins, centred vertically from the left.
    LegendValue(const juce::Font& font, juce::BorderSize<int> margins);

    // Both: whether the text's width, or whether it is empty, changed (the legend's layout
    // follows).
    bool setText(const juce::String& newText);
    // The text kline::outputValueText writes for these, written again only when one of them
    // differs from what the item shows.
    bool showValue(const juce::String& name, double value, int decimals, kline::ValueForm form);
    const juce::String& getText() const { return text; }
    void setTextColour(juce::Colour newColour);
    juce::Colour getTextColour() const { return colour; }
    // The text's width in whole pixels, without the margins.
    int getTextWidth() const { return textWidth; }
    const juce::Font& getFont() const { return font; }
    juce::BorderSize<int> getMargins() const { return margins; }

    void paint(juce::Graphics& g) override;

private:
    // An output's value as shown by showValue.
    struct ShownValue {
        juce::String name;
        double value = 0;
        int decimals = 0;
        kline::ValueForm form = kline::ValueForm::fixed;
        bool operator==(const ShownValue& o) const;
    };

    bool replaceText(const juce::String& newText);

    const juce::Font font;
    const juce::BorderSize<int> margins;
    juce::String text;
    juce::Colour colour;
    int textWidth = 0;
    ShownValue shown;
    bool showsValue = false;
};
