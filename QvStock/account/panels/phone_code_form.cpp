/*
 * Runs a form in which a phone number is confirmed by a code before a new password is submitted.
 * requestCode asks for the code and starts the button's countdown; the reply passes from
 * onHttpReply to handleCommandMessage, which keeps the code in serviceCode. checkAndSubmit
 * compares the input with serviceCode and requestedPhone and calls submit, and the reply to that
 * request ends in onSubmitted or showFailure. One HTTP client serves both requests, so replies are
 * told apart by their request id.
 */
#include "account/panels/phone_code_form.h"

#include "account/panels/msg_component.h"
#include "account/service/reply_fields.h"
#include "account/users/input_checks.h"
#include "look/dialogs/common_dialog.h"
#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"

namespace {

const char kRule[] = "6-12位字符，需含数字与字母（区分大小写）";

void setUpFormLabel(juce::Label& label) {
    label.setFont(juce::Font(16.0f));
    label.setJustificationType(juce::Justification::centredRight);
    label.setEditable(false, false, false);
    label.setColour(juce::Label::textColourId, juce::Colours::black);
    label.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
}

void setUpEditor(juce::TextEditor& editor, const juce::String& hint) {
    editor.setFont(juce::Font(16.0f));
    editor.setMultiLine(false);
    editor.setIndents(4, 6);
    editor.setColour(juce::TextEditor::outlineColourId, juce::Colour(0xffc6c6c6));
    editor.setColour(juce::TextEditor::highlightColourId, juce::Colour(0xffc6c6c6));
    editor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0xff333333));
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::white);
    editor.setColour(juce::TextEditor::textColourId, juce::Colours::black);
    editor.setTextToShowWhenEmpty(hint, juce::Colour(0xff808080));
}

}  // namespace

PhoneCodeForm::PhoneCodeForm(const Texts& texts, int countdownSeconds, int submitRequestId)
    : http(std::make_shared<CHttpInterface>()),
      countdownStart(countdownSeconds),
      submitRequest(submitRequestId),
      waitPrefix(utf8(texts.waitPrefix)),
      countdown(countdownSeconds),
      phoneLabel({}, utf8("手机号码")),
      codeLabel({}, utf8("验 证 码")),
      passwordLabel({}, utf8(texts.passwordLabel)),
      codeButton(utf8("获取验证码")),
      ruleTip(utf8(kRule)),
      inputTip({}) {
    for (auto* label : {&phoneLabel, &codeLabel, &passwordLabel}) {
        setUpFormLabel(*label);
        addAndMakeVisible(*label);
    }
    setUpEditor(phoneEditor, utf8(texts.phoneHint));
    setUpEditor(codeEditor, utf8("请输入验证码"));
    setUpEditor(passwordEditor, utf8(texts.passwordHint));
    passwordEditor.setPasswordCharacter(static_cast<juce::juce_wchar>(0x2022));
    passwordEditor.setEditorListener(this);
    // The form listens to the editors' mouse events so that mouseDown() can check the phone number
    // when the user moves on to another box.
    for (auto* editor : {&phoneEditor, &codeEditor, static_cast<juce::TextEditor*>(&passwordEditor)}) {
        addAndMakeVisible(*editor);
        editor->addMouseListener(this, false);
    }
    codeButton.setFont(juce::Font(16.0f));
    codeButton.addListener(this);
    addAndMakeVisible(codeButton);
    // Added hidden; it shows only while the password editor has the focus.
    addChildComponent(ruleTip);
    http->setListener(this);
}

PhoneCodeForm::~PhoneCodeForm() {
    stopTimer();
    // The client is held by a shared pointer and may outlive the form, so it must forget the form
    // as its listener.
    http->setListener(nullptr);
    passwordEditor.setEditorListener(nullptr);
    for (auto* editor : {&phoneEditor, &codeEditor, static_cast<juce::TextEditor*>(&passwordEditor)})
        editor->removeMouseListener(this);
}

void PhoneCodeForm::paint(juce::Graphics& g) { g.fillAll(juce::Colours::white); }

void PhoneCodeForm::resized() {
    phoneLabel.setBounds(63, 50, 70, 30);
    codeLabel.setBounds(63, phoneLabel.getBottom() + 10, 70, 30);
    passwordLabel.setBounds(63, codeLabel.getBottom() + 10, 70, 30);
    phoneEditor.setBounds(138, 50, 260, 30);
    codeEditor.setBounds(138, phoneEditor.getBottom() + 10, 135, 30);
    // The button ends at 278 + 120 = 398, flush with the 260-pixel editors that start at 138.
    codeButton.setBounds(codeEditor.getRight() + 5, codeEditor.getY(), 120, 30);
    passwordEditor.setBounds(138, codeEditor.getBottom() + 10, 260, 30);
    // Starts 8 pixels above the password editor's bottom edge, so their bounds overlap.
    ruleTip.setBounds(138, passwordEditor.getBottom() - 8, ruleTip.getTextWidth(), 30);
}

void PhoneCodeForm::buttonClicked(juce::Button* button) {
    if (button == &codeButton)
        requestCode();
}

void PhoneCodeForm::requestCode() {
    const auto phone = phoneEditor.getText().toStdString();
    if (!isValidPhoneNumber(phone)) {
        showWarning(utf8("请输入正确的手机号"));
        return;
    }
    // Remembered so that checkAndSubmit() notices a phone number edited after the code was
    // requested.
    requestedPhone = phone;
    // If the request does not go out, the button stays usable and no countdown starts.
    if (!http->sendMobileCode(phone))
        return;
    codeButton.setColour(colour_ids::buttonBackground, juce::Colour(0xffcccccc));
    codeButton.setEnabled(false);
    startTimer(1000);
}

