// The editors of watch-list group names: at most four characters, no spaces and no "," (the
// separator of the stored group list). Used by the group chooser and the group tab bar.
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CInputMyStockBlockFilter : public juce::TextEditor::InputFilter {
public:
    static constexpr int maxCharacters = 4;
    juce::String filterNewText(juce::TextEditor&, const juce::String& newInput) override;
};

// A label whose editor carries the group-name filter.
class CInputLimitLabel : public juce::Label {
protected:
    juce::TextEditor* createEditorComponent() override;
};
