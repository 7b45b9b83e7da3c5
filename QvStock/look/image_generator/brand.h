// The product's mark and name, and the CJK face that every text of the pictures is set in.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "palette.h"

// The installed CJK face (WenQuanYi Micro Hei), loaded from its font file.
juce::Font pictureFont(float height);
// Lets the face go; called before JUCE shuts down.
void releasePictureFont();

// The product mark, a rounded tile with rising bars, filling the square.
void drawProductMark(juce::Graphics& g, juce::Rectangle<float> square, const Palette& p);

// The mark followed by the product name, centred in the area.
void drawProductLogo(juce::Graphics& g, juce::Rectangle<float> area, const Palette& p, juce::Colour nameColour);
