/*
 * Checks a password change, sends it and turns the answer into a box or the end of the dialog.
 * submit runs the local checks and starts the request; onHttpReply posts the reply to the message
 * thread, where handleCommandMessage chooses between showError and showSuccess. The waiting flag
 * ties these together: it is set once a request is out, keeps typing from enabling OK, and is
 * cleared on both ways out. runChangePasswordDialog puts the page in a modal frame and gives the
 * result to its caller.
 */
#include "account/password/modify_password_component.h"

#include "account/panels/msg_component.h"
#include "account/service/reply_fields.h"
#include "account/users/input_checks.h"
#include "account/users/user_mgr.h"
#include "look/dialogs/common_dialog.h"
#include "look/dialogs/dialog_buttons.h"
#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"

namespace {

const juce::Colour kEditorLine(0xffc6c6c6);

void setUpPasswordEditor(juce::TextEditor& editor, const juce::String& hint) {
    editor.setFont(juce::Font(15.0f));
    editor.setPasswordCharacter(static_cast<juce::juce_wchar>(0x2022));
    editor.setColour(juce::TextEditor::highlightColourId, kEditorLine);
    editor.setColour(juce::TextEditor::outlineColourId, kEditorLine);
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::white);
    editor.setColour(juce::TextEditor::textColourId, juce::Colours::black);
    editor.setTextToShowWhenEmpty(hint, juce::Colours::grey);
}

void setUpPasswordLabel(juce::Label& label) {
    label.setFont(juce::Font(15.0f));
    label.setColour(juce::Label::textColourId, juce::Colours::black);
}

}  // namespace

