/*
 * Keeps one list of codes in a function-local static. remember replaces it whole, and step
 * searches it anew on each call, so no current position has to be kept in line with the chart.
 */
#include "frame/security/browsed_list.h"

#include <algorithm>

#include <juce_events/juce_events.h>

namespace browsed_list {

namespace {

std::vector<juce::String>& shownCodes() {
    static std::vector<juce::String> codes;
    return codes;
}

}  // namespace

void remember(std::vector<juce::String> codes) {
    JUCE_ASSERT_MESSAGE_THREAD
    shownCodes() = std::move(codes);
}

juce::String step(const juce::String& code, int step) {
    JUCE_ASSERT_MESSAGE_THREAD
    const auto& codes = shownCodes();
    const auto at = std::find(codes.begin(), codes.end(), code);
    if (at == codes.end())
        return {};
    // In a list of three, a step of 1 from the last code gives position 3, so the code itself is
    // returned.
    const auto position = (at - codes.begin()) + static_cast<long>(step);
    if (position < 0 || position >= static_cast<long>(codes.size()))
        return code;
    return codes[static_cast<size_t>(position)];
}

}  // namespace browsed_list
