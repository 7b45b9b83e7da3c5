// Shared helpers of the skin tests: a JUCE session for the whole program, a scratch current
// directory, and pixel checks on rendered images.
#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

// Makes a fresh folder the current directory for one test and removes it afterwards.
class ScratchDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    juce::File dir;

private:
    juce::File previous;
};

// Makes a look-and-feel JUCE's default for a scope, and hands the default back at its end.
class ScopedDefaultLookAndFeel {
public:
    explicit ScopedDefaultLookAndFeel(juce::LookAndFeel& lookAndFeel);
    ~ScopedDefaultLookAndFeel();
};

// A transparent ARGB image to draw into.
juce::Image blankImage(int width, int height);

// Writes a PNG of one colour.
void writeSolidPng(const juce::File& file, juce::Colour colour, int width = 8, int height = 8);

// Whether any pixel of the area holds exactly this colour.
bool anyPixelIs(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour);
