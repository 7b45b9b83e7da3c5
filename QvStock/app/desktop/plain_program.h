// What a plain program (one that is not a JUCE application, such as a screenshot tool or a test
// program) needs to open JUCE windows on a bare X server and keep pictures of them.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// X errors are reported and survived from now on, as JUCE arranges for a JUCE application but
// not for a plain program: on a bare X server without a window manager (Xvfb) JUCE sets window
// properties whose atoms the server lacks, and the first window would end the program.
void makeXErrorsSurvivable();

// Writes the component as it paints itself into a PNG file, replacing the file; names the file
// on standard output, or says on standard error that it cannot be written and returns false.
bool writeScreenshot(juce::Component& component, const juce::File& file);
