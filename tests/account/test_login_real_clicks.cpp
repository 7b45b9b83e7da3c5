// The code login card under the user's own pointer and keys, on an X server without a window
// manager (the test program runs on a display of its own): the clicks go through JUCE's whole
// handling of a press, the raising of the clicked window included, while the phone box's editor
// holds its modal state; the keys alone reach every control, and closing the card asks first.
#include "account_test_support.h"

#include "AccountApi.h"
#include "account/account_services.h"
#include "account/login/login_dialogs.h"
#include "account/login/login_qva.h"
#include "account/users/user_mgr.h"
#include "look/dialogs/common_dialog.h"
#include "look/desktop/queued_x_events.h"
#include "look/dialogs/message_components.h"
#include "look/text/utf8.h"
#include "test_support/outside_x_events.h"
#include "test_support/real_input.h"

namespace {

using namespace account_test;

constexpr const char* kPhone = "13800138000";

// The places of the card a user clicks.
enum class Place { phoneBox, codeBox, codeLink, cardTop, loginButton, agreementLink };

const char* nameOf(Place place) {
    switch (place) {
        case Place::phoneBox: return "phone box";
        case Place::codeBox: return "code box";
        case Place::codeLink: return "发送验证码";
        case Place::cardTop: return "card top";
        case Place::loginButton: return "登 录";
        case Place::agreementLink: return "《用户许可协议》";
    }
    return "?";
}

// Counts the presses and releases the program has handled, blocked ones included.
struct HandledClicks : juce::MouseListener {
    HandledClicks() { juce::Desktop::getInstance().addGlobalMouseListener(this); }
    ~HandledClicks() override { juce::Desktop::getInstance().removeGlobalMouseListener(this); }
    void mouseUp(const juce::MouseEvent&) override { ++count; }
    int count = 0;
};

class LoginRealClicksTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        CLoginQva::autoLoginAvailable() = true;
        ASSERT_TRUE(real_input::available()) << "the X server has no test extension";
    }
    void TearDown() override {
        if (modalFrame != nullptr && modalFrame->isCurrentlyModal(false))
            modalFrame->exitModalState(0);
        modalFrame.reset();
        window.reset();
        page.reset();
        AccountTest::TearDown();
    }

    // The card as the program starts with it: in a window of its own that holds no modal state.
    void showStartupCard() {
        std::shared_ptr<login> shown;
        showStartupLoginWindow(shown, window, true);
        page = std::dynamic_pointer_cast<CLoginQva>(shown);
    }
    // The card as the main window's login shows it: in a frame that is itself modal.
    void showModalCard() {
        page = std::make_shared<CLoginQva>();
        const auto size = page->getLocalBounds();
        modalFrame = std::make_unique<CQvCommonDialog>(utf8("Quillfen"), page.get(),
                                                       juce::DocumentWindow::closeButton, true, true);
        modalFrame->setTitleBarHeight(0);
        modalFrame->setContentComponentSize(size.getWidth(), size.getHeight());
        modalFrame->centreWithSize(modalFrame->getWidth(), modalFrame->getHeight());
        modalFrame->setVisible(true);
        modalFrame->enterModalState(true, nullptr, false);
    }

    juce::Point<int> screenPointOf(Place place) {
        auto& card = *page;
        switch (place) {
            case Place::phoneBox: {
                const auto box = card.getUserBox().getScreenBounds();
                return {box.getX() + 40, box.getCentreY()};
            }
            case Place::codeBox: {
                const auto box = card.getCodeEditor().getScreenBounds();
                return {box.getX() + 40, box.getCentreY()};
            }
            case Place::codeLink: return card.getCodeLink().getScreenBounds().getCentre();
            case Place::cardTop: return card.getScreenPosition() + juce::Point<int>(card.getWidth() / 4, 20);
            case Place::loginButton: return card.getLoginButton().getScreenBounds().getCentre();
            case Place::agreementLink: return card.getAgreementLink().getScreenBounds().getCentre();
        }
        return {};
    }

    // Clicks the place with the real pointer; true once the program has handled the click.
    bool click(Place place) {
        const int before = clicks.count;
        const auto at = screenPointOf(place);
        real_input::clickAt(at.x, at.y);
        return runUntil([&] { return clicks.count > before; });
    }

    // The phone box's text, the one being edited included.
    juce::String phoneText() {
        for (auto* child : page->getUserBox().getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                return label->getText(true);
        return {};
    }
    // The phone box's editor is open and has the keys (the box's label alone may hold the focus
    // without it).
    bool phoneBoxEditing() {
        auto* editor = phoneBoxEditor();
        return editor != nullptr && editor->hasKeyboardFocus(false);
    }
    // The name of the control with the keys, for a failure's message.
    juce::String keysAt() {
        auto* control = controlWithKeys(*page);
        return control != nullptr ? control->getName() : juce::String("nothing");
    }
    juce::TextEditor* phoneBoxEditor() {
        for (auto* child : page->getUserBox().getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                return label->getCurrentTextEditor();
        return nullptr;
    }

    // Opens the phone box's list with a click on its arrow and clicks its entry (from 0, top
    // down); true once the list has gone and everything its choice started has run.
    bool chooseInList(int entry) {
        auto& desktop = juce::Desktop::getInstance();
        std::vector<juce::Component*> before;
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            before.push_back(desktop.getComponent(i));
        const auto onDesktop = [&desktop](const juce::Component* window) {
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (desktop.getComponent(i) == window)
                    return true;
            return false;
        };
        const auto box = page->getUserBox().getScreenBounds();
        real_input::clickAt(box.getRight() - 12, box.getCentreY());
        juce::Component* list = nullptr;
        const bool opened = runUntil([&] {
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* shown = desktop.getComponent(i);
                    std::find(before.begin(), before.end(), shown) == before.end() && shown->isShowing())
                    list = shown;
            return list != nullptr;
        });
        if (!opened) {
            ADD_FAILURE() << "the list did not open";
            return false;
        }
        const auto rows = list->getScreenBounds();
        const int entries = page->getUserBox().getNumItems();
        // A list takes no click in its first moments (a press that opened it must not choose):
        // the click is made again until the list goes.
        bool closed = false;
        for (int attempt = 0; attempt < 20 && !closed; ++attempt) {
            real_input::clickAt(rows.getCentreX(), rows.getY() + rows.getHeight() * (2 * entry + 1) / (2 * entries));
            closed = runUntil([&] { return !onDesktop(list); }, 500);
        }
        if (!closed) {
            ADD_FAILURE() << "the list stayed open after the click at " << rows.toString() << " entry " << entry;
            return false;
        }
        // What the choice posted runs before this.
        bool caughtUp = false;
        juce::MessageManager::callAsync([&caughtUp] { caughtUp = true; });
        return runUntil([&] { return caughtUp; });
    }

    std::shared_ptr<CLoginQva> page;
    std::shared_ptr<CNonModalDialog> window;
    std::unique_ptr<CQvCommonDialog> modalFrame;
    HandledClicks clicks;
};

