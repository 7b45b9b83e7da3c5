// The labels of the chart's axes and the small painters that draw them: the time view draws a
// tick mark and a centred text per label under the panes, the value view a left-aligned text
// per label at its row.
//
// Message thread only.
#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "kline/model/graph_basic_data.h"
#include "kline/view/basic_view.h"

// One label of an axis, copied by value into the axis's label list.
struct AxisLabel {
    // x = the bar centre on the time axis (y 0); y = the pixel row on a value axis (x 0).
    juce::Point<float> position;
    juce::String text;
    // True asks the pane not to draw a grid line at this label.
    bool noGridLine = false;
    // Skin colour id of the text.
    int colourId = 0;
};

using AxisLabels = std::vector<AxisLabel>;

class CCoordinate_View : public CBasic_View<CGraphBasicData> {
public:
    virtual void paint(juce::Graphics& g, const AxisLabels& labels) = 0;
    virtual void setArea(juce::Rectangle<int> r) { area = r; }
    virtual juce::Rectangle<int> getArea() const { return area; }

    const juce::Font& getFont() const { return font; }

protected:
    // The time view's tick mark length and the value view's left inset.
    int tickLength = 1;
    // 1: value labels left-aligned.
    int labelSide = 1;
    juce::Font font{14.0f};
};

class CX_CoordinateView : public CCoordinate_View {
public:
    void paint(juce::Graphics& g, const AxisLabels& labels) override;
};

class CY_CoordinateView : public CCoordinate_View {
public:
    void paint(juce::Graphics& g, const AxisLabels& labels) override;
};

namespace kline {

// The axis number format of a decimal count, clamped to the formats there are (0-6): 0 decimals
// write the value cut to an integer.
juce::String formatAxisNumber(double value, int decimals);

// The text of a magnitude unit label: "X10" … "X10000", "X10万" … "X1000万", "X1亿" ….
juce::String unitLabelText(double multiplier);

// The multiplier that keeps at most five digits of a value of that size: 10^(digits - 5) from
// 100000 up, 1 below.
double magnitudeMultiplier(double value);

// A plot's grid: a dashed row one pixel thick across 0..width at each label that asks for one,
// in the skin's grid colour.
void drawGridRows(juce::Graphics& g, const AxisLabels& labels, float width);

}  // namespace kline
