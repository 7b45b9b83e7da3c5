// The password change, live against the local account service: the local checks, the service's
// answers, and the dialog that waits for the answer and ends with 1 only after a change.
#include "account_test_support.h"

#include "account/password/modify_password_component.h"
#include "account/register/register_page.h"
#include "account/users/user_mgr.h"
#include "look/dialogs/common_dialog.h"
#include "look/text/utf8.h"

namespace {

using namespace account_test;

// Drives the page through its own editors and buttons. SetUp registers a new phone with old123 at
// the service and stores the same pair in CUserMgr, so page, store and service start out agreeing.
// A test fills the editors, calls buttonClicked and runs the message loop until DialogRecorder has
// seen a dialog. Where the outcome matters, serviceAcceptsLogin then asks the service itself which
// password holds. The service's controls outlast a case, so a case begins with reset=1, and the
// login check needs a reset before it.
class ChangePasswordTest : public AccountTest {
protected:
    // A fresh account at the service, logged in as the current account.
    void SetUp() override {
        AccountTest::SetUp();
        // A fatal assertion in the base only returns from the base's function. Without this test
        // the set-up would go on to register at a service that may not be running.
        if (HasFatalFailure())
            return;
        phone = freshPhone();
        registerAtService(phone, password);
        UserRecord record;
        record.name = juce::String(phone);
        record.psw = password;
        record.loginType = CUserMgr::account;
        CUserMgr::getInstance()->addUser(record, true);
        CUserMgr::getInstance()->setCurrentUserType(CUserMgr::account);
        // What the set-up sent is dropped, so that a test counts its own posts only.
        clearPosts();
    }

