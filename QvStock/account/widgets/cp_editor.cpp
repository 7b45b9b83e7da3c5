/*
 * Passes each focus change to the attached listener first, then lets juce::TextEditor do its own
 * handling.
 */
#include "account/widgets/cp_editor.h"

CpEditor::CpEditor() : juce::TextEditor({}, 0) {}

void CpEditor::focusGained(FocusChangeType cause) {
    if (listener != nullptr)
        listener->editorFocusGained();
    juce::TextEditor::focusGained(cause);
}

void CpEditor::focusLost(FocusChangeType cause) {
    if (listener != nullptr)
        listener->editorFocusLost();
    juce::TextEditor::focusLost(cause);
}
