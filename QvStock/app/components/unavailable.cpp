#include "app/components/unavailable.h"

#include "app/widgets/qv_bubble.h"

void reportUnavailable(juce::Component& over, const juce::String& what) {
    QvBubble::showOn(&over, what + juce::String::fromUTF8(" — 暂未开放"));
}
