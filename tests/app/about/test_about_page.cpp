// The about page as it paints itself, and the dialog that shows it.
#include "shell/about/about_component.h"
#include "look/dialogs/common_dialog.h"
#include "look/images/skin_image_mgr.h"
#include "look/skin/dialog_colour_ids.h"
#include "look/skin/skins.h"

#include "about_test_support.h"
#include "look/text/utf8.h"

namespace {

// Whether any pixel of the rows [top, bottom) is close to the colour.
bool rowsHold(const juce::Image& image, int top, int bottom, juce::Colour colour) {
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            const auto pixel = image.getPixelAt(x, y);
            // Each channel may differ by up to 23, so the softened edges of drawn text count as
            // its colour. The channel values widen to int before the subtraction, so a negative
            // difference is handled.
            if (std::abs(pixel.getRed() - colour.getRed()) < 24 && std::abs(pixel.getGreen() - colour.getGreen()) < 24 &&
                std::abs(pixel.getBlue() - colour.getBlue()) < 24)
                return true;
        }
    return false;
}

class AboutPage : public AboutTest {
protected:
    // The about icon of the skin: a red square in the skin folder "res".
    void writeIcon() {
        juce::Image icon(juce::Image::ARGB, 64, 64, false);
        icon.clear(icon.getBounds(), juce::Colours::red);
        const auto file = dir.getChildFile("res").getChildFile("68_logo_about.png");
        ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk());
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(icon, out));
    }

    // The page in the white skin (the dialog colours of the skin in force).
    juce::Image paintPage() {
        // The skin is loaded at this point, so a test that wants the icon shown calls writeIcon
        // first.
        CSkinImageMgr::getInstance()->loadSkin("res");
        juce::LookAndFeel::setDefaultLookAndFeel(&white);
        CAboutComponent page;
        page.setSize(400, 250);
        auto image = page.createComponentSnapshot(page.getLocalBounds(), true, 1.0f);
        // Puts JUCE's own default back, because the white skin is a member and goes with the test.
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        return image;
    }

    LookAndFeel_S2 white;
    // The colours are read from the member above, which must stay declared before them.
    const juce::Colour ground = white.findColour(colour_ids::dialogBackground);
    const juce::Colour text = white.findColour(colour_ids::dialogText);
    const juce::Colour lesser = white.findColour(colour_ids::dialogSecondaryText);
};

TEST_F(AboutPage, ShowsIconVersionAndNoticeOnWhite) {
    writeIcon();
    const auto image = paintPage();
    // The page is 400 wide, so a centred icon of 64 covers x from 168 to 231: 200 lies inside and
    // 167 just outside its left edge.
    EXPECT_EQ(image.getPixelAt(200, 72), juce::Colours::red) << "icon centred at the top";
    EXPECT_EQ(image.getPixelAt(167, 72), ground) << "the icon is 64 pixels wide";
    EXPECT_EQ(image.getPixelAt(2, 2), ground);
    EXPECT_EQ(image.getPixelAt(397, 247), ground);
    EXPECT_TRUE(rowsHold(image, 120, 142, text)) << "version line";
    EXPECT_TRUE(rowsHold(image, 145, 167, text)) << "release date line";
    EXPECT_TRUE(rowsHold(image, 192, 250, lesser)) << "rights notice";
    EXPECT_FALSE(rowsHold(image, 192, 250, text)) << "the notice is lesser text";
}

TEST_F(AboutPage, WithoutTheSkinIconTheTopStaysWhite) {
    const auto image = paintPage();
    EXPECT_FALSE(rowsHold(image, 0, 120, juce::Colours::red));
    EXPECT_EQ(image.getPixelAt(200, 72), ground);
    EXPECT_TRUE(rowsHold(image, 120, 142, text));
}

TEST_F(AboutPage, DialogHasItsTitleSizeAndOnlyACloseButton) {
    bool inspected = false;
    // The hook gets the dialog while it is open and clicks its close button, so showAboutDialog
    // can return without a user.
    CQvCommonDialog::setModalLoopHook([&](CQvCommonDialog& dialog) {
        inspected = true;
        EXPECT_EQ(dialog.getName(), utf8("关于我们"));
        EXPECT_EQ(dialog.getWidth(), 400);
        EXPECT_EQ(dialog.getHeight(), 280);
        EXPECT_NE(dynamic_cast<CAboutComponent*>(dialog.getContentComponent()), nullptr);
        EXPECT_EQ(dialog.getMinimiseButton(), nullptr);
        EXPECT_EQ(dialog.getMaximiseButton(), nullptr);
        ASSERT_NE(dialog.getCloseButton(), nullptr);
        dialog.getCloseButton()->triggerClick();
    });
    // Counted before and after, so a dialog window left on the desktop would show.
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
    EXPECT_EQ(showAboutDialog(), 0);
    // The hook refers to a local variable, so it is removed before the test returns.
    CQvCommonDialog::setModalLoopHook(nullptr);
    // Without this flag the test would pass even if the hook had not run and nothing had been
    // checked.
    EXPECT_TRUE(inspected);
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), windowsBefore);
}

}  // namespace
