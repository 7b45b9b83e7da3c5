/*
 * Draws the product mark and the logo, and supplies the font for picture text. The typeface is
 * loaded from its file on first use and kept with its bytes in two globals until
 * releasePictureFont() clears them.
 */
#include "brand.h"

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr const char* kProductName = "Quillfen";

juce::MemoryBlock fontData;
juce::Typeface::Ptr face;

// A failed read leaves fontData empty, so the next call tries the file again. Once bytes are held
// they are not read again, even if no typeface came of them.
juce::Typeface::Ptr cjkTypeface() {
    // A build-time tool reading the distribution's font, not the program: JUCE's own read will do.
    if (face == nullptr && fontData.isEmpty() && juce::File(kFontFile).loadFileAsData(fontData))
        face = juce::Typeface::createSystemTypefaceFor(fontData.getData(), fontData.getSize());
    return face;
}

}  // namespace

// The face goes before the bytes it was made from. Clearing both lets a later pictureFont() load
// them anew.
void releasePictureFont() {
    face = nullptr;
    fontData.reset();
}

juce::Font pictureFont(float height) {
    const auto face = cjkTypeface();
    // Without the font file JUCE's default typeface is used and no error is reported.
    return face != nullptr ? juce::Font(face).withHeight(height) : juce::Font(height);
}

void drawProductMark(juce::Graphics& g, juce::Rectangle<float> square, const Palette& p) {
    // Coordinates are on a 24-unit grid: in a 48-pixel square u is 2 and at(12, 12) is the centre.
    // The scale comes from the width alone, so the area must be square.
    const float u = square.getWidth() / 24.0f;
    const auto at = [&](float x, float y) { return juce::Point<float>(square.getX() + x * u, square.getY() + y * u); };

    juce::Path tile;
    tile.addRoundedRectangle(square.reduced(0.5f * u), 5.5f * u);
    g.setGradientFill(juce::ColourGradient(p.brandTo, at(0, 0), p.brandFrom, at(24, 24), false));
    g.fillPath(tile);

    // Three rising bars with a stroke of light sweeping up across them.
    g.setColour(juce::Colours::white);
    // Left edge and height of each bar. They share a foot at 19.5, so the heights 6 and 13 give
    // tops at 13.5 and 6.5.
    const float bars[][2] = {{5.0f, 6.0f}, {10.5f, 9.5f}, {16.0f, 13.0f}};
    for (const auto& bar : bars)
        g.fillRoundedRectangle(at(bar[0], 19.5f - bar[1]).x, at(0, 19.5f - bar[1]).y, 3.2f * u, bar[1] * u, 0.8f * u);
    juce::Path sweep;
    sweep.startNewSubPath(at(3.5f, 14.0f));
    sweep.quadraticTo(at(11.0f, 12.5f), at(20.5f, 4.0f));
    g.setColour(juce::Colours::white.withAlpha(0.9f));
    g.strokePath(sweep, juce::PathStrokeType(1.4f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawProductLogo(juce::Graphics& g, juce::Rectangle<float> area, const Palette& p, juce::Colour nameColour) {
    const float markSide = area.getHeight() * 0.82f;
    const juce::Font font = pictureFont(area.getHeight() * 0.62f);
    const float gap = markSide * 0.3f;
    const float nameWidth = font.getStringWidthFloat(kProductName);
    const float total = markSide + gap + nameWidth;
    // Mark, gap and name are centred as one group; an area narrower than the group is overhung
    // equally on both sides.
    const float x = area.getCentreX() - total / 2.0f;

    drawProductMark(g, {x, area.getCentreY() - markSide / 2.0f, markSide, markSide}, p);
    g.setColour(nameColour);
    g.setFont(font);
    g.drawText(kProductName, juce::Rectangle<float>(x + markSide + gap, area.getY(), nameWidth + 2.0f, area.getHeight()),
               juce::Justification::centredLeft, false);
}
