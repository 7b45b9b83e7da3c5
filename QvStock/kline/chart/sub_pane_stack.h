// The K-line chart's indicator sub-panes under the price pane, top to bottom: at most eight, each
// an indicator block over the chart's bars. The stack makes them children of the chart (which
// hears their mouse), keeps the layer above them (the crosshair) in front, places them in their
// slots or with one of them maximised, and answers which pane or which border band lies under a
// point (chart coordinates).
//
// A pane's close button removes it once the click is over; the stack then calls onClosed. The
// stack owns the panes; the chart, the layer above and the data must outlive it.
// Message thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kline/chart/chart_environment.h"
#include "kline/indicator/formula_block.h"

class CK_Data;

class SubPaneStack {
public:
    SubPaneStack(juce::Component& chart, const ChartEnvironment& environment, CK_Data& data);
    ~SubPaneStack();

    // Called once a pane's close button was handled: removed is false when the pane had gone
    // already.
    std::function<void(bool removed)> onClosed;
    // The child kept in front of every pane added.
    void setTopLayer(juce::Component* layer) { topLayer = layer; }

    int size() const { return static_cast<int>(panes.size()); }
    bool empty() const { return panes.empty(); }
    CFormulaBlock& at(int index) const { return *panes[static_cast<std::size_t>(index)]; }
    CFormulaBlock& back() const { return *panes.back(); }
    const std::vector<std::unique_ptr<CFormulaBlock>>& all() const { return panes; }

    // A started block of the indicator (a UTF-8 name); null without such a formula.
    std::unique_ptr<CFormulaBlock> create(const juce::String& name) const;
    CFormulaBlock& append(std::unique_ptr<CFormulaBlock> block);
    // Appends a pane of the indicator; false with eight present or without such a formula.
    bool add(const juce::String& name);
    // Grows to n panes with the default indicators not shown yet, or drops the last ones.
    void resize(int n);
    void removeAt(int index);
    void removeAll();
    // The store's formulas changed, or a preview ended: with allSaved every pane takes its
    // formula again and runs it, else only those showing another formula than the store's of
    // their name (a preview's, one renamed or deleted) take it (CFormulaBlock::endPreview); a pane
    // that can no longer load it goes, as does one made for a preview alone. True when one went
    // (the caller lays the panes out again).
    bool reloadFormulas(bool allSaved);

    // Sets the panes to their slots (top to bottom); no pane stays maximised.
    void place(const std::vector<juce::Rectangle<int>>& slots);
    // Gives the pane (0 to size - 1) the room of all but a 20-pixel strip of each other, within
    // the panes' present extent; it counts as maximised until the panes are placed again.
    void maximise(int index);
    bool isMaximised(int index) const;

    // The pane whose bounds contain the point; -1 for none.
    int indexAt(juce::Point<int> point) const;
    // The pane whose 2-pixel band above it holds the point; -1 for none.
    int borderBandAt(juce::Point<int> point) const;
    // The first selected pane; null for none.
    CFormulaBlock* firstSelected() const;
    void deselectAll();

private:
    void connectClose(CFormulaBlock& block);
    void closed(CFormulaBlock* block);

    juce::Component& chart;
    const ChartEnvironment& environment;
    CK_Data& data;
    juce::Component* topLayer = nullptr;
    std::vector<std::unique_ptr<CFormulaBlock>> panes;
    std::vector<int> maximised;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
