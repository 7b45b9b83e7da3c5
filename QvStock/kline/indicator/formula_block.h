// One indicator formula on the K-line chart, as a sub-pane under the price pane (a 20-pixel title
// strip with the legend, a close button and, for the maker's indicators, a learn button; the
// plot; its own value axis at the right) or as an overlay on the price pane (the plot alone,
// transparent, its range merged into the price pane's). The block owns the indicator's data
// model, its painter and the plot component.
//
// After a run that changed only the newest bar, with the window and the range as they were, only
// that bar's column of the plot is repainted.
//
// Message thread only. The chart's bar model and the range link are not owned.
#pragma once

#include <memory>
#include <string>

#include <boost/signals2/signal.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

#include "look/widgets/hv_button.h"
#include "formula/formula_store.h"
#include "kline/axes/y_coordinate.h"
#include "kline/indicator/formula_data.h"
#include "kline/indicator/formula_view.h"
#include "kline/indicator/legend.h"

class CK_Data;
class CK_HistoryDataMgr;
class CCalc_MaxMinValue;

// The plot of a block: grid lines at the axis labels (sub-panes), then the painter's outputs.
class FormulaViewContext : public juce::Component {
public:
    FormulaViewContext(CFormulaPainter& view, CY_SelfCoordinate* axis);
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    CFormulaPainter& view;
    CY_SelfCoordinate* const axis;
};

class CFormulaBlock : public juce::Component, private juce::Button::Listener {
public:
    CFormulaBlock();
    ~CFormulaBlock() override;

    // Set before initialisation: an overlay on the price pane instead of a sub-pane.
    void setOverlay(bool on) { overlay = on; }
    bool isOverlay() const { return overlay; }
    // The cache of other series for the model; the program's when never set (tests set theirs).
    void setHistorySource(CK_HistoryDataMgr* history) { historySource = history; }
    // The store names are looked up in; the program's when never set.
    void setFormulaStore(const formula::CFormulaMgr* store) { formulaStore = store; }

    // Exactly one of these, once: by formula, or by name (false when the store has no such
    // formula; the caller then deletes the block).
    void initWithFormula(CK_Data* bars, formula::FormulaPtr formula, CCalc_MaxMinValue* rangeLink);
    bool initWithName(CK_Data* bars, const std::string& name, CCalc_MaxMinValue* rangeLink);

    // Runs the formula in place and shows what it gives: after the initialisation and after each
    // preview, loadFormula or reload, which only put a formula in place (a run of a long
    // formula takes long: one run a change).
    void start();
    // Puts a formula handed over (a preview's copy) in place of the one shown, which stays aside
    // with what its run gave until the preview ends (endPreview) or another formula is loaded.
    void preview(formula::FormulaPtr formula);
    // The preview ends: the store's formula of the block's name shows again, and true. The one
    // the preview set aside, when it is that still, comes back as it showed, run again only over
    // bars changed meanwhile; any other is loaded and run (reload, start). False when the store
    // has none (the pane empties at once).
    bool endPreview();
    // An unknown name leaves the pane empty and its legend clear at once.
    void loadFormula(const std::string& name);
    // Loads the formula of the name the block was loaded by again; false when there is none (the
    // pane empties at once).
    bool reload();
    // The name the block was loaded by (initWithName, loadFormula), which reload reads again;
    // empty for a block made with a formula.
    const juce::String& getStoredName() const { return formulaName; }
    // Whether the block shows the store's formula of its stored name: not a formula handed to it
    // (a preview's copy), nor one renamed or deleted since.
    bool showsStoredFormula() const;
    bool reloadAndShowLearn();
    // Kind 1: the window moved (the range follows, no run); any other: a run.
    void refresh(int kind);
    void setCoordinateType(int type);
    void setCandleStyles(int falling, int rising) { view->setCandleStyles(falling, rising); }
    int getViewFormulaType() const { return view->getPaintedFormulaType(); }
    bool isOutputSelected() const { return view->isSelected(); }
    int getFormulaType() const;
    std::string getFormulaName() const { return data->getFormulaName(); }
    // A selected sub-pane frames its value axis while its chart has the keys (kline::chartHasKeys).
    void setSelected(bool on);
    bool isSelected() const { return selected; }
    void showAxisCursor(bool show);
    void updateLegend();
    void recomputeView() { view->refresh(); }
    CFormula_Data* getData() const { return data.get(); }
    CFormulaPainter& getView() { return *view; }
    CLegend* getLegend() const { return legend.get(); }
    CY_SelfCoordinate* getValueAxis() const { return valueAxis.get(); }
    juce::Component& getPlot() { return *plotArea; }
    juce::Button* getLearnButton() const { return learnButton.get(); }
    juce::Button* getCloseButton() const { return closeButton.get(); }

    // The chart passes its mouse events on (the block takes no clicks itself).
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;

    void resized() override;
    void paintOverChildren(juce::Graphics& g) override;
    void lookAndFeelChanged() override;

    // Emitted when the close button is clicked.
    boost::signals2::signal<void(CFormulaBlock*)> closeRequested;

private:
    void init(CK_Data* bars, CCalc_MaxMinValue* rangeLink);
    // The store's formula of the block's stored name; null when there is none.
    formula::FormulaPtr storedFormula() const;
    void buildChildren();
    void afterRun();
    void updateLearnButton();
    void applyButtonLooks();
    void buttonClicked(juce::Button* button) override;

    std::unique_ptr<CFormula_Data> data;
    std::unique_ptr<CFormulaPainter> view;
    std::unique_ptr<CY_SelfCoordinate> valueAxis;
    std::unique_ptr<FormulaViewContext> plotArea;
    std::unique_ptr<CLegend> legend;
    std::unique_ptr<juce::ImageButton> closeButton;
    std::unique_ptr<SubHvButton> learnButton;
    CK_HistoryDataMgr* historySource = nullptr;
    const formula::CFormulaMgr* formulaStore = nullptr;
    juce::Rectangle<int> lastBounds;
    bool overlay = false;
    juce::String formulaName;
    bool selected = false;
};

namespace kline {

// Whether the chart a pane stands in (the pane's parent) has the keys. A selected pane frames its
// value axis only then: the frame tells where the keys act (Delete closes the selected pane) and
// does not stay behind, like a second focus mark, once the keys went elsewhere.
bool chartHasKeys(const juce::Component& pane);

}  // namespace kline
