// The standard message contents: where their buttons go, where icon, message and detail are
// painted, and the prompt's layout.
#include "account/password/modify_password_component.h"
#include "look/dialogs/dialog_buttons.h"
#include "look/dialogs/message_components.h"
#include "shell/about/about_component.h"
#include "shell/settings_page/common_setting.h"
#include "look/skin/colour_ids.h"
#include "look/skin/dialog_colour_ids.h"
#include "look/skin/skins.h"
#include "dialog_test_support.h"
#include "test_support/component_messages.h"
#include "test_support/pictures.h"
#include "test_support/pixels.h"

namespace {

// The content of a 360 x 200 message frame.
constexpr int width = 358, height = 168;
const juce::Colour iconColour(0xffff00ff);
const juce::Colour red(0xffff2d4b), green(0xff01d56a);

using MessageContents = DialogTest;

// The message panels, message boxes and the notice each placed their buttons their own way (y
// of H - 40, H - 35 and H - 47; OK 80 or 158 pixels from Cancel; 27 or 30 high), one with a
// separator and the others without. Now one footer: a separator line 44 pixels from the bottom,
// 70 x 30 buttons centred under it, Cancel at the right end and OK beside it.
TEST_F(MessageContents, EveryMessageContentHasTheOneFooter) {
    const juce::Rectangle<int> lowerRight(width - 80, height - 37, 70, 30), besideIt(width - 160, height - 37, 70, 30);
    CBaseMessageComponent okOnly(CBaseMessageComponent::okOnly), okAndCancel(CBaseMessageComponent::okAndCancel),
        noButtons(2);
    CQvMessageBox boxOk("text", CQvMessageBox::okFlag), boxBoth("text", CQvMessageBox::okFlag | CQvMessageBox::cancelFlag),
        boxCancel("text", CQvMessageBox::cancelFlag);
    ServiceComponent notice("text");
    const struct {
        const char* name;
        juce::Component& panel;
        CHvButton* ok;
        CHvButton* cancel;
        bool okShows, cancelShows;
        juce::Rectangle<int> okBounds;
    } cases[] = {
        {"panel, OK only", okOnly, &okOnly.getOkButton(), &okOnly.getCancelButton(), true, false, lowerRight},
        {"panel, OK and Cancel", okAndCancel, &okAndCancel.getOkButton(), &okAndCancel.getCancelButton(), true, true,
         besideIt},
        {"panel, no buttons", noButtons, &noButtons.getOkButton(), &noButtons.getCancelButton(), false, false, {}},
        {"box, OK", boxOk, &boxOk.getOkButton(), &boxOk.getCancelButton(), true, false, lowerRight},
        {"box, OK and Cancel", boxBoth, &boxBoth.getOkButton(), &boxBoth.getCancelButton(), true, true, besideIt},
        {"box, Cancel", boxCancel, &boxCancel.getOkButton(), &boxCancel.getCancelButton(), false, true, {}},
        {"notice", notice, &notice.getOkButton(), nullptr, true, false, lowerRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.panel.setSize(width, height);
        EXPECT_EQ(c.ok->isVisible(), c.okShows);
        EXPECT_EQ(c.ok->getButtonText(), juce::String::fromUTF8("确 定"));
        if (c.okShows) {
            EXPECT_EQ(c.ok->getBounds(), c.okBounds);
        }
        if (c.cancel != nullptr) {
            EXPECT_EQ(c.cancel->isVisible(), c.cancelShows);
            EXPECT_EQ(c.cancel->getButtonText(), juce::String::fromUTF8("取 消"));
            if (c.cancelShows) {
                EXPECT_EQ(c.cancel->getBounds(), lowerRight);
            }
        }
        const auto image = render(c.panel);
        const auto separator = skin->findColour(colour_ids::dialogSeparator);
        EXPECT_EQ(image.getPixelAt(5, height - 44), separator) << "the separator";
        EXPECT_NE(image.getPixelAt(5, height - 45), separator);
        // Outside a window the buttons end nothing.
        c.ok->triggerClick();
        if (c.cancel != nullptr)
            c.cancel->triggerClick();
        deliverPostedMessages();
    }
}

// 系统设置 put OK left of Cancel, 修改密码 right of it: one order in every dialog, Cancel at the
// right end and OK beside it on its left, so that Tab reaches OK first.
TEST_F(MessageContents, OkStandsLeftOfCancelInEveryDialog) {
    CBaseMessageComponent message(CBaseMessageComponent::okAndCancel);
    message.setSize(width, height);
    CCommonSetting settings;
    ModifyPasswordComponent password;
    const struct {
        const char* name;
        juce::Component& panel;
        juce::Button& ok;
        juce::Button& cancel;
    } cases[] = {
        {"message", message, message.getOkButton(), message.getCancelButton()},
        {"系统设置", settings, settings.getOkButton(), settings.getCancelButton()},
        {"修改密码", password, password.getOkButton(), password.getCancelButton()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ok.getY(), c.cancel.getY());
        EXPECT_LT(c.ok.getRight(), c.cancel.getX());
        EXPECT_GT(c.cancel.getRight(), c.panel.getWidth() - 20) << "Cancel stands at the right end";
    }
}

// "确 定" and "取 消" were letter-spaced, "重试" was not: one rule for two-character labels.
TEST_F(MessageContents, TwoCharacterLabelsAreLetterSpacedAlike) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {{"重试", "重 试"}, {"确定", "确 定"}, {"确 定", "确 定"}, {"游客登录", "游客登录"}, {"OK", "OK"}};
    for (const auto& c : cases)
        EXPECT_EQ(dialog_buttons::label(juce::String::fromUTF8(c.text)), juce::String::fromUTF8(c.shown)) << c.text;
    CMessageComponent retry({}, "detail", CMessageComponent::failureIcon, CBaseMessageComponent::okAndCancel);
    retry.setOkText(juce::String::fromUTF8("重试"));
    EXPECT_EQ(retry.getOkButton().getButtonText(), juce::String::fromUTF8("重 试"));
}

// Cancel's white text stood at 2.85:1 on its grey (and fainter under the mouse), and a disabled
// button's at 1.6:1.
TEST_F(MessageContents, ButtonTextsReadAtFourAndAHalfToOne) {
    CQvMessageBox box("text", CQvMessageBox::okFlag | CQvMessageBox::cancelFlag);
    box.setSize(width, height);
    auto& cancel = box.getCancelButton();
    for (const auto over : {false, true})
        EXPECT_GE(contrastRatio(cancel.findColour(over ? colour_ids::buttonTextOver : colour_ids::buttonText),
                                cancel.findColour(over ? colour_ids::buttonBackgroundOver : colour_ids::buttonBackground)),
                  4.5)
            << (over ? "under the mouse" : "at rest");
    auto& ok = box.getOkButton();
    ok.setEnabled(false);
    const auto image = render(ok);
    const auto ground = ok.findColour(colour_ids::buttonBackgroundDisabled);
    juce::Colour darkest = ground;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getBrightness() < darkest.getBrightness())
                darkest = image.getPixelAt(x, y);
    EXPECT_GE(contrastRatio(darkest, ground), 4.5) << "a disabled button's text";
}

