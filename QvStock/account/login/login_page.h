// The login page base: the controls both login pages share, the account record being logged in,
// the account service client and the pre-market loading. Replies come back on worker threads and
// are handed to the page on the message thread as text commands; an accepted login waits for the
// pre-market loading, then the page saves the account in CUserMgr and tells its listener (the
// application) that the login succeeded. The concrete page (CLoginQva) says how it logs in, how
// a guest logs in, how it judges a reply and how its controls follow the state.
//
// States: idle -> busy (a request under way, controls disabled) -> idle again after a failure,
// or loading (the pre-market loading's progress) -> done (10012: account saved, the dialog
// around the page ends with 1, loginSucceeded). The close button ends a modal dialog with 0 and
// gives loginCancelled; in a window of its own (the start-up login) it is the window's close
// button, whose owner decides what closing means. The listener may delete the page; the page
// touches nothing after calling it. A stored password never enters a control: the editors show a
// fixed placeholder. Tab walks the controls in the order the concrete page gives them, and the
// skin's focus mark of the dialog frame shows on the one that has the keys.
//
// Message thread only, apart from onHttpReply and onProgress, which only hand over.
#pragma once

#include <atomic>
#include <initializer_list>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "account/premarket/premarket_data.h"
#include "account/account_services.h"
#include "account/service/http_interface.h"
#include "account/users/user_record.h"
#include "account/widgets/login_look_and_feels.h"
#include "account/widgets/login_widgets.h"
#include "look/widgets/tip_component.h"
#include "look/widgets/toggle_button.h"
#include "frame/components/text_command.h"
#include "look/widgets/hv_button.h"

