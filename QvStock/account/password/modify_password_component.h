// The password change of a logged-in account: the old password, the new one (its rule shown
// while it is typed), "确 定" and "取 消". The entries are checked here first (a guest cannot
// change a password; neither may be empty; the new one differs from the old, which must be the
// account's, and follows the password rule), then the change goes to the account service. The
// page waits for the answer with its controls disabled: the service's refusal or a network
// failure is shown and the page stays open with its entries; a success is shown and only then
// ends the dialog around the page with 1, so that its caller logs in again with the new
// password. "取 消" ends the dialog with 0. The stored account does not change here; the new
// password reaches the user store through the next login.
//
// Message thread only, apart from onHttpReply, which only hands over.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "account/account_services.h"
#include "account/service/http_interface.h"
#include "account/widgets/cp_editor.h"
#include "frame/components/text_command.h"
#include "look/widgets/hv_button.h"
#include "look/widgets/tip_component.h"

class ModifyPasswordComponent : public WithTextCommands<juce::Component>,
                                public juce::Button::Listener,
                                public CpEditor::EditorListener,
                                public CHttpInterface::Listener,
                                public juce::TextEditor::Listener {
public:
    ModifyPasswordComponent();
    ~ModifyPasswordComponent() override;

    juce::TextEditor& getOldEditor() noexcept { return oldEditor; }
    CpEditor& getNewEditor() noexcept { return newEditor; }
    juce::Button& getOkButton() noexcept { return okButton; }
    juce::Button& getCancelButton() noexcept { return cancelButton; }
    TipComponent& getRuleTip() noexcept { return ruleTip; }
    // The change is with the service and its answer has not come yet.
    bool isWaiting() const noexcept { return waiting; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;
    void textEditorTextChanged(juce::TextEditor&) override;
    void editorFocusGained() override;
    void editorFocusLost() override;

    void onHttpReply(int requestId, const std::string& reply) override;
    // 10008 the service's answer, 10011 a network failure.
    void handleCommandMessage(int commandId, const juce::String& text) override;

    // A "提示" box with the red warning icon; the controls enabled again.
    void showError(const juce::String& message);
    // "修改密码修改成功!" in a "提示" box, then the dialog ends with 1.
    void showSuccess();

private:
    void submit();
    void setWaiting(bool isWaiting);
    void endDialog(int result);

    juce::Label oldLabel;
    juce::Label newLabel;
    juce::TextEditor oldEditor;
    CpEditor newEditor;
    CHvButton okButton;
    CHvButton cancelButton;
    TipComponent ruleTip;
    std::shared_ptr<CHttpInterface> http;
    bool waiting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModifyPasswordComponent)
};

