// The colours of the two skins' pictures: one dark theme (style 0) and one light theme
// (style 1), matched to the skins' own colour tables.
#pragma once

#include <juce_graphics/juce_graphics.h>

struct Palette {
    int style;
    juce::Colour surface;     // strips and bars the glyphs sit on
    juce::Colour panel;       // page and dialog background
    juce::Colour glyph;       // glyphs at rest
    juce::Colour glyphHot;    // glyphs under the mouse or selected
    juce::Colour glyphDim;    // glyphs of a control that has nothing to do
    juce::Colour plate;       // soft plate behind a glyph under the mouse
    juce::Colour text;
    juce::Colour accent;
    juce::Colour danger;      // close buttons under the mouse
    juce::Colour rise;
    juce::Colour fall;
    juce::Colour badge;       // "something new" dot
    juce::Colour toolGlyph;   // drawing toolbox icons at rest
    juce::Colour toolGlyphHot;
    juce::Colour brandFrom;   // the product mark's gradient
    juce::Colour brandTo;
};

Palette paletteFor(int style);
