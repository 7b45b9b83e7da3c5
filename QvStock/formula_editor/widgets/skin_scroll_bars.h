// The scroll-bar look of the active skin for the formula dialogs' lists and text boxes.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

// The black skin's scroll-bar look-and-feel when JUCE's default look-and-feel gives the colour
// id editorPanelBackground the black skin's value, else the white skin's. The caller owns it and
// must detach it from every component before deleting it. Message thread only.
std::unique_ptr<juce::LookAndFeel> makeSkinScrollBarLookAndFeel();

// True while the black skin is JUCE's default look-and-feel, by the same test.
bool isBlackSkinActive();
