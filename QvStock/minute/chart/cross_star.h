// The crosshair of the intraday chart: a transparent layer over the panes drawing one horizontal
// and one vertical line through a point. Moves while it is shown tell the listener once per
// message-loop turn (crossMoved), so the legend, the lower panes and the tip box follow the
// minute under it. It takes no keyboard focus and lets every click through. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CrossStar : public juce::Component, private juce::AsyncUpdater {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void crossMoved() = 0;
    };

    CrossStar();
    ~CrossStar() override;

    void setListener(Listener* newListener) { listener = newListener; }
    // Stores the point; while shown, repaints and tells the listener (once for several moves).
    void setPosition(float x, float y);
    juce::Point<float> getPosition() const { return {x, y}; }
    bool hasPosition() const { return x != unset && y != unset; }

    void mouseMove(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}

private:
    static constexpr float unset = -3.4028235e38f;

    void handleAsyncUpdate() override;

    float x = unset;
    float y = unset;
    Listener* listener = nullptr;
};
