// The value axes at the right edge of the chart's panes: the price pane's CY_Coordinate and the
// indicator panes' CY_SelfCoordinate. An axis computes its ticks and labels from its pane's
// data model (numeric, percentage against the first visible close, or logarithmic) with the
// same value-to-row mapping the pane draws with, and carries the vernier that shows the value
// under the mouse or the crosshair. The rows of its labels are where the pane draws its grid.
//
// No division by zero reaches a row: an axis under 16 pixels, an unset or flat range, a zero
// base or a logarithm of a value not above 0 gives no labels, never NaN or infinity.
//
// Message thread only. The data model is not owned and must outlive the axis.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kline/axes/coordinate_view.h"
#include "kline/axes/vernier.h"

// A tick of a value axis: its pixel row and its value.
struct AxisTick {
    float row;
    double value;
};

class CY_BasicCoordinate : public juce::Component {
public:
    // The row that stands for "no row" in valuesAt.
    static constexpr int noRow = -2147483647 - 1;

    explicit CY_BasicCoordinate(CGraphBasicData* model);
    ~CY_BasicCoordinate() override;

    // The width of "+900.00%" in the axis font; the panes make the axis column this wide.
    int getPreferredWidth() const;
    // 1 numeric, 2 percentage, 3 logarithmic (any other acts as 1); the caller then calls recalc.
    void setCoordType(int type) { markChanged(coordType, type); }
    int getCoordType() const { return coordType; }
    // Integer labels (index securities).
    void setIndexLabels(bool on) { markChanged(indexLabels, on); }
    // 8 for panes without a title row.
    void setStyle(int newStyle) { markChanged(style, newStyle); }
    // Stores a range; the labels are built again on the next recalc or paint.
    void setRange(double newMax, double newMin);
    // Takes the range from the data model and rebuilds the labels, unless they were built from
    // the same range, decimals and (for percentages) base with nothing else changed since: a
    // pushed bar that leaves them as they were makes no text again. A shown vernier reads its
    // value again.
    void recalc();
    // Whether the vernier is wanted (the pointer or the crosshair is over the pane). It shows
    // only where it has a value: at a row without one (no range: no bar is shown) it waits hidden
    // until the range comes.
    void setVernierVisible(bool visible);
    // The vernier shows the value at point.y, at that row.
    void showCrosshairValue(juce::Point<int> point);
    // The vernier shows value itself at point's row (a crosshair that sits on a bar's close shows
    // that close, not the value its rounded row maps back to), until the next value by row.
    void showCrosshairValue(juce::Point<int> point, double value);
    // The values at pixel rows; -DBL_MAX for noRow, an unset range or an axis without height.
    void valuesAt(const int* rows, int count, double* out) const;
    const AxisLabels& getLabels() const { return labels; }
    CVernier& getVernier() { return *vernier; }
    // The row of a value, as the pane maps it (numeric rows); -1000 for an axis without height.
    float valueToY(double value) const;

    virtual bool rebuildLabels() = 0;
    // decimalsMode 0: no decimals; any other: the security's. Index labels are integers;
    // percentage and logarithmic labels have two decimals; percentage labels end in "%".
    virtual void addLabel(float row, double value, int colourId, bool noGridLine, int decimalsMode);

    // Wants the vernier with the value at the pointer's row.
    void mouseMove(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

protected:
    // What the labels depend on beyond the setters, which mark the axis dirty.
    struct LabelBasis {
        double max = -DBL_MAX;
        double min = -DBL_MAX;
        int decimals = 0;
        double base = 0;
        bool operator==(const LabelBasis& o) const {
            return max == o.max && min == o.min && decimals == o.decimals && base == o.base;
        }
    };

    // Sets a setting the labels depend on; a change marks them dirty.
    template <typename T>
    void markChanged(T& setting, T value) {
        if (setting != value)
            dirty = true;
        setting = value;
    }
    // The rows between the title row and the bottom margin.
    int usableHeight() const;
    int decimals() const;
    // The first visible close, the base of percentages; 0 when there is none.
    double percentageBase() const;
    // Whether the row maps to a value: the axis has a range and a height.
    bool hasValueAt(int row) const;
    // Writes the vernier's value where it has one and shows it there if wanted; hides it elsewhere.
    void showVernierWhereValued();
    virtual juce::String vernierText(int row) const;
    // The vernier's text of a value (of -DBL_MAX as of 0).
    juce::String vernierTextOf(double value) const;

    AxisLabels labels;
    juce::Rectangle<int> area;
    bool selfScaled = false;
    bool dirty = true;
    int coordType = 1;
    int style = 6;
    bool indexLabels = false;
    double maxValue = -DBL_MAX;
    double minValue = -DBL_MAX;
    // The basis of the labels last built by recalc.
    LabelBasis builtFor;
    juce::Font font{14.0f};
    // Where the vernier last showed a value, and the value it was given there (none when it
    // shows the value of its row).
    juce::Point<int> vernierPoint;
    std::optional<double> vernierValue;
    bool vernierWanted = false;
    CGraphBasicData* const data;
    std::unique_ptr<CY_CoordinateView> view;
    std::unique_ptr<CVernier> vernier;
};

class CY_Coordinate : public CY_BasicCoordinate {
public:
    using CY_BasicCoordinate::CY_BasicCoordinate;

    // Rebuilds while dirty; a failed rebuild leaves it dirty for the next paint.
    bool rebuildLabels() override;
    bool buildNumericLabels();
    // The ticks of the range, top first: from the maximum down by a nice step, or from 0 both
    // ways for a range across 0; at most one per 16 rows, whatever the range's size. False when
    // there are none, and for a range with an end that is not finite.
    bool buildTicks(std::vector<AxisTick>& ticks) const;

protected:
    bool buildPercentageLabels();
    bool buildLogarithmicLabels();
};

class CY_SelfCoordinate : public CY_Coordinate {
public:
    using CY_Coordinate::CY_Coordinate;

    // Numeric labels of the pane's own range. A volume pane's range is in shares and labelled in
    // lots; on a large-value pane both ends are then shown in 万 (from 100000) or 亿 (from
    // 1000000000), and every label and the vernier carry that unit ("20万").
    bool rebuildLabels() override;
    void addLabel(float row, double value, int colourId, bool noGridLine, int decimalsMode) override;
    // The pane's formula shows its values in 万 and 亿.
    void setLargeValues(bool on) { markChanged(largeValues, on); }
    // The pane's values are volumes in shares.
    void setVolumeValues(bool on) { markChanged(volumeValues, on); }
    // The unit of the labels: "", "万" or "亿".
    const juce::String& getUnit() const { return unit; }

protected:
    juce::String vernierText(int row) const override;

private:
    bool largeValues = false;
    bool volumeValues = false;
    juce::String unit;
};

namespace kline {

// A round step near x: 1, 5 or 10 below 10, else x rounded to its leading digit (37 → 40,
// 123 → 100, 166 → 200), at most 1000000000.
int niceStep(double x);

}  // namespace kline
