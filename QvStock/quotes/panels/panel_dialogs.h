// How the quote lists and their panels show modal things: a message box titled "提示" and a
// component in the common dialog frame. Tests replace both to answer without a modal loop.
// Message thread only.
#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace panel_dialogs {

// Button flags of a message box.
constexpr int okButton = 1;
constexpr int okAndCancel = 3;

using MessageShower = std::function<int(const juce::String& text, int buttons)>;
using ComponentShower = std::function<int(juce::Component* content, const juce::String& title)>;

int showMessage(const juce::String& text, int buttons);
int showComponent(juce::Component* content, const juce::String& title);
// Tells that a watch-list group holds as many securities as it may: "自选股最多可添加100条数据！"
// in a message box, wherever an add is refused so.
void tellGroupFull();
// Closes the dialog that holds the component with the modal result.
void closeDialogOf(juce::Component& content, int result);

// An empty shower goes back to the program's dialogs.
void setMessageShower(MessageShower shower);
void setComponentShower(ComponentShower shower);

}  // namespace panel_dialogs
