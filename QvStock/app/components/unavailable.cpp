/*
 * Writes the notice to the program log and shows the same words in a bubble over the component.
 */
#include "app/components/unavailable.h"

#include "app/desktop/program_log.h"
#include "app/widgets/qv_bubble.h"

void reportUnavailable(juce::Component& over, const juce::String& what) {
    QV_PROGRAM_LOG(Info, "notice: " << what.toStdString() << " — 暂未开放");
    QvBubble::showOn(&over, what + juce::String::fromUTF8(" — 暂未开放"));
}
