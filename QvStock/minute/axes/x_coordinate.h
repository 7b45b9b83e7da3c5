// The time axis of the intraday chart: lays one to five trading days side by side across the
// chart's width (50-pixel margins at both ends belong to the value axes), the trading periods of
// each day following one another without gaps, and converts between times and x positions for
// every pane. It draws the time labels, hands the data views the day and period marks of their
// vertical grid lines, and shows the date and time under the crosshair in a floating label.
// Message thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "minute/axes/axis_mark.h"
#include "minute/axes/trading_period_table.h"

class Min_Data;

class XCoordinate : public juce::Component {
public:
    // Width of each value axis beside the panes.
    static constexpr int margin = 50;

    // The axis of the security that data holds; data outlives it.
    explicit XCoordinate(Min_Data& data);
    ~XCoordinate() override;

    // Takes the model's trading periods and shown days and lays them out again. Called whenever
    // the model's data changed.
    void loadPeriods();
    // Lays the days out across the width. Without periods or days nothing changes; a chart too
    // narrow for its margins, or periods without minutes, leave the axis empty.
    void layoutDays();

    // The x of a time (seconds since 1970), in this axis' coordinates; -1 when the time lies on
    // no shown day.
    double timeToX(std::int64_t time) const;
    // timeToX of each of count times in ascending order, in one walk over the marks.
    void timesToX(const std::int64_t* times, std::size_t count, double* xs) const;
    // Where the panes draw times: their drawing areas start behind the left value axis, so this
    // is timeToX less the margin; a time on no shown day is unplaced (minute::kMissing), and the
    // panes draw nothing for it. The batch form takes times in ascending order.
    double placeInPane(std::int64_t time) const;
    void placeInPane(const std::int64_t* times, std::size_t count, double* xs) const;
    // The minute at x; -1 when nothing is laid out.
    std::int64_t xToTime(double x) const;
    // Moves the floating label to x and shows the date and time there.
    void showTimeAt(double x);
    // Hides the floating label until the next showTimeAt.
    void hideTimeLabel();

    struct Label {
        juce::String text;
        double pos;
        int colourId;
    };
    // What the axis labels: with one day every mark; with several each day's date at its start
    // line and its inner marks, then the close "15:00" at the right end.
    std::vector<Label> getLabels() const;

    // The time last shown in the floating label: the crosshair's minute; -1 for none.
    std::int64_t getCrosshairTime() const { return crosshairTime; }
    // The floating label with the time under the pointer; hidden where there is no minute.
    const juce::Label& getTipLabel() const { return tipLabel; }
    const std::vector<DayMark>& getDayMarks() const { return dayMarks; }
    double getMinuteWidth() const { return minuteWidth; }
    // Changes whenever the days are laid out again.
    std::uint64_t getLayoutVersion() const { return layoutVersion; }
    double getDayWidth() const { return dayWidth; }

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void buildMarks(DayMark& day);
    // Seconds of the local clock time hhmm on the date (cached: the dates repeat at every layout).
    std::int64_t startOfClock(int date, int hhmm);
    void drawLabel(juce::Graphics& g, const Label& label) const;

    Min_Data& data;
    std::int64_t crosshairTime = -1;
    double minuteWidth = 0;
    double dayWidth = 0;
    TradingPeriodTable table;
    std::vector<DayMark> dayMarks;
    juce::Font font{14.0f};
    juce::Label tipLabel;
    std::vector<int> dates;
    int laidOutWidth = -1;
    std::uint64_t layoutVersion = 0;
    std::map<std::int64_t, std::int64_t> clockCache;
};
