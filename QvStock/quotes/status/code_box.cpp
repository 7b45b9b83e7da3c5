#include "quotes/status/code_box.h"

#include "look/skin/look_and_feel_base.h"
#include "quotes/search/keyboard_spirit.h"

MyEditor::MyEditor() : juce::TextEditor({}, 0) {
    addAndMakeVisible(icon);
    icon.setInterceptsMouseClicks(false, false);
    addListener(this);
    setSize(200, 200);
    setPopupMenuEnabled(false);
    setWantsKeyboardFocus(true);
    // JUCE's caret blinks on a timer of its own whether or not its box has the focus: the box
    // makes its caret only while it has the focus, so that a box waiting for keys wakes nobody.
    setCaretVisible(false);
    lookAndFeelChanged();
}

MyEditor::~MyEditor() { removeListener(this); }

void MyEditor::lookAndFeelChanged() {
    juce::TextEditor::lookAndFeelChanged();
    const auto* skin = dynamic_cast<const LookAndFeelBase*>(&getLookAndFeel());
    if (skin == nullptr || !juce::File::isAbsolutePath(skin->getResourceFolder()))
        return;
    icon.setImage(juce::ImageCache::getFromFile(juce::File(skin->getResourceFolder()).getChildFile("keyspirit_search.png")));
}

void MyEditor::resized() {
    icon.setBounds(getWidth() - 6 - iconWidth, 3, iconWidth, juce::jmax(0, getHeight() - 6));
    juce::TextEditor::resized();
}

bool MyEditor::keyPressed(const juce::KeyPress& key) {
    // Asking for the focus the box already has would still ask the window system whether the
    // window is showing, on every keystroke.
    if (grabFocusOnKey && !hasKeyboardFocus(false))
        grabKeyboardFocus();
    const int code = key.getKeyCode();
    if (code <= 0)
        return false;

    const auto shown = getText();
    auto text = shown;
    const auto typed = key.getTextCharacter();
    if (code >= juce::KeyPress::numberPad0 && code <= juce::KeyPress::numberPad9)
        text += juce::String::charToString(static_cast<juce::juce_wchar>('0' + (code - juce::KeyPress::numberPad0)));
    else if (typed >= 33 && typed <= 126)
        text += juce::String::charToString(typed);
    else if (code >= 33 && code <= 126 && typed == 0)
        text += juce::String::charToString(static_cast<juce::juce_wchar>(code));
    else if ((code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey) && text.isNotEmpty())
        text = text.dropLastCharacters(1);
    if (text != shown) {
        moveCaretToEnd();
        // A typed character goes in at the end: replacing the whole text would move the caret
        // to the start and back, each move a round trip to the window system.
        if (text.startsWith(shown))
            insertTextAtCaret(text.substring(shown.length()));
        else
            setText(text, true);
    }

    offered = text;
    const bool taken = listener != nullptr && listener->onEditorKey(key, text);
    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::escapeKey)
        setText({}, false);
    if (getText().isEmpty()) {
        if (auto* parent = getParentComponent())
            if (auto* grandparent = parent->getParentComponent())
                grandparent->grabKeyboardFocus();
    }
    return taken;
}

void MyEditor::focusGained(FocusChangeType cause) {
    setCaretVisible(true);
    juce::TextEditor::focusGained(cause);
    hasFocus = true;
    if (spirit != nullptr && getText().isNotEmpty())
        spirit->setVisible(true);
    repaint();
}

void MyEditor::focusLost(FocusChangeType cause) {
    juce::TextEditor::focusLost(cause);
    setCaretVisible(false);
    hasFocus = false;
    if (spirit != nullptr && !spirit->getScreenBounds().contains(juce::Desktop::getMousePosition())) {
        setText({}, false);
        spirit->setVisible(false);
    }
    repaint();
}

void MyEditor::textEditorTextChanged(juce::TextEditor&) {
    if (!hasFocus || listener == nullptr)
        return;
    const auto text = getText().removeCharacters("'");
    if (text.isEmpty() || text == offered)
        return;
    offered = text;
    listener->onEditorKey(juce::KeyPress(static_cast<int>(text.getLastCharacter())), text);
}
