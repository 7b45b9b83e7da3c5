// The process-wide notice bubble: a 220 x 80 rounded box with one line of text, shown over the
// centre of a component and hidden again after two seconds. There is one bubble; showing it on
// another component moves it there. While shown it lives as a child of its target, which it
// keeps in front of its siblings; the target's own always-on-top setting is given back when the
// bubble hides or moves on. Created on first use, deleted at shutdown (deleteInstance).
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QvBubble : public juce::Component, private juce::Timer {
public:
    static constexpr int shownMs = 2000;
    static constexpr int bubbleWidth = 220;
    static constexpr int bubbleHeight = 80;

    // Shows the bubble centred on the target with the text; nothing for a null target.
    static void showOn(juce::Component* target, const juce::String& text);
    // The bubble, created on first use.
    static QvBubble& get();

    ~QvBubble() override;

    // Replaces the text, shows the bubble where it is and restarts its two seconds.
    void showText(const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }
    // The component the bubble is shown on; null once it has hidden.
    juce::Component* getTarget() const noexcept { return target.getComponent(); }

    void paint(juce::Graphics&) override;
    void resized() override {}

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(QvBubble)

private:
    QvBubble();
    void timerCallback() override;
    // Gives the target back its own always-on-top setting and forgets it.
    void releaseTarget();

    juce::String text;
    juce::Component::SafePointer<juce::Component> target;
    bool targetWasOnTop = false;
};
