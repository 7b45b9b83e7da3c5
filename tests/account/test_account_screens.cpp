// The account dialogs as the user sees them, in both skins, live against the local account
// service: pictures into <build>/screenshots/account/{black,white}_{change_password,
// password_login,service_notice,register,recover_password}.png. A picture fails the test when it
// is nearly blank or a control stands outside its page.
#include "qv_build_paths.h"
#include "account_test_support.h"

#include "account/login/login_tobrin.h"
#include "account/password/modify_password_component.h"
#include "account/recovery/retrive_password.h"
#include "account/register/register_page.h"
#include "account/service_notice/tip_service_component.h"
#include "account/users/user_mgr.h"
#include "look/desktop/plain_program.h"
#include "look/dialogs/common_dialog.h"
#include "look/images/skin_image_mgr.h"
#include "look/skin/skins.h"
#include "AccountApi.h"
#include "look/text/utf8.h"

namespace {

using namespace account_test;

// Pictures five screens for each skin. shootAll() drives them: three go through shootDialog(), two
// through shootPasswordLoginAndNotice(), and all end in shoot(), which writes, checks and counts.
// skinName and the skin must be set first.
class AccountScreensTest : public LoadingTest {
protected:
    void SetUp() override {
        LoadingTest::SetUp();
        if (HasFatalFailure())
            return;
        // Lies in the build folder, not in the test's own folder. A directory that is already
        // there counts as success.
        output = juce::File(QV_BUILD_DIR "/screenshots/account");
        ASSERT_TRUE(output.createDirectory());
        UserRecord record;
        record.name = qvaccount::kDemoPhone;
        record.psw = qvaccount::kDemoPassword;
        CUserMgr::getInstance()->addUser(record, true);
        CUserMgr::getInstance()->setCurrentUserType(CUserMgr::account);
    }
    // The new skin becomes the default and its pictures are loaded while the old one still exists.
    // The move comes last: it destroys the old skin and leaves newSkin null, so nothing may use
    // newSkin after it.
    void useSkin(std::unique_ptr<LookAndFeelBase> newSkin) {
        juce::LookAndFeel::setDefaultLookAndFeel(newSkin.get());
        CSkinImageMgr::getInstance()->loadSkin(newSkin->getResourceFolder());
        skin = std::move(newSkin);
    }

    // Writes the picture of the window and checks it; page: the content whose children must
    // stay inside it.
    void shoot(juce::Component& window, juce::Component& page, const juce::String& name) {
        const auto file = output.getChildFile(skinName + "_" + name + ".png");
        EXPECT_TRUE(writeScreenshot(window, file)) << file.getFullPathName();
        // A second snapshot at scale 1, for counting colours only.
        const auto image = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
        // The limit equals the minimum, so counting stops as soon as the picture has passed.
        EXPECT_GE(distinctColours(image, 30), 30) << file.getFileName();
        for (auto* child : page.getChildren())
            if (child->isVisible()) {
                // A child's bounds are relative to the page, so they are compared with its local
                // bounds: on a page 600 wide, a child at x 590 and 20 wide ends at 610 and fails.
                // Only direct children are looked at.
                EXPECT_TRUE(page.getLocalBounds().contains(child->getBounds()))
                    << file.getFileName() << " cut off: " << child->getBounds().toString();
            }
        // Counts pictures taken, including those that failed a check above.
        ++pictures;
    }

    // Runs the dialog of open; when it shows, prepare fills it in, and once the loop has caught up
    // with that it is pictured and closed.
    void shootDialog(std::function<int()> open, const juce::String& name,
                     std::function<juce::Component*(CQvCommonDialog&)> prepare) {
        DialogRecorder dialogs(0);
        dialogs.onShown = [&](CQvCommonDialog& dialog) {
            auto* page = prepare(dialog);
            // With keepRunning still false, the recorder ends the unexpected dialog with 0 and no
            // picture is taken.
            if (page == nullptr)
                return;
            dialogs.keepRunning = true;
            // The picture waits until the filled-in text has been dealt with. The dialog stays
            // open until then because of keepRunning, so the references held here remain valid.
            run_until::afterCatchingUp([this, &dialog, page, name] {
                shoot(dialog, *page, name);
                dialog.exitModalState(0);
            });
        };
        // Only a dialog that ran out of time gives -1. One that prepare turned down gives 0 as
        // well, and is noticed by the count in shootAll().
        EXPECT_GE(runDialog(open), 0) << name;
    }

