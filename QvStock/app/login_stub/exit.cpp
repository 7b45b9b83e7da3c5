/*
 * Asks the user to confirm leaving and lets only one such question be open at a time.
 */
#include "app/login_stub/exit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/dialogs/message_components.h"
#include "app/dialogs/message_dialogs.h"

bool confirmExit(bool logOut) {
    static bool asking = false;
    if (asking)
        return false;
    // Puts the flag back on every way out, exceptions included; left set, it would refuse all
    // later requests.
    const juce::ScopedValueSetter<bool> askingNow(asking, true);
    const auto question = juce::String::fromUTF8(logOut ? "确定要退出此账户？" : "确定要退出系统？");
    return showMessageDialog(juce::String::fromUTF8("提示"), {}, question, CMessageComponent::warningIcon,
                             CBaseMessageComponent::okAndCancel, juce::DocumentWindow::closeButton) == 1;
}
