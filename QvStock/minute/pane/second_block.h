// A lower indicator pane of the intraday chart: the value axis on the left, the lines of one
// built-in minute indicator (VOL, CJE, MACD ...) and a title strip across the top that names the
// indicator and shows its values at the crosshair minute or at the newest minute. The chart
// owns its panes and forwards mouse moves and exits to them. Message thread only.
#pragma once

#include <cstdint>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "minute/axes/formula_number_y.h"
#include "minute/overlay/min_formula_data.h"
#include "minute/pane/indicator_views.h"

class Min_Data;
class XCoordinate;

// The pane's title: the caption ("成交量", "成交额" or the name with its parameters, MACD(12,26,9))
// and each line's name and value in the line's colour.
class ViewTitle : public juce::Component {
public:
    struct Part {
        juce::String text;
        juce::Colour colour;
    };

    // formulaData outlives the title.
    explicit ViewTitle(MinFormulaData& formulaData);
    ~ViewTitle() override;

    // The values at the minute (-1: the newest).
    void update(std::int64_t time);
    // The caption, then one text per line, as painted.
    std::vector<Part> parts() const;
    const juce::String& getCaption() const { return name; }

    void paint(juce::Graphics& g) override;
    void resized() override {}

private:
    juce::String valueText(double value) const;

    juce::String name;
    int decimals = 0;
    MinFormulaData::ValuesAtTime values{-1, {}};
    MinFormulaData& formulaData;
    juce::Font font{"Microsoft YaHei", 15.0f, juce::Font::plain};
};

class SecondBlock : public juce::Component, private juce::AsyncUpdater {
public:
    // data and timeAxis outlive the pane.
    SecondBlock(Min_Data& data, XCoordinate& timeAxis);
    ~SecondBlock() override;

    // The indicator of that name; false when there is none (the pane stays empty).
    bool setFormula(const juce::String& name);
    // Switches to the indicator when the name differs; then refreshes and repaints.
    void changeFormula(const juce::String& name);
    juce::String getFormulaName() const { return formulaData.getFormulaName(); }
    const MinFormulaData& getFormulaData() const { return formulaData; }

    // The model's data changed: lines, axis and points again; the title follows the newest minute
    // unless the crosshair is shown.
    void refresh();
    // After a resize.
    void relayout();
    void setCrosshairActive(bool active);
    void updateTitleAtCrosshair();
    void setValueLabelVisible(bool visible) { valueAxis.setValueLabelVisible(visible); }

    ViewTitle& getTitle() { return title; }
    MinuteIndicatorSecondView& getLineView() { return lineView; }

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void paint(juce::Graphics&) override {}
    void resized() override;

private:
    void handleAsyncUpdate() override;

    bool crosshairActive = false;
    XCoordinate& timeAxis;
    MinFormulaData formulaData;
    FormulaNumberY valueAxis;
    MinuteIndicatorSecondView lineView;
    ViewTitle title;
};
