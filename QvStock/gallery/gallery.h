// The gallery's pictures of the program's widgets, drawn in the skin that is JUCE's default
// look-and-feel at the time of the call. Each panel shows one family of widgets in their states.
#pragma once

#include <vector>

#include "gallery/tiles.h"

struct GalleryPicture {
    juce::String name;  // file name without extension
    juce::Image image;
};

// Text buttons, picture buttons and gradient buttons.
juce::Image hvButtonPanel(SheetColours colours);
juce::Image subHvButtonPanel(SheetColours colours);
juce::Image gradientButtonPanel(SheetColours colours);
// Drop-down arrows and scroll arrows.
juce::Image arrowButtonPanel(SheetColours colours);
// The three tab bars.
juce::Image tabBarPanel(SheetColours colours);
juce::Image groupTabBarPanel(SheetColours colours);
juce::Image popupMenuTabBarPanel(SheetColours colours);

// Dialog frames with the standard message contents, one picture each.
std::vector<GalleryPicture> dialogPictures();
// Scroll bars, title-bar buttons and popup menus.
juce::Image scrollBarPanel(SheetColours colours);
juce::Image titleBarButtonPanel(SheetColours colours);
juce::Image popupMenuPanel(SheetColours colours);
