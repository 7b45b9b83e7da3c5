/*
 * Paints a flat button from four face colours that are worked out once in the constructor. The
 * text colour is instead looked up at each paint. Whether the button looks disabled depends on
 * enabledLook, which setButtonEnabled changes together with JUCE's own enabled state.
 */
#include "formula_editor/widgets/draw_button.h"

#include "look/skin/colour_ids.h"

namespace {

juce::Colour skinColour(int id) { return juce::LookAndFeel::getDefaultLookAndFeel().findColour(id); }

// Moves a colour a fifth of the way to black. The constructor applies it twice, so a channel of
// 200 becomes about 160 under the mouse and about 128 when pressed.
juce::Colour darker(juce::Colour c) { return c.interpolatedWith(juce::Colours::black, 0.2f); }

}  // namespace

CFormulaDrawButton::CFormulaDrawButton(const juce::String& text, int kind_, int width, int height, juce::Colour colour,
                                       float fontHeight_)
    : juce::TextButton(text), kind(kind_), fontHeight(fontHeight_) {
    if (kind == primary || kind == secondary) {
        normalFace = skinColour(kind == primary ? colour_ids::editorButtonFace : colour_ids::editorButtonFaceSecondary);
        setSize(70, 30);
    } else {
        // Only fully transparent black stands for "no colour given"; opaque black is a usable
        // face.
        normalFace = colour == juce::Colour(0x00000000) ? skinColour(colour_ids::editorButtonFace) : colour;
        setSize(width, height);
    }
    overFace = darker(normalFace);
    downFace = darker(overFace);
    disabledFace = skinColour(colour_ids::editorButtonFaceDisabled);
}

void CFormulaDrawButton::setButtonEnabled(bool enabled) {
    enabledLook = enabled;
    repaint();
    // Calling setEnabled alone would block clicks but leave the normal face, because paintButton
    // looks only at enabledLook.
    setEnabled(enabled);
}

void CFormulaDrawButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) {
    auto& lf = getLookAndFeel();
    juce::Colour face = disabledFace;
    juce::Colour text = lf.findColour(colour_ids::editorButtonTextDisabled);
    if (enabledLook) {
        // The pressed face needs both flags; without the mouse over the button the normal face is
        // drawn.
        face = isMouseOver && isButtonDown ? downFace : isMouseOver ? overFace : normalFace;
        text = lf.findColour(kind == secondary ? colour_ids::editorButtonTextSecondary : colour_ids::editorButtonText);
    }
    g.setColour(face);
    g.fillRect(getLocalBounds());
    g.setColour(text);
    g.setFont(juce::Font(fontHeight < 0.0f ? 16.0f : fontHeight));
    g.drawText(getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}
