// A text editor that tells a listener when it gains and loses the keyboard focus (the password
// pages show their password rule while the new password is typed). Without a listener the
// editor behaves as a plain one. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CpEditor : public juce::TextEditor {
public:
    class EditorListener {
    public:
        virtual ~EditorListener() = default;
        virtual void editorFocusGained() = 0;
        virtual void editorFocusLost() = 0;
    };

    CpEditor();

    // Not owned; null detaches it.
    void setEditorListener(EditorListener* newListener) noexcept { listener = newListener; }

    void focusGained(FocusChangeType) override;
    void focusLost(FocusChangeType) override;

private:
    EditorListener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CpEditor)
};
