/*
 * Shows a text label that reacts to the mouse and turns a left press in its top-right corner into
 * a call to its listener. The mouse handlers reduce events to a hover state, setHover stores it
 * and repaints, and paintOverChildren reads it to decide whether and how strongly to draw the
 * close image. Image and colours come from the look and feel and are fetched again when it
 * changes.
 */
#include "kline/title/qv_label.h"

#include "look/images/embedded_skin_images.h"
#include "look/skin/colour_ids.h"
#include "look/skin/look_and_feel_base.h"

namespace {

// The 8 x 8 close cross of the skin.
constexpr int closeCrossImage = 25;

}  // namespace

QvLabel::QvLabel() {
    loadIcon();
    setColour(juce::Label::backgroundColourId, getLookAndFeel().findColour(juce::Label::backgroundColourId));
    setColour(juce::Label::textColourId, findColour(colour_ids::chartLabelText));
}

QvLabel::~QvLabel() = default;

std::unique_ptr<QvLabel> makeQvLabel() { return std::make_unique<QvLabel>(); }

void QvLabel::loadIcon() {
    const auto* skin = dynamic_cast<const LookAndFeelBase*>(&getLookAndFeel());
    closeIcon = loadEmbeddedSkinImage(skin != nullptr ? skin->getStyleIndex() : 0, closeCrossImage);
}

juce::Rectangle<int> QvLabel::closeArea() const {
    // Clipped to the label: one 10 wide has a close area of 10 columns, not 15.
    return juce::Rectangle<int>(getWidth() - closeAreaSize, 0, closeAreaSize, closeAreaSize).getIntersection(getLocalBounds());
}

void QvLabel::setHover(int state) {
    hoverState = state;
    repaint();
}

void QvLabel::mouseEnter(const juce::MouseEvent&) {
    setColour(juce::Label::textColourId, findColour(colour_ids::chartLabelTextOver));
    setHover(inside);
}

void QvLabel::mouseExit(const juce::MouseEvent&) {
    setColour(juce::Label::textColourId, findColour(colour_ids::chartLabelText));
    setHover(outside);
}

void QvLabel::mouseMove(const juce::MouseEvent& event) {
    setHover(closeArea().contains(event.getPosition()) ? overClose : inside);
}

void QvLabel::mouseDown(const juce::MouseEvent& event) {
    if (event.mods.isLeftButtonDown() && closeArea().contains(event.getPosition()) && listener != nullptr)
        listener->closeClicked(this);
}

void QvLabel::paintOverChildren(juce::Graphics& g) {
    if (hoverState == outside || !closeIcon.isValid())
        return;
    g.setOpacity(hoverState == overClose ? 0.7f : 1.0f);
    // Height 20 with an image 8 high gives spare 12, top 7, bottom 5 and a target 8 high. An odd
    // spare stretches the image by one row: height 21 gives 13, 7, 5 and 9.
    const int spare = getHeight() - closeIcon.getHeight();
    const int top = spare / 2 + 1;
    const int bottom = spare / 2 - 1;
    const juce::Rectangle<int> target(getWidth() - closeIcon.getWidth(), top, closeIcon.getWidth(), getHeight() - top - bottom);
    g.drawImage(closeIcon, target.toFloat());
}

void QvLabel::lookAndFeelChanged() {
    loadIcon();
    // Asked of the look and feel itself, because the label's own findColour would return the
    // colour set here earlier.
    setColour(juce::Label::backgroundColourId, getLookAndFeel().findColour(juce::Label::backgroundColourId));
    setColour(juce::Label::textColourId, findColour(colour_ids::chartLabelText));
    juce::Label::lookAndFeelChanged();
}
