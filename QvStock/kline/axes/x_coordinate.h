// The time axis under all panes of a K-line chart: labels the visible bars by date and time at
// least 96 pixels apart (the form depends on the period and on what changed since the previous
// label), and carries the vernier that shows the time under the mouse or the crosshair.
//
// Message thread only. The bar model is not owned and must outlive the axis.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kline/axes/coordinate_view.h"
#include "kline/axes/vernier.h"

class CK_Data;

class CX_BasicCoordinate : public juce::Component {
public:
    explicit CX_BasicCoordinate(CK_Data* barModel);
    ~CX_BasicCoordinate() override;

    // The height the chart gives the axis.
    int getPreferredHeight() const { return 25; }
    // Width kept free at the right for the price-axis column.
    void setRightMargin(float margin) { rightMargin = margin; }

    // Rebuilds the labels; false when there is nothing to label.
    virtual bool rebuildLabels() = 0;
    // The time of the bar under point.x, or of the crosshair's bar; the null time when none.
    virtual juce::Time timeAt(juce::Point<int> point, bool useCrosshair) const;
    // The vernier shows the crosshair bar's time, centred on point.x.
    void showCrosshairTime(juce::Point<int> point);

    const AxisLabels& getLabels() const { return labels; }
    CVernier& getVernier() { return *vernier; }
    juce::Rectangle<float> getPlot() const { return plot; }

    void mouseMove(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void focusGained(FocusChangeType cause) override;
    void resized() override;

protected:
    // The vernier text for the bar at the point; false (text left as it was) when there is none.
    bool setVernierTime(juce::Point<int> point, bool useCrosshair);

    AxisLabels labels;
    float barWidth = 0;
    float barGap = 0;
    float rightMargin = 0;
    // Labels stand at least 16 units apart; the plot must be 2 units wide.
    int spacingUnit = 6;
    juce::Rectangle<float> plot;
    CK_Data* const data;
    std::unique_ptr<CX_CoordinateView> view;
    std::unique_ptr<CVernier> vernier;
};

class CX_Coordinate : public CX_BasicCoordinate {
public:
    using CX_BasicCoordinate::CX_BasicCoordinate;

    bool rebuildLabels() override;

    void paintOverChildren(juce::Graphics& g) override;
};
