// Shared helpers of the skin tests: a JUCE session for the whole program, a scratch current
// directory, and pixel checks on rendered images.
#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "test_support/pictures.h"
#include "test_support/scratch_folder.h"

// Makes a fresh folder the current directory for one test and removes it afterwards.
class ScratchDirectoryTest : public ScratchFolderTest {
protected:
    ScratchDirectoryTest() : ScratchFolderTest("qv_skin_test") {}
};

// Makes a look-and-feel JUCE's default for a scope, and hands the default back at its end.
class ScopedDefaultLookAndFeel {
public:
    explicit ScopedDefaultLookAndFeel(juce::LookAndFeel& lookAndFeel);
    ~ScopedDefaultLookAndFeel();
};

// A transparent ARGB image to draw into.
juce::Image blankImage(int width, int height);

// Whether any pixel of the area holds exactly this colour.
bool anyPixelIs(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour);
