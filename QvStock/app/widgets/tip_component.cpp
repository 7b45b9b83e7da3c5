/*
 * Hangs a timed text under an anchor: showTip makes the anchor's top-level component the parent,
 * then sizes, places and shows the tip, and the timer hides it.
 */
#include "app/widgets/tip_component.h"

#include "app/skin/colour_ids.h"

namespace {
constexpr int padding = 10;
constexpr int height = 28;
constexpr float fontHeight = 14.0f;
}  // namespace

TipComponent::TipComponent(const juce::String& initialText) : text(initialText) {
    setInterceptsMouseClicks(false, false);
    setAlwaysOnTop(true);
}

void TipComponent::showTip(juce::Component* newAnchor, const juce::String& newText, int ms) {
    if (newAnchor == nullptr || newAnchor->getTopLevelComponent() == nullptr)
        return;
    anchor = newAnchor;
    text = newText;
    auto* top = newAnchor->getTopLevelComponent();
    if (getParentComponent() != top)
        top->addChildComponent(this);
    setSize(juce::Font(fontHeight).getStringWidth(text) + 2 * padding, height);
    followAnchor();
    setVisible(true);
    toFront(false);
    startTimer(juce::jmax(1, ms));
}

void TipComponent::followAnchor() {
    auto* top = getParentComponent();
    // The safe pointer is null once the anchor is deleted; the tip then stays where it is.
    if (anchor == nullptr || top == nullptr)
        return;
    const auto area = top->getLocalArea(anchor.getComponent(), anchor->getLocalBounds());
    // An anchor at (40, 100) of 80 by 24 ends at y 124, so the tip stands at (45, 116).
    setTopLeftPosition(area.getX() + 5, area.getBottom() - 8);
}

void TipComponent::paint(juce::Graphics& g) {
    g.setColour(findColour(colour_ids::tipBackground));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
    g.setColour(juce::Colours::white);
    g.setFont(fontHeight);
    g.drawText(text, getLocalBounds().reduced(padding, 0), juce::Justification::centredLeft, true);
}

void TipComponent::timerCallback() {
    stopTimer();
    // Only hidden: the tip remains a child of the window, and the next showTip can reuse that
    // parent.
    setVisible(false);
}
