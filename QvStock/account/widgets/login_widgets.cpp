/*
 * Supplies the small controls of the login: an input filter, a link, a waiting text with growing
 * dots and the label inside the user box. The label carries the most state: keyPressed() stores
 * the typed text, notes that editing was under way and runs the Return action, and focusGained()
 * later uses that note to reopen the editor.
 */
#include "account/widgets/login_widgets.h"

#include <utility>

#include "look/skin/colour_ids.h"

// ---- UserInputFilter ------------------------------------------------------------------------

juce::String UserInputFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput) {
    // An empty result inserts nothing. With a maxLength of 16 and 16 characters in place, a
    // further key is refused.
    if (newInput.isEmpty() || editor.getTotalNumChars() + 1 > maxLength)
        return {};
    const auto c = newInput[0];
    // Starts at 33, so the space (32) is refused; ideographs pass only while asciiOnly is off.
    const bool ascii = c >= 33 && c <= 127;
    const bool ideograph = c >= 0x4e00 && c <= 0x9fa5;
    if (!ascii && (asciiOnly || !ideograph))
        return {};
    return newInput;
}

// ---- CHyperlinkButton -----------------------------------------------------------------------

CHyperlinkButton::CHyperlinkButton(const juce::String& text, const juce::URL& address)
    : juce::HyperlinkButton(text, address) {}

void CHyperlinkButton::setFont(const juce::Font& newFont) {
    font = newFont;
    repaint();
}

void CHyperlinkButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) {
    auto colour = findColour(juce::HyperlinkButton::textColourId);
    if (isButtonDown)
        colour = colour.darker(1.3f);
    else if (isMouseOver)
        colour = colour.darker(0.4f);
    g.setColour(colour);
    g.setFont(font);
    // Keeps only the horizontal part of the button's justification, so the text is centred
    // vertically whatever was set.
    const auto justification = getJustificationType().getOnlyHorizontalFlags() | juce::Justification::verticallyCentred;
    g.drawFittedText(getButtonText(), getLocalBounds().reduced(1, 0), justification, 1, 0.7f);
}

// ---- LoginingTipComponent -------------------------------------------------------------------

LoginingTipComponent::LoginingTipComponent(const juce::String& text) : displayText(text), baseText(text) {}

void LoginingTipComponent::setColours(juce::Colour left, juce::Colour right) {
    leftColour = left;
    rightColour = right;
    useGradient = true;
    repaint();
}

void LoginingTipComponent::setFont(const juce::Font& newFont) {
    font = newFont;
    repaint();
}

void LoginingTipComponent::setActive(bool active) {
    setVisible(active);
    // Reset on both start and stop, so that a new run begins without the dots of the last one.
    displayText = baseText;
    if (active) {
        startTimer(periodMs);
    } else {
        stopTimer();
        repaint();
    }
}

void LoginingTipComponent::timerCallback() {
    // With a maxDots of 3 the text shows 0, 1, 2, 3 dots and then starts again at 0.
    if (displayText.length() - baseText.length() >= maxDots)
        displayText = baseText;
    else
        displayText << ".";
    repaint();
}

void LoginingTipComponent::paint(juce::Graphics& g) {
    const auto bounds = getLocalBounds().toFloat();
    if (useGradient)
        g.setGradientFill(juce::ColourGradient(leftColour, bounds.getX(), 0.0f, rightColour, bounds.getRight(), 0.0f, false));
    else
        g.setColour(findColour(colour_ids::windowTitleText));
    g.fillRoundedRectangle(bounds, cornerSize);

    g.setColour(findColour(colour_ids::windowTitleBackground));
    g.setFont(font);
    // Centred by baseText, not displayText, so the words stand still as dots are added: a 100
    // pixel text in a width of 200 starts at 50 throughout.
    const int x = (getWidth() - font.getStringWidth(baseText)) / 2;
    g.drawText(displayText, x, 0, getWidth() - x, getHeight(), juce::Justification::centredLeft, false);
}

// ---- UserLabel ------------------------------------------------------------------------------

UserLabel::UserLabel(const juce::String& name, const juce::String& text, std::function<void()> action)
    : juce::Label(name, text), returnAction(std::move(action)) {}

juce::TextEditor* UserLabel::createEditorComponent() {
    auto* editor = juce::Label::createEditorComponent();
    editor->setIndents(4, 9);
    // Key listeners are asked before the editor handles a key itself, so keyPressed() can take
    // Return away from it.
    editor->addKeyListener(this);
    return editor;
}

// The note left by keyPressed() is good for one reopening: the exchange clears it even when the
// label is disabled and stays closed.
void UserLabel::focusGained(FocusChangeType cause) {
    juce::Label::focusGained(cause);
    // The window gives the keys back to the label while its editor is open, or once the notice of
    // a login started by Return has closed it: they belong in the editor.
    if (auto* editor = getCurrentTextEditor())
        editor->grabKeyboardFocus();
    else if (std::exchange(editingBeforeReturn, false) && isEnabled())
        showEditor();
}

bool UserLabel::keyPressed(const juce::KeyPress& key, juce::Component*) {
    auto* editor = getCurrentTextEditor();
    if (key.getKeyCode() != juce::KeyPress::returnKey || editor == nullptr || !returnAction)
        return false;
    // The text goes in first, with a synchronous notification, so the action and the label's
    // listeners find what was typed. The note must also be set before the action, which may close
    // the editor and move the focus while it runs.
    setText(editor->getText(), juce::sendNotificationSync);
    editingBeforeReturn = true;
    returnAction();
    return true;
}

// During Return the editor already holds the same text, so the comparison leaves it untouched; the
// false keeps the editor from announcing a change made here.
void UserLabel::textWasChanged() {
    juce::Label::textWasChanged();
    // A text put into the box while it edits shows in the editor, and stays when the editor closes.
    if (auto* editor = getCurrentTextEditor(); editor != nullptr && editor->getText() != getText())
        editor->setText(getText(), false);
}
