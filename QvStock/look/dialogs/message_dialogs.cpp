/*
 * Puts a message panel or a caller's component into a modal frame and returns the result the frame
 * ended with. Contents built here are locals declared before the frame that points to them, and
 * this order must stay, so that the frame goes first. The two message variants share runMessage,
 * and the service notice is a text passed on to showNoticeDialog.
 */
#include "look/dialogs/message_dialogs.h"

#include "look/dialogs/common_dialog.h"
#include "look/dialogs/message_components.h"
#include "platform/settings.h"
#include "look/text/utf8.h"

namespace {

constexpr int messageWidth = 360;
constexpr int messageHeight = 200;

// The content belongs to the caller and must outlive this call; the frame holds its address until
// it is destroyed on return.
int runMessage(const juce::String& title, CMessageComponent& content, int titleBarButtons) {
    CQvCommonDialog frame(title, &content, titleBarButtons, true, false);
    frame.setWantsKeyboardFocus(false);
    frame.setSize(messageWidth, messageHeight);
    return frame.runModal();
}

}  // namespace

int showMessageDialog(const juce::String& title, const juce::String& message, const juce::String& detail,
                      int iconType, int buttonMode, int titleBarButtons) {
    CMessageComponent content(message, detail, iconType, buttonMode);
    return runMessage(title, content, titleBarButtons);
}

int showRetryMessageDialog(const juce::String& title, const juce::String& message, const juce::String& detail,
                           int iconType, int buttonMode, int titleBarButtons) {
    CMessageComponent content(message, detail, iconType, buttonMode);
    // Must precede runMessage, which returns after the dialog has ended.
    content.setOkText(utf8("重试"));
    return runMessage(title, content, titleBarButtons);
}

int showQvMessageBox(const juce::String& title, const juce::String& text, int buttonFlags) {
    CQvMessageBox content(text, buttonFlags);
    CQvCommonDialog frame(title, &content, juce::DocumentWindow::closeButton, true, false);
    frame.setWantsKeyboardFocus(false);
    frame.setSize(messageWidth, messageHeight);
    return frame.runModal();
}

// The content stays the caller's and has to live until this returns. No size is set here, unlike
// in the other functions.
int showComponentDialog(juce::Component* content, const juce::String& title) {
    CQvCommonDialog frame(title, content, juce::DocumentWindow::closeButton, true, false);
    return frame.runModal();
}

int showNoticeDialog(const juce::String& title, const juce::String& text, int width, int height) {
    ServiceComponent content(text);
    CQvCommonDialog frame(title, &content, juce::DocumentWindow::closeButton, true, false);
    frame.centreWithSize(width, height);
    return frame.runModal();
}

int showServiceDialog() {
    const auto telephone = utf8(platform::Settings::current().getString("service.telephone").c_str());
    // An empty telephone setting leaves a blank line under its heading; the hours still follow.
    juce::String text;
    text << utf8("客服电话：") << "\n"
         << telephone << "\n\n"
         << utf8("服务时间：") << "\n"
         << utf8("(交易日)上午8:30-11:30，下午13:00-18:00 ");
    return showNoticeDialog(utf8("客服"), text, messageWidth, messageHeight);
}
