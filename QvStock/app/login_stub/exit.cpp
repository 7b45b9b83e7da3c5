#include "app/login_stub/exit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/dialogs/message_dialogs.h"

void confirmExit(bool logOut) {
    const auto question = juce::String::fromUTF8(logOut ? "确定要退出此账户？" : "确定要退出系统？");
    constexpr int warningIcon = 3, okAndCancel = 1;
    if (showMessageDialog(juce::String::fromUTF8("提示"), {}, question, warningIcon, okAndCancel,
                          juce::DocumentWindow::closeButton) != 1)
        return;
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}
