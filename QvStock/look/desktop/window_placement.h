// Where the program's windows go on the screen: the size a maximised main window is restored
// to, and dialogs centred on the window they were opened from. Both keep to the free area of
// the display (the screen less its panels), so a 1366 x 768 laptop shows them whole. Message
// thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The size a maximised main window is restored to.
inline constexpr int kRestoredWidth = 1280, kRestoredHeight = 768;

// 1280 x 768 centred on the window's display, made smaller where the display's free area is.
juce::Rectangle<int> restoredWindowBounds(const juce::Component& window);

// Maximises the window to the free area of its display, or restores it to its size before; the
// window manager is told first, so that it keeps the window in its place among the others.
void setMaximised(juce::ResizableWindow& window, bool maximised);

// Maximises the main window, or gives a maximised one restoredWindowBounds.
void toggleMaximised(juce::ResizableWindow& window);

// Bounds of the size centred on the owner window (on the main display without one), moved
// into the free area of the display they land on.
juce::Rectangle<int> centredOn(const juce::Component* owner, int width, int height);
