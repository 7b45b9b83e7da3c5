// The code login page and the service agreement it opens, as the start-up shows them, in both
// skins: pictures into <build>/screenshots/{black,white}_login.png, _login_code_failed.png (the
// link after a failed code request), _login_countdown.png, _agreement.png and _login_focus.png (the
// ring around the control with the keys). A picture fails the test when it is blank or the page's
// text did not reach it.
#include "qv_build_paths.h"
#include "account_test_support.h"

#include "account/login/login_dialogs.h"
#include "account/login/login_qva.h"
#include "account/panels/protocol_component.h"
#include "look/desktop/plain_program.h"
#include "look/dialogs/common_dialog.h"
#include "look/images/skin_image_mgr.h"
#include "look/skin/skins.h"
#include "look/text/utf8.h"

#include <functional>

namespace {

using namespace account_test;

juce::Image picture(juce::Component& component) {
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}

class LoginScreensTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(juce::File(QV_SOURCE_DIR "/data/protocol.txt").copyFileTo(dir.getChildFile("protocol.txt")));
        output = juce::File(QV_BUILD_DIR "/screenshots");
        ASSERT_TRUE(output.createDirectory());
    }

    // The skin as the skin manager sets it: JUCE's default look-and-feel and its pictures.
    void useSkin(std::unique_ptr<LookAndFeelBase> newSkin) {
        juce::LookAndFeel::setDefaultLookAndFeel(newSkin.get());
        CSkinImageMgr::getInstance()->loadSkin(newSkin->getResourceFolder());
        skin = std::move(newSkin);
    }

    // The start-up's login window with a phone typed in, and its picture; then the agreement
    // opened from the page's link, pictured inside its modal loop.
    void shoot(const juce::String& skinName) {
        std::shared_ptr<login> page;
        std::shared_ptr<CNonModalDialog> window;
        showStartupLoginWindow(page, window, true);
        auto* codePage = dynamic_cast<CLoginQva*>(page.get());
        ASSERT_NE(codePage, nullptr);
        codePage->getUserBox().setText("13800138000", juce::dontSendNotification);
        ASSERT_TRUE(run_until::caughtUp());

        ASSERT_TRUE(writeScreenshot(*window, output.getChildFile(skinName + "_login.png")));
        EXPECT_GE(distinctColours(picture(*window), 40), 40) << skinName << ": logo, fields, button and links";
        for (auto* child : page->getChildren())
            if (child->isVisible()) {
                EXPECT_TRUE(page->getLocalBounds().contains(child->getBounds()))
                    << skinName << " cut off: " << child->getBounds().toString();
            }

        // The code link after a request the service failed, then counting down after a sent code.
        struct CodeCase {
            const char* controls;
            const char* suffix;
        };
        for (const auto& c : {CodeCase{"reset=1&status=500", "_login_code_failed.png"},
                              CodeCase{"reset=1", "_login_countdown.png"}}) {
            control(c.controls);
            DialogRecorder notices(0);
            codePage->getCodeLink().triggerClick();
            ASSERT_TRUE(runUntil([&] {
                return !notices.seen.empty() || codePage->getCodeLink().getButtonText().endsWith(utf8("s后重试"));
            })) << skinName << " " << c.controls;
            ASSERT_TRUE(writeScreenshot(*window, output.getChildFile(skinName + c.suffix)));
        }
        control("reset=1");

        bool shown = false;
        juce::String title, agreementText;
        CQvCommonDialog::setModalLoopHook([&](CQvCommonDialog& dialog) {
            if (auto* agreement = dynamic_cast<ProtocolComponent*>(dialog.getContentComponent())) {
                shown = writeScreenshot(dialog, output.getChildFile(skinName + "_agreement.png"));
                title = dialog.getName();
                agreementText = agreement->getText().getText();
                EXPECT_GE(distinctColours(picture(dialog), 20), 20) << skinName << ": the text and the box";
                EXPECT_TRUE(agreement->getAgreeBox().getToggleState()) << skinName;
            }
            dialog.exitModalState(0);
        });
        codePage->getAgreementLink().triggerClick();
        EXPECT_TRUE(runUntil([&] { return shown; })) << skinName;
        CQvCommonDialog::setModalLoopHook(nullptr);
        EXPECT_EQ(title, juce::String::fromUTF8("用户注册协议")) << skinName;
        EXPECT_TRUE(agreementText.isNotEmpty()) << skinName << ": protocol.txt was read";
    }

    juce::File output;
};

// The ring that marks the control with the keys, around the login button, in both skins:
// <build>/screenshots/{black,white}_login_focus.png.
TEST_F(LoginScreensTest, TheFocusRingInBothSkins) {
    const std::pair<const char*, std::function<std::unique_ptr<LookAndFeelBase>()>> skins[] = {
        {"black", [] { return std::make_unique<LookAndFeel_S1>(); }},
        {"white", [] { return std::make_unique<LookAndFeel_S2>(); }},
    };
    for (const auto& [name, make] : skins) {
        SCOPED_TRACE(name);
        useSkin(make());
        std::shared_ptr<login> page;
        std::shared_ptr<CNonModalDialog> window;
        showStartupLoginWindow(page, window, true);
        // The phone box takes the keys as the card opens; then they go to the button.
        ASSERT_TRUE(runUntil([&] { return controlWithKeys(*page) == &page->getUserBox(); }));
        EXPECT_TRUE(runUntil([&] { return focusMarkShown(*page, page->getUserBox()); })) << "no mark on the phone box";
        page->getLoginButton().grabKeyboardFocus();
        ASSERT_TRUE(runUntil([&] { return controlWithKeys(*page) == &page->getLoginButton(); }));
        EXPECT_TRUE(runUntil([&] { return focusMarkShown(*page, page->getLoginButton()); })) << "no ring around 登 录";
        ASSERT_TRUE(run_until::caughtUp());
        ASSERT_TRUE(writeScreenshot(*window, output.getChildFile(juce::String(name) + "_login_focus.png")));
    }
}

TEST_F(LoginScreensTest, TheCodeLoginPageAndItsAgreementInBothSkins) {
    useSkin(std::make_unique<LookAndFeel_S1>());
    shoot("black");
    useSkin(std::make_unique<LookAndFeel_S2>());
    shoot("white");
}

}  // namespace
