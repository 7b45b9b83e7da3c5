// Texts laid out once and drawn again: laying out a line (its glyphs, their places, the ellipsis
// when it does not fit) costs more than drawing it, and a list that is painted again and again
// shows mostly the same texts in cells of the same sizes. The layouts kept are dropped together
// once there are more than a bound, and when the font changes.
// Message thread only.
#pragma once

#include <map>
#include <tuple>

#include <juce_gui_basics/juce_gui_basics.h>

class TextLayouts {
public:
    static constexpr size_t maximumKept = 512;

    explicit TextLayouts(juce::Font font) : font(std::move(font)) {}

    const juce::Font& getFont() const noexcept { return font; }
    void setFont(juce::Font newFont);

    // Draws the text on one line in the area as Graphics::drawText does with this font (ellipsis
    // when asked and it does not fit), in the graphics context's colour.
    void draw(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification,
              bool ellipsis);
    // The width of the text in the font, measured once.
    int widthOf(const juce::String& text);

private:
    using Key = std::tuple<juce::String, int, int, int, bool>;

    juce::Font font;
    std::map<Key, juce::GlyphArrangement> laidOut;
    std::map<juce::String, int> widths;
};
