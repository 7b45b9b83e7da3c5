/*
 * Keeps finished line layouts and text widths in two maps, filled on first use by draw and widthOf
 * and emptied by setFont, because both hold only for the font they were made with.
 */
#include "quotes/search/text_layouts.h"

void TextLayouts::setFont(juce::Font newFont) {
    font = std::move(newFont);
    laidOut.clear();
    widths.clear();
}

void TextLayouts::draw(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                       juce::Justification justification, bool ellipsis) {
    if (text.isEmpty() || area.getWidth() <= 0)
        return;
    // The position is left out of the key: layouts are made at the origin and moved into place
    // when drawn, so the same text in equal cells of different rows shares one entry.
    const Key key{text, area.getWidth(), area.getHeight(), justification.getFlags(), ellipsis};
    auto found = laidOut.find(key);
    if (found == laidOut.end()) {
        if (laidOut.size() >= maximumKept)
            laidOut.clear();
        juce::GlyphArrangement line;
        const auto width = static_cast<float>(area.getWidth());
        line.addCurtailedLineOfText(font, text, 0.0f, 0.0f, width, ellipsis);
        line.justifyGlyphs(0, line.getNumGlyphs(), 0.0f, 0.0f, width, static_cast<float>(area.getHeight()), justification);
        found = laidOut.emplace(key, std::move(line)).first;
    }
    g.setFont(font);
    found->second.draw(g, juce::AffineTransform::translation(static_cast<float>(area.getX()), static_cast<float>(area.getY())));
}

int TextLayouts::widthOf(const juce::String& text) {
    const auto known = widths.find(text);
    if (known != widths.end())
        return known->second;
    if (widths.size() >= maximumKept)
        widths.clear();
    return widths[text] = font.getStringWidth(text);
}
