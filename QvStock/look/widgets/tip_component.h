// The tip bubble of the login subsystem: a filled box with a small arrow rising from its top edge
// near the left end and one line of white text. Shown by showTip under an anchor component for a
// while, as a temporary window of its own above every other window, so that no window's edge cuts
// it; or, when its owner holds it as a child, within that parent, where the window shows through
// beside the arrow (a window of its own has no see-through parts without a compositing manager:
// the strip beside the arrow was black there). An owner may also place, show and hide a child tip
// itself. The watch-list group editors borrow it to tell why a name was refused.
//
// The owner holds the tip and keeps the anchor alive while the tip may be shown; a tip that went
// on the desktop leaves it when it is deleted. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TipComponent : public juce::Component, private juce::Timer {
public:
    // The height of the text the width is measured in, and of the text drawn.
    static constexpr float measureFontHeight = 18.0f;
    static constexpr float textFontHeight = 16.0f;
    static constexpr int shownHeight = 25;

    explicit TipComponent(const juce::String& text);

    void setText(const juce::String& text);
    // Shows the tip with the text under the anchor (left + 5, bottom - 8 on the screen, so that
    // the arrow overlaps the anchor's lower edge), sized to the text, and hides it after ms
    // milliseconds; a new call restarts the interval. A tip without a parent goes on the desktop.
    void showTip(juce::Component* anchor, const juce::String& text, int ms);
    // Moves a visible tip back under its anchor; nothing for a hidden or never anchored tip.
    void followAnchor();

    const juce::String& getText() const noexcept { return text; }
    // The width that holds the text as the tip draws it, margins included: what an owner that
    // places the tip itself gives it.
    int getTextWidth() const;
    const juce::Path& getOutline() const noexcept { return outline; }

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;
    // Where the tip's top-left corner goes under the anchor, in its parent (on the screen for a
    // tip on the desktop).
    juce::Point<int> cornerUnderAnchor() const;

    juce::Path outline;
    juce::String text;
    juce::Component::SafePointer<juce::Component> anchor;
};
