// The transparent layers over the price line view of the price pane. MainFormulaBlock draws one
// built-in minute indicator on the price scale: AVERAGE for an ordinary security, LINGXIAN and
// DKX (sticks about the previous-close row) for the three main indices. MinAddBlock draws an
// overlaid security from its own minute data, each minute at the height of its change against
// its own previous close, so securities of any price share the pane's percent scale. Both
// register their ranges in the pane's common range and give legend items. Message thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "minute/data/min_data.h"
#include "minute/overlay/min_formula_data.h"
#include "minute/pane/pane_records.h"

class MainPercentY;
class MinuteSource;
class XCoordinate;

class MainFormulaBlock : public juce::Component {
public:
    // data and the axes outlive the block.
    MainFormulaBlock(Min_Data& data, XCoordinate& timeAxis, MainPercentY& percentAxis);
    ~MainFormulaBlock() override;

    // Loads the indicator; false when there is none of that name.
    bool setFormula(const juce::String& name);
    const juce::String& getFormulaName() const { return formulaData.getFormulaName(); }
    // Recomputes the lines and registers their range (DKX, drawn about the middle row, has none).
    void registerRange();
    void placePoints();
    // "均价:" or "领先指标:" and the line's value at the minute; the caption with "--" while the
    // line has no value at all.
    std::vector<LegendItem> legendItems(std::int64_t time) const;
    const MinFormulaData& getFormulaData() const { return formulaData; }

    void paint(juce::Graphics& g) override;
    void resized() override {}

private:
    Min_Data& data;
    XCoordinate& timeAxis;
    MainPercentY& percentAxis;
    MinFormulaData formulaData;
};

class MinAddBlock : public juce::Component, private Min_Data::Listener {
public:
    // The axes outlive the block; the block's own model asks source, which outlives it too.
    MinAddBlock(MinuteSource& source, XCoordinate& timeAxis, MainPercentY& percentAxis);
    ~MinAddBlock() override;

    void setColourId(int id) { colourId = id; }
    int getColourId() const { return colourId; }
    void setSecurity(const juce::String& code, int days);
    void setDays(int days);
    // Forgets the overlaid security's minutes and asks for them again.
    void resubscribe();
    void registerRange();
    void placePoints();
    std::vector<LegendItem> legendItems(std::int64_t time) const;
    const ObjInfo& getObjInfo() const { return data.getInfo(); }
    juce::String getCode() const;
    Min_Data& getData() { return data; }
    const std::vector<PricePoint>& getPoints() const { return points; }

    void paint(juce::Graphics& g) override;
    void resized() override {}

private:
    void onDataChanged() override;

    double previousClose;
    int colourId = 0;
    XCoordinate& timeAxis;
    MainPercentY& percentAxis;
    Min_Data data;
    std::vector<PricePoint> points;
};
