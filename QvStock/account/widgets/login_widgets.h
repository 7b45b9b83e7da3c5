// The small widgets of the login page: the input filter of its editors, a hyperlink button
// with a font of its own, the animated "logging in" badge and the label inside the user box.
// Message thread only.
#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// Takes input into an editor while it holds fewer than 20 characters, judging only the first
// character of the input: ASCII 33 to 127, and also the common CJK ideographs (U+4E00 to
// U+9FA5) unless asciiOnly is set. A refused input inserts nothing.
class UserInputFilter : public juce::TextEditor::InputFilter {
public:
    static constexpr int maxLength = 20;

    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;

    bool asciiOnly = false;
};

// A hyperlink button that draws its text in the font it is given, darker when pressed or under
// the mouse, and in full colour also when disabled.
class CHyperlinkButton : public juce::HyperlinkButton {
public:
    CHyperlinkButton(const juce::String& text, const juce::URL& address);

    void setFont(const juce::Font& newFont);
    const juce::Font& getFont() const noexcept { return font; }

    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    juce::Font font;
};

// A rounded badge with a text to which dots are added every 300 ms (up to six, then again
// none), shown in place of a button while something is under way.
class LoginingTipComponent : public juce::Component, private juce::Timer {
public:
    static constexpr int periodMs = 300;
    static constexpr int maxDots = 6;

    explicit LoginingTipComponent(const juce::String& baseText);

    // A horizontal gradient from left to right instead of the skin's badge colour.
    void setColours(juce::Colour left, juce::Colour right);
    void setFont(const juce::Font& newFont);
    // Shows the badge with its base text and animates it, or stops and hides it.
    void setActive(bool active);

    const juce::String& getDisplayText() const noexcept { return displayText; }

    void timerCallback() override;
    void paint(juce::Graphics&) override;

private:
    juce::String displayText;
    const juce::String baseText;
    juce::Colour leftColour, rightColour;
    juce::Font font;
    bool useGradient = false;
    float cornerSize = 3.0f;
};

// The label inside the login page's user box: its editor keeps the text off the box's edges, has
// the keys whenever the label is given them (opening when it was closed), and shows a text put into the box
// while it edits (which its closing would otherwise take back). Return in the editor makes the
// typed text the box's and runs returnAction (the page's login), as Return does in the page's
// other boxes; the editing goes on when the keys come back after it (a refusal answered).
class UserLabel : public juce::Label, private juce::KeyListener {
public:
    UserLabel(const juce::String& name, const juce::String& text, std::function<void()> returnAction);

    juce::TextEditor* createEditorComponent() override;
    void focusGained(FocusChangeType cause) override;
    void textWasChanged() override;

private:
    // Hears the editor's keys before the editor does.
    bool keyPressed(const juce::KeyPress&, juce::Component*) override;

    std::function<void()> returnAction;
    bool editingBeforeReturn = false;
};
