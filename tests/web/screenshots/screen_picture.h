// Pictures as the X server shows them: the windows of other programs embedded in ours (a browser
// host's page) included, which a window's own painting does not hold.
#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// The window's picture; invalid, said on standard error, when the X server gives none.
juce::Image takeScreenPicture(juce::Component& window);
// The whole screen, every window on it as it stands (screen coordinates are the picture's).
juce::Image takeWholeScreenPicture();

// The share (0 to 1) of the picture's pixels within the area (clipped to the picture) that the
// test holds for; 0 for an empty area.
double shareOfPixels(const juce::Image& picture, juce::Rectangle<int> area,
                     const std::function<bool(juce::Colour)>& test);

// Writes the window's picture, or the whole screen's, into a PNG file, replacing the file; names
// the file on standard output, or says on standard error what failed and returns false.
bool writeScreenPicture(juce::Component& window, const juce::File& file);
bool writeWholeScreenPicture(const juce::File& file);
