// The data areas of the intraday chart's panes: a common base that draws the grid from the
// time axis' marks and the pane's value axis ticks, the price line of the price pane, and the
// indicator lines of a lower pane. Message thread only; they ignore mouse clicks.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "minute/pane/data_manager.h"
#include "minute/pane/pane_records.h"

class BasicYCoodinate;
class MainPercentY;
class MinFormulaData;
class Min_Data;
class XCoordinate;

class MinuteIndicatorBaseView : public juce::Component {
public:
    // The axes outlive the view.
    MinuteIndicatorBaseView(XCoordinate& timeAxis, BasicYCoodinate& valueAxis);
    ~MinuteIndicatorBaseView() override;

    // The border, a line at every shown tick of the value axis and at every shown day and inner
    // period or minute mark of the time axis.
    virtual void drawGrid(juce::Graphics& g);
    virtual void drawContent(juce::Graphics& g) = 0;
    void paint(juce::Graphics& g) override;

    // The minute under the crosshair (the time axis' crosshair time).
    std::int64_t currentMinute() const;

protected:
    // The x of times in ascending order in this view: the time axis measures from the chart's
    // left edge, the view starts behind the 50-pixel value axis.
    void placeTimes(const std::vector<std::int64_t>& times, std::vector<double>& xs) const;

    float lineThickness = 1.0f;
    XCoordinate& timeAxis;
    BasicYCoodinate& valueAxis;
};

// The minute price line of the displayed security over the shown days, shaded below.
class MinuteIndicatorMainView : public MinuteIndicatorBaseView {
public:
    // data and percentAxis outlive the view.
    MinuteIndicatorMainView(Min_Data& data, XCoordinate& timeAxis, MainPercentY& percentAxis);
    ~MinuteIndicatorMainView() override;

    // Takes the shown days' bars and the previous close again and places them. Without a usable
    // previous close the line is empty.
    void rebuild();
    // As rebuild, leaving the points where they were until placePoints.
    void takePoints();
    // Positions of the points from the axes (kept while the points, the time axis' layout, the
    // range and the height are those they were placed for).
    void placePoints();
    void drawContent(juce::Graphics& g) override;

    // "现价:" and the price at the minute (-1: the latest), rising colour above the previous
    // close and falling colour otherwise; "--" in the unchanged colour without points.
    std::vector<LegendItem> legendItems(std::int64_t time);
    // Keyboard stepping; positions in the parent's coordinates, none without a minute to stand on.
    std::optional<juce::Point<double>> stepPoint(bool left);
    std::optional<juce::Point<double>> endPoint(bool last);
    // Where the minute the keys stand on lies now, in the parent's coordinates; none when that
    // minute is not on a shown day of the line.
    std::optional<juce::Point<double>> currentPoint() const;

    const std::vector<PricePoint>& getPoints() const { return points; }
    DataManager& getDataManager() { return dataManager; }

private:
    // None for the default point (no minute).
    std::optional<juce::Point<double>> inParent(const PricePoint& point) const;

    Min_Data& data;
    MainPercentY& percentAxis;
    double previousClose;
    std::vector<PricePoint> points;
    std::uint64_t pointsVersion = 0;
    struct Placement {
        std::uint64_t points;
        std::uint64_t layout;
        double top;
        double bottom;
        int height;
        bool operator==(const Placement& o) const {
            return points == o.points && layout == o.layout && top == o.top && bottom == o.bottom && height == o.height;
        }
    };
    std::optional<Placement> placed;
    // Scratch of placePoints.
    std::vector<std::int64_t> times;
    std::vector<double> xs;
    DataManager dataManager{points};
};

// The lines of a lower pane's indicator.
class MinuteIndicatorSecondView : public MinuteIndicatorBaseView {
public:
    // formulaData and the axes outlive the view.
    MinuteIndicatorSecondView(MinFormulaData& formulaData, XCoordinate& timeAxis, BasicYCoodinate& valueAxis);
    ~MinuteIndicatorSecondView() override;

    // Positions of every line's values, written into the lines' points.
    void placePoints();
    // Curves in their own colour or the pane's first, second and third line colour; sticks about
    // zero; volume bars coloured by the move of the minute's price.
    void drawContent(juce::Graphics& g) override;
    void resized() override {}

private:
    MinFormulaData& formulaData;
};
