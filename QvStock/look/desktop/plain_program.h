// What a plain program (one that is not a JUCE application, such as a screenshot tool or a test
// program) needs to open JUCE windows on a bare X server and keep pictures of them.
#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// X errors are reported and survived from now on, as JUCE arranges for a JUCE application but
// not for a plain program: on a bare X server without a window manager (Xvfb) JUCE sets window
// properties whose atoms the server lacks, and the first window would end the program.
void makeXErrorsSurvivable();

// Writes the component as it paints itself into a PNG file, replacing the file; names the file
// on standard output, or says on standard error that it cannot be written and returns false.
bool writeScreenshot(juce::Component& component, const juce::File& file);
// The same for a picture already taken.
bool writeImage(const juce::Image& image, const juce::File& file);

// Runs JUCE's message loop until the condition holds; false when it did not within ms.
bool runMessagesUntil(const std::function<bool()>& condition, int ms);

// The whole of a screenshot program's main: its one argument is the output folder (relative to
// the current directory), created when missing; X errors are made survivable and shoot runs
// inside a JUCE GUI session. Returns 0 when shoot returned true, 1 when false, 2 on a wrong
// command line or a folder that cannot be created (said on standard error).
int runScreenshotProgram(int argc, char* argv[], const char* programName,
                         const std::function<bool(const juce::File& output)>& shoot);
