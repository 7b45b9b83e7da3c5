/*
 * Places, times and draws the tip bubble. showTip stores the anchor and text, sizes and positions
 * the tip and starts a timer whose first tick hides it again. A size change rebuilds the outline
 * in resized, and paint fills that stored path and draws the text over it. followAnchor reuses the
 * placement arithmetic without touching text, size or timer.
 */
#include "look/widgets/tip_component.h"

#include "look/skin/colour_ids.h"

namespace {
// The body starts this far below the top, where the arrow's tip is.
constexpr float arrowHeight = 6.0f;
constexpr float arrowLeft = 10.0f;
constexpr float widestArrowBase = 8.0f;
// The text's margins in the body.
constexpr int textLeft = 8;
constexpr int textRight = 6;
}  // namespace

TipComponent::TipComponent(const juce::String& initialText) : text(initialText) {
    setInterceptsMouseClicks(false, false);
    setAlwaysOnTop(true);
    setSize(600, 400);
}

void TipComponent::setText(const juce::String& newText) {
    text = newText;
    repaint();
}

void TipComponent::showTip(juce::Component* newAnchor, const juce::String& newText, int ms) {
    if (newAnchor == nullptr)
        return;
    anchor = newAnchor;
    setText(newText);
    // Only a tip with neither a parent nor a window gets one, so a repeated call keeps the window
    // it has.
    if (getParentComponent() == nullptr && !isOnDesktop())
        addToDesktop(juce::ComponentPeer::windowIsTemporary);
    setBounds(juce::Rectangle<int>(juce::Font(measureFontHeight).getStringWidth(text) + 6, shownHeight)
                  .withPosition(cornerUnderAnchor()));
    setVisible(true);
    toFront(false);
    startTimer(juce::jmax(1, ms));
}

void TipComponent::followAnchor() {
    if (isVisible() && anchor != nullptr)
        setTopLeftPosition(cornerUnderAnchor());
}

// Reads the anchor unchecked, so callers test it first. An anchor at screen (100, 200) and 30 high
// gives (105, 222), which is then converted for a tip with a parent.
juce::Point<int> TipComponent::cornerUnderAnchor() const {
    const juce::Point<int> onScreen(anchor->getScreenX() + 5, anchor->getScreenY() + anchor->getHeight() - 8);
    auto* parent = getParentComponent();
    return parent != nullptr ? parent->getLocalPoint(nullptr, onScreen) : onScreen;
}

void TipComponent::resized() {
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // Two thirds of the width, at most 8: a tip 9 wide gets a base of 6, one 60 wide gets 8 with
    // the arrow's point at x 14.
    const float base = juce::jmin(w * 2.0f / 3.0f, widestArrowBase);
    outline.clear();
    outline.startNewSubPath(0.0f, arrowHeight);
    outline.lineTo(arrowLeft, arrowHeight);
    outline.lineTo(arrowLeft + base / 2.0f, 0.0f);
    outline.lineTo(arrowLeft + base, arrowHeight);
    outline.lineTo(w, arrowHeight);
    outline.lineTo(w, h);
    outline.lineTo(0.0f, h);
    outline.closeSubPath();
}

void TipComponent::paint(juce::Graphics& g) {
    g.setColour(findColour(colour_ids::tipBackground));
    g.fillPath(outline);
    g.strokePath(outline, juce::PathStrokeType(1.0f));
    g.setColour(juce::Colours::white);
    g.setFont(textFontHeight);
    auto area = getLocalBounds();
    area.removeFromTop(static_cast<int>(arrowHeight));
    area.removeFromLeft(textLeft);
    g.drawText(text, area, juce::Justification::centredLeft, true);
}

int TipComponent::getTextWidth() const {
    return textLeft + juce::Font(textFontHeight).getStringWidth(text) + textRight;
}

void TipComponent::timerCallback() {
    // A juce::Timer repeats until stopped; stopping it here makes each showTip last one interval.
    stopTimer();
    setVisible(false);
}
