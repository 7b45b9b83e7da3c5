/*
 * Shows one shared bubble on whichever component asked last. showOn moves it to the target and
 * raises that target, showText starts the countdown, and the timer hides the bubble and gives the
 * target its old setting back through releaseTarget.
 */
#include "look/widgets/qv_bubble.h"

#include "look/skin/colour_ids.h"

JUCE_IMPLEMENT_SINGLETON(QvBubble)

QvBubble::QvBubble() { setInterceptsMouseClicks(false, false); }

QvBubble::~QvBubble() {
    stopTimer();
    releaseTarget();
    if (auto* parent = getParentComponent())
        parent->removeChildComponent(this);
    // Lets a later get() create a new bubble rather than return a dangling pointer.
    clearSingletonInstance();
}

QvBubble& QvBubble::get() { return *getInstance(); }

void QvBubble::showOn(juce::Component* newTarget, const juce::String& text) {
    if (newTarget == nullptr)
        return;
    auto& bubble = get();
    // On a repeat call for the same target the setting is not read again: it would be the true set
    // below, and the target would stay on top for good.
    if (bubble.target != newTarget) {
        bubble.releaseTarget();
        bubble.target = newTarget;
        bubble.targetWasOnTop = newTarget->isAlwaysOnTop();
    }
    newTarget->addChildComponent(bubble);
    newTarget->setAlwaysOnTop(true);
    // A 400 x 300 target has its centre at (200, 150), which puts the bubble at (90, 110).
    const auto centre = newTarget->getLocalBounds().getCentre();
    bubble.setBounds(centre.x - bubbleWidth / 2, centre.y - bubbleHeight / 2, bubbleWidth, bubbleHeight);
    bubble.showText(text);
}

void QvBubble::showText(const juce::String& newText) {
    text = newText;
    stopTimer();
    setVisible(true);
    repaint();
    startTimer(shownMs);
}

// A target deleted meanwhile reads as null here, so only the bookkeeping is reset.
void QvBubble::releaseTarget() {
    if (auto* previous = target.getComponent())
        previous->setAlwaysOnTop(targetWasOnTop);
    target = nullptr;
    targetWasOnTop = false;
}

void QvBubble::paint(juce::Graphics& g) {
    const auto r = getLocalBounds().reduced(1).toFloat();
    juce::Path shape;
    shape.addRoundedRectangle(r, 10.0f);
    g.setColour(findColour(colour_ids::bubbleBackground));
    g.fillPath(shape);
    g.setColour(findColour(colour_ids::bubbleBorder));
    g.strokePath(shape, juce::PathStrokeType(1.0f));
    g.setColour(findColour(colour_ids::bubbleText));
    g.setFont(22.0f);
    g.drawText(text, r, juce::Justification::centred, true);
}

void QvBubble::timerCallback() {
    stopTimer();
    setVisible(false);
    releaseTarget();
}
