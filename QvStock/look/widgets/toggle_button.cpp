/*
 * Draws a check box from pictures and text. The file constructor loads its three pictures and
 * hands them to the image constructor, so both end in the same members, and paintButton picks one
 * of them at each repaint.
 */
#include "look/widgets/toggle_button.h"

#include "look/images/stored_image.h"

namespace {

juce::Image pictureOf(const juce::File& file) {
    return stored_image::load(file);
}

}  // namespace

CToggleButton::CToggleButton(const juce::File& checked, const juce::File& unchecked, const juce::File& hover,
                             const juce::String& text)
    : CToggleButton(pictureOf(checked), pictureOf(unchecked), pictureOf(hover), text) {}

CToggleButton::CToggleButton(const juce::Image& checked, const juce::Image& unchecked, const juce::Image& hover,
                             const juce::String& text)
    : juce::ToggleButton(text), checkedImage(checked), uncheckedImage(unchecked), hoverImage(hover) {}

void CToggleButton::setFont(const juce::Font& newFont) {
    font = newFont;
    repaint();
}

void CToggleButton::paintButton(juce::Graphics& g, bool isMouseOver, bool) {
    const auto& picture = getToggleState() ? checkedImage : isMouseOver ? hoverImage : uncheckedImage;
    if (picture.isValid())
        g.drawImageAt(picture, 0, (getHeight() - picture.getHeight()) / 2);
    // Measured from the unchecked picture whichever one is drawn, so the text does not shift with
    // the state: a 16 pixel wide picture puts it at 20, a missing one at 4.
    const int textX = uncheckedImage.getWidth() + 4;
    g.setColour(findColour(juce::ToggleButton::textColourId));
    g.setFont(font);
    g.drawText(getButtonText(), textX, 0, getWidth() - uncheckedImage.getWidth(), getHeight(),
               juce::Justification::centredLeft, true);
}
