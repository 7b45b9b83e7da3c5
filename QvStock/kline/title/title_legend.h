// The legend in the chart's title row, left to right: the security's name, the period, the names
// of the formulas the price pane draws (trading system, stock-selection formula, main-chart
// indicator with its parameters; each with a close cross), the value of every output of the
// main-chart indicator at the crosshair bar (the last visible bar without a crosshair) in its
// line's colour (in red, in their place, why the indicator's last run failed), and the names of
// the overlaid securities in their colours. Every item is a child (the values light items that
// cost no message when their text changes). Only the values change when the crosshair moves or a
// bar is pushed.
//
// Items that do not fit beside each other in the row go on to rows below it (kline::LegendRows),
// over the top of the price pane, on the chart's background the legend paints under them: the
// legend's bounds are the title row and the room below it its rows may take. Below the title row
// it takes no clicks but those on a formula's name.
//
// Message thread only. The indicator's series data and the listener are not owned; the chart
// calls removeFormula(indicatorFormula) whenever the block that owns that data goes, whatever the
// type of its formula (a colour K-line's data is shown as the indicator too).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kline/indicator/formula_data.h"
#include "kline/indicator/legend_value.h"
#include "kline/indicator/output_colours.h"
#include "kline/overlay/overlay_blocks.h"
#include "kline/title/qv_label.h"


class Title_Legend : public juce::Component, public QvLabel::Listener, private juce::AsyncUpdater {
public:
    // Formula types of closeFormula and removeFormula.
    static constexpr int indicatorFormula = 0;
    static constexpr int selectionFormula = 1;
    static constexpr int tradingSystem = 2;

    class Listener {
    public:
        virtual ~Listener() = default;
        // The user closed the formula of this type.
        virtual void closeFormula(int formulaType) = 0;
        // getNeededWidth or getRowsHeight changed.
        virtual void legendSizeChanged() {}
    };

    Title_Legend();
    ~Title_Legend() override;

    void setListener(Listener* newListener) { listener = newListener; }
    // The name of the security's record as the code table holds exactly its code (empty for an
    // unknown code).
    void setSecurityName(const juce::String& name);
    void setPeriodName(const juce::String& name);
    // By the type of the data's formula: trading system, selection formula or indicator. Null
    // data or data without a formula changes nothing.
    void setFormula(CFormula_Data* data);
    // The main-chart indicator: its name with its parameters ("MA" shows no name; its values
    // carry the names) and, from refreshValues on, its values.
    void setIndicator(CFormula_Data* data);
    void setTradingSystemName(const juce::String& name);
    void setSelectionName(const juce::String& name);
    // The indicator's values at the crosshair bar, or the text of its failed run
    // (kline::runFailureText); nothing without an indicator.
    void refreshValues();
    // Replaces every overlay label.
    void setOverlayLabels(const std::vector<OverlayEntry>& overlays);
    // While an indicator is set: shows or hides its name and values.
    void setIndicatorVisible(bool visible);
    // Takes the formula of the type away (the indicator with its values and series data).
    void removeFormula(int formulaType);
    // The series data the indicator name and values come from; null for none.
    const CFormula_Data* getIndicatorData() const { return source; }
    // In the lite chart the names present now take no clicks.
    void setLite(bool lite);

    void closeClicked(QvLabel* label) override;

    const juce::Label& getNameLabel() const { return nameLabel; }
    const juce::Label& getPeriodLabel() const { return periodLabel; }
    const QvLabel* getIndicatorLabel() const { return indicatorLabel.get(); }
    const QvLabel* getTradingLabel() const { return tradingLabel.get(); }
    const QvLabel* getSelectionLabel() const { return selectionLabel.get(); }
    int getValueLabelCount() const { return static_cast<int>(valueLabels.size()); }
    const LegendValue& getValueLabel(int i) const { return *valueLabels[static_cast<std::size_t>(i)]; }
    int getOverlayLabelCount() const { return static_cast<int>(overlayLabels.size()); }
    const juce::Label& getOverlayLabel(int i) const { return *overlayLabels[static_cast<std::size_t>(i)]; }
    // The width its texts take side by side in one row, whatever its own width.
    int getNeededWidth() const { return neededWidth; }
    // The height of the rows that hold its items, from its top.
    int getRowsHeight() const { return rowsHeight; }
    // The union of the value labels' bounds: what a crosshair move repaints.
    juce::Rectangle<int> valuesArea() const;

    // Only the backdrops of the rows below the first (kline::paintBackdrops).
    void paint(juce::Graphics& g) override;
    void resized() override;
    bool hitTest(int x, int y) override;
    void lookAndFeelChanged() override;

private:
    void handleAsyncUpdate() override;
    std::unique_ptr<QvLabel> makeNameLabel();
    void showName(std::unique_ptr<QvLabel>& label, const juce::String& text);
    void deleteValueLabels();

    juce::Label nameLabel;
    juce::Label periodLabel;
    CFormula_Data* source = nullptr;
    const juce::Font legendFont{15.0f, juce::Font::plain};
    Listener* listener = nullptr;
    std::vector<std::unique_ptr<juce::Label>> overlayLabels;
    std::vector<std::unique_ptr<LegendValue>> valueLabels;
    std::unique_ptr<QvLabel> indicatorLabel;
    std::unique_ptr<QvLabel> tradingLabel;
    std::unique_ptr<QvLabel> selectionLabel;
    // The output names (GBK) of the last refresh and their display texts: converted again only
    // when the names change.
    std::vector<CFormula_Data::OutputName> outputNames;
    std::vector<juce::String> outputNameTexts;
    OutputColours colours;
    std::vector<OverlayEntry> overlayEntries;
    int neededWidth = 0;
    int rowsHeight = 0;
};
