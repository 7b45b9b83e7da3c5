// The Windows face names of the program's texts draw with the installed CJK face, as does the
// default face, so Chinese text never renders as boxes or vanishes; "SimSun" draws with its
// monospaced cut, whose Latin letters all have one width, as SimSun's do.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "look/skin/font_mapping.h"
#include "look/skin/skins.h"
#include "skin_test_support.h"

namespace {

const juce::String cjkFaceName = "WenQuanYi Micro Hei";
const juce::String monospacedFaceName = "WenQuanYi Micro Hei Mono";

class FontMapping : public ::testing::Test {
protected:
    LookAndFeel_S1 skin;
    ScopedDefaultLookAndFeel scope{skin};
};

TEST_F(FontMapping, TheCjkFaceIsInstalled) {
    const auto face = fonts::cjkTypeface();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getName(), cjkFaceName);
}

TEST_F(FontMapping, MappedNamesAndTheDefaultFaceDrawWithTheCjkFace) {
    const struct {
        juce::String name;
        const juce::String& face;
    } cases[] = {
        {"Microsoft YaHei", cjkFaceName},
        {juce::String::fromUTF8("微软雅黑"), cjkFaceName},
        {juce::String::fromUTF8("宋体"), monospacedFaceName},
        {"SimSun", monospacedFaceName},
        {"Arial", cjkFaceName},
        {"ArialMT", cjkFaceName},
        {juce::Font::getDefaultSansSerifFontName(), cjkFaceName},
    };
    const auto text = juce::String::fromUTF8("涨跌幅 600000");
    for (const auto& c : cases) {
        const auto& name = c.name;
        SCOPED_TRACE(name.toStdString());
        const juce::Font font(name, 20.0f, juce::Font::plain);
        const auto face = font.getTypefacePtr();
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->getName(), c.face);

        // The glyphs have outlines: a rendered line of text leaves ink.
        auto image = blankImage(200, 30);
        {
            juce::Graphics g(image);
            g.setColour(juce::Colours::black);
            g.setFont(font);
            g.drawText(text, image.getBounds(), juce::Justification::centredLeft, false);
        }
        EXPECT_TRUE(anyPixelIs(image, {0, 0, 60, 30}, juce::Colours::black));  // the Chinese part
        EXPECT_GT(font.getStringWidth(text), 100);
    }
}

TEST_F(FontMapping, SimSunLatinLettersHaveOneWidth) {
    const juce::Font font("SimSun", 14.0f, juce::Font::plain);
    const float width = font.getStringWidthFloat("0");
    EXPECT_GT(width, 5.0f);
    for (const char* letter : {"i", "W", "m", ".", " "})
        EXPECT_FLOAT_EQ(font.getStringWidthFloat(letter), width) << letter;
    EXPECT_GT(font.getStringWidthFloat(juce::String::fromUTF8("收")), width);
}

TEST_F(FontMapping, BoldTextStillDraws) {
    const juce::Font font(juce::Font::getDefaultSansSerifFontName(), 18.0f, juce::Font::bold);
    EXPECT_GT(font.getStringWidth(juce::String::fromUTF8("名称")), 20);
}

TEST_F(FontMapping, OtherFacesAreLeftToTheSystem) {
    EXPECT_FALSE(fonts::isMappedFaceName("DejaVu Sans"));
    EXPECT_FALSE(fonts::isMappedFaceName(cjkFaceName));
    EXPECT_FALSE(fonts::isMappedFaceName("microsoft yahei"));
    const juce::Font font("DejaVu Sans", 20.0f, juce::Font::plain);
    EXPECT_EQ(font.getTypefacePtr()->getName(), "DejaVu Sans");
}

TEST_F(FontMapping, TheSkinsMakeTheMappedFaceTheDefault) {
    EXPECT_EQ(juce::Font(16.0f).getTypefacePtr()->getName(), cjkFaceName);
}