    std::string phone;
    const std::string password = "old123";
};

TEST_F(ChangePasswordTest, RefusalsAreShownAndThePasswordStays) {
    struct Case {
        const char* name;
        bool guest;
        const char* oldPassword;
        const char* newPassword;
        const char* controls;  // service controls before the change
        const char* message;
        int kind;
        // Whether the change gets as far as the service: a local refusal must leave no post
        // behind.
        bool sent;
    };
    // The rows also fix the order of the checks. With bad999 in both editors the old password is
    // wrong as well, yet the message about equal passwords is expected, so that comparison comes
    // before the one with the stored password. abcdef1234567 has 6 + 7 = 13 characters. Format
    // refusals are expected with kind 2, the others with kind 1.
    const Case cases[] = {
        {"a guest", true, "old123", "new456", "", "当前账户为游客，不能修改密码！", 1, false},
        {"old empty", false, "", "new456", "", "密码不能为空！", 1, false},
        {"new empty", false, "old123", "", "", "密码不能为空！", 1, false},
        {"equal, even when wrong", false, "bad999", "bad999", "", "新密码不能与原密码相同！", 1, false},
        {"a wrong old password", false, "bad999", "new456", "", "旧密码不正确！", 1, false},
        {"letters only", false, "old123", "abcdefg", "", "密码格式不正确!", 2, false},
        {"thirteen characters", false, "old123", "abcdef1234567", "", "密码格式不正确!", 2, false},
        {"a refusal", false, "old123", "new456", "refuse=账户已冻结", "账户已冻结", 1, true},
        {"an unreadable answer", false, "old123", "new456", "status=503", "网络请求失败！", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        control(std::string("reset=1&") + c.controls);
        clearPosts();
        CUserMgr::getInstance()->setCurrentUserType(c.guest ? CUserMgr::guest : CUserMgr::account);
        ModifyPasswordComponent page;
        DialogRecorder dialogs;
        page.getOldEditor().setText(c.oldPassword);
        page.getNewEditor().setText(c.newPassword);
        page.buttonClicked(&page.getOkButton());
        // Fatal, because seen[0] is read below and would not exist if no dialog came.
        ASSERT_TRUE(runUntil([&] { return !dialogs.seen.empty(); }, 3000));
        // The whole list is compared, so a second dialog after the first fails the case too.
        EXPECT_EQ(dialogs.messages(), std::vector<juce::String>{utf8(c.message)});
        EXPECT_EQ(dialogs.seen[0].title, utf8("提示"));
        EXPECT_EQ(dialogs.seen[0].kind, c.kind);
        EXPECT_EQ(posts().size(), c.sent ? 1u : 0u);
        EXPECT_FALSE(page.isWaiting());
        EXPECT_TRUE(page.getOkButton().isEnabled() && page.getCancelButton().isEnabled());
        EXPECT_EQ(page.getNewEditor().getText(), utf8(c.newPassword)) << "the entries stay";
    }
    // The last case left status=503 in force, which would make the login below fail whatever the
    // password is.
    control("reset=1");
    EXPECT_TRUE(serviceAcceptsLogin(phone, password));
}

TEST_F(ChangePasswordTest, ConfirmNeedsATextAndTheRuleShowsWhileTyping) {
    ModifyPasswordComponent page;
    EXPECT_FALSE(page.getOkButton().isEnabled());
    // The cast gives both entries the same pointer type, which the braced list needs. The text is
    // removed at the end of a round, so the second editor is also tried with the other one empty:
    // one text is enough to enable the button.
    for (auto* editor : {&page.getOldEditor(), static_cast<juce::TextEditor*>(&page.getNewEditor())}) {
        // The editors tell of a change on the message thread's next turn.
        editor->setText("x");
        EXPECT_TRUE(runUntil([&] { return page.getOkButton().isEnabled(); }, 1000));
        editor->setText({});
        EXPECT_TRUE(runUntil([&] { return !page.getOkButton().isEnabled(); }, 1000));
    }
    EXPECT_FALSE(page.getRuleTip().isVisible());
    // The focus methods are called directly, so the test needs neither a window on the desktop nor
    // the real keyboard focus.
    page.getNewEditor().focusGained(juce::Component::focusChangedDirectly);
    EXPECT_TRUE(page.getRuleTip().isVisible());
    page.getNewEditor().focusLost(juce::Component::focusChangedDirectly);
    EXPECT_FALSE(page.getRuleTip().isVisible());

    // An editor without a listener skips the notification.
    CpEditor alone;
    // Nothing is compared here: the test passes if both calls return without reaching for the
    // missing listener.
    alone.focusGained(juce::Component::focusChangedDirectly);
    alone.focusLost(juce::Component::focusChangedDirectly);
}

// The password rule's tip holds its whole text ("…（区分大小写）" was cut short) inside its page, on
// the change and the registration pages alike.
TEST_F(ChangePasswordTest, ThePasswordRuleShowsWhole) {
    ModifyPasswordComponent change;
    register_ registration;
    // Pointers to the base class let one loop check two otherwise unrelated pages.
    const std::pair<juce::Component*, TipComponent*> pages[] = {{&change, &change.getRuleTip()},
                                                                {&registration, &registration.getRuleTip()}};
    for (const auto& [page, tip] : pages) {
        SCOPED_TRACE(page->getName().toStdString());
        EXPECT_TRUE(tip->getText().endsWith(utf8("（区分大小写）")));
        // Measured with the height the tip itself uses for its text; another height would give a
        // width that proves nothing about the drawn one.
        const int textWidth = juce::Font(TipComponent::textFontHeight).getStringWidth(tip->getText());
        EXPECT_GE(tip->getWidth(), textWidth + 8) << "the text is cut";
        // getBounds is in the coordinates of the tip's parent, so it can be compared with the
        // page's local bounds as long as the tip is a direct child.
        EXPECT_TRUE(page->getLocalBounds().contains(tip->getBounds())) << "the page's edge cuts the tip";
    }
}

// The dialog stays open, its buttons disabled, until the service answered; only a change ends
// it with 1 (which makes the main window log in again), a refusal leaves it open.
TEST_F(ChangePasswordTest, TheDialogWaitsAndEndsWithOneOnlyAfterAChange) {
    struct Case {
        const char* controls;
        const char* message;
        int result;
        bool changed;
    };
    // The refusal comes first: it leaves old123 in place, which the second case needs as its old
    // password. After the second case the service holds new456.
    const Case cases[] = {
        {"refuse=系统繁忙", "系统繁忙", 0, false},
        {"", "修改密码修改成功!", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.controls);
        control(std::string("reset=1&delay=200&") + c.controls);
        CQvCommonDialog* changeDialog = nullptr;
        ModifyPasswordComponent* page = nullptr;
        bool waitedDisabled = false, openAtAnswer = false;
        DialogRecorder dialogs(1);
        // Called for the change dialog first and later for the box with the answer; the type of
        // the content tells them apart.
        dialogs.onShown = [&](CQvCommonDialog& dialog) {
            if (auto* shown = dynamic_cast<ModifyPasswordComponent*>(dialog.getContentComponent())) {
                changeDialog = &dialog;
                page = shown;
                page->getOldEditor().setText(juce::String(password));
                page->getNewEditor().setText("new456");
                page->buttonClicked(&page->getOkButton());
                // Read in the same callback as the click, before the message loop can deal with
                // the delayed answer.
                waitedDisabled = page->isWaiting() && !page->getOkButton().isEnabled() &&
                                 !page->getCancelButton().isEnabled() && !page->getOldEditor().isEnabled();
                dialogs.keepRunning = true;
                return;
            }
            // False asks whether the dialog is modal at all. The answer's box lies in front of it
            // now, so asking for the foremost modal component would say no.
            openAtAnswer = changeDialog != nullptr && changeDialog->isCurrentlyModal(false);
            // After a refusal the user gives up.
            if (!c.changed)
                juce::MessageManager::callAsync([&] { page->buttonClicked(&page->getCancelButton()); });
        };
        // The dialog ends with 0 or 1, so -1 stands for still open.
        int result = -1;
        // The call returns only once the dialog has ended. Posting it lets runUntil run the loop
        // and watch for the result.
        juce::MessageManager::callAsync([&] { result = runChangePasswordDialog(); });
        ASSERT_TRUE(runUntil([&] { return result >= 0; }, 5000));
        EXPECT_TRUE(waitedDisabled);
        EXPECT_TRUE(openAtAnswer) << "the answer is shown while the dialog is open";
        EXPECT_EQ(dialogs.messages(), std::vector<juce::String>{utf8(c.message)});
        EXPECT_EQ(result, c.result);
        // Lifts the delay and the refusal before the service is asked about new456.
        control("reset=1");
        EXPECT_EQ(serviceAcceptsLogin(phone, "new456"), c.changed);
    }
}

}  // namespace
