// What registration and password recovery share: a phone number, a text-message code asked for
// with "获取验证码" (then a countdown before another may be asked for) and a password with its
// rule shown while it is typed. As the account service's contract has it, the code reply
// carries the code and the page compares the typed code with it itself; the service never sees
// the code. Before the page's own request goes out, checkEntries refuses, in this order, a phone
// that is not a phone number, a missing code, a wrong code, a phone other than the one the code
// was asked for and a password that breaks the rule.
//
// Replies come back on worker threads and are handled on the message thread: the code reply
// (10009), a network failure (10011, "网络请求失败！") and the page's own request, whose
// "code" 10000 is a success and anything else a refusal with the service's "msg".
// Message thread only, apart from onHttpReply, which only hands over.
#pragma once

#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "account/service/http_interface.h"
#include "account/widgets/cp_editor.h"
#include "frame/components/text_command.h"
#include "look/widgets/hv_button.h"
#include "look/widgets/tip_component.h"

class PhoneCodeForm : public WithTextCommands<juce::Component>,
                      public juce::Button::Listener,
                      public juce::Timer,
                      public CHttpInterface::Listener,
                      public CpEditor::EditorListener,
                      public juce::TextEditor::Listener {
public:
    static constexpr int tipMs = 1500;

    // What differs between the pages.
    struct Texts {
        const char* passwordLabel;
        const char* phoneHint;
        const char* passwordHint;
        // What the code button shows before the seconds left while it waits.
        const char* waitPrefix;
    };

    // countdownStart: the seconds before another code may be asked for; submitRequest: the id
    // of the page's own request.
    PhoneCodeForm(const Texts& texts, int countdownStart, int submitRequest);
    ~PhoneCodeForm() override;

    juce::TextEditor& getPhoneEditor() noexcept { return phoneEditor; }
    juce::TextEditor& getCodeEditor() noexcept { return codeEditor; }
    CpEditor& getPasswordEditor() noexcept { return passwordEditor; }
    CHvButton& getCodeButton() noexcept { return codeButton; }
    TipComponent& getInputTip() noexcept { return inputTip; }
    TipComponent& getRuleTip() noexcept { return ruleTip; }
    int getCountdown() const noexcept { return countdown; }
    bool hasServiceCode() const noexcept { return !serviceCode.empty(); }

    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;
    // One second of the countdown: "等待(N)" (the page's prefix), then "重新获取验证码".
    void timerCallback() override;
    // A press into the code or the password editor checks the phone first.
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void editorFocusGained() override;
    void editorFocusLost() override;

    void onHttpReply(int requestId, const std::string& reply) override;
    void handleCommandMessage(int commandId, const juce::String& text) override;

    // A "提示" box with the warning icon and "确定".
    static void showWarning(const juce::String& message);
    // What a reply's failure does (a refusal, an unreadable reply, a network failure): by
    // default the warning box.
    virtual void showFailure(const juce::String& message) { showWarning(message); }

protected:
    // The page's own request succeeded.
    virtual void onSubmitted() = 0;
    // The entries are right: the page sends its request.
    virtual void submit(const std::string& phone, const std::string& password) = 0;

    // Checks the entries and, when they are right, submits them.
    void checkAndSubmit();
    // A success message with "登录" in a modal dialog of the size given; its result.
    static int showSuccessDialog(const juce::String& title, const juce::String& message, int width, int height);
    void endDialog(int result);
    void forgetServiceCode() { serviceCode.clear(); }

    std::shared_ptr<CHttpInterface> http;

private:
    void requestCode();
    // A phone tip under the phone editor when it is empty or no phone number; true when shown.
    bool tipForPhone();

    const int countdownStart;
    const int submitRequest;
    const juce::String waitPrefix;
    int countdown;
    std::string requestedPhone;
    std::string serviceCode;

    juce::Label phoneLabel;
    juce::Label codeLabel;
    juce::Label passwordLabel;
    juce::TextEditor phoneEditor;
    juce::TextEditor codeEditor;
    CHvButton codeButton;
    CpEditor passwordEditor;
    TipComponent ruleTip;
    TipComponent inputTip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PhoneCodeForm)
};
