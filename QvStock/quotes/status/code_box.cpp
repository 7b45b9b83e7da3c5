#include "quotes/status/code_box.h"

#include "look/images/stored_image.h"
#include "look/skin/look_and_feel_base.h"
#include "quotes/search/keyboard_spirit.h"

namespace {

// The colours the box passes on to its editor.
constexpr int editorColourIds[] = {juce::TextEditor::backgroundColourId,      juce::TextEditor::textColourId,
                                   juce::TextEditor::highlightColourId,       juce::TextEditor::highlightedTextColourId,
                                   juce::TextEditor::outlineColourId,         juce::TextEditor::focusedOutlineColourId,
                                   juce::TextEditor::shadowColourId,          juce::CaretComponent::caretColourId};

// The room a JUCE text editor's border takes left and right of its text area.
constexpr int editorBorderWidth = 4;

}  // namespace

// The editor of a box being typed in. The box builds the text from the keys itself, so every key
// goes on to it; the caret, whose JUCE timer blinks whether the editor has the focus or not, is
// made only while it has.
class MyEditor::Field : public juce::TextEditor {
public:
    Field() : juce::TextEditor({}, 0) {
        setPopupMenuEnabled(false);
        setCaretVisible(false);
    }

    bool keyPressed(const juce::KeyPress&) override { return false; }

    void focusGained(FocusChangeType cause) override {
        setCaretVisible(true);
        juce::TextEditor::focusGained(cause);
    }

    void focusLost(FocusChangeType cause) override {
        juce::TextEditor::focusLost(cause);
        setCaretVisible(false);
    }
};

MyEditor::MyEditor() {
    addAndMakeVisible(icon);
    icon.setInterceptsMouseClicks(false, false);
    setSize(200, 200);
    setWantsKeyboardFocus(true);
    setMouseCursor(juce::MouseCursor::IBeamCursor);
    lookAndFeelChanged();
}

MyEditor::~MyEditor() {
    // A focused editor gives the focus away as it goes: the box, half gone, has nothing to do then.
    spirit = nullptr;
    listener = nullptr;
    editor.reset();
}

juce::String MyEditor::getText() const { return editor != nullptr ? editor->getText() : juce::String(); }

void MyEditor::setText(const juce::String& text, bool notify) {
    if (editor == nullptr && text.isEmpty())
        return;
    makeEditor().setText(text, notify);
    dropIdleEditor();
}

void MyEditor::setFont(const juce::Font& newFont) {
    font = newFont;
    if (editor != nullptr)
        editor->applyFontToAllText(font);
    repaint();
}

void MyEditor::setIndents(int left, int top) {
    leftIndent = left;
    topIndent = top;
    if (editor != nullptr)
        editor->setIndents(left, top);
    repaint();
}

void MyEditor::setTextToShowWhenEmpty(const juce::String& newHint, juce::Colour colour) {
    hint = newHint;
    hintColour = colour;
    repaint();
}

juce::TextEditor& MyEditor::makeEditor() {
    if (editor == nullptr) {
        editor = std::make_unique<Field>();
        editor->setFont(font);
        editor->setIndents(leftIndent, topIndent);
        colourChanged();
        editor->setBounds(getLocalBounds());
        editor->addListener(this);
        // Behind the icon.
        addAndMakeVisible(*editor, 0);
        // The editor is where the focus stops, going forwards or backwards.
        setWantsKeyboardFocus(false);
    }
    return *editor;
}

void MyEditor::dropIdleEditor() {
    if (editor == nullptr || !editor->isEmpty() || hasKeyboardFocus(true))
        return;
    editor.reset();
    setWantsKeyboardFocus(true);
    repaint();
}

// ---- look -----------------------------------------------------------------------------------------

void MyEditor::paint(juce::Graphics& g) {
    if (editor == nullptr)
        g.fillAll(findColour(juce::TextEditor::backgroundColourId));
}

void MyEditor::paintOverChildren(juce::Graphics& g) {
    if (editor != nullptr)
        return;
    const juce::Rectangle<int> hintArea(leftIndent, topIndent, getWidth() - editorBorderWidth - leftIndent,
                                        getHeight() - topIndent);
    if (hint.isNotEmpty() && !hintArea.isEmpty()) {
        g.setColour(hintColour);
        g.setFont(font);
        g.drawText(hint, hintArea, juce::Justification::topLeft, true);
    }
    if (isEnabled()) {
        g.setColour(findColour(juce::TextEditor::outlineColourId));
        g.drawRect(getLocalBounds(), 1);
    }
}

void MyEditor::lookAndFeelChanged() {
    repaint();
    const auto* skin = dynamic_cast<const LookAndFeelBase*>(&getLookAndFeel());
    if (skin == nullptr || !juce::File::isAbsolutePath(skin->getResourceFolder()))
        return;
    icon.setImage(stored_image::load(juce::File(skin->getResourceFolder()).getChildFile("keyspirit_search.png")));
}

void MyEditor::colourChanged() {
    repaint();
    if (editor == nullptr)
        return;
    for (const int id : editorColourIds) {
        if (isColourSpecified(id))
            editor->setColour(id, findColour(id));
        else
            editor->removeColour(id);
    }
    editor->applyColourToAllText(editor->findColour(juce::TextEditor::textColourId));
}

void MyEditor::resized() {
    icon.setBounds(getWidth() - 6 - iconWidth, 3, iconWidth, juce::jmax(0, getHeight() - 6));
    if (editor != nullptr)
        editor->setBounds(getLocalBounds());
}

// ---- keys and focus -------------------------------------------------------------------------------

bool MyEditor::keyPressed(const juce::KeyPress& key) {
    // Asking for the focus the box already has would still ask the window system whether the
    // window is showing, on every keystroke.
    if (grabFocusOnKey && !hasKeyboardFocus(true))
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
        auto& field = makeEditor();
        field.moveCaretToEnd();
        // A typed character goes in at the end: replacing the whole text would move the caret
        // to the start and back, each move a round trip to the window system.
        if (text.startsWith(shown))
            field.insertTextAtCaret(text.substring(shown.length()));
        else
            field.setText(text, true);
    }

    offered = text;
    const bool taken = listener != nullptr && listener->onEditorKey(key, text);
    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::escapeKey)
        setText({}, false);
    if (getText().isEmpty()) {
        if (auto* parent = getParentComponent())
            if (auto* grandparent = parent->getParentComponent())
                grandparent->grabKeyboardFocus();
        dropIdleEditor();
    }
    return taken;
}

void MyEditor::focusGained(FocusChangeType) {
    // The keys and the caret are the editor's.
    makeEditor().grabKeyboardFocus();
    dropIdleEditor();
}

void MyEditor::focusOfChildComponentChanged(FocusChangeType) {
    if (hasKeyboardFocus(true)) {
        if (spirit != nullptr && getText().isNotEmpty())
            spirit->setVisible(true);
        return;
    }
    // A click on a hit of the search leaves the text for the search to act on.
    if (spirit != nullptr && !spirit->getScreenBounds().contains(juce::Desktop::getMousePosition())) {
        setText({}, false);
        spirit->setVisible(false);
    }
    dropIdleEditor();
}

void MyEditor::textEditorTextChanged(juce::TextEditor&) {
    if (listener == nullptr || !hasKeyboardFocus(true))
        return;
    const auto text = getText().removeCharacters("'");
    if (text.isEmpty() || text == offered)
        return;
    offered = text;
    listener->onEditorKey(juce::KeyPress(static_cast<int>(text.getLastCharacter())), text);
}
