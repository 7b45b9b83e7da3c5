/*
 * Gives dialogs a common set of buttons and a common footer. Callers style buttons, mark one as
 * the default and place them in the band at the panel's bottom; painting takes its separator from
 * the same band, so the two stay aligned. The default mark is stored on the button itself and
 * found later by searching the component tree.
 */
#include "look/dialogs/dialog_buttons.h"

#include "look/skin/colour_ids.h"
#include "look/skin/dialog_colour_ids.h"

namespace dialog_buttons {

namespace {

// White text reads at 4.5:1 on it; darker still under the mouse.
const juce::Colour grey(0xff767676);
const juce::Colour greyOver(0xff5e5e5e);

const juce::Identifier defaultMark("dialogDefault");

bool isChinese(juce::juce_wchar c) { return c >= 0x4e00 && c <= 0x9fff; }

}  // namespace

// Sets two Chinese characters apart with a space, so 确定 becomes 确 定; OK and longer texts come back
// unchanged.
juce::String label(const juce::String& text) {
    if (text.length() == 2 && isChinese(text[0]) && isChinese(text[1]))
        return juce::String::charToString(text[0]) + " " + juce::String::charToString(text[1]);
    return text;
}

void makeButton(CHvButton& button, const juce::String& text, float fontHeight) {
    button.setButtonText(label(text));
    button.setFont(juce::Font(fontHeight));
}

void makeSecondary(CHvButton& button) {
    button.setColour(colour_ids::buttonBackground, grey);
    button.setColour(colour_ids::buttonBackgroundOver, greyOver);
    button.setColour(colour_ids::buttonText, juce::Colours::white);
    button.setColour(colour_ids::buttonTextOver, juce::Colours::white);
    button.setColour(colour_ids::buttonTextOn, juce::Colours::white);
}

// Marking a button does not unmark another; with two marked, the search returns the first it
// meets.
void makeDefault(juce::Button& button) { button.getProperties().set(defaultMark, true); }

juce::Button* defaultButtonIn(juce::Component& root) {
    for (auto* child : root.getChildren()) {
        // A hidden child is passed over with everything inside it, so a default button on a hidden
        // page is not found.
        if (!child->isVisible())
            continue;
        if (auto* button = dynamic_cast<juce::Button*>(child);
            button != nullptr && button->getProperties()[defaultMark] && button->isShowing())
            return button;
        if (auto* found = defaultButtonIn(*child))
            return found;
    }
    return nullptr;
}

// The panel is a copy, so cutting the footer from it leaves the caller's rectangle whole.
juce::Rectangle<int> footerOf(juce::Rectangle<int> panel) { return panel.removeFromBottom(footerHeight); }

void placeInFooter(juce::Rectangle<int> panel, std::initializer_list<juce::Button*> rightToLeft) {
    auto band = footerOf(panel).withSizeKeepingCentre(panel.getWidth(), buttonHeight);
    band.removeFromRight(spacing);
    // The first button listed lands furthest right. Null and hidden ones take no room, so the next
    // moves into their place without a gap.
    for (auto* button : rightToLeft) {
        if (button == nullptr || !button->isVisible())
            continue;
        button->setBounds(band.removeFromRight(buttonWidth));
        band.removeFromRight(spacing);
    }
}

void paintPanel(juce::Graphics& g, const juce::Component& panel) {
    g.fillAll(panel.findColour(colour_ids::dialogBackground));
    g.setColour(panel.findColour(colour_ids::dialogSeparator));
    g.fillRect(footerOf(panel.getLocalBounds()).removeFromTop(1));
}

}  // namespace dialog_buttons
