// A picture of a window as the X server shows it: the windows of other programs embedded in it
// (a browser host's page) included, which the window's own painting does not hold.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Writes the window's picture into a PNG file, replacing the file; names the file on standard
// output, or says on standard error what failed and returns false.
bool writeScreenPicture(juce::Component& window, const juce::File& file);
