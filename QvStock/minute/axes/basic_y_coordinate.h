// The common base of the intraday chart's value axes: a narrow component beside a pane that
// holds the range the pane shows (top at y 0, bottom at the pane's height), turns values into
// y positions and back, builds the ticks it labels (the pane's data view draws its horizontal
// grid lines from them) and shows a floating label with the value under the mouse. Message
// thread only.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "minute/axes/axis_mark.h"
#include "minute/number_text.h"

class BasicYCoodinate : public juce::Component {
public:
    // Odd sides are left of the pane (labels right-aligned), even sides right of it.
    static constexpr int leftSide = 1;
    static constexpr int rightSide = 2;
    // Rows at the top of a lower pane that its title keeps; a flat range sits halfway below them.
    static constexpr int titleRows = 20;

    explicit BasicYCoodinate(int side);
    ~BasicYCoodinate() override;

    // Rebuilds the ticks from the current range; the base clears them.
    virtual void buildTicks();
    // Derives the shown range from the input range.
    virtual void updateRange() {}
    // Shows the floating label with the value at y.
    virtual void showValueAt(double y) {}

    // The value at y; 0 before there is a range, the bottom for a flat range.
    double valueAt(double y) const;
    // The y of a value; 0 before there is a range, (height + 20) / 2 for a flat range.
    double valueToY(double value) const { return scale().y(value); }

    // valueToY for many values: the range and height as they are now.
    struct Scale {
        double top;
        double span;    // top - bottom; 0 without a range, below 0 for a flat one
        double height;
        double y(double value) const {
            if (span == 0) return 0;
            if (span < 0) return (height + titleRows) / 2.0;
            return (top - value) / span * height;
        }
    };
    Scale scale() const {
        if (top == minute::kMissing || bottom == minute::kUnsetLow) return {0, 0, 0};
        return {top, bottom >= top ? -1.0 : top - bottom, static_cast<double>(getHeight())};
    }
    // The y of price as a change against base; the base's own row for a base that is no price.
    double percentToY(double base, double price) const;

    const std::vector<AxisMark>& getTicks() const { return ticks; }
    int getIntervals() const { return intervals; }
    double getTop() const { return top; }
    double getBottom() const { return bottom; }
    void setValueLabelVisible(bool visible);
    // The floating label with the value under the pointer.
    const juce::Label& getValueLabel() const { return valueLabel; }

    // The number of tick intervals of a height: one per 30 pixels, rounded, made even; 0 (an
    // axis without ticks) below 45 pixels.
    static int intervalsFor(int height);

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void lookAndFeelChanged() override;
    void resized() override;
    void paint(juce::Graphics& g) override;

protected:
    // The ticks of the price pane: the middle row (the previous close), then intervals / 2 rows
    // above in the rising colour and as many below in the falling colour, spaced evenly; the
    // rows at the edges are drawn inside the axis and carry no grid line. label gives a row's
    // value and text from its y; above tells whether the row lies above the middle.
    // The ticks stand as they are while range, height, middle value and format are those they were
    // built for.
    using RowLabel = std::function<std::pair<double, juce::String>(double y, bool above)>;
    void buildCentredTicks(double middleValue, const juce::String& middleText, const RowLabel& label);
    void clearTicks();
    void addTick(double pos, double value, const juce::String& text, int colourId, bool shown, bool dashed);
    // Moves the floating label to y with the text; hides it on an axis without ticks (no range).
    void placeValueLabel(double y, const juce::String& text);
    juce::String formatValue(double value) const { return minute::numberText(format, value); }
    // The format of fixed notation with the decimals, clamped to 0-6 ("%.3lf" for 3).
    static const char* fixedFormat(int decimals);

    int side;
    double top;
    double bottom;
    double rangeMax;
    double rangeMin;
    int intervals = 0;
    juce::Font font{14.0f};
    const char* format = "%.2lf";
    std::vector<AxisMark> ticks;
    juce::Label valueLabel;

private:
    struct CentredTicksKey {
        double top;
        double bottom;
        double middleValue;
        int height;
        int intervals;
        const char* format;
        bool operator==(const CentredTicksKey& o) const {
            return top == o.top && bottom == o.bottom && middleValue == o.middleValue && height == o.height &&
                   intervals == o.intervals && format == o.format;
        }
    };
    // What the centred ticks were built for; none while they are not.
    std::optional<CentredTicksKey> centredTicksKey;
};
