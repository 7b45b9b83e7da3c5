// The input filter of formula and group names: no blanks and no punctuation (ASCII or the common
// full-width Chinese marks), and at most 17 characters, one more than a name may have, so that
// the name check can report the excess. The count leaves out the selection that new input replaces.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CGroupInputFilter : public juce::TextEditor::InputFilter {
public:
    static constexpr int maxCharacters = 17;

    CGroupInputFilter();

    // The part of newInput that fits (all of it, or none when it holds a forbidden character).
    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;

    const juce::String& getForbiddenCharacters() const noexcept { return forbidden; }

private:
    juce::String forbidden;
};
