// The style editor of the text note, shown by the line settings dialog in place of the line
// editor: face and size, font and background colours, bold, the hidden flag and the note's text.
// Every change is written into the record at once and reported to the listener; the panel never
// owns the record. A note still carrying the placeholder text opens with an empty editor.
// Message thread only.
#pragma once

#include "drawing/property_editors.h"

class Set_TextDialog : public CLinePropty_Component, public juce::TextEditor::Listener {
public:
    Set_TextDialog() = default;

    void buildControls() override;
    void loadFromData(Line_Data* record) override;

    void resized() override;
    void buttonClicked(juce::Button*) override;
    void comboBoxChanged(juce::ComboBox*) override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void textEditorTextChanged(juce::TextEditor&) override;

    juce::TextEditor& getTextEditor() { return *textEditor; }
    juce::ComboBox& getFaceBox() { return *faceBox; }
    juce::ComboBox& getSizeBox() { return *sizeBox; }
    juce::ToggleButton& getBoldButton() { return *boldButton; }
    juce::ToggleButton& getHideTextButton() { return *hideTextButton; }

private:
    // Sets the editor's text again so that its font and colour apply to all of it.
    void resetEditorText();
    void applyEditorFont();

    juce::Font ownLabelFont{16.0f, juce::Font::plain};
    std::unique_ptr<juce::Label> fontLabel;
    std::unique_ptr<juce::ComboBox> sizeBox;
    std::unique_ptr<juce::ComboBox> faceBox;
    std::unique_ptr<juce::Label> effectLabel;
    std::unique_ptr<juce::ToggleButton> boldButton;
    std::unique_ptr<juce::Label> coloursLabel, fontColourLabel;
    std::unique_ptr<ColorButton> fontColourButton;
    std::unique_ptr<juce::Label> backgroundLabel;
    std::unique_ptr<ColorButton> backgroundButton;
    std::unique_ptr<juce::TextEditor> textEditor;
    std::unique_ptr<juce::Label> hideLabel;
    std::unique_ptr<juce::ToggleButton> hideTextButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Set_TextDialog)
};