    void shootAll() {
        const int before = pictures;
        shootDialog(runChangePasswordDialog, "change_password", [](CQvCommonDialog& dialog) -> juce::Component* {
            auto* page = dynamic_cast<ModifyPasswordComponent*>(dialog.getContentComponent());
            if (page != nullptr) {
                page->getOldEditor().setText(qvaccount::kDemoPassword);
                page->getNewEditor().setText("qvnew2019");
                // Called by hand, so the editor's focus handling runs whether or not the window
                // really has the keys.
                page->getNewEditor().focusGained(juce::Component::focusChangedDirectly);
            }
            return page;
        });
        shootDialog(runRegistrationDialog, "register", [](CQvCommonDialog& dialog) -> juce::Component* {
            auto* page = dynamic_cast<register_*>(dialog.getContentComponent());
            if (page != nullptr) {
                page->getPhoneEditor().setText("13912345678");
                page->getCodeEditor().setText("246810");
                page->getPasswordEditor().setText("abc123");
            }
            return page;
        });
        shootDialog(showPasswordRecovery, "recover_password", [](CQvCommonDialog& dialog) -> juce::Component* {
            auto* recovery = dynamic_cast<RetrivePassword*>(dialog.getContentComponent());
            if (recovery == nullptr)
                return nullptr;
            // The recovery content wraps the page that holds the fields, so the inner page is
            // returned and its children are the ones checked.
            auto& page = recovery->getPage();
            page.getPhoneEditor().setText("13912345678");
            page.getPasswordEditor().setText("abc123");
            // Runs one step of the page's timer at once instead of waiting for it; the code button
            // is disabled afterwards so that this state is the one pictured.
            page.timerCallback();
            page.getCodeButton().setEnabled(false);
            return &page;
        });
        shootPasswordLoginAndNotice();
        // Catches a screen that was skipped without any other failure. The difference is used
        // because pictures goes on counting across both skins.
        EXPECT_EQ(pictures - before, 5) << skinName;
    }

    // The password page framed as at start-up, with an account whose service has not begun:
    // the login shows the service-period notice.
    void shootPasswordLoginAndNotice() {
        // Declared before the frame that shows it, so it is destroyed after the frame.
        CLoginTobrin page;
        CQvCommonDialog frame(utf8("Quillfen"), &page, juce::DocumentWindow::closeButton, true, true);
        frame.setTitleBarHeight(0);
        frame.setContentComponentSize(600, 430);
        frame.centreWithSize(frame.getWidth(), frame.getHeight());
        frame.setVisible(true);
        // The page first shows the remembered user it was made with.
        ASSERT_TRUE(run_until::caughtUp());
        // Set without a notification, so the box's change handling does not run before the
        // password is typed.
        page.getUserBox().setText(qvaccount::kNotStartedPhone, juce::dontSendNotification);
        page.getPasswordEditor().setText(qvaccount::kNotStartedPassword, false);
        ASSERT_TRUE(run_until::caughtUp());
        shoot(frame, page, "password_login");

        bool noticeShown = false;
        DialogRecorder dialogs(0);
        // A dialog other than the notice is recorded and ended with 0, without a picture.
        dialogs.onShown = [&](CQvCommonDialog& dialog) {
            auto* notice = dynamic_cast<CTipServiceComponent*>(dialog.getContentComponent());
            if (notice == nullptr)
                return;
            noticeShown = true;
            dialogs.keepRunning = true;
            EXPECT_TRUE(notice->getNotice().getText().contains(utf8("五星服务")));
            run_until::afterCatchingUp([this, &dialog, notice] {
                shoot(dialog, *notice, "service_notice");
                dialog.exitModalState(0);
            });
        };
        page.buttonClicked(&page.getLoginButton());
        // The first loading pass is the sign that the login went on after the notice. This works
        // only if passes was empty before the click.
        ASSERT_TRUE(runUntil([&] { return !loading.passes.empty(); }, 8000)) << "the account login goes on";
        EXPECT_TRUE(noticeShown);
        // Answers the loading and gives the page 50 ms to deal with the replies before it and the
        // frame go out of scope.
        loading.answerAll();
        runMessages(50);
    }

    juce::File output;
    juce::String skinName;
    int pictures = 0;
};

TEST_F(AccountScreensTest, TheAccountDialogsInBothSkins) {
    skinName = "black";
    useSkin(std::make_unique<LookAndFeel_S1>());
    shootAll();
    skinName = "white";
    useSkin(std::make_unique<LookAndFeel_S2>());
    // The black round left its pass here; without clearing it, the wait for the white login would
    // end at once and prove nothing.
    loading.passes.clear();
    shootAll();
}

}  // namespace