// Shows the value first and then lowers it. With a start of 3, the ticks show 3, 2 and 1, and the
// fourth tick frees the button.
void PhoneCodeForm::timerCallback() {
    if (countdown > 0) {
        codeButton.setButtonText(waitPrefix + juce::String(countdown) + ")");
        --countdown;
        return;
    }
    stopTimer();
    codeButton.setEnabled(true);
    codeButton.setButtonText(utf8("重新获取验证码"));
    codeButton.setColour(colour_ids::buttonBackground, juce::Colour(0xffe14242));
    // Refilled here so that the next request counts from the full time again.
    countdown = countdownStart;
}

// The checks form one chain, so the user sees a single warning, for the first that fails. The
// missing-code test precedes the comparison; otherwise an empty box would equal an empty
// serviceCode. A right code still fails when the phone number is no longer the one it was
// requested for.
void PhoneCodeForm::checkAndSubmit() {
    const auto phone = phoneEditor.getText().toStdString();
    const auto typedCode = codeEditor.getText().toStdString();
    const auto password = passwordEditor.getText().toStdString();
    if (!isValidPhoneNumber(phone))
        showWarning(utf8("请输入正确的手机号"));
    else if (serviceCode.empty())
        showWarning(utf8("请获取验证码"));
    else if (typedCode != serviceCode)
        showWarning(utf8("验证码错误"));
    else if (phone != requestedPhone)
        showWarning(utf8("手机号与验证码不匹配，请重新获取验证码"));
    else if (!isValidPassword(password))
        showWarning(utf8("密码格式错误"));
    else
        submit(phone, password);
}

// Returns true when a tip was shown, that is, when the number is empty or invalid.
bool PhoneCodeForm::tipForPhone() {
    const auto phone = phoneEditor.getText();
    if (phone.isEmpty())
        inputTip.showTip(&phoneEditor, utf8("手机号不能为空"), tipMs);
    else if (!isValidPhoneNumber(phone.toStdString()))
        inputTip.showTip(&phoneEditor, utf8("非法手机号码"), tipMs);
    else
        return false;
    return true;
}

void PhoneCodeForm::mouseDown(const juce::MouseEvent& event) {
    // A click elsewhere, also in the phone editor itself, brings up no tip.
    if (event.eventComponent == &codeEditor || event.eventComponent == &passwordEditor)
        tipForPhone();
}

void PhoneCodeForm::mouseDrag(const juce::MouseEvent&) { inputTip.followAnchor(); }

void PhoneCodeForm::editorFocusGained() { ruleTip.setVisible(true); }

void PhoneCodeForm::editorFocusLost() { ruleTip.setVisible(false); }

// Leaves the reply to handleCommandMessage(), with the request id as the command id.
void PhoneCodeForm::onHttpReply(int requestId, const std::string& reply) {
    postCommandMessage(requestId, utf8(reply));
}

void PhoneCodeForm::handleCommandMessage(int commandId, const juce::String& reply) {
    if (reply.isEmpty())
        return;
    // Handled before any parsing, because here the text is shown as the failure message itself.
    if (commandId == CHttpInterface::networkFailure) {
        showFailure(reply);
        return;
    }
    if (commandId != CHttpInterface::mobileCodeRequest && commandId != submitRequest)
        return;
    const auto fields = account_reply::Fields::read(commandId, reply);
    // JSON that is no object is no answer to either request.
    if (fields.isJson() && !fields.isObject())
        return;
    const auto message = fields.text("msg");
    // The code request's "code" is the code sent to the phone, the submission's the outcome.
    const auto sentCode = commandId == CHttpInterface::mobileCodeRequest ? fields.text("code") : juce::String();
    // Each field is read only for the request it belongs to. Reading a sent code as a number, or
    // an outcome as a code, could make a good reply count as unreadable.
    const int outcome = commandId == submitRequest ? fields.number("code") : 0;
    // Tested after the last field access, since a failed read is noticed only here. For the code
    // request, an empty code means refusal, and "msg" gives the reason.
    if (!fields.isReadable())
        showFailure(utf8("数据解析失败！"));
    else if (commandId == CHttpInterface::mobileCodeRequest && sentCode.isEmpty())
        showFailure(message);
    else if (commandId == CHttpInterface::mobileCodeRequest)
        serviceCode = sentCode.toStdString();
    else if (outcome == 10000)
        onSubmitted();
    else
        showFailure(message);
}

void PhoneCodeForm::showWarning(const juce::String& message) {
    // The result is dropped, because the button and closing the dialog both just lead back to the
    // form.
    showMsgComponentDialog(MsgComponent::warning, utf8("提示"), message, utf8("确定"));
}

// Returns 1 when the "登录" button was pressed, so a caller can tell that from closing the dialog.
// Unlike showMsgComponentDialog(), it gives the frame a size of the caller's choosing.
int PhoneCodeForm::showSuccessDialog(const juce::String& title, const juce::String& message, int width, int height) {
    MsgComponent box(MsgComponent::success, message, utf8("登录"));
    CQvCommonDialog frame(title, &box, juce::DocumentWindow::closeButton, true, false);
    // Must follow the frame's construction and precede runModal(), which returns only once the
    // dialog has ended.
    frame.centreWithSize(width, height);
    return frame.runModal();
}

void PhoneCodeForm::endDialog(int result) {
    // Does nothing while the form is not inside a document window.
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->exitModalState(result);
}
