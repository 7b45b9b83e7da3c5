#include "kline/indicator/gbk_display.h"

#include <algorithm>

#include <stdexcept>

#include "formula/gbk_text.h"

namespace kline {

juce::String fromGbk(const std::string& gbk) {
    // ASCII reads the same in GBK and UTF-8: most names and every number need no converter.
    if (std::all_of(gbk.begin(), gbk.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return juce::String::fromUTF8(gbk.c_str());
    try {
        return juce::String::fromUTF8(formula::gbkToUtf8(gbk).c_str());
    } catch (const std::runtime_error&) {
        juce::String ascii;
        for (const char c : gbk)
            if (static_cast<unsigned char>(c) < 0x80)
                ascii += juce::String::charToString(static_cast<juce::juce_wchar>(c));
        return ascii;
    }
}

}  // namespace kline
