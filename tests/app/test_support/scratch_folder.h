// Fixtures that give each test a fresh folder of its own as the current directory, and with it
// the black skin as JUCE's default look-and-feel.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/skin/skins.h"
#include "test_support/temp_folder.h"

// Makes a fresh folder (named from the prefix) the current directory for one test, and goes
// back and removes it afterwards. Subclasses stop their own SetUp when this one failed.
class ScratchFolderTest : public ::testing::Test {
protected:
    explicit ScratchFolderTest(std::string folderPrefix) : prefix(std::move(folderPrefix)) {}

    void SetUp() override {
        previous = juce::File::getCurrentWorkingDirectory();
        dir = makeTestFolder(prefix);
        ASSERT_TRUE(dir.isDirectory());
        ASSERT_TRUE(dir.setAsCurrentWorkingDirectory());
    }
    void TearDown() override {
        previous.setAsCurrentWorkingDirectory();
        dir.deleteRecursively();
    }

    juce::File dir;

private:
    std::string prefix;
    juce::File previous;
};

// As ScratchFolderTest, with the black skin made in the folder (its picture folder "res" lies
// there) and set as JUCE's default look-and-feel. The typeface cache is emptied on the way in and
// out, so that no test draws with the typefaces of another's look-and-feel.
class SkinnedFolderTest : public ScratchFolderTest {
protected:
    using ScratchFolderTest::ScratchFolderTest;

    void SetUp() override {
        ScratchFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        skin = std::make_unique<LookAndFeel_S1>();
        juce::LookAndFeel::setDefaultLookAndFeel(skin.get());
        juce::Typeface::clearTypefaceCache();
    }
    void TearDown() override {
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        juce::Typeface::clearTypefaceCache();
        skin.reset();
        ScratchFolderTest::TearDown();
    }

    std::unique_ptr<LookAndFeel_S1> skin;
};
