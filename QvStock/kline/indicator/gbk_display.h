// Formula texts (names, output names, DRAWTEXT texts) are GBK byte strings; the screens show
// them through this one conversion.
#pragma once

#include <string>

#include <juce_core/juce_core.h>

namespace kline {

// The GBK text as a display string; a text that is not valid GBK shows its ASCII characters only.
juce::String fromGbk(const std::string& gbk);

}  // namespace kline
