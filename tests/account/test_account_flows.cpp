// The account's whole road, live against the local account service as a user walks it:
// register a new phone, log in with it, change its password, log in again as the main window
// does after a change, and recover the password.
#include "account_test_support.h"

#include "account/login/login_dialogs.h"
#include "account/login/login_qva.h"
#include "account/password/modify_password_component.h"
#include "account/recovery/retrive_password.h"
#include "account/register/register_page.h"
#include "account/users/user_mgr.h"
#include "look/dialogs/common_dialog.h"

namespace {

using namespace account_test;

constexpr const char* kCode = "246810";

class AccountFlowTest : public LoadingTest {
protected:
    void SetUp() override {
        LoadingTest::SetUp();
        if (HasFatalFailure())
            return;
        CLoginQva::autoLoginAvailable() = false;
        control(std::string("code=") + kCode);
    }
    void TearDown() override {
        LoadingTest::TearDown();
        CLoginQva::autoLoginAvailable() = true;
    }
    // Types the phone, asks for the code and, once it came, types it and presses login.
    static void logInWithCode(CLoginQva& page, const std::string& phone) {
        page.getUserBox().setText(juce::String(phone), juce::dontSendNotification);
        page.buttonClicked(&page.getCodeLink());
        whenReady([&page] { return page.hasServiceCode(); },
                  [&page] {
                      page.getCodeEditor().setText(kCode, false);
                      page.buttonClicked(&page.getLoginButton());
                  });
    }
    std::string lastLoginBody() {
        std::string body;
        for (const auto& post : posts())
            if (post.path == "/api/softqvsv/login")
                body = post.body;
        return body;
    }
};

TEST_F(AccountFlowTest, RegisterLogInChangeThePasswordLogInAgainAndRecoverIt) {
    const auto phone = freshPhone();
    DialogRecorder dialogs(1);

    // Registration, and on to the login.
    dialogs.onShown = [&](CQvCommonDialog& dialog) {
        if (auto* page = dynamic_cast<register_*>(dialog.getContentComponent())) {
            dialogs.keepRunning = true;
            fillPhoneCodeForm(*page, phone, kCode, "first1");
        }
    };
    ASSERT_EQ(runDialog(runRegistrationDialog), 1);

    // The start-up's code login with the new phone.
    LoginOutcome outcome;
    auto page = std::make_unique<CLoginQva>();
    page->setLoginListener(&outcome);
    logInWithCode(*page, phone);
    ASSERT_TRUE(runUntil([&] { return !loading.passes.empty(); }));
    loading.answerAll();
    ASSERT_TRUE(runUntil([&] { return outcome.succeeded == 1; }));
    page.reset();
    EXPECT_EQ(lastLoginBody().find("&password=first1&") != std::string::npos, true);
    ASSERT_NE(CUserMgr::getInstance()->currentUser(), nullptr);
    EXPECT_EQ(CUserMgr::getInstance()->currentUser()->name, juce::String(phone));

    // The password change, then the login the main window runs after it.
    dialogs.onShown = [&](CQvCommonDialog& dialog) {
        if (auto* change = dynamic_cast<ModifyPasswordComponent*>(dialog.getContentComponent())) {
            dialogs.keepRunning = true;
            change->getOldEditor().setText("first1");
            change->getNewEditor().setText("second2");
            change->buttonClicked(&change->getOkButton());
        }
    };
    ASSERT_EQ(runDialog(runChangePasswordDialog), 1);
    dialogs.onShown = [&](CQvCommonDialog& dialog) {
        if (auto* login = dynamic_cast<CLoginQva*>(dialog.getContentComponent())) {
            dialogs.keepRunning = true;
            logInWithCode(*login, phone);
        }
    };
    clearPosts();
    EXPECT_EQ(runDialog([] { return runLoginDialog(false, false); }), 1);
    EXPECT_NE(lastLoginBody().find("&password=second2&"), std::string::npos) << "logged in with the new password";
    EXPECT_EQ(CUserMgr::getInstance()->currentUser()->psw, "second2");

    // Forgotten after all: recovered with a code.
    dialogs.onShown = [&](CQvCommonDialog& dialog) {
        if (auto* recovery = dynamic_cast<RetrivePassword*>(dialog.getContentComponent())) {
            dialogs.keepRunning = true;
            fillPhoneCodeForm(recovery->getPage(), phone, kCode, "third3");
        }
    };
    EXPECT_EQ(runDialog(showPasswordRecovery), 1);
    EXPECT_TRUE(serviceAcceptsLogin(phone, "third3"));
    EXPECT_FALSE(serviceAcceptsLogin(phone, "second2"));
}

}  // namespace
