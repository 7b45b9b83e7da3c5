// Shared helpers of the about-page and sound tests: one JUCE session for the program, and a
// scratch current directory with the black skin as JUCE's default look-and-feel.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/skin/skins.h"

class AboutTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    juce::File dir;
    std::unique_ptr<LookAndFeel_S1> skin;

private:
    juce::File previous;
};
