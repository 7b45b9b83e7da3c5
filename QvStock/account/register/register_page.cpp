/*
 * Adds registration to the shared phone code form: an agreement link, a register button and a link
 * back to the login. A click on the register button runs the base's check, and submit then sends
 * the request and locks the button. The outcome unlocks it again, through onSubmitted, which
 * closes the dialog, or through showFailure, which leaves the page open for another try.
 */
#include "account/register/register_page.h"

#include "account/panels/protocol_component.h"
#include "look/dialogs/common_dialog.h"
#include "look/dialogs/dialog_buttons.h"
#include "look/text/utf8.h"

namespace {

const PhoneCodeForm::Texts kRegisterTexts{"密    码", "请输入手机号码", "请输入密码", "等待("};

}  // namespace

register_::register_()
    : PhoneCodeForm(kRegisterTexts, countdownStart, CHttpInterface::registerRequest),
      agreementLabel({}, utf8("点击注册表示同意《\t\t\t\t\t\t\t   》")),
      agreementLink(utf8("用户注册协议"), juce::URL()),
      registerButton(utf8("注册")),
      loginLink(utf8("已有账号 >>"), juce::URL()) {
    // Registered for the focus loss that textEditorFocusLost turns into a tip.
    getPhoneEditor().addListener(this);

    agreementLabel.setFont(juce::Font(14.0f));
    agreementLabel.setJustificationType(juce::Justification::centred);
    agreementLabel.setColour(juce::Label::textColourId, juce::Colours::black);
    addAndMakeVisible(agreementLabel);

    agreementLink.setFont(juce::Font(12.0f), false, juce::Justification::centred);
    agreementLink.setColour(juce::HyperlinkButton::textColourId, juce::Colour(0xff2289e7));
    agreementLink.addListener(this);
    addAndMakeVisible(agreementLink);

    registerButton.setFont(juce::Font(18.0f));
    registerButton.addListener(this);
    dialog_buttons::makeDefault(registerButton);
    addAndMakeVisible(registerButton);

    loginLink.setFont(juce::Font(18.0f), false, juce::Justification::centred);
    loginLink.setColour(juce::HyperlinkButton::textColourId, juce::Colours::black);
    loginLink.setSize(90, 20);
    loginLink.addListener(this);
    addAndMakeVisible(loginLink);

    // Last, because it runs resized at once on the children added above.
    setSize(530, 360);
}

// The editor belongs to the base part, which is destroyed after this one, so it must not keep a
// pointer to the page.
register_::~register_() { getPhoneEditor().removeListener(this); }

void register_::resized() {
    PhoneCodeForm::resized();
    // At a width of 530 the label starts at (530 - 260) / 2 = 135 and ends at 395. The link has a
    // fixed place, 273 to 343, over the gap in the label's text, so a change to the width, the
    // text or the font means moving the link too.
    agreementLabel.setBounds((getWidth() - 260) / 2, 220, 260, 20);
    agreementLink.setBounds(273, 222, 70, 16);
    registerButton.setBounds(138, getHeight() - 76, 260, 36);
    loginLink.setBounds(415, getHeight() - loginLink.getHeight() - 20, 90, 20);
}

void register_::buttonClicked(juce::Button* button) {
    PhoneCodeForm::buttonClicked(button);
    if (button == &registerButton)
        checkAndSubmit();
    else if (button == &agreementLink)
        showAgreement();
    else if (button == &loginLink)
        endDialog(1);
}

void register_::showAgreement() {
    // The agreement works on the address of agreed, and runModal returns only after it is closed,
    // so the value read below is the user's last choice.
    ProtocolComponent agreement(&agreed, true, true);
    CQvCommonDialog frame(utf8("用户注册协议"), &agreement, juce::DocumentWindow::closeButton, true, false);
    frame.runModal();
    registerButton.setEnabled(agreed);
}

void register_::submit(const std::string& phone, const std::string& password) {
    // The button is locked only when a request really started. A refused one would bring no reply
    // to unlock it.
    if (http->registerUser({phone, password}))
        registerButton.setEnabled(false);
}

void register_::onSubmitted() {
    // The success message's result becomes the result of the whole page, so the caller of the
    // dialog sees how the user left the message.
    const int result = showSuccessDialog(utf8("注册"), utf8("恭喜您注册成功"), 500, 360);
    registerButton.setEnabled(true);
    endDialog(result);
}

void register_::showFailure(const juce::String& message) {
    registerButton.setEnabled(true);
    // Without a message the button is unlocked but the received code is kept and no box appears.
    if (message.isEmpty())
        return;
    forgetServiceCode();
    showWarning(message);
}

void register_::textEditorFocusLost(juce::TextEditor& editor) {
    if (&editor == &getPhoneEditor() && editor.getText().isEmpty())
        getInputTip().showTip(&editor, utf8("手机号不能为空"), tipMs);
}

int runRegistrationDialog() {
    // Must outlive the frame, which holds its address, hence the order of the two.
    register_ page;
    CQvCommonDialog frame(utf8("注册"), &page, juce::DocumentWindow::closeButton, true, false);
    frame.centreWithSize(530, 360);
    return frame.runModal();
}
