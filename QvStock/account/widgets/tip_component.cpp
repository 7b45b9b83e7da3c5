/*
 * Draws a one-line bubble with an arrow and runs it as a desktop window that hides itself. showTip
 * places the window, takes the text, sizes the window to it and starts the timer, whose first tick
 * hides it again. A change of size rebuilds the outline in resized, and paint fills that stored
 * shape, so the bubble follows the width of its text.
 */
#include "account/widgets/tip_component.h"

#include "app/skin/colour_ids.h"

namespace {

constexpr float kArrowHeight = 6.0f;
constexpr float kArrowLeft = 10.0f;
constexpr float kMaxArrowBase = 8.0f;
constexpr int kBubbleHeight = 25;

}  // namespace

TipComponent::TipComponent(const juce::String& tipText) : text(tipText) { setSize(600, 400); }

void TipComponent::setText(const juce::String& newText) {
    text = newText;
    repaint();
}

// Works in screen coordinates, since the bubble is a window of its own. A field at (100, 200) that
// is 30 high puts it at (105, 222), 8 pixels above the field's lower edge.
juce::Point<int> TipComponent::placeUnder(const juce::Component& target) const {
    const auto screen = target.getScreenPosition();
    return {screen.x + 5, screen.y + target.getHeight() - 8};
}

void TipComponent::showTip(juce::Component* target, const juce::String& newText, int milliseconds) {
    anchor = target;
    // Without a target the bubble stays at its last position.
    if (target != nullptr)
        setTopLeftPosition(placeUnder(*target));
    setText(newText);
    if (!isOnDesktop())
        addToDesktop(juce::ComponentPeer::windowIsTemporary);
    // Measured at font height 18 although paint draws at 16; the surplus helps cover the 8 pixels
    // paint leaves free at the left.
    setSize(juce::Font(18.0f).getStringWidth(text) + 6, kBubbleHeight);
    setVisible(true);
    startTimer(milliseconds);
}

void TipComponent::followAnchor() {
    if (isVisible() && anchor != nullptr)
        setTopLeftPosition(placeUnder(*anchor));
}

void TipComponent::timerCallback() {
    // A JUCE timer repeats until it is stopped, and one tick is enough here.
    stopTimer();
    setVisible(false);
}

void TipComponent::resized() {
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // The arrow's base is two thirds of the width but at most 8, a limit reached from a width of
    // 12 on; the arrow's tip then lies at x = 14.
    const float base = std::min(w * 2.0f / 3.0f, kMaxArrowBase);
    outline.clear();
    outline.startNewSubPath(0.0f, kArrowHeight);
    outline.lineTo(kArrowLeft, kArrowHeight);
    outline.lineTo(kArrowLeft + base / 2.0f, 0.0f);
    outline.lineTo(kArrowLeft + base, kArrowHeight);
    outline.lineTo(w, kArrowHeight);
    outline.lineTo(w, h);
    outline.lineTo(0.0f, h);
    outline.closeSubPath();
}

void TipComponent::paint(juce::Graphics& g) {
    const auto fill = findColour(colour_ids::tipBackground);
    g.setColour(fill);
    g.fillPath(outline);
    g.strokePath(outline, juce::PathStrokeType(1.0f));
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(16.0f));
    g.drawText(text, getLocalBounds().withTrimmedTop(6).withTrimmedLeft(8), juce::Justification::centredLeft, true);
}
