// The tip bubble of the account pages: a filled band with a small arrow rising from its top edge
// near the left end, and one line of white text. showTip puts it on the desktop under a field
// for a while (a wrong or missing input); an owner may also keep it as a hidden child and show
// it itself. The anchor must outlive the time the tip may show. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TipComponent : public juce::Component, private juce::Timer {
public:
    explicit TipComponent(const juce::String& text);

    void setText(const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    // Shows the bubble as a temporary desktop window under the anchor (its arrow overlapping the
    // anchor's lower edge), sized to the text, and hides it milliseconds later; a new call
    // restarts the time.
    void showTip(juce::Component* anchor, const juce::String& newText, int milliseconds);
    // A visible, anchored bubble goes back under its anchor (its window was moved).
    void followAnchor();

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;
    juce::Point<int> placeUnder(const juce::Component& anchor) const;

    juce::Path outline;
    juce::String text;
    juce::Component::SafePointer<juce::Component> anchor;
};
