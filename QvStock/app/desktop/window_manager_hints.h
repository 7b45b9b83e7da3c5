// What the window manager is told of a top-level window beyond what JUCE tells it, and what the
// desktop offers. JUCE gives
// size limits only to windows with a native title bar, and whenever it moves or sizes a window
// it replaces the size hints with the bounds alone; a window drawing its own title bar therefore
// tells its smallest size again after each move and resize. Message thread only; nothing
// happens for a component that is not on the desktop.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The smallest size the window manager may give the window (outside resizes stop there).
void tellMinimumSize(juce::Component& window, int minimumWidth, int minimumHeight);

// Whether the desktop has a system tray to show an icon in (JUCE would otherwise put the icon's
// window at the screen's corner).
bool systemTrayPresent();
