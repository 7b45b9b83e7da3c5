/*
 * Prepares the hover label of an axis and copies the skin's tip colours onto it. The colours are
 * stored in the label itself, so colourFloatingLabel has to run again whenever the axis' look and
 * feel changes.
 */
#include "minute/axes/floating_label.h"

#include "look/skin/colour_ids.h"

namespace minute {

void addFloatingLabel(juce::Component& axis, juce::Label& label, const juce::Font& font) {
    label.setFont(font);
    label.setJustificationType(juce::Justification::centred);
    label.setInterceptsMouseClicks(false, false);
    label.setAlwaysOnTop(true);
    axis.addChildComponent(label);
    colourFloatingLabel(axis, label);
}

void colourFloatingLabel(juce::Component& axis, juce::Label& label) {
    auto& skin = axis.getLookAndFeel();
    label.setColour(juce::Label::backgroundColourId, skin.findColour(colour_ids::minuteTipBackground));
    label.setColour(juce::Label::textColourId, skin.findColour(colour_ids::minuteTipText));
    label.setColour(juce::Label::outlineColourId, skin.findColour(colour_ids::minuteTipOutline));
}

}  // namespace minute
