// The texts of an axis's labels, in order, as the axis tests compare them.
#pragma once

#include <vector>

#include <juce_core/juce_core.h>

#include "kline/axes/coordinate_view.h"

namespace kline_test {

inline std::vector<juce::String> textsOf(const AxisLabels& labels) {
    std::vector<juce::String> texts;
    for (const auto& l : labels)
        texts.push_back(l.text);
    return texts;
}

}  // namespace kline_test
