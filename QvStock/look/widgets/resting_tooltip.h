// The program's tooltips: the tip of the component under a resting pointer, shown once the
// pointer has rested for a while and hidden when it moves on, leaves or presses. It follows the
// pointer through the mouse events of the window it is attached to, so nothing runs while the
// pointer rests or is elsewhere (JUCE's own tooltip window polls the pointer several times a
// second for as long as it exists). Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class RestingPointerTooltip : public juce::MouseListener, private juce::Timer {
public:
    // Follows the pointer over the window and its children; the window must outlive it.
    RestingPointerTooltip(juce::Component& window, int delayMilliseconds);
    ~RestingPointerTooltip() override;

    bool isShowingTip() const noexcept { return tip != nullptr; }
    juce::String getTipText() const;
    // True while a tip is due once the pointer keeps still.
    bool isWaitingToShow() const { return isTimerRunning(); }

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    class Tip;

    void pointerAt(const juce::MouseEvent&);
    void hideTip();
    void timerCallback() override;

    juce::Component& window;
    const int delay;
    juce::Component::SafePointer<juce::Component> under;
    juce::Point<int> screenPosition;
    std::unique_ptr<Tip> tip;

    JUCE_DECLARE_NON_COPYABLE(RestingPointerTooltip)
};
