/*
 * Draws a title bar button from its name, its caption and the mouse state. The name picks the
 * watch-list drawing or the ordinary one, and in the ordinary one the caption picks a picture or
 * text. The pictures are loaded at construction and again when the look changes, so painting only
 * chooses among images already held. The frame is drawn last, over either kind.
 */
#include "look/widgets/title_button.h"

#include "look/images/embedded_skin_images.h"
#include "look/skin/colour_ids.h"
#include "look/skin/look_and_feel_base.h"
#include "look/text/utf8.h"

namespace {

enum SkinImage { plusImage = 17, plusActiveImage = 18, minusImage = 19, minusActiveImage = 20 };

}  // namespace

titleButton::titleButton(const juce::String& name) : juce::Button(name) { loadImages(); }

titleButton::~titleButton() = default;

void titleButton::setText(const juce::String& caption) {
    text = caption;
    repaint();
}

void titleButton::loadImages() {
    // A look and feel that is not a LookAndFeelBase has no style index to ask for, so style 0 is
    // used.
    const auto* skin = dynamic_cast<const LookAndFeelBase*>(&getLookAndFeel());
    const int style = skin != nullptr ? skin->getStyleIndex() : 0;
    imageMinus = loadEmbeddedSkinImage(style, minusImage);
    imageMinusActive = loadEmbeddedSkinImage(style, minusActiveImage);
    imagePlus = loadEmbeddedSkinImage(style, plusImage);
    imagePlusActive = loadEmbeddedSkinImage(style, plusActiveImage);
}

void titleButton::lookAndFeelChanged() {
    loadImages();
    juce::Button::lookAndFeelChanged();
}

void titleButton::paintWatchListButton(juce::Graphics& g, bool active) {
    g.fillAll(findColour(active ? colour_ids::watchButtonBackgroundOver : colour_ids::watchButtonBackground));
    const bool adding = text == utf8("加自选");
    // Any other caption leaves just the background; paintButton still adds the frame.
    if (!adding && text != utf8("删自选"))
        return;
    g.setColour(findColour(active ? colour_ids::watchButtonTextOver : colour_ids::watchButtonText));
    auto area = getLocalBounds();
    // The sign gets the left third and the words keep the rest: 20 and 40 pixels at width 60.
    const auto sign = area.removeFromLeft(getWidth() / 3);
    g.drawText(utf8("自选"), area, juce::Justification::centredLeft, false);
    // Set only after the words are drawn, which use the 16 high font from paintButton.
    g.setFont(12.0f);
    g.drawText(utf8(adding ? "十 " : "一 "), sign, juce::Justification::centredRight, false);
}

void titleButton::paintButton(juce::Graphics& g, bool highlighted, bool down) {
    g.setFont(16.0f);
    const bool active = highlighted || down;
    if (getName() == watchListName) {
        paintWatchListButton(g, active);
    } else {
        g.fillAll(findColour(active ? colour_ids::titleButtonBackgroundOver : colour_ids::titleButtonBackground));
        const auto imageArea = getLocalBounds().reduced(8, 3).toFloat();
        if (text == "+" || text == "-") {
            const auto& image = text == "+" ? (active ? imagePlusActive : imagePlus)
                                            : (active ? imageMinusActive : imageMinus);
            g.drawImage(image, imageArea, juce::RectanglePlacement::stretchToFit);
        } else {
            // While pressed, the text goes back to its normal colour although the background stays
            // in the active one.
            g.setColour(findColour(highlighted && !down ? colour_ids::titleButtonTextOver : colour_ids::titleButtonText));
            g.drawText(text, getLocalBounds(), juce::Justification::centred, false);
        }
    }
    g.setColour(findColour(colour_ids::titleButtonFrame));
    g.drawRect(getLocalBounds(), 1);
}
