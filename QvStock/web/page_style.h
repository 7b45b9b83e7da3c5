// The skin's style name that web pages are given ("#style#", the host's start page): "black" or
// "white". Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The style of the skin manager; "black" while there is none yet (a page told of the first skin
// while the skin manager is still being made).
juce::String currentStyleName();

// The look of the program's web page windows: a 30-pixel title bar with its text at the left, no
// drop shadow, the keyboard focus, and its own keys heard by the window.
void styleWebPageWindow(juce::DocumentWindow& window, juce::KeyListener& keys);
