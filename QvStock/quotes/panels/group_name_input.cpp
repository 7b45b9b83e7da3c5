/*
 * Limits what can be typed or pasted into a group name.
 */
#include "quotes/panels/group_name_input.h"

juce::String CInputMyStockBlockFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput) {
    // Highlighted text is about to be replaced, so it counts as room: four characters with two
    // highlighted leave room for two.
    const int room = maxCharacters - (editor.getTotalNumChars() - editor.getHighlightedRegion().getLength());
    if (room <= 0)
        return {};
    return newInput.substring(0, room).removeCharacters(" ,");
}

juce::TextEditor* CInputLimitLabel::createEditorComponent() {
    auto* editor = juce::Label::createEditorComponent();
    // True hands the filter to the editor, which deletes it.
    editor->setInputFilter(new CInputMyStockBlockFilter(), true);
    return editor;
}
