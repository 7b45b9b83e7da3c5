// The code box of the status bar (and of the stock picker): the keyboard search's entry. It keeps
// its own text: a printable character or a keypad digit is appended, Backspace and Delete take
// the last character away, and every key is then offered with the text to its listener (the
// search popup's owner), whose answer says whether the key was taken. Return and Escape empty the
// box, and an empty box hands the keyboard focus back to the window's content. Text that arrives
// without a key (an input method) reaches the listener through the text listener, without its
// apostrophes; a text the key handler has already offered is not offered again. The caret is
// there only while the box has the keyboard focus.
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class keyboardspirit;

class MyEditor : public juce::TextEditor, public juce::TextEditor::Listener {
public:
    static constexpr int iconWidth = 15;

    class Listener {
    public:
        virtual ~Listener() = default;
        // The key (or, from the text listener, the last character typed) and the box's text;
        // true when the key was taken.
        virtual bool onEditorKey(const juce::KeyPress& key, const juce::String& text) = 0;
    };

    MyEditor();
    ~MyEditor() override;

    void setListener(Listener* newListener) { listener = newListener; }
    void setKeyboardSpirit(keyboardspirit* popup) { spirit = popup; }
    void setGrabFocusOnKey(bool grab) { grabFocusOnKey = grab; }
    bool grabsFocusOnKey() const noexcept { return grabFocusOnKey; }
    const juce::ImageComponent& getIcon() const { return icon; }

    void lookAndFeelChanged() override;
    void resized() override;
    bool keyPressed(const juce::KeyPress&) override;
    void focusGained(FocusChangeType) override;
    void focusLost(FocusChangeType) override;
    void textEditorTextChanged(juce::TextEditor&) override;

private:
    juce::ImageComponent icon;
    Listener* listener = nullptr;
    keyboardspirit* spirit = nullptr;
    bool grabFocusOnKey = true;
    bool hasFocus = false;
    // The text the key handler offered last.
    juce::String offered;
};