TEST_F(LoginRealClicksTest, EveryFieldAndLinkTakesClicksWhileThePhoneBoxEdits) {
    struct Case {
        const char* name;
        bool modalFrame;
        std::vector<Place> after;  // the clicks after the phone box was clicked and the phone typed
    };
    const Case cases[] = {
        {"then the code box", false, {Place::codeBox}},
        {"then 发送验证码", false, {Place::codeLink}},
        {"then the card's top", false, {Place::cardTop}},
        {"then the login button", false, {Place::loginButton}},
        {"then the agreement", false, {Place::agreementLink}},
        {"back and forth", false,
         {Place::codeBox, Place::phoneBox, Place::cardTop, Place::phoneBox, Place::codeLink, Place::phoneBox,
          Place::agreementLink, Place::phoneBox, Place::loginButton, Place::codeBox}},
        {"modal frame, then the code box", true, {Place::codeBox}},
        {"modal frame, then the card's top", true, {Place::cardTop}},
        {"modal frame, back and forth", true,
         {Place::codeLink, Place::phoneBox, Place::codeBox, Place::phoneBox, Place::cardTop, Place::phoneBox,
          Place::loginButton}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The notices the clicks bring (请获取验证码, the agreement) are closed at once.
        DialogRecorder dialogs(0);
        if (c.modalFrame)
            showModalCard();
        else
            showStartupCard();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(runUntil([&] { return page->isShowing(); }));

        ASSERT_TRUE(click(Place::phoneBox));
        ASSERT_TRUE(runUntil([&] { return phoneBoxEditing(); })) << "the phone box's editor opens on a click";
        real_input::type(kPhone);
        ASSERT_TRUE(runUntil([&] { return phoneText() == kPhone; })) << phoneText();

        for (const auto place : c.after) {
            ASSERT_TRUE(click(place)) << nameOf(place);
            if (place == Place::phoneBox) {
                EXPECT_TRUE(runUntil([&] { return phoneBoxEditing(); })) << "the editor opens again";
            } else if (place == Place::codeLink) {
                // The reply moves the keys to the code box: it comes before the next click does.
                EXPECT_TRUE(runUntil([&] { return page->hasServiceCode() || !dialogs.seen.empty(); }))
                    << "the code request is answered";
            } else if (place == Place::codeBox && page->getCodeEditor().isEnabled()) {
                EXPECT_TRUE(runUntil([&] { return page->getCodeEditor().hasKeyboardFocus(false); }))
                    << "the code box takes the keys";
            }
        }
        EXPECT_EQ(phoneText(), juce::String(kPhone)) << "the typed phone stays in the box";
        if (c.after.back() != Place::phoneBox) {
            EXPECT_FALSE(phoneBoxEditing()) << "a click elsewhere ends the phone box's editing";
        }

        if (modalFrame != nullptr)
            modalFrame->exitModalState(0);
        modalFrame.reset();
        window.reset();
        page.reset();
        control("reset=1");
    }
}

// After a logout the remembered auto-login account logs in by itself again only when the user
// chooses it in the phone box's list, as at start: the card opening with it in the box is no
// choice (its own try checks the inputs as by hand), choosing another remembered account logs
// nobody in, and neither does choosing the account whose 退出登录 cleared its auto-login.
TEST_F(LoginRealClicksTest, AfterALogoutOnlyChoosingTheAutoLoginAccountLogsItIn) {
    constexpr const char* otherPhone = "13912345678";
    struct Case {
        const char* name;
        int leaving;  // the kind of user whose session the logout ends
        int chosen;   // the entry of the list clicked, from the top; -1 for none
        bool logsIn;
    };
    const Case cases[] = {
        {"the account only shown in the box", CUserMgr::guest, -1, false},
        {"the auto-login account chosen", CUserMgr::guest, 0, true},
        {"the other remembered account chosen", CUserMgr::guest, 1, false},
        {"the account that logged out chosen", CUserMgr::account, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two remembered accounts, the one with auto-login first, and a session that ends.
        auto* users = CUserMgr::getInstance();
        UserRecord other;
        other.name = otherPhone;
        users->addUser(other, true);
        UserRecord remembered;
        remembered.name = qvaccount::kDemoPhone;
        remembered.psw = qvaccount::kDemoPassword;
        remembered.remember_psw = remembered.auto_login = true;
        users->addUser(remembered, true);
        users->setCurrentUserType(c.leaving);
        account_services::setApplicationExit({nullptr, nullptr, [] {}, [] {}, nullptr});
        account_services::logOut();
        ASSERT_TRUE(runUntil([&] { return users->logoutUnderWay() == nullptr; }, 20000));
        account_services::forgetLogin();
        const bool stillAutomatic = users->firstUser()->auto_login;
        clearPosts();

        DialogRecorder dialogs(0);
        LoginOutcome outcome;
        showStartupCard();
        ASSERT_NE(page, nullptr);
        page->setLoginListener(&outcome);
        page->setLoadMarketData(false);
        ASSERT_TRUE(runUntil([&] { return page->isShowing(); }));
        ASSERT_EQ(page->getUserBox().getText(), juce::String(qvaccount::kDemoPhone));
        if (stillAutomatic) {
            ASSERT_TRUE(runUntil([&] { return !dialogs.seen.empty(); }, 2000))
                << "the card's own try 500 ms after it opened";
            EXPECT_EQ(dialogs.seen[0].message, utf8("请获取验证码"));
        }
        ASSERT_TRUE(posts().empty());

        if (c.chosen >= 0) {
            ASSERT_TRUE(chooseInList(c.chosen));
        }
        if (c.logsIn) {
            ASSERT_TRUE(runUntil([&] { return outcome.succeeded == 1; })) << "no login with the stored password";
            const auto sent = posts();
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_NE(sent[0].body.find(std::string("&password=") + qvaccount::kDemoPassword + "&"), std::string::npos);
            EXPECT_FALSE(CLoginQva::autoLoginAvailable()) << "once";
        } else {
            EXPECT_TRUE(posts().empty());
            EXPECT_FALSE(page->isBusy());
            EXPECT_EQ(outcome.succeeded, 0);
        }

        window.reset();
        page.reset();
        CUserMgr::deleteInstance();
        CLoginQva::autoLoginAvailable() = true;
        control("reset=1");
    }
}

// The card as it opens at start-up: digits typed at once go into the phone box, Tab walks every
// control from the top down with a ring around the one that has the keys, and Escape (or the
// card's close button) asks "确定要退出系统？" before the program ends.
TEST_F(LoginRealClicksTest, TheKeysAloneWalkTheCardAndClosingItAsksFirst) {
    // As in the program: a key read ahead into Xlib's queue is handled without waiting for another.
    const QueuedXEventsWatch queuedEvents;
    LoginOutcome outcome;
    std::shared_ptr<login> shown;
    int closed = 0;
    account_services::showLoginWindow(shown, window, true, outcome, [&closed] { ++closed; });
    page = std::dynamic_pointer_cast<CLoginQva>(shown);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([&] { return page->isShowing(); }));

    ASSERT_TRUE(runUntil([&] { return phoneBoxEditing(); })) << "the phone box has the keys as the card opens";
    real_input::type(kPhone);
    ASSERT_TRUE(runUntil([&] { return phoneText() == kPhone; })) << "typed: " << phoneText();
    EXPECT_EQ(controlWithKeys(*page), &page->getUserBox());
    EXPECT_TRUE(runUntil([&] { return focusMarkShown(*page, page->getUserBox()); })) << "no mark on the phone box";

    struct Step {
        const char* name;
        juce::Component* control;
    };
    const Step walk[] = {
        {"the code box", &page->getCodeEditor()},     {"发送验证码", &page->getCodeLink()},
        {"登 录", &page->getLoginButton()},           {"《用户许可协议》", &page->getAgreementLink()},
        {"游客登录", &page->getGuestLink()},          {"the minimise button", &page->getMinimiseButton()},
        {"the close button", &page->getCloseButton()}, {"the phone box again", &page->getUserBox()},
    };
    for (const auto& step : walk) {
        SCOPED_TRACE(step.name);
        real_input::pressKey("Tab");
        ASSERT_TRUE(runUntil([&] { return controlWithKeys(*page) == step.control; })) << "the keys are at " << keysAt();
        EXPECT_TRUE(runUntil([&] { return focusMarkShown(*page, *step.control); })) << "no mark on it";
    }
    ASSERT_TRUE(runUntil([&] { return phoneBoxEditing(); })) << "the phone box's editor opens again by Tab";
    EXPECT_EQ(phoneText(), juce::String(kPhone));

    // The first Escape ends the phone box's editing; the next ones are the window's.
    real_input::pressKey("Escape");
    ASSERT_TRUE(runUntil([&] { return phoneBoxEditor() == nullptr; })) << "Escape did not end the editing";
    EXPECT_EQ(phoneText(), juce::String(kPhone));
    struct Closing {
        const char* name;
        int answer;
        int closedAfter;
    };
    const Closing closings[] = {
        {"Escape, then 取消", 0, 0},
        {"Escape, then 确定", 1, 1},
    };
    for (const auto& c : closings) {
        SCOPED_TRACE(c.name);
        DialogRecorder dialogs(c.answer);
        bool asked = false;
        dialogs.onShown = [&asked](CQvCommonDialog& dialog) {
            asked = dynamic_cast<CMessageComponent*>(dialog.getContentComponent()) != nullptr;
        };
        real_input::pressKey("Escape");
        ASSERT_TRUE(runUntil([&] { return !dialogs.seen.empty(); })) << "closing did not ask";
        EXPECT_TRUE(asked);
        EXPECT_EQ(dialogs.seen[0].title, utf8("提示"));
        EXPECT_TRUE(runUntil([&] { return closed == c.closedAfter; }));
        EXPECT_EQ(outcome.cancelled, 0) << "the window's owner decides what closing means";
    }

    DialogRecorder dialogs(0);
    page->getCloseButton().triggerClick();
    ASSERT_TRUE(runUntil([&] { return !dialogs.seen.empty(); })) << "the card's close button did not ask";
    EXPECT_EQ(closed, 1) << "not closed again once the user said 取消";
}

// 发送验证码 pressed by keys disables itself until its countdown ends: the keys go on to the code
// box, where the code is typed next. Return logs in from the code box and from the phone box;
// a login refused leaves the keys where they were.
TEST_F(LoginRealClicksTest, ByKeysTheCodeIsAskedForTypedAndSentWithReturn) {
    const QueuedXEventsWatch queuedEvents;
    LoginOutcome outcome;
    std::shared_ptr<login> shown;
    account_services::showLoginWindow(shown, window, true, outcome, [] {});
    page = std::dynamic_pointer_cast<CLoginQva>(shown);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([&] { return phoneBoxEditing(); }));
    real_input::type(kPhone);
    ASSERT_TRUE(runUntil([&] { return phoneText() == kPhone; })) << "typed: " << phoneText();
    for (const char* key : {"Tab", "Tab"})
        real_input::pressKey(key);
    ASSERT_TRUE(runUntil([&] { return controlWithKeys(*page) == &page->getCodeLink(); }));

    for (const char* key : {"Return", "space"}) {
        SCOPED_TRACE(key);
        control("reset=1");
        page->getCodeLink().setEnabled(true);
        page->getCodeLink().grabKeyboardFocus();
        real_input::pressKey(key);
        ASSERT_TRUE(runUntil([&] { return page->hasServiceCode() && !page->getCodeLink().isEnabled(); }));
        EXPECT_TRUE(runUntil([&] { return page->getCodeEditor().hasKeyboardFocus(false); })) << "the keys are at " << keysAt();
        EXPECT_TRUE(runUntil([&] { return focusMarkShown(*page, page->getCodeEditor()); })) << "no mark on the code box";
    }

    struct Attempt {
        const char* name;
        const char* code;
        bool fromPhoneBox;  // Return pressed in the phone box (reached by Shift+Tab) instead of the code box
        const char* service;  // the account service's test control for the login
        const char* refusal;
    };
    const Attempt attempts[] = {
        {"a wrong code, Return in the code box", "000000", false, "reset=1", "验证码错误"},
        {"a wrong code, Return in the phone box", "000000", true, "reset=1", "验证码错误"},
        {"refused by the service, Return in the code box", qvaccount::kDemoCode, false, "refuse=offline", "offline"},
        {"refused by the service, Return in the phone box", qvaccount::kDemoCode, true, "refuse=offline", "offline"},
        {"the code, Return in the phone box", qvaccount::kDemoCode, true, "reset=1", nullptr},
    };
    for (const auto& attempt : attempts) {
        SCOPED_TRACE(attempt.name);
        control(attempt.service);
        // The refusal is closed by the user's Return once it has the keys and the page has heard
        // of their loss (the message of the loss came before the one that presses Return).
        DialogRecorder dialogs;
        juce::Component::SafePointer<CQvCommonDialog> refusal;
        std::function<void()> answerOnceItHasTheKeys = [&] {
            juce::MessageManager::callAsync([&] {
                if (refusal == nullptr)
                    return;
                if (!refusal->hasKeyboardFocus(true))
                    return answerOnceItHasTheKeys();
                juce::MessageManager::callAsync([] { real_input::pressKey("Return"); });
            });
        };
        dialogs.onShown = [&](CQvCommonDialog& dialog) {
            dialogs.keepRunning = true;
            refusal = &dialog;
            answerOnceItHasTheKeys();
        };
        // The refusal's window has gone: the keys typed next go to the card's window once the X
        // server gives it the keys again, and once the program has heard so (its window's gain of
        // the keys puts them back where they were when it lost them).
        ASSERT_TRUE(runUntil([&] {
            auto* peer = page->getPeer();
            return peer != nullptr &&
                   real_input::hasInputFocus(reinterpret_cast<unsigned long>(peer->getNativeHandle())) &&
                   programHandledTheServersEvents();
        })) << "the card's window did not get the keys back";
        page->getCodeEditor().clear();
        page->getCodeEditor().grabKeyboardFocus();
        ASSERT_TRUE(runUntil([&] { return page->getCodeEditor().hasKeyboardFocus(false); })) << "the keys are at " << keysAt();
        real_input::type(attempt.code);
        ASSERT_TRUE(runUntil([&] { return page->getCodeEditor().getText() == attempt.code; }));
        if (attempt.fromPhoneBox) {
            real_input::pressKeyWith("Shift_L", "Tab");
            ASSERT_TRUE(runUntil([&] { return phoneBoxEditing(); })) << "the keys are at " << keysAt();
        }
        real_input::pressKey("Return");
        if (attempt.refusal == nullptr) {
            EXPECT_TRUE(runUntil([&] { return page->isBusy() || outcome.succeeded > 0; }))
                << "Return did not log in; the keys are at " << keysAt();
            continue;
        }
        ASSERT_TRUE(runUntil([&] { return !dialogs.seen.empty() && refusal == nullptr; }))
            << "no refusal came, or Return did not close it";
        EXPECT_EQ(dialogs.seen[0].message, utf8(attempt.refusal));
        EXPECT_TRUE(runUntil([&] { return attempt.fromPhoneBox ? phoneBoxEditing()
                                                               : page->getCodeEditor().hasKeyboardFocus(false); }))
            << "after the refusal the keys are at " << keysAt();
        EXPECT_EQ(phoneText(), juce::String(kPhone));
    }
}

}  // namespace