ModifyPasswordComponent::ModifyPasswordComponent()
    : oldLabel({}, utf8("旧密码")),
      newLabel({}, utf8("新密码")),
      okButton(utf8("确 定")),
      cancelButton(utf8("取 消")),
      ruleTip(utf8("6-12位字符，需含数字与字母（区分大小写）")),
      http(std::make_shared<CHttpInterface>()) {
    for (auto* label : {&oldLabel, &newLabel}) {
        setUpPasswordLabel(*label);
        addAndMakeVisible(*label);
    }
    setUpPasswordEditor(oldEditor, utf8("请输入旧密码"));
    setUpPasswordEditor(newEditor, utf8("请输入新密码"));
    // The cast gives both list entries one pointer type; without it auto could not deduce the list
    // from a TextEditor and a CpEditor.
    for (auto* editor : {&oldEditor, static_cast<juce::TextEditor*>(&newEditor)}) {
        editor->addListener(this);
        addAndMakeVisible(*editor);
    }
    newEditor.setEditorListener(this);

    okButton.setFont(juce::Font(13.0f));
    okButton.setColour(colour_ids::buttonBackground, juce::Colour(0xff2289e7));
    cancelButton.setFont(juce::Font(13.0f));
    cancelButton.setColour(colour_ids::buttonBackground, juce::Colour(0xff888888));
    cancelButton.setColour(colour_ids::buttonBackgroundOver, juce::Colour(0xff888888).darker(0.4f));
    for (auto* button : {&okButton, &cancelButton}) {
        button->setColour(colour_ids::buttonText, juce::Colours::white);
        button->setColour(colour_ids::buttonTextOver, juce::Colours::white);
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    dialog_buttons::makeDefault(okButton);
    // Nothing typed yet: nothing to confirm.
    okButton.setEnabled(false);

    // Added as a hidden child: the tip appears only while the new password's editor has the focus.
    addChildComponent(ruleTip);
    http->setListener(this);
    setSize(450, 330);
}

ModifyPasswordComponent::~ModifyPasswordComponent() {
    http->setListener(nullptr);
    // Members are destroyed in reverse order, so ruleTip goes before newEditor. Without this line
    // a late focus callback from the editor could reach a tip that no longer exists.
    newEditor.setEditorListener(nullptr);
}

void ModifyPasswordComponent::paint(juce::Graphics& g) { g.fillAll(juce::Colours::white); }

void ModifyPasswordComponent::resized() {
    oldLabel.setBounds(55, 80, 60, 30);
    newLabel.setBounds(55, 120, 60, 30);
    oldEditor.setBounds(115, 80, 260, 30);
    newEditor.setBounds(115, 120, 260, 30);
    ruleTip.setBounds(115, newEditor.getBottom() - 8, ruleTip.getTextWidth(), 30);
    // Cancel at the right end and OK beside it, as in every dialog of the program.
    cancelButton.setBounds(getWidth() - 81, getHeight() - 37, 71, 27);
    // At a width of 450 Cancel spans x 369 to 440 and OK 288 to 359, which leaves 10 pixels
    // between them and at the right edge.
    okButton.setBounds(cancelButton.getX() - 81, cancelButton.getY(), 71, 27);
}

void ModifyPasswordComponent::textEditorTextChanged(juce::TextEditor&) {
    // One filled editor is enough to enable OK, so submit still has to refuse an empty one itself.
    if (!waiting)
        okButton.setEnabled(oldEditor.getText().isNotEmpty() || newEditor.getText().isNotEmpty());
}

void ModifyPasswordComponent::editorFocusGained() { ruleTip.setVisible(true); }

void ModifyPasswordComponent::editorFocusLost() { ruleTip.setVisible(false); }

void ModifyPasswordComponent::buttonClicked(juce::Button* button) {
    if (button == &okButton)
        submit();
    else if (button == &cancelButton)
        endDialog(0);
}

void ModifyPasswordComponent::submit() {
    auto* users = CUserMgr::getInstance();
    if (users->getCurrentUserType() == CUserMgr::guest) {
        showError(utf8("当前账户为游客，不能修改密码！"));
        return;
    }
    const auto oldPassword = oldEditor.getText();
    const auto newPassword = newEditor.getText();
    if (oldPassword.isEmpty() || newPassword.isEmpty()) {
        showError(utf8("密码不能为空！"));
        return;
    }
    if (oldPassword == newPassword) {
        showError(utf8("新密码不能与原密码相同！"));
        return;
    }
    const auto* user = users->currentUser();
    // No current user is answered like a wrong old password. The test must stay ahead of the
    // request below, which reads the name through user.
    if (user == nullptr || oldPassword.toStdString() != user->psw) {
        showError(utf8("旧密码不正确！"));
        return;
    }
    if (!isValidPassword(newPassword.toStdString())) {
        showMsgComponentDialog(MsgComponent::warning, utf8("提示"), utf8("密码格式不正确!"), utf8("确定"));
        return;
    }
    // A false result is treated as a network failure and the wait never starts. After a true
    // result the wait can be set afterwards, because the reply is handled as a posted message,
    // which cannot run before submit has returned.
    if (!http->editPassword({user->name.toStdString(), newPassword.toStdString()})) {
        showError(utf8(CHttpInterface::networkFailureText()));
        return;
    }
    setWaiting(true);
}

void ModifyPasswordComponent::setWaiting(bool isWaiting) {
    waiting = isWaiting;
    for (juce::Component* control : {static_cast<juce::Component*>(&oldEditor), static_cast<juce::Component*>(&newEditor),
                                     static_cast<juce::Component*>(&cancelButton)})
        control->setEnabled(!waiting);
    // OK is worked out from the entries again, since they may be empty when the wait ends.
    okButton.setEnabled(!waiting && (oldEditor.getText().isNotEmpty() || newEditor.getText().isNotEmpty()));
}

void ModifyPasswordComponent::onHttpReply(int requestId, const std::string& reply) {
    postCommandMessage(requestId, utf8(reply));
}

void ModifyPasswordComponent::handleCommandMessage(int commandId, const juce::String& reply) {
    if (commandId == CHttpInterface::networkFailure) {
        // For a network failure the text is the message itself, so it is shown without being
        // parsed.
        showError(reply);
        return;
    }
    if (commandId != CHttpInterface::editPasswordRequest)
        return;
    const auto fields = account_reply::Fields::read(commandId, reply);
    const int code = fields.number("code");
    const auto message = fields.text("msg");
    // Readability comes before the code, so a broken reply is reported as such and its code and
    // message are not used.
    if (!fields.isReadable())
        showError(utf8("数据解析失败！"));
    else if (code == 10000)
        showSuccess();
    else
        showError(message);
}

void ModifyPasswordComponent::showError(const juce::String& message) {
    // The wait ends before the box opens, so the entries can be corrected as soon as it is closed.
    // Errors found by submit also pass here, though no wait has begun then.
    setWaiting(false);
    showMsgComponentDialog(MsgComponent::redWarning, utf8("提示"), message, utf8("确定"));
}

void ModifyPasswordComponent::showSuccess() {
    showMsgComponentDialog(MsgComponent::success, utf8("提示"), utf8("修改密码修改成功!"), utf8("确定"));
    // The flag is cleared directly and not through setWaiting, so the controls stay disabled while
    // the dialog closes.
    waiting = false;
    endDialog(1);
}

void ModifyPasswordComponent::endDialog(int result) {
    // The result goes to the enclosing window, whose modal loop then returns it; a page without
    // such a window does nothing.
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->exitModalState(result);
}

int runChangePasswordDialog() {
    // The page is declared before the frame that is given its address, so it is destroyed after
    // it. A result other than 1 counts as no change.
    ModifyPasswordComponent page;
    CQvCommonDialog frame(utf8("修改密码"), &page, juce::DocumentWindow::closeButton, true, false);
    frame.centreWithSize(450, 300);
    return frame.runModal() == 1 ? 1 : 0;
}
