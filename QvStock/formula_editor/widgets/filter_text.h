// The text an input filter of the formula dialogs measures new input against: the editor's text
// without its selection, which the new input replaces. So a full field can still be typed over.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

inline juce::String textKeptBesideInput(const juce::TextEditor& editor) {
    const auto selection = editor.getHighlightedRegion();
    const juce::String text = editor.getText();
    return text.substring(0, selection.getStart()) + text.substring(selection.getEnd());
}
