/*
 * Draws the completion rows and passes a double-click or Return on to the listener as a row
 * number. Without a listener, both are ignored.
 */
#include "formula_editor/code_editor/completion_list.h"

void CodeEditorSourceItemListboxContents::paintListBoxItem(int row, juce::Graphics& g, int width, int height,
                                                           bool selected) {
    // A JUCE list box may ask for rows beyond the model's last one, and these are left unpainted.
    if (row < 0 || row >= rows.size())
        return;
    const juce::String& text = rows[row];
    // The first blank divides the row: "MA average" gives "MA" and " average".
    const int blank = text.indexOfChar(' ');
    const juce::String keyword = blank < 0 ? text : text.substring(0, blank);
    const juce::String rest = blank < 0 ? juce::String() : text.substring(blank);
    if (selected)
        g.fillAll(juce::Colour(0xff1f76c4));
    g.setFont(font);
    g.setColour(selected ? juce::Colours::white : juce::Colours::black);
    g.drawText(keyword, 2, 0, width - 2, height, juce::Justification::centredLeft, false);
    if (rest.isNotEmpty()) {
        g.setColour(selected ? juce::Colour(0xffe3e3e3) : juce::Colour(0xff444444));
        // Both parts share the row's width from opposite edges, so they overlap when the row is
        // too narrow.
        g.drawText(rest, 0, 0, width - 1, height, juce::Justification::centredRight, false);
    }
}

void CodeEditorSourceItemListboxContents::listBoxItemDoubleClicked(int row, const juce::MouseEvent&) {
    if (listener != nullptr)
        listener->itemChosen(row);
}

void CodeEditorSourceItemListboxContents::returnKeyPressed(int lastRowSelected) {
    if (listener != nullptr)
        listener->itemChosen(lastRowSelected);
}
