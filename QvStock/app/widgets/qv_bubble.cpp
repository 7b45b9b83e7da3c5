/*
 * Moves one shared bubble from window to window. showOn makes it a child of the component's
 * top-level component, centres it and starts the timer; timerCallback hides it and takes it out
 * again. A second showOn in the meantime replaces the first one's text and place.
 */
#include "app/widgets/qv_bubble.h"

#include "app/skin/colour_ids.h"

namespace {
constexpr int padding = 16;
constexpr int height = 36;
constexpr float fontHeight = 16.0f;
}  // namespace

QvBubble::QvBubble() {
    setInterceptsMouseClicks(false, false);
    setAlwaysOnTop(true);
}

QvBubble& QvBubble::get() {
    static QvBubble* bubble = new QvBubble();  // kept to the end: windows may still hold it
    return *bubble;
}

void QvBubble::showOn(juce::Component* component, const juce::String& text) {
    if (component == nullptr)
        return;
    auto& bubble = get();
    auto* top = component->getTopLevelComponent();
    if (top == nullptr)
        return;
    bubble.text = text;
    if (bubble.getParentComponent() != top)
        top->addChildComponent(bubble);
    bubble.host = top;
    const juce::Font font(fontHeight);
    const int width = font.getStringWidth(text) + 2 * padding;
    const auto centre = top->getLocalPoint(component, component->getLocalBounds().getCentre());
    bubble.setBounds(juce::Rectangle<int>(width, height).withCentre(centre));
    bubble.setVisible(true);
    bubble.toFront(false);
    // With unchanged bounds nothing else would redraw the bubble, so a new text of the same width
    // needs this.
    bubble.repaint();
    // Starting a running timer begins its count anew: shown at 0 and again at 1500 ms, the bubble
    // goes at 3500.
    bubble.startTimer(shownMs);
}

void QvBubble::paint(juce::Graphics& g) {
    g.setColour(findColour(colour_ids::tipBackground));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
    g.setColour(juce::Colours::white);
    g.setFont(fontHeight);
    g.drawText(text, getLocalBounds(), juce::Justification::centred, false);
}

void QvBubble::timerCallback() {
    stopTimer();
    setVisible(false);
    if (auto* parent = getParentComponent())
        parent->removeChildComponent(this);
}
