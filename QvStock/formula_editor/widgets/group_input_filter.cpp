#include "formula_editor/widgets/group_input_filter.h"

#include "formula_editor/widgets/filter_text.h"

namespace {

// The space, the ASCII punctuation, the ellipsis, the full-width yen sign and the common
// full-width Chinese punctuation (some twice, as the list has always been).
constexpr juce::juce_wchar kForbidden[] = {
    0x0020, 0x0060, 0x002D, 0x003D, 0x005B, 0x005D, 0x005C, 0x003B, 0x0027, 0x002C, 0x002E, 0x002F,
    0x007E, 0x0021, 0x0040, 0x0023, 0x0024, 0x0025, 0x005E, 0x0026, 0x002A, 0x0028, 0x0029, 0x005F,
    0x002B, 0x007B, 0x007D, 0x003A, 0x003C, 0x003E, 0x003F, 0x0022, 0x007C, 0x2026, 0xFFE5, 0x00B7,
    0xFF01, 0x2014, 0x2014, 0x3010, 0x3011, 0x3001, 0xFF1A, 0xFF0C, 0x3002, 0x300A, 0x0020, 0x300B,
    0x3001, 0xFF1F, 0x201D, 0xFF1B, 0x2019, 0xFF08, 0xFF09, 0x201C, 0x201D, 0x2019, 0x2018,
};

}  // namespace

CGroupInputFilter::CGroupInputFilter() {
    for (const juce::juce_wchar c : kForbidden)
        forbidden += juce::String::charToString(c);
}

juce::String CGroupInputFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput) {
    if (newInput.isEmpty())
        return newInput;
    const int held = textKeptBesideInput(editor).length();
    if (held >= maxCharacters)
        return {};
    const juce::String candidate =
        held + newInput.length() > maxCharacters - 1 ? newInput.substring(0, maxCharacters - held) : newInput;
    return candidate.containsAnyOf(forbidden) ? juce::String() : candidate;
}
