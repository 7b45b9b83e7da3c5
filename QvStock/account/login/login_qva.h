// The login page of this build: the user types a phone number, asks the account service for a
// text-message code ("发送验证码"; once the service sent it, a 120-second countdown), types the
// code and logs in. As the service's contract has it, the code reply carries the code and the
// account's password: the page compares the typed code itself and logs in with the phone number
// and that password, which the user store keeps, so that the next start logs in by itself once
// per run (not again after a logout in that run, unless the user chooses the account in the box's
// list). The page is also the guest login. Message thread only.
#pragma once

#include <string>

#include "account/login/login_page.h"

class CLoginQva : public login {
public:
    static constexpr int countdownTimer = 2;
    static constexpr int countdownStart = 120;

    // Whether the stored account may still log in by itself in this run (once per run).
    static bool& autoLoginAvailable();
    // What the empty code box shows for an account that chose the automatic login but whose
    // remembered login does not open under the installation's key: the login cannot run by
    // itself, and a code is needed.
    static juce::String autoLoginUnavailableHint();

    CLoginQva();
    ~CLoginQva() override;

    juce::TextEditor& getCodeEditor() noexcept { return codeEditor; }
    CHyperlinkButton& getCodeLink() noexcept { return codeLink; }
    int getCountdown() const noexcept { return countdown; }
    // A code reply has come for the requested phone.
    bool hasServiceCode() const noexcept { return !serviceCode.empty(); }

    bool accountLogin() override;
    bool guestLogin() override;
    void handleLoginReply(int requestId, const juce::String& reply) override;
    // The code reply (10010); other ids are not this page's.
    void handleCommand(int requestId, const juce::String& reply) override;
    void setControlsEnabled(bool enabled) override;
    // Choosing the remembered auto-login account in the list logs in with it at once, as the
    // first page of a run does by itself, also after a logout.
    void userChosenFromList(const juce::String& name) override;

    void buttonClicked(juce::Button*) override;
    // The code box's hint follows the account named in the user box.
    void comboBoxChanged(juce::ComboBox*) override;
    void timerCallback(int timerId) override;
    void paint(juce::Graphics&) override;
    void resized() override;

protected:
    void showLoading() override;

private:
    // The user box's text, trimmed, when it is a phone number or a "qv" name; otherwise the
    // tip under the box says what is wrong and the result is empty.
    std::string checkedPhone();
    void requestCode();
    // The code was sent: the code box takes the keys and the link waits out its countdown.
    void startCountdown();
    bool sendLogin();
    // "请输入验证码", or autoLoginUnavailableHint() for the remembered account of that name
    // whose automatic login cannot run.
    void showCodeHint(const juce::String& name);

    juce::TextEditor codeEditor;
    CHyperlinkButton codeLink;
    int countdown = countdownStart;
    std::string requestedPhone;
    std::string serviceCode;
    std::string servicePassword;
};
