/*
 * Draws the login controls when JUCE asks their look-and-feel for it, mostly from colours looked
 * up on the control itself, so a control can override them. LoginLookAndFeel also supplies the
 * user box's text label, through which the Return action given to the constructor reaches the
 * keyboard handling in UserLabel.
 */
#include "account/widgets/login_look_and_feels.h"

#include "account/widgets/login_widgets.h"
#include "look/skin/colour_ids.h"

namespace {

const juce::Colour kListHighlight{0xff3399ff};

juce::Font listFont() { return juce::Font("SimSun", 15.0f, juce::Font::bold); }

}  // namespace

LoginLookAndFeel::LoginLookAndFeel(std::function<void()> returnAction) : userBoxReturn(std::move(returnAction)) {
    setColour(colour_ids::popupMenuText, juce::Colour(0xff333333));
    setColour(colour_ids::popupMenuHighlight, kListHighlight);
    setColour(colour_ids::popupMenuHighlightedText, juce::Colours::white);
    setColour(colour_ids::popupMenuInactiveText, juce::Colour(0xffa0a7b9));
}

void LoginLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                    int buttonW, int buttonH, juce::ComboBox& box) {
    const juce::Rectangle<float> bounds(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(bounds, cornerSize);
    if (editsWithin(box)) {
        g.setColour(box.findColour(colour_ids::focusMark));
        // Inset by half the line width, so the 2 pixel ring stays within the box; the plain
        // outline below does the same with 0.5.
        g.drawRoundedRectangle(bounds.reduced(1.0f), cornerSize, 2.0f);
    } else {
        g.setColour(box.findColour(juce::ComboBox::outlineColourId));
        g.drawRoundedRectangle(bounds.reduced(0.5f), cornerSize, 1.0f);
    }

    const auto x = static_cast<float>(buttonX), y = static_cast<float>(buttonY);
    const auto w = static_cast<float>(buttonW), h = static_cast<float>(buttonH);
    juce::Path arrow;
    // Points down: a 20 by 20 button at the origin gives the tip (10, 13) and the upper corners
    // (14, 9) and (6, 9).
    arrow.addTriangle(x + 0.5f * w, y + 0.65f * h, x + 0.7f * w, y + 0.45f * h, x + 0.3f * w, y + 0.45f * h);
    g.setColour(box.findColour(juce::ComboBox::arrowColourId).withAlpha(box.isEnabled() ? 1.0f : 0.3f));
    g.fillPath(arrow);
}

juce::Font LoginLookAndFeel::getComboBoxFont(juce::ComboBox&) { return listFont(); }

// The combo box takes ownership of the returned label, which holds its own copy of the action.
juce::Label* LoginLookAndFeel::createComboBoxTextBox(juce::ComboBox&) { return new UserLabel({}, {}, userBoxReturn); }

void LoginLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label) {
    // Keeps the right end free for the arrow: a box of 200 by 30 gets a label of 168 by 28 at (5,
    // 1), which ends at 173.
    label.setBounds(5, 1, box.getWidth() - box.getHeight() - 2, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
}

void LoginLookAndFeel::drawProgressBar(juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                       double progress, const juce::String& text) {
    drawFlatProgressBar(g, bar, width, height, progress, text, bar.findColour(juce::ProgressBar::backgroundColourId),
                        juce::Font(20.0f));
}

void LoginLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height) {
    g.fillAll(juce::Colours::white);
    g.setColour(kListHighlight);
    // The top edge lies outside the list, which so hangs from the box.
    g.drawRect(0, -1, width, height);
}

juce::Font LoginLookAndFeel::getPopupMenuFont() { return listFont(); }

void PasswordLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) {
    // Passing true also counts focus held by a child of the editor. A read-only or disabled editor
    // keeps the plain outline even when focused, since it takes no typing.
    const bool taking = editor.isEnabled() && editor.hasKeyboardFocus(true) && !editor.isReadOnly();
    g.setColour(editor.findColour(taking ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    g.drawRoundedRectangle(juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)).reduced(0.5f),
                           cornerSize, 1.0f);
}
