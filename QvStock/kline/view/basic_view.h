// The base of the chart's painters: plain objects, not components, that a pane hands its
// Graphics to. A painter is bound to one data model of type T; it holds its area and plot area,
// the value range and bar geometry of its last recompute, and a dirty flag: nothing is drawn or
// hit-tested until a recompute has cleared it.
//
// Message thread only.
#pragma once

#include <cfloat>

#include <juce_graphics/juce_graphics.h>

#include "kline/view/bar_geometry.h"

template <typename T>
class CBasic_View {
public:
    virtual ~CBasic_View() = default;

    virtual void draw(juce::Graphics&) {}
    // The painter's area in the host's coordinates; the plot is that less the title row (20 px,
    // 1 px for style 8) and the bottom margin (a 80th of the height, at least 2 px).
    virtual void setBounds(juce::Rectangle<int> r) {
        area = r;
        plotArea = kline::plotAreaOf(r, style);
        dirty = true;
    }
    virtual bool selectAt(juce::Point<int>) { return false; }
    virtual int barIndexAt(int x, int y, bool clamp) { return -1; }
    virtual bool refresh() { return false; }

    juce::Rectangle<int> getArea() const { return area; }
    juce::Rectangle<int> getPlotArea() const { return plotArea; }
    float getGap() const { return gap; }
    float getBarWidth() const { return barWidth; }
    float getBarPitch() const { return barWidth + gap; }
    bool isDirty() const { return dirty; }
    // 8 = no title row; the owner calls setBounds afterwards.
    void setStyle(int newStyle) { style = newStyle; }
    int getStyle() const { return style; }
    // 1 numeric, 2 percentage, 3 logarithmic; the owner calls refresh afterwards.
    void setCoordinateType(int type) { coordinateType = type; }
    int getCoordinateType() const { return coordinateType; }
    // A skin colour id that replaces the rising and falling colours; -1 for none.
    void setColourOverride(int colourId) { colourOverride = colourId; }

protected:
    kline::ValueScale valueScale() const {
        return kline::ValueScale(plotArea.toFloat(), maxValue, minValue, coordinateType);
    }

    juce::Rectangle<int> area;
    juce::Rectangle<int> plotArea;
    float gap = 0;
    float barWidth = 0;
    double maxValue = -DBL_MAX;
    double minValue = -DBL_MAX;
    bool selected = false;
    bool dirty = true;
    int coordinateType = kline::numericCoordinates;
    int colourOverride = -1;
    int style = kline::paneStyleWithTitle;
};
