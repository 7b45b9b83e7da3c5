// A window made active as a user's press on it would make it. JUCE disables the title-bar buttons
// of a window that is not the active one, and on the shared display of a test run another program
// may take the keyboard focus, and with it the activity, at any time: a click on a disabled
// button is lost.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Brings the window to the front and asks for the activity when it does not have it; the activity
// itself comes with the window system's report.
inline void activateLikeAPress(juce::TopLevelWindow& window) {
    if (!window.isActiveWindow())
        window.toFront(true);
}
