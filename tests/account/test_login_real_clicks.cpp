// The code login card under the user's own pointer and keys, on an X server without a window
// manager (the test program runs on a display of its own): the clicks go through JUCE's whole
// handling of a press, the raising of the clicked window included, while the phone box's editor
// holds its modal state.
#include "account_test_support.h"

#include "account/login/login_dialogs.h"
#include "account/login/login_qva.h"
#include "look/dialogs/common_dialog.h"
#include "look/text/utf8.h"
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
    bool phoneBoxEditing() {
        return page->getUserBox().hasKeyboardFocus(true) &&
               juce::Component::getCurrentlyFocusedComponent() != &page->getUserBox();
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

}  // namespace
