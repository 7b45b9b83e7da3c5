/*
 * Both skins hand their scroll bar painting to one shared function, so the bars look the same in
 * black and white. It draws from the geometry and mouse state passed in and keeps nothing between
 * calls.
 */
#include "look/skin/scroll_bar_look_and_feels.h"

namespace {

void drawThumbOnly(juce::Graphics& g, int x, int y, int width, int height, bool isVertical, int thumbStart,
                   int thumbSize, bool isMouseOver, bool isMouseDown) {
    juce::Path thumb;
    if (thumbSize > 0) {
        // The inset is a quarter of the bar's thickness on every side. A vertical bar 12 wide with
        // a thumb at 40 of size 50 gets a thumb 6 wide from 43 to 87, with corner radius 3, so its
        // ends are half circles. A thumb size of 0 leaves the path empty and nothing is painted.
        const float inset = 0.25f * static_cast<float>(isVertical ? width : height);
        const float shrink = 2.0f * inset;
        if (isVertical)
            thumb.addRoundedRectangle(static_cast<float>(x) + inset, static_cast<float>(thumbStart) + inset,
                                      static_cast<float>(width) - shrink, static_cast<float>(thumbSize) - shrink,
                                      (static_cast<float>(width) - shrink) * 0.5f);
        else
            thumb.addRoundedRectangle(static_cast<float>(thumbStart) + inset, static_cast<float>(y) + inset,
                                      static_cast<float>(thumbSize) - shrink, static_cast<float>(height) - shrink,
                                      (static_cast<float>(height) - shrink) * 0.5f);
    }
    g.setColour(juce::Colour(isMouseOver || isMouseDown ? 0xff9c9fa9 : 0xffcacaca));
    g.fillPath(thumb);
    // The outline is centred on the edge, so it widens the thumb by half a pixel all round.
    g.strokePath(thumb, juce::PathStrokeType(1.0f));
}

}  // namespace

void ScrollBarSetLookAndFeel_S1::drawScrollbar(juce::Graphics& g, juce::ScrollBar&, int x, int y, int width,
                                               int height, bool isVertical, int thumbStart, int thumbSize,
                                               bool isMouseOver, bool isMouseDown) {
    drawThumbOnly(g, x, y, width, height, isVertical, thumbStart, thumbSize, isMouseOver, isMouseDown);
}

void ScrollBarSetLookAndFeel_S2::drawScrollbar(juce::Graphics& g, juce::ScrollBar&, int x, int y, int width,
                                               int height, bool isVertical, int thumbStart, int thumbSize,
                                               bool isMouseOver, bool isMouseDown) {
    drawThumbOnly(g, x, y, width, height, isVertical, thumbStart, thumbSize, isMouseOver, isMouseDown);
}
