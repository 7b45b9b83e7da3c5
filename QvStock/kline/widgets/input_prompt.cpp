/*
 * Keeps the prompt and its dialog as locals, so runModal has to block until the dialog closes,
 * before both are destroyed.
 */
#include "kline/widgets/input_prompt.h"

#include "look/dialogs/common_dialog.h"
#include "look/dialogs/message_components.h"
#include "look/text/utf8.h"

namespace kline {

void showInputPrompt(const juce::String& text) {
    PromptComp content(text);
    content.setSize(400, 240 - CQvCommonDialog::titleBarHeight);
    CQvCommonDialog dialog(utf8("提示"), &content, juce::DocumentWindow::closeButton, true, false);
    dialog.setSize(400, 240);
    dialog.runModal();
}

}  // namespace kline
