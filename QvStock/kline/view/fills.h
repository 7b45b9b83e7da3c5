// The cheapest fills for what the chart's painters draw by the hundred on every paint: candle
// outlines and the dashed grid rows, each covering the pixels of the Graphics call it stands for.
//
// Message thread only (like the painters).
#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace kline {

// The outline one pixel wide that Graphics::drawRect(r, 1) draws, filled as its four sides:
// whole-pixel sides fill without the edge table drawRect makes for them.
void drawOutline(juce::Graphics& g, juce::Rectangle<int> r);

// Dashed rows one pixel thick across 0..width at the rows given, as Graphics::drawDashedLine
// draws them with this pattern (a dash, then a gap, in turn; an even count), in the current
// colour. Each row's dashes are filled as one list (a line per dash costs far more).
void fillDashedRows(juce::Graphics& g, const std::vector<float>& rows, float width, const float* pattern, int count);

}  // namespace kline
