// The list a security's chart was opened from, in the order the list showed its rows then
// (a ranking as ranked, a watch list as sorted or dragged): PageUp and PageDown on the chart walk
// it instead of the market's code order. A list remembers its order when it opens a chart; the
// next list to open one replaces it. Message thread only.
#pragma once

#include <vector>

#include <juce_core/juce_core.h>

namespace browsed_list {

// Remembers the codes as the list the next chart is opened from.
void remember(std::vector<juce::String> codes);

// The code `step` rows from the code in the remembered list; the code itself when the step
// would leave the list; empty when the list does not hold the code (the chart was opened from
// elsewhere).
juce::String step(const juce::String& code, int step);

}  // namespace browsed_list
