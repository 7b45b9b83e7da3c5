// The tip box beside the intraday chart's crosshair: the minute under the crosshair with its
// price, average price (the leading indicator for a main index), change, change rate, volume
// (in trading units) and amount, each coloured by its direction against the previous close; the
// time and every figure read "--" while no minute stands under the crosshair.
// The chart shows it with the crosshair; the user may drag it anywhere inside the chart.
// Message thread only.
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "QvData2/records.h"

class Min_Data;
class XCoordinate;

class MinuteTips : public juce::Component {
public:
    // The narrowest the box gets: it widens to its widest line (an index's "领先指标", an
    // amount of "152.51万") so that no value is cut.
    static constexpr int boxWidth = 49;
    static constexpr int boxHeight = 240;
    static constexpr float fontHeight = 16.0f;

    struct Line {
        juce::String text;
        int colourId;
    };

    // data and timeAxis outlive the box.
    MinuteTips(Min_Data& data, XCoordinate& timeAxis);
    ~MinuteTips() override;

    // Takes the bar of the crosshair's minute (the newest bar without one), takes the width of its
    // widest line and repaints.
    void update();
    // The thirteen lines as painted, top to bottom.
    std::vector<Line> lines() const;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

private:
    double prevClose;
    _KLINEDATA bar{};
    Min_Data& data;
    XCoordinate& timeAxis;
    juce::ComponentBoundsConstrainer constrainer;
    juce::ComponentDragger dragger;
};
