// Shared helpers of the widget tests: one JUCE session for the program, the black skin as JUCE's
// default look-and-feel (its fonts draw the Chinese texts), a scratch current directory, and
// pixel checks on rendered components (test_support/pixels.h).
#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/skin/skins.h"
#include "test_support/modal_dialogs.h"
#include "test_support/pictures.h"
#include "test_support/pixels.h"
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
