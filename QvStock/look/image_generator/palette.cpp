/*
 * Supplies the colours of one skin, which the drawing functions receive as a Palette. The badge
 * and brand colours are shared; the rest depend on whether the style is 0, the dark skin.
 */
#include "palette.h"

Palette paletteFor(int style) {
    Palette p{};
    // The number is stored as given, and any value but 0 gets the light colours, so later tests
    // should compare with 0, as windowButton does.
    p.style = style;
    p.badge = juce::Colour(0xffff3b30);
    p.brandFrom = juce::Colour(0xfffc2b05);
    p.brandTo = juce::Colour(0xfffe733c);
    if (style == 0) {
        // Blue and red a touch lighter, to hold their own on the dark ground.
        p.accent = juce::Colour(0xff2386ff);
        p.danger = juce::Colour(0xffe5484d);
        p.surface = juce::Colour(0xff20242f);
        p.panel = juce::Colour(0xff1c1f28);
        p.glyph = juce::Colour(0xffa3abbb);
        p.glyphHot = juce::Colour(0xff3d9bff);
        p.glyphDim = juce::Colour(0xff525a6a);
        // The first byte is alpha: 0x1f is 31 of 255, about 12% white, so the ground shows through
        // the plate.
        p.plate = juce::Colour(0x1fffffff);
        p.text = juce::Colour(0xfff0f0f0);
        p.rise = juce::Colour(0xffff2d4b);
        p.fall = juce::Colour(0xff01d56a);
        p.toolGlyph = juce::Colour(0xffdde2ea);
        p.toolGlyphHot = juce::Colour(0xff6cb8ff);
    } else {
        p.accent = juce::Colour(0xff0078ff);
        p.danger = juce::Colour(0xfff0353c);
        p.surface = juce::Colour(0xffe6e6e6);
        p.panel = juce::Colour(0xffffffff);
        p.glyph = juce::Colour(0xff5c626d);
        p.glyphHot = juce::Colour(0xff0078ff);
        p.glyphDim = juce::Colour(0xffb4b8c0);
        p.plate = juce::Colour(0x14000000);
        p.text = juce::Colour(0xff333333);
        p.rise = juce::Colour(0xffff2242);
        p.fall = juce::Colour(0xff379637);
        p.toolGlyph = juce::Colour(0xff4a505b);
        p.toolGlyphHot = juce::Colour(0xff0078ff);
    }
    return p;
}
