// The model of the code editor's completion list: one row per keyword that starts with the word
// being typed, "KEY title"; the keyword is drawn strong, the title after it lighter and
// right-aligned. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CodeEditorSourceItemListboxContents : public juce::ListBoxModel {
public:
    class CListener {
    public:
        virtual ~CListener() = default;
        // A row was double-clicked or Return was pressed on it.
        virtual void itemChosen(int row) = 0;
    };

    void setListener(CListener* newListener) noexcept { listener = newListener; }
    void setRows(const juce::StringArray& newRows) { rows = newRows; }
    const juce::StringArray& getRows() const noexcept { return rows; }
    void setFont(const juce::Font& newFont) { font = newFont; }
    const juce::Font& getFont() const noexcept { return font; }

    int getNumRows() override { return rows.size(); }
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override;
    void returnKeyPressed(int lastRowSelected) override;

private:
    juce::StringArray rows;
    juce::Font font{16.0f};
    CListener* listener = nullptr;
};