class login : public WithTextCommands<juce::Component>,
              public juce::Button::Listener,
              public juce::ComboBox::Listener,
              public juce::KeyListener,
              public LoginData::Listener,
              public CHttpInterface::Listener,
              public juce::MultiTimer {
public:
    using Listener = LoginListener;

    // The product code of this build: 68 selects CLoginQva (65 would select the password page).
    static constexpr int productCode = 68;
    static constexpr int autoLoginTimer = 1;
    static constexpr int autoLoginDelayMs = 500;
    static constexpr int tipMs = 1500;
    // What an editor shows in place of a stored password.
    static const juce::String& storedSecretPlaceholder();
    // What the empty password box shows for an account whose remembered password does not open
    // under the installation's key.
    static juce::String unopenedPasswordHint();

    login();
    ~login() override;

    void setLoginListener(Listener* newListener) noexcept { listener = newListener; }

    // Reads a login reply into the record (and a guest's tokens into CUserMgr's guest record),
    // loads the menu tree of an accepted reply; the service's message (or the reason it cannot
    // be read) goes to message. True when the login was accepted.
    bool parseLoginReply(int requestId, const juce::String& reply, juce::String& message);
    // An accepted login: notices an account in use elsewhere, makes the record's kind current,
    // then starts the pre-market loading (or completes at once without it).
    void onLoginAccepted();
    // The message in a "提示" box (when show), then the controls enabled and the focus back.
    void showFailure(const juce::String& message, bool show);
    // The remembered account named in the user box, or an empty record.
    void loadSelectedUser();
    // Opens the user box's editor from the message loop, once the window around the page shows
    // (and its modal loop, if it has one, runs): what is typed first goes into the box.
    void openUserBoxSoon();

    // Whether an accepted login starts the pre-market loading (the account switch does not).
    void setLoadMarketData(bool load) noexcept { loadMarketData = load; }
    bool isBusy() const noexcept { return busy; }
    const UserRecord& getRecord() const noexcept { return record; }

    juce::ComboBox& getUserBox() noexcept { return userBox; }
    juce::TextEditor& getPasswordEditor() noexcept { return passwordEditor; }
    juce::Button& getLoginButton() noexcept { return loginButton; }
    juce::Button& getGuestLink() noexcept { return guestLink; }
    juce::Button& getCloseButton() noexcept { return closeButton; }
    juce::Button& getMinimiseButton() noexcept { return minimiseButton; }
    juce::Button& getAgreementLink() noexcept { return agreementLink; }
    juce::ProgressBar& getProgressBar() noexcept { return progressBar; }
    LoginingTipComponent& getLoginingTip() noexcept { return loginingTip; }
    TipComponent& getInputTip() noexcept { return inputTip; }
    juce::ToggleButton& getRememberBox() noexcept { return *rememberBox; }
    juce::ToggleButton& getAutoLoginBox() noexcept { return autoLoginBox; }
    double getProgress() const noexcept { return progress; }

    // ---- what the concrete page does ------------------------------------------------------
    virtual bool accountLogin() { return false; }
    virtual bool guestLogin() { return false; }
    virtual void handleLoginReply(int requestId, const juce::String& reply) {}
    // The reply ("网络请求失败！") in a box; controls enabled.
    virtual void handleNetworkFailure(const juce::String& reply);
    virtual void handleCommand(int requestId, const juce::String& reply) {}
    virtual void setControlsEnabled(bool enabled) {}
    // The user chose the remembered account of this name in the user box's list (the text the box
    // is given when the page opens is no choice).
    virtual void userChosenFromList(const juce::String& name) {}

    // ---- JUCE ---------------------------------------------------------------------------------
    void paint(juce::Graphics&) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    using juce::Component::keyPressed;
    void buttonClicked(juce::Button*) override;
    void comboBoxChanged(juce::ComboBox*) override;
    void timerCallback(int timerId) override;
    // 10001 to 10004 a login reply, 10011 a network failure, 10012 the login's completion; any
    // other id goes to handleCommand.
    void handleCommandMessage(int commandId, const juce::String& text) override;

    // ---- handed over from other threads ---------------------------------------------------------
    void onHttpReply(int requestId, const std::string& reply) override;
    void onProgress(const ProgressInfo* info) override;
    void onFailed() override;

protected:
    // The pre-market loading is under way: the progress bar takes the place of the badge.
    virtual void showLoading();
    // A box with title "提示", the warning icon, the message and "确定".
    static void showNotice(const juce::String& message);
    // What the login pages draw: a white card with a grey outline and the product logo.
    void paintCard(juce::Graphics&);
    // Busy follows the state; the controls are enabled with it, the login button shows only
    // when enabled and the badge only when not; an enabled page shows no progress. The control
    // that had the keys when the page became busy (the user box after its Return) has them again
    // once it is idle.
    void enableControls(bool enabled, std::initializer_list<juce::Component*> controls);
    // The login button's badge and progress bar on its place, the agreement under it.
    void placeAroundLoginButton();
    // An editor for a secret (password or code): font 18, masked, ASCII only, the grey hint
    // when empty, the rounded outline that turns blue with the focus; the page hears its keys.
    void setUpSecretEditor(juce::TextEditor& editor, const juce::String& hint, juce::Colour hintColour);

    LoginLookAndFeel loginLookAndFeel{[this] {
        returnInUserBox = true;
        loginButton.triggerClick();
    }};
    PasswordLookAndFeel passwordLookAndFeel;

    juce::ImageButton minimiseButton;
    juce::ImageButton closeButton;
    juce::ComboBox userBox;
    juce::TextEditor passwordEditor;
    GradientHvButton loginButton;
    juce::HyperlinkButton guestLink;
    double progress = 0.0;
    juce::ProgressBar progressBar{progress};
    LoginingTipComponent loginingTip;
    juce::Label agreementLabel;
    CHyperlinkButton agreementLink;
    std::unique_ptr<CToggleButton> rememberBox;
    juce::HyperlinkButton forgotLink;
    juce::ImageButton showPasswordButton;
    juce::ToggleButton autoLoginBox;
    TipComponent inputTip;
    juce::HyperlinkButton registerLink;

    std::shared_ptr<LoginData> loginData;
    std::shared_ptr<CHttpInterface> http;

    bool busy = false;
    juce::Component::SafePointer<juce::Component> keysBeforeBusy;
    bool returnInUserBox = false;
    bool retrying = false;
    bool loadMarketData = true;
    UserRecord record;
    const juce::juce_wchar passwordMask = 0x25cf;
    UserInputFilter inputFilter;

    juce::Image logoImage;
    juce::Image checkImages[3];
    juce::Image eyeImages[2];
    juce::Image closeImages[2];
    juce::Image minimiseImages[2];
    juce::Image backgroundImage;
    float cornerSize = 3.0f;
    double progressStep = 0.0;
    bool tipShown = false;
    bool agreed = true;

private:
    enum HandOver { firstRecord = 1, laterRecord = 2, loadingFailed = 3 };

    void fillUserList();
    void togglePasswordVisible();
    void showRegistration();
    void showPasswordRecovery();
    void showAgreement();
    void close();
    void completeLogin();
    void progressArrived(int what, const juce::String& text);
    void loadingFailedOnMessageThread();
    void loadImages();
    void showStoredUser(const UserRecord& user);

    Listener* listener = nullptr;
    // Set once the loading of this login reported its end, so it completes once.
    std::atomic<bool> completionPosted{false};
    TextCommandLink progressLink{[this](int what, const juce::String& text) { progressArrived(what, text); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(login)
};
