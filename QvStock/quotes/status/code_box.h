// The code box of the status bar (and of the stock picker): the keyboard search's entry. It keeps
// its own text: a printable character or a keypad digit is appended, Backspace and Delete take
// the last character away, and every key is then offered with the text to its listener (the
// search popup's owner), whose answer says whether the key was taken. Return and Escape empty the
// box, and an empty box hands the keyboard focus back to the window's content. Text that arrives
// without a key (an input method) reaches the listener through the text listener, without its
// apostrophes; a text the key handler has already offered is not offered again.
//
// The box holds a text editor only while the keyboard focus is in it or it holds text: every
// JUCE text editor listens to the mouse over the whole desktop, and while one exists the desktop
// asks the X server where the pointer is ten times a second. An idle box draws its background,
// its hint and its outline itself, as the editor would; the focus given to the box goes on to the
// editor it makes, and the editor goes when the focus leaves an empty box. The editor has a caret
// only while it has the keyboard focus. The box takes the text editor's colour ids
// (juce::TextEditor::backgroundColourId and the others, juce::CaretComponent::caretColourId) and
// passes them on to its editor.
// Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class keyboardspirit;

class MyEditor : public juce::Component, private juce::TextEditor::Listener {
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

    juce::String getText() const;
    // With notify, the text listener hears of the change (while the box has the focus).
    void setText(const juce::String& text, bool notify);
    void setFont(const juce::Font& font);
    void setIndents(int left, int top);
    // The hint an empty box shows while the focus is elsewhere.
    void setTextToShowWhenEmpty(const juce::String& hint, juce::Colour colour);
    // The editor the box holds while the focus is in it or it holds text; null otherwise.
    juce::TextEditor* getEditor() const noexcept { return editor.get(); }

    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void lookAndFeelChanged() override;
    void colourChanged() override;
    void resized() override;
    bool keyPressed(const juce::KeyPress&) override;
    void focusGained(FocusChangeType) override;
    void focusOfChildComponentChanged(FocusChangeType) override;
    // The editor's text changed (its message, delivered after the change).
    void textEditorTextChanged(juce::TextEditor&) override;

private:
    class Field;

    // Makes the editor when there is none, in the box's look and with its text listener.
    juce::TextEditor& makeEditor();
    // Lets the editor go when the focus is elsewhere and it holds no text.
    void dropIdleEditor();

    juce::ImageComponent icon;
    std::unique_ptr<juce::TextEditor> editor;
    Listener* listener = nullptr;
    keyboardspirit* spirit = nullptr;
    bool grabFocusOnKey = true;
    juce::Font font;
    int leftIndent = 4, topIndent = 4;
    juce::String hint;
    juce::Colour hintColour;
    // The text the key handler offered last.
    juce::String offered;
};
