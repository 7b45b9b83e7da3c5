// The notice a chart shows over its whole area in place of data it lacks (a past day without
// minutes, data asked for again because its reply did not come): white centred text of height
// 20 on black, above the chart's other parts, until it is taken away.
//
// Message thread only. The chart owns the notice, which puts its label on the chart; the chart
// lays it out again from its resized().
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class ChartNotice {
public:
    explicit ChartNotice(juce::Component& chart) : chart(chart) {}
    ChartNotice(const ChartNotice&) = delete;
    ChartNotice& operator=(const ChartNotice&) = delete;

    // Shows the text over the chart, in place of another text shown.
    void show(const juce::String& text);
    // Shows that the chart's data, whose reply did not come in time, is asked for again.
    void showAskedAgain();
    void hide() { label.reset(); }
    // Covers the chart's bounds as they are now.
    void layOut();
    // The label while the notice shows; null otherwise.
    juce::Label* shown() const { return label.get(); }

private:
    juce::Component& chart;
    std::unique_ptr<juce::Label> label;
};
