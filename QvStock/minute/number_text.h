// Label texts of the intraday chart's axes and legends: one printf format over numbers, in ASCII.
#pragma once

#include <cstdio>

#include <juce_core/juce_core.h>

namespace minute {

template <typename... Numbers>
juce::String numberText(const char* format, Numbers... numbers) {
    char text[64];
    std::snprintf(text, sizeof(text), format, numbers...);
    return juce::String(text);
}

}  // namespace minute
