/*
 * Paints the account name button in layers, background, frame, text and then the arrow on top, and
 * shortens mobile numbers for display. A corner size other than 0 gives a rounded fill instead of
 * the look-and-feel's background, and kind 1 leaves the text to paintText.
 */
#include "frame/menu/user_name_button.h"

#include "look/skin/colour_ids.h"

namespace {

constexpr int arrowWidth = 10;

bool isMobileNumber(const juce::String& text) {
    // Digits only: a number written with spaces or a plus sign does not count and is shown whole.
    return text.length() == 11 && text[0] == '1' && text.containsOnly("0123456789");
}

}  // namespace

juce::String displayedUserName(const juce::String& name) {
    if (!isMobileNumber(name))
        return name;
    // Characters 3 to 6 are replaced, so "12345678901" becomes "123****8901".
    return name.substring(0, 3) + "****" + name.substring(7);
}

CUserNameBtn::CUserNameBtn(const juce::String& text, int kind_) : CHvButton(text, kind_), kind(kind_) {}

void CUserNameBtn::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) {
    const auto background = backgroundColour(isMouseOver);
    if (getCornerSize() != 0) {
        g.setColour(background);
        g.fillRoundedRectangle(getLocalBounds().toFloat(), static_cast<float>(getCornerSize()));
    } else {
        getLookAndFeel().drawButtonBackground(g, *this, background, isMouseOver, isButtonDown);
    }

    g.setColour(findColour(getToggleState() ? colour_ids::buttonFrameOn : colour_ids::buttonFrame));
    g.drawRect(getLocalBounds(), 1);

    const auto text = textColour(isMouseOver);
    if (kind == 1) {
        paintText(g, isMouseOver);
    } else {
        g.setColour(text);
        g.setFont(getFont());
        // Left of the arrow; a name too long for the button ends in an ellipsis.
        g.drawText(getButtonText(), getLocalBounds().withTrimmedLeft(5).withTrimmedRight(arrowWidth),
                   juce::Justification::centredLeft, true);
    }

    // The down arrow, arrowWidth wide and 7 high, at the right edge.
    const float w = static_cast<float>(getWidth());
    // Cut to a whole pixel: a height of 30 or 31 puts the tip at 20 and the arrow's top at 13.
    const float tip = static_cast<float>(static_cast<int>((getHeight() - 8) / 2.0 + 9));
    juce::Path arrow;
    arrow.addTriangle(w - 5.0f, tip, w - 10.0f, tip - 7.0f, w, tip - 7.0f);
    g.setColour(text);
    g.fillPath(arrow);
}
