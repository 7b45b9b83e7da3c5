/*
 * Sends message boxes and modal components through a replaceable function each, and falls back to
 * the program's own dialogs while that function is empty.
 */
#include "quotes/panels/panel_dialogs.h"

#include "look/dialogs/message_dialogs.h"
#include "look/text/utf8.h"

namespace panel_dialogs {
namespace {

// A static inside the function is built on first use, so a shower can be set before other statics
// are ready.
MessageShower& messageShower() {
    static MessageShower shower;
    return shower;
}

ComponentShower& componentShower() {
    static ComponentShower shower;
    return shower;
}

}  // namespace

int showMessage(const juce::String& text, int buttons) {
    if (messageShower())
        return messageShower()(text, buttons);
    return showQvMessageBox(utf8("提示"), text, buttons);
}

void tellGroupFull() { showMessage(utf8("自选股最多可添加100条数据！"), okButton); }

int showComponent(juce::Component* content, const juce::String& title) {
    if (componentShower())
        return componentShower()(content, title);
    return showComponentDialog(content, title);
}

// Does nothing when no DocumentWindow holds the component, as can happen with a replaced shower.
void closeDialogOf(juce::Component& content, int result) {
    if (auto* window = content.findParentComponentOfClass<juce::DocumentWindow>())
        window->exitModalState(result);
}

void setMessageShower(MessageShower shower) { messageShower() = std::move(shower); }

void setComponentShower(ComponentShower shower) { componentShower() = std::move(shower); }

}  // namespace panel_dialogs
