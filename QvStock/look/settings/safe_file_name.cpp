/*
 * Tests a name as a whole, then by character: ".." is refused but "a..b" passes.
 */
#include "look/settings/safe_file_name.h"

bool isPlainFileName(const juce::String& name) {
    if (name.isEmpty() || name == "." || name == "..") return false;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p) {
        const juce::juce_wchar c = *p;
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    }
    return true;
}