// In the black skin the dialogs were white panels on the dark program. Each panel takes the
// skin's dialog colours: white with dark text in the white skin, dark with light text in the black
// one, the text reading at 4.5:1 or better.
TEST_F(MessageContents, DialogPanelsTakeTheSkinsColours) {
    LookAndFeel_S2 white;
    for (juce::LookAndFeel* look : {static_cast<juce::LookAndFeel*>(skin.get()), static_cast<juce::LookAndFeel*>(&white)}) {
        const bool black = look == skin.get();
        SCOPED_TRACE(black ? "black skin" : "white skin");
        juce::LookAndFeel::setDefaultLookAndFeel(look);
        const auto ground = look->findColour(colour_ids::dialogBackground);
        EXPECT_EQ(black, ground.getPerceivedBrightness() < 0.3f);
        EXPECT_GE(contrastRatio(look->findColour(colour_ids::dialogText), ground), 4.5);
        EXPECT_GE(contrastRatio(look->findColour(colour_ids::dialogSecondaryText), ground), 4.5);

        CMessageComponent message("HHHH", "detail", 7, CBaseMessageComponent::okAndCancel);
        CQvMessageBox box("text", CQvMessageBox::okFlag);
        ServiceComponent notice("text");
        PromptComp prompt("text");
        CCommonSetting settings;
        CAboutComponent about;
        about.setSize(400, 250);
        const struct {
            const char* name;
            juce::Component& panel;
        } panels[] = {{"message", message}, {"box", box}, {"notice", notice}, {"prompt", prompt},
                      {"settings", settings}, {"about", about}};
        for (const auto& p : panels) {
            SCOPED_TRACE(p.name);
            if (p.panel.getWidth() == 0)
                p.panel.setSize(width, height);
            const auto image = render(p.panel);
            EXPECT_EQ(image.getPixelAt(2, 2), ground);
            EXPECT_FALSE(extentOf(image, look->findColour(colour_ids::dialogText)).isEmpty()) << "its text";
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel(skin.get());
}

TEST_F(MessageContents, IconMessageAndDetailLayout) {
    writeIcon("warn.png", iconColour, 20, 20);
    writeIcon("fail.png", iconColour, 20, 20);

    // Only a detail: the icon centred at a fifth of the height, the detail 10 pixels under it.
    {
        CMessageComponent content({}, "detail", CMessageComponent::warningIcon, 1);
        content.setSize(width, height);
        const auto image = render(content);
        EXPECT_EQ(extentOf(image, iconColour), juce::Rectangle<int>((width - 20) / 2, height / 5, 20, 20));
        // Above the footer, whose buttons carry light text too.
        const auto detail = extentOf(image.getClippedImage(content.getLocalBounds().withTrimmedBottom(
                                         dialog_buttons::footerHeight)),
                                     skin->findColour(colour_ids::dialogText));
        EXPECT_GE(detail.getY(), height / 5 + 20 + 10);
        EXPECT_LE(detail.getBottom(), height / 5 + 20 + 10 + 18);
        EXPECT_NEAR(detail.getCentreX(), width / 2, 5);
    }
    // Nothing but the icon: a third of the height down.
    {
        CMessageComponent content({}, {}, CMessageComponent::warningIcon, 1);
        content.setSize(width, height);
        EXPECT_EQ(extentOf(render(content), iconColour), juce::Rectangle<int>((width - 20) / 2, height / 3, 20, 20));
    }
    // A message beside the icon, in the icon type's colour.
    {
        const juce::String message("HHHH");
        CMessageComponent content(message, {}, CMessageComponent::failureIcon, 0);
        content.setSize(width, height);
        const auto image = render(content);
        const int textWidth = juce::Font(28.0f).getStringWidth(message);
        const int iconX = (width - 20 - textWidth) / 2;
        EXPECT_EQ(extentOf(image, iconColour), juce::Rectangle<int>(iconX, height / 3, 20, 20));
        const auto text = extentOf(image, red);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_GE(text.getX(), iconX + 20 + 10);
        EXPECT_LE(text.getX(), iconX + 20 + 10 + 4);
    }
    // A missing icon file: the message alone, centred; an unknown icon type: the dialog's text
    // colour.
    {
        CMessageComponent content("HHHH", {}, CMessageComponent::successIcon, 0);
        content.setSize(width, height);
        const auto image = render(content);
        EXPECT_TRUE(extentOf(image, iconColour).isEmpty());
        EXPECT_NEAR(extentOf(image, green).getCentreX(), width / 2, 3);

        CMessageComponent plain("HHHH", {}, 7, 0);
        plain.setSize(width, height);
        EXPECT_FALSE(extentOf(render(plain), skin->findColour(colour_ids::dialogText)).isEmpty());
    }
}

TEST_F(MessageContents, PromptCentresItsIconAndTextAboveItsOkButton) {
    writeIcon("popup_icon_warning.png", iconColour, 20, 20);
    PromptComp prompt("HHHH");
    ASSERT_EQ(prompt.getBounds(), juce::Rectangle<int>(0, 0, 420, 260));
    // Icon and text share the 216 pixels above the footer.
    const auto image = render(prompt);
    EXPECT_EQ(extentOf(image, iconColour), juce::Rectangle<int>(210 - 10, 86 - 10, 20, 20));
    const auto text = extentOf(image, skin->findColour(colour_ids::dialogText));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_NEAR(text.getCentreX(), 210, 2);
    EXPECT_NEAR(text.getCentreY(), 162, 4);
    auto& ok = prompt.getOkButton();
    EXPECT_TRUE(ok.isVisible());
    EXPECT_TRUE(ok.getWantsKeyboardFocus()) << "Return presses it";
    EXPECT_TRUE(dialog_buttons::footerOf(prompt.getLocalBounds()).contains(ok.getBounds()));

    // Without the icon file only the text shows.
    dir.getChildFile("res/popup_icon_warning.png").deleteFile();
    EXPECT_TRUE(extentOf(render(prompt), iconColour).isEmpty());
}

}  // namespace
