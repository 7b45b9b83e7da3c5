// The skin manager: the style remembered across runs, skin switches and the formula colour set.
#include <cmath>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "qv_build_paths.h"
#include "look/images/skin_image_mgr.h"
#include "look/settings/damaged_files.h"
#include "look/settings/unsaved_changes.h"
#include "look/skin/colour_ids.h"
#include "look/skin/look_and_feel_mgr.h"
#include "look/skin/skins.h"
#include "skin_test_support.h"

namespace {

class SkinManager : public ScratchDirectoryTest {
protected:
    void TearDown() override {
        CLookAndFeelMgr::deleteInstance();
        ScratchDirectoryTest::TearDown();
    }

    // One run of the program: the manager is created, used and deleted.
    static CLookAndFeelMgr& start() { return *CLookAndFeelMgr::getInstance(); }
    static void quit() { CLookAndFeelMgr::deleteInstance(); }

    void writeStyleFile(const juce::String& text) {
        ASSERT_TRUE(CLookAndFeelMgr::styleFile().create().wasOk());
        ASSERT_TRUE(CLookAndFeelMgr::styleFile().replaceWithText(text));
    }

    static juce::var storedStyle() { return juce::JSON::parse(CLookAndFeelMgr::styleFile())["systemStyle"]; }
};

TEST_F(SkinManager, FirstRunStartsBlackAndCreatesTheStyleFileOnExit) {
    auto& manager = start();
    EXPECT_EQ(manager.getStyle(), 0);
    EXPECT_NE(dynamic_cast<LookAndFeel_S1*>(&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    EXPECT_FALSE(dir.getChildFile("UserCustom").exists());

    quit();
    ASSERT_TRUE(CLookAndFeelMgr::styleFile().existsAsFile());
    EXPECT_TRUE(storedStyle().isInt());
    EXPECT_EQ(static_cast<int>(storedStyle()), 0);
    // The skins are gone, so JUCE's default must no longer be one of them.
    EXPECT_EQ(dynamic_cast<LookAndFeelBase*>(&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST_F(SkinManager, TheStyleInForceAtExitIsTheNextRunsStyle) {
    start().applyStyle(1);
    quit();
    EXPECT_EQ(static_cast<int>(storedStyle()), 1);

    auto& manager = start();
    EXPECT_EQ(manager.getStyle(), 1);
    EXPECT_NE(dynamic_cast<LookAndFeel_S2*>(&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    manager.applyStyle(0);
    quit();
    EXPECT_EQ(static_cast<int>(storedStyle()), 0);
}

TEST_F(SkinManager, StyleFileContents) {
    const struct {
        const char* text;
        int style;
    } cases[] = {
        {R"({"systemStyle": 1})", 1},      {R"({"systemStyle": 0})", 0},    {R"({"systemStyle": "1"})", 1},
        {R"({"systemStyle": true})", 1},   {R"({"systemStyle": 1.0})", 1},  {R"({})", 0},
        {R"({"systemStyle": "white"})", 0}, {R"({"systemStyle": 7})", 0},   {R"({"systemStyle": -1})", 0},
        {"[1]", 0},                         {"not json at all", 0},          {"", 0},
        {R"({"systemStyle": 1)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeStyleFile(c.text);
        EXPECT_EQ(start().getStyle(), c.style);
        quit();
        // Whatever was there, the file now holds the style the run ended with.
        EXPECT_EQ(static_cast<int>(storedStyle()), c.style);
    }
}

TEST_F(SkinManager, ADamagedStyleFileIsSetAsideAndAFreshOwnerOnlyOneWritten) {
    damaged_files::takeUnshown();
    const auto deep = juce::String::repeatedString("[", 100000) + juce::String::repeatedString("]", 100000);
    // An empty file is damaged too: the program never writes one.
    for (const juce::String& text : {juce::String(R"({"systemStyle": 1)"), juce::String("[1]"), deep, juce::String()}) {
        SCOPED_TRACE(text.substring(0, 20));
        const auto aside = CLookAndFeelMgr::styleFile().getSiblingFile("systemStyle.json.damaged");
        aside.deleteFile();
        writeStyleFile(text);
        const auto previous = ::umask(022);
        start().applyStyle(1);
        quit();
        ::umask(previous);
        EXPECT_EQ(aside.loadFileAsString(), text);
        EXPECT_EQ(static_cast<int>(storedStyle()), 1);
        struct stat info {};
        ASSERT_EQ(::stat(CLookAndFeelMgr::styleFile().getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        const auto told = damaged_files::takeUnshown();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].original, CLookAndFeelMgr::styleFile());
    }
}

TEST_F(SkinManager, SwitchingRecoloursComponentsAndNamesTheSkin) {
    auto& manager = start();
    juce::Component page;
    EXPECT_EQ(page.findColour(colour_ids::componentBackground).getARGB(), 0xff000000u);
    EXPECT_EQ(manager.getStyleName(), "black");
    EXPECT_EQ(manager.getResourceFolder(), dir.getChildFile("res").getFullPathName());

    manager.applyStyle(1);
    EXPECT_EQ(page.findColour(colour_ids::componentBackground).getARGB(), 0xffffffffu);
    EXPECT_EQ(manager.getStyleName(), "white");
    EXPECT_EQ(manager.getResourceFolder(), dir.getChildFile("res/white").getFullPathName());
}

TEST_F(SkinManager, TheImageTableFollowsTheSkin) {
    writeSolidPng(dir.getChildFile("res/data_setting.png"), juce::Colour(0xff000010), 8, 8);
    writeSolidPng(dir.getChildFile("res/white/data_setting.png"), juce::Colour(0xffffffef), 8, 8);
    auto& manager = start();
    std::vector<juce::Image> images;
    ASSERT_TRUE(CSkinImageMgr::getInstance()->getImages(25, images));
    EXPECT_EQ(images[0].getPixelAt(1, 1).getARGB(), 0xff000010u);

    manager.applyStyle(1);
    ASSERT_TRUE(CSkinImageMgr::getInstance()->getImages(25, images));
    EXPECT_EQ(images[0].getPixelAt(1, 1).getARGB(), 0xffffffefu);

    quit();
    EXPECT_EQ(CSkinImageMgr::getInstanceWithoutCreating(), nullptr);
}

TEST_F(SkinManager, AnIndexThatNamesNoSkinChangesNothing) {
    auto& manager = start();
    manager.applyStyle(1);
    auto* white = &juce::LookAndFeel::getDefaultLookAndFeel();
    for (int style : {2, -1, 100}) {
        manager.applyStyle(style);
        EXPECT_EQ(manager.getStyle(), 1);
        EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), white);
        EXPECT_EQ(manager.getStyleName(), "white");
    }
    quit();
    EXPECT_EQ(static_cast<int>(storedStyle()), 1);
}

TEST_F(SkinManager, StyleFileThatCannotBeWrittenIsLeftAlone) {
    // A folder where the file should be: the write fails quietly and nothing is lost.
    ASSERT_TRUE(CLookAndFeelMgr::styleFile().getChildFile("keep").create().wasOk());
    start().applyStyle(1);
    quit();
    EXPECT_TRUE(CLookAndFeelMgr::styleFile().isDirectory());
}

// The user's choice is saved when it is made, not only at quit: a save that fails is told while
// the program runs, and the choice made is the next run's even when the program is killed.
TEST_F(SkinManager, AChosenSkinIsSavedAtOnceAndAFailedSaveIsTold) {
    unsaved_changes::takeUnshown();
    start().chooseStyle(1);
    EXPECT_EQ(static_cast<int>(storedStyle()), 1);
    EXPECT_TRUE(unsaved_changes::takeUnshown().empty());
    quit();

    ASSERT_TRUE(CLookAndFeelMgr::styleFile().deleteFile());
    ASSERT_TRUE(CLookAndFeelMgr::styleFile().getChildFile("keep").create().wasOk());
    start().chooseStyle(0);
    const auto told = unsaved_changes::takeUnshown();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].what, juce::String::fromUTF8("界面风格"));
    EXPECT_FALSE(told[0].reason.contains("/")) << told[0].reason;
    quit();
}

// Formula colours: replaced in the white skin by the colour set's element 0, else unchanged.
class FormulaColours : public SkinManager {
protected:
    void writeColourSet(const juce::String& text) {
        ASSERT_TRUE(dir.getChildFile("FormulaColorSet.json").replaceWithText(text));
    }
};

TEST_F(FormulaColours, MapsByUpperCaseKeyInTheWhiteSkinOnly) {
    writeColourSet(R"({
        "FF0000": ["C80000"],
        "00FF00": [],
        "0000FF": "000080",
        "abcdef": ["123456"],
        "808080": ["#606060", "FFFFFF"],
        "00000F": ["0x0000A0"],
        "FFFF00": [12345]
    })");
    auto& manager = start();
    const struct {
        int style;
        int rgb;
        juce::uint32 argb;
    } cases[] = {
        {0, 0xFF0000, 0xffff0000u},   // black skin: never replaced
        {1, 0xFF0000, 0xffc80000u},
        {1, 0x00FF00, 0xff00ff00u},   // empty array
        {1, 0x0000FF, 0xff0000ffu},   // not an array
        {1, 0xABCDEF, 0xffabcdefu},   // keys are matched in upper case only
        {1, 0x808080, 0xff606060u},   // element 0 is the white skin's; non-hex characters skipped
        {1, 0x00000F, 0xff0000a0u},   // key padded to six digits
        {1, 0xFFFF00, 0xff012345u},   // a number element reads as its decimal digits
        {1, 0x1FF0000, 0xffff0000u},  // seven digits match no key; only the low 24 bits are kept
        {1, 0x123456, 0xff123456u},   // no entry
        {1, -1, 0xffffffffu},         // every bit set: no entry, opaque white
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String::toHexString(c.rgb).toStdString());
        manager.applyStyle(c.style);
        EXPECT_EQ(manager.mapFormulaColour(c.rgb).getARGB(), c.argb);
    }
}

TEST_F(FormulaColours, MissingOrUnusableSetLeavesColoursUnchanged) {
    for (const char* text : {"", "not json", R"(["FF0000", ["C80000"]])", R"({"FF0000": ["C80000")"}) {
        SCOPED_TRACE(text);
        if (*text != '\0')
            writeColourSet(text);
        auto& manager = start();
        manager.applyStyle(1);
        EXPECT_EQ(manager.mapFormulaColour(0xFF0000).getARGB(), 0xffff0000u);
        EXPECT_EQ(manager.mapFormulaColour(0x010203).getARGB(), 0xff010203u);
        quit();
    }
}

// The colour set shipped in data/: every entry replaces a formula colour by one that stands out
// from the white skin's page background.
TEST(ShippedFormulaColourSet, ReadsWellOnTheWhiteSkin) {
    const auto file = juce::File(QV_SOURCE_DIR).getChildFile("data/FormulaColorSet.json");
    ASSERT_TRUE(file.existsAsFile()) << file.getFullPathName();
    const auto set = juce::JSON::parse(file);
    auto* object = set.getDynamicObject();
    ASSERT_NE(object, nullptr);
    ASSERT_GT(object->getProperties().size(), 0);

    const auto luminance = [](juce::Colour c) {
        const auto channel = [](juce::uint8 v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.getRed()) + 0.7152 * channel(c.getGreen()) + 0.0722 * channel(c.getBlue());
    };
    const auto page = LookAndFeel_S2().findColour(colour_ids::componentBackground);
    for (const auto& property : object->getProperties()) {
        const auto key = property.name.toString();
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(key.length(), 6);
        EXPECT_TRUE(key.containsOnly("0123456789ABCDEF"));
        ASSERT_TRUE(property.value.isArray());
        ASSERT_GE(property.value.size(), 1);
        const auto colour = juce::Colour(0xff000000u | static_cast<juce::uint32>(
                                                           property.value[0].toString().getHexValue32()));
        const double contrast = (luminance(page) + 0.05) / (luminance(colour) + 0.05);
        EXPECT_GE(contrast, 3.0) << colour.toDisplayString(false);
    }
}

}  // namespace
