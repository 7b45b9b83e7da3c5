// Shared helpers of the widget tests: one JUCE session for the program, the black skin as JUCE's
// default look-and-feel (its fonts draw the Chinese texts), a scratch current directory, and
// pixel checks on rendered components.
#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/skin/skins.h"
#include "test_support/pictures.h"
#include "test_support/scratch_folder.h"

// The black skin is JUCE's default look-and-feel for each test.
class SkinnedTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<LookAndFeel_S1> skin;
};

// As SkinnedTest, with a fresh current directory made before the skin, so the skin's picture
// folder ("res") lies in it.
class ScratchSkinnedTest : public SkinnedFolderTest {
protected:
    ScratchSkinnedTest() : SkinnedFolderTest("qv_widget_test") {}
};

// The component as it paints itself on a transparent ground.
juce::Image render(juce::Component& component);


// Pixels of the area that hold exactly this colour.
int countPixels(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour);
// The smallest rectangle holding every pixel of that colour; empty when there is none.
juce::Rectangle<int> extentOf(const juce::Image& image, juce::Colour colour);
// Whether the two colours differ by at most tolerance in every channel.
bool near(juce::Colour a, juce::Colour b, int tolerance = 6);
