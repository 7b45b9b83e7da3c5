// The block a list page starts on. The layout hands every leaf the page request's block as
// "defaultBlock", an empty text when the page was opened without one: that means "the page's own
// default", the same as no key at all.
#pragma once

#include <juce_core/juce_core.h>

inline juce::String pageBlockOr(const juce::var& properties, const juce::String& fallback) {
    const auto given = properties.getProperty("defaultBlock", {}).toString();
    return given.isNotEmpty() ? given : fallback;
}
