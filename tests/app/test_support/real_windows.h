// The program's windows as the X server shows them, for the tests that drive them with the user's
// own pointer and keys (test_support/real_input.h).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/dialogs/common_dialog.h"

// The native window of a component's window (0 while it has none).
unsigned long nativeWindowOf(juce::Component& component);
// The showing dialog frame of that title, the last opened when there are several; null when none.
CQvCommonDialog* dialogTitled(const juce::String& title);
// The first showing button of that text (spaces around it aside) below the component; null when none.
juce::Button* buttonTitled(juce::Component& within, const juce::String& text);
// A click of the user's own pointer at the component's centre.
void clickReally(juce::Component& target);
// Whether the component's window rests where the program shows it, so that a click reaches it.
bool settled(juce::Component& component);
// The same, and the server gives the window the size the program gave it.
bool settledWhole(juce::Component& component);
// Whether the window holds the modal state, rests where it is shown and has the server's keys.
bool readyForKeys(CQvCommonDialog& dialog);
