/*
 * Builds the password reset page on the shared phone code form and runs it in a modal dialog. The
 * page hands its texts, its countdown and its request id to the base form, which also owns the
 * input fields. The next button starts the base's check, submit sends the new password, and
 * onSubmitted closes the dialog.
 */
#include "account/recovery/retrive_password.h"

#include "look/images/stored_image.h"
#include "look/dialogs/common_dialog.h"
#include "look/dialogs/dialog_buttons.h"
#include "look/text/utf8.h"

namespace {

const PhoneCodeForm::Texts kRecoveryTexts{"新 密 码", "请输入已绑定的手机号码", "请输入新密码", "等待\t("};
// The bullet that stands for each hidden character; a JUCE editor given 0 instead shows the plain
// text.
const juce::juce_wchar kMask = 0x2022;

// The path is taken from the current working directory, so the picture is found only when the
// process runs beside the res folder.
juce::Image showPasswordPicture() {
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile("res").getChildFile("show_psw.png");
    return stored_image::load(file);
}

}  // namespace

RetrivePswFir::RetrivePswFir()
    : PhoneCodeForm(kRecoveryTexts, countdownStart, CHttpInterface::editPasswordRequest),
      nextButton(utf8("下一步")),
      loginLink(utf8("直接登录"), juce::URL()) {
    nextButton.addListener(this);
    dialog_buttons::makeDefault(nextButton);
    addAndMakeVisible(nextButton);

    loginLink.setFont(juce::Font(18.0f), false, juce::Justification::centred);
    loginLink.setColour(juce::HyperlinkButton::textColourId, juce::Colours::black);
    loginLink.setSize(80, 25);
    loginLink.addListener(this);
    addAndMakeVisible(loginLink);

    const auto picture = showPasswordPicture();
    // One picture serves the normal, hover and pressed states. The button keeps its own size and
    // the picture is scaled into it with its proportions kept.
    showPasswordButton.setImages(false, true, true, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {});
    showPasswordButton.addListener(this);
    addAndMakeVisible(showPasswordButton);
    // Comes last because setSize calls resized at once, which places the children set up above.
    setSize(530, 360);
}

RetrivePswFir::~RetrivePswFir() {
    nextButton.removeListener(this);
    loginLink.removeListener(this);
    showPasswordButton.removeListener(this);
}

void RetrivePswFir::resized() {
    PhoneCodeForm::resized();
    nextButton.setBounds(138, getHeight() - 76, 260, 36);
    loginLink.setBounds(440, getHeight() - loginLink.getHeight() - 20, 80, 25);
    // Read after the base has laid out its fields. The button lies inside the editor's right end:
    // with a right edge of 400 and a height of 30 it spans 367 to 397.
    const auto editor = getPasswordEditor().getBounds();
    showPasswordButton.setBounds(editor.getRight() - editor.getHeight() - 3, editor.getY() + 2, editor.getHeight(),
                                 editor.getHeight() - 4);
}

void RetrivePswFir::buttonClicked(juce::Button* button) {
    PhoneCodeForm::buttonClicked(button);
    if (button == &nextButton) {
        checkAndSubmit();
    } else if (button == &loginLink) {
        endDialog(1);
    } else if (button == &showPasswordButton) {
        showPassword = !showPassword;
        getPasswordEditor().setPasswordCharacter(showPassword ? 0 : kMask);
    }
}

void RetrivePswFir::submit(const std::string& phone, const std::string& password) {
    http->editPassword({phone, password});
}

void RetrivePswFir::onSubmitted() {
    // The message's own result is not used, so the dialog ends with 1 however the message was
    // closed.
    showSuccessDialog(utf8("找回密码"), utf8("恭喜您新密码设置成功"), 530, 360);
    endDialog(1);
}

RetrivePassword::RetrivePassword() {
    addAndMakeVisible(page);
    setSize(530, 360);
}

void RetrivePassword::resized() { page.setBounds(getLocalBounds()); }

// The page fills the content from its top left corner, so the event's position needs no
// conversion.
void RetrivePassword::mouseDrag(const juce::MouseEvent& event) { page.mouseDrag(event); }

int showPasswordRecovery() {
    // Declared before the frame, so the frame that points to it is destroyed first.
    RetrivePassword content;
    CQvCommonDialog frame(utf8("找回密码"), &content, juce::DocumentWindow::closeButton, true, false);
    frame.centreWithSize(530, 360);
    return frame.runModal();
}
