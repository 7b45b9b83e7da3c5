// The tip bubble of the login subsystem: a text shown under an anchor component for a while. The
// watch-list group editors borrow it to tell why a name was refused.
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TipComponent : public juce::Component, private juce::Timer {
public:
    explicit TipComponent(const juce::String& text);

    // Shows the tip with the text under the anchor (in the anchor's top-level window) and hides
    // it after ms milliseconds.
    void showTip(juce::Component* anchor, const juce::String& text, int ms);
    // Moves a visible tip back to its anchor (left + 5, bottom - 8).
    void followAnchor();

    const juce::String& getText() const noexcept { return text; }

    void paint(juce::Graphics&) override;

private:
    void timerCallback() override;

    juce::String text;
    juce::Component::SafePointer<juce::Component> anchor;
};
