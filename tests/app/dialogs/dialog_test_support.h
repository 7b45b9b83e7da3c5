// Shared helpers of the dialog tests: one JUCE session, a scratch current directory with the
// black skin as JUCE's default look-and-feel, a scoped modal-loop hook and button lookup.
#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "test_support/modal_dialogs.h"
#include "test_support/pictures.h"
#include "test_support/scratch_folder.h"

class DialogTest : public SkinnedFolderTest {
protected:
    DialogTest() : SkinnedFolderTest("qv_dialog_test") {}

    // A PNG of one colour in the folder "res" of the scratch directory.
    void writeIcon(const char* fileName, juce::Colour colour, int width, int height) {
        writeSolidPng(dir.getChildFile("res").getChildFile(fileName), colour, width, height);
    }
};
