// The Windows face names of the program's texts draw with the installed CJK face, as does the
// default face, so Chinese text never renders as boxes or vanishes; "SimSun" draws with its
// monospaced cut, whose Latin letters all have one width, as SimSun's do.
#include <gtest/gtest.h>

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

}  // namespace
