// The chart's crosshair: a transparent layer over the chart's panes that draws a vertical line
// (and, in the chart's style, a horizontal one) through a position and tells its listener each
// time the position changes. It takes no mouse clicks; the chart forwards its own mouse moves and
// drags to it while it is visible and moves it by keys through setPosition.
//
// A move repaints only the strips of the old and the new lines, never the whole layer, so the
// panes beneath are not redrawn beyond those strips.
//
// Message thread only. The listener is not owned.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CQv_Reticle : public juce::Component {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The position has changed; getPosition already answers the new one.
        virtual void crosshairMoved(const juce::Point<float>& position, CQv_Reticle* source) = 0;
    };

    // Line styles.
    static constexpr int verticalOnly = 1;
    static constexpr int bothLines = 2;

    // Any other style draws nothing.
    explicit CQv_Reticle(int lineStyle = bothLines);
    ~CQv_Reticle() override;

    void setListener(Listener* newListener) { listener = newListener; }
    // Stores the position, tells the listener, then repaints the old and the new lines unless
    // withoutRepaint.
    void setPosition(juce::Point<float> p, bool withoutRepaint = false);
    juce::Point<float> getPosition() const { return position; }
    // Stores the position; tells nobody and repaints nothing.
    void storePosition(juce::Point<float> p) { position = p; }
    void hide() { setVisible(false); }
    // (-1, -1): no position given yet (the first paint takes the mouse position).
    bool hasPosition() const { return position != noPosition(); }
    // The strips that the lines through p cover; empty for no position.
    juce::RectangleList<int> linesArea(juce::Point<float> p) const;

    // The event's position (whole pixels), as setPosition.
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}

    static juce::Point<float> noPosition() { return {-1.0f, -1.0f}; }

private:
    void moveTo(juce::Point<float> p, bool repaintLines);

    Listener* listener = nullptr;
    juce::Point<float> position = noPosition();
    const int lineStyle;
};