// ---- where the faces come from ----------------------------------------------------------------

const juce::String cjkFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// How a home folder is laid out before the program first draws text.
enum class FontsFolder {
    fresh,           // nothing there yet: the link is made
    fileInItsPlace,  // a file where the program's folder of application data should be
    linkNameTaken,   // a plain file under the link's name
};

juce::File linkIn(const juce::File& home) { return home.getChildFile(".config/QvStock/fonts/wqy-microhei.ttf"); }

void layOut(const juce::File& home, FontsFolder layout) {
    switch (layout) {
        case FontsFolder::fresh:
            home.createDirectory();
            break;
        case FontsFolder::fileInItsPlace:
            home.getChildFile(".config").createDirectory();
            home.getChildFile(".config/QvStock").replaceWithText("not a folder");
            break;
        case FontsFolder::linkNameTaken:
            linkIn(home).getParentDirectory().createDirectory();
            linkIn(home).replaceWithText("not a font");
            break;
    }
}

// A picture of one character in the default face.
juce::Image pictureOf(const char* utf8) {
    auto image = blankImage(30, 30);
    juce::Graphics g(image);
    g.setColour(juce::Colours::black);
    g.setFont(juce::Font(24.0f));
    g.drawText(juce::String::fromUTF8(utf8), image.getBounds(), juce::Justification::centred, false);
    return image;
}

bool samePixels(const juce::Image& a, const juce::Image& b) {
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

// Run in a process of its own, as the faces are made once per process: lays out a home folder,
// then draws. Ends with status 0 when the faces came the expected way and draw Chinese text,
// else says on the error stream what went wrong and ends with status 1.
[[noreturn]] void drawInHome(FontsFolder layout, bool linkExpected) {
    const auto home = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("qv_font_home", "");
    layOut(home, layout);
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    std::vector<std::string> faults;
    {
        LookAndFeel_S1 skin;
        ScopedDefaultLookAndFeel scope{skin};
        const auto face = fonts::cjkTypeface();
        const auto monospaced = fonts::monospacedCjkTypeface();
        if (face == nullptr || face->getName() != cjkFaceName)
            faults.push_back("the CJK face was not made");
        if (monospaced == nullptr || monospaced->getName() != monospacedFaceName)
            faults.push_back("its monospaced cut was not made");
        const auto link = linkIn(home);
        const bool linked = link.isSymbolicLink() && link.getLinkedTarget() == juce::File(cjkFontFile);
        if (linked != linkExpected)
            faults.push_back(linkExpected ? "no link to the font file" : "a link where none can be made");
        if (juce::Font::findAllTypefaceNames().contains(cjkFaceName) != linkExpected)
            faults.push_back(linkExpected ? "the faces were not listed through the link" : "the faces were listed");
        if (juce::Font(24.0f).getTypefacePtr()->getName() != cjkFaceName)
            faults.push_back("the default face does not draw with the CJK face");
        // Two characters that draw alike are boxes (or nothing) of a face without them.
        const auto rise = pictureOf("涨"), fall = pictureOf("跌");
        if (!anyPixelIs(rise, rise.getBounds(), juce::Colours::black) || samePixels(rise, fall))
            faults.push_back("Chinese characters do not draw as themselves");
    }
    home.deleteRecursively();
    for (const auto& fault : faults)
        std::fprintf(stderr, "%s\n", fault.c_str());
    std::fflush(stderr);
    std::_Exit(faults.empty() ? 0 : 1);
}

TEST(FontFaces, ComeThroughTheLinkOrElseFromTheFileBytes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        FontsFolder layout;
        bool link;
    } cases[] = {
        {"a fresh home folder", FontsFolder::fresh, true},
        {"a file in place of the folder", FontsFolder::fileInItsPlace, false},
        {"a file under the link's name", FontsFolder::linkNameTaken, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(drawInHome(c.layout, c.link), ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
