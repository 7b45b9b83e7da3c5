// The process-wide notice bubble: a short text shown centred over a component, hidden again
// after two seconds. The intraday views own it; the quote lists show their notices with it.
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QvBubble : public juce::Component, private juce::Timer {
public:
    static constexpr int shownMs = 2000;

    // Shows the bubble centred on the component with the text (in the component's top-level
    // window; nothing for a component outside any window) and restarts its two seconds.
    static void showOn(juce::Component* component, const juce::String& text);
    // The bubble, created on first use; it lives until the end of the program.
    static QvBubble& get();

    const juce::String& getText() const noexcept { return text; }

    void paint(juce::Graphics&) override;

private:
    QvBubble();
    void timerCallback() override;

    juce::String text;
    juce::Component::SafePointer<juce::Component> host;
};
