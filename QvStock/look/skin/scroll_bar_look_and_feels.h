// The skins with the formula editor's scroll bars: only a grey rounded thumb, no track.
#pragma once

#include "look/skin/skins.h"

class ScrollBarSetLookAndFeel_S1 : public LookAndFeel_S1 {
public:
    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isVertical,
                       int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown) override;
};

class ScrollBarSetLookAndFeel_S2 : public LookAndFeel_S2 {
public:
    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isVertical,
                       int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown) override;
};
