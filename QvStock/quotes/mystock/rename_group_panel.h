// The panel "板块改名" of the watch-list group bar: an editor holding the group's name and
// "确 定" (the default, pressed by Return in the editor) / "取 消". OK ends the enclosing dialog with 1 unless the name is taken or empty, which
// a tip under the editor tells instead; Cancel ends it with 2.
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/widgets/hv_button.h"
#include "look/widgets/tip_component.h"

class CRenameMyStockBlock : public juce::Component, public juce::Button::Listener {
public:
    static constexpr int width = 360, height = 175;
    static constexpr int tipMs = 1500;

    class CListener {
    public:
        virtual ~CListener() = default;
        virtual bool isNameTaken(const juce::String& text) { return false; }
    };

    explicit CRenameMyStockBlock(const juce::String& currentName);

    void setListener(CListener* newListener) { listener = newListener; }
    void focusEditor() { editor.grabKeyboardFocus(); }
    juce::String getText() const { return editor.getText(); }

    juce::TextEditor& getEditor() { return editor; }
    CHvButton& getOkButton() { return okButton; }
    CHvButton& getCancelButton() { return cancelButton; }
    const TipComponent& getTip() const { return tip; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;

private:
    CHvButton okButton, cancelButton;
    juce::TextEditor editor;
    TipComponent tip;
    CListener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CRenameMyStockBlock)
};
