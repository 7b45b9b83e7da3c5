/*
 * Turns the request for a closed feature into a log line and a message box naming it.
 */
#include "app/commands/unavailable.h"

#include "app/dialogs/message_components.h"
#include "app/dialogs/message_dialogs.h"
#include "app/desktop/program_log.h"

namespace {

// The quotation marks and Chinese text are not ASCII, so they have to be decoded with fromUTF8.
juce::String unavailableText(const juce::String& feature) {
    return juce::String::fromUTF8("“") + feature + juce::String::fromUTF8("”暂未开放");
}

}  // namespace

void reportUnavailable(const juce::String& feature) {
    QV_PROGRAM_LOG(Info, "command not available yet: " << feature.toStdString());
    showQvMessageBox(juce::String::fromUTF8("提示"), unavailableText(feature), CQvMessageBox::okFlag);
}
