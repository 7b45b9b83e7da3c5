// Shared helpers of the about-page and sound tests: one JUCE session for the program, and a
// scratch current directory with the black skin as JUCE's default look-and-feel.
#pragma once

#include "test_support/scratch_folder.h"

class AboutTest : public SkinnedFolderTest {
protected:
    AboutTest() : SkinnedFolderTest("qv_about_test") {}
};
