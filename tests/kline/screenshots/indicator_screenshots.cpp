// Draws indicator panes over live daily bars of SH600000 from the local gateway stand-in, in the
// black and the white skin: a price pane with a moving-average overlay, the VOL, MACD and KDJ
// sub-panes, a pane whose formula refers to SH000001 and to weekly bars, and the indicator tab
// bar on its featured group, ending in the 指标视频 button (k2_{black,white}_panes.png); and one
// small pane per line style, drawing function and signal kind (k2_{black,white}_styles.png); and
// a pane whose formula never ends, stopped, its legend saying so (k2_{black,white}_timeout.png).
// Runs in a laid-out run folder (the current directory) whose settings point at the gateway
// (tests/kline/live/run_live.sh):
//
//     qv_kline_indicator_screenshots <output folder>
#include <cfloat>
#include <iostream>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/skin/colour_ids.h"
#include "formula/formula_store.h"
#include "kline/axes/y_coordinate.h"
#include "kline/indicator/formula_block.h"
#include "kline/indicator/formula_tools.h"
#include "kline/model/calc_max_min_value.h"
#include "kline/model/history_data_mgr.h"
#include "kline/model/k_data.h"
#include "kline/view/k_view.h"
#include "screenshots/live_session.h"
#include "support/compiled_formula.h"
#include "support/style_formulas.h"

#include "../../app/test_support/screenshot_program.h"

namespace {

constexpr const char* code = "SH600000";
// Weekly moving average of the chart's security and its close against the Shanghai index.
constexpr const char* referencesSource = "WK:\"MA.MA1#WEEK\";REL:C*3000/\"SH000001$CLOSE\";";

juce::Colour skinColour(int colourId) { return juce::LookAndFeel::getDefaultLookAndFeel().findColour(colourId); }

// A chart's bars with blocks over them; the blocks run again on every change of the bars.
class Chart : public juce::Component {
public:
    explicit Chart(int visibleBars) {
        model.setDefaultCount(visibleBars);
        model.setCode(code);
        model.setPeriod(kline::kDayPeriod);
        connection = model.changeSignal.connect([this](int change) {
            for (auto& block : blocks)
                block->refresh(change);
            afterChange();
        });
        model.subscribe(visibleBars);
    }

    CFormulaBlock& add(std::unique_ptr<CFormulaBlock> block) {
        addAndMakeVisible(*block);
        blocks.push_back(std::move(block));
        return *blocks.back();
    }
    std::unique_ptr<CFormulaBlock> makeBlock(bool overlay = false) {
        auto block = std::make_unique<CFormulaBlock>();
        block->setOverlay(overlay);
        block->setHistorySource(&history);
        return block;
    }
    void runAll() {
        for (auto& block : blocks)
            block->refresh(kline::barsChanged);
        afterChange();
    }
    bool loaded() const { return model.getSize() >= model.getDefaultCount(); }

    CCalc_MaxMinValue range;
    CK_Data model{&range};
    CK_HistoryDataMgr history{dataModuleKLineService()};
    std::vector<std::unique_ptr<CFormulaBlock>> blocks;

protected:
    virtual void afterChange() { repaint(); }

private:
    boost::signals2::scoped_connection connection;
};

// The price pane, four sub-panes and the tab bar.
class PanesPreview : public Chart, private CK_FormulaTools::Listener {
public:
    PanesPreview() : Chart(120) {
        addAndMakeVisible(priceAxis);
        auto& average = add(makeBlock(true));
        average.initWithName(&model, "MA", &range);
        average.start();
        for (const char* name : {"VOL", "MACD", "KDJ"}) {
            auto& pane = add(makeBlock());
            pane.initWithName(&model, name, nullptr);
            pane.start();
        }
        auto& references = add(makeBlock());
        references.initWithFormula(&model, kline_test::compiled(formula::kIndicatorType, "REFS", referencesSource), nullptr);
        references.start();
        addAndMakeVisible(tools);
        tools.setListener(this);
        tools.selectGroup(featuredGroup);
    }

    // True once the weekly and the index series have come and the last run used them.
    bool referencesArrived() const {
        const CFormula_Data& data = *blocks.back()->getData();
        const int last = model.getSize() - 1;
        return data.getOutputValue(0, last, "FormulaData") > -DBL_MAX && data.getOutputValue(1, last, "FormulaData") > -DBL_MAX;
    }

    void resized() override {
        auto bounds = getLocalBounds();
        tools.setBounds(bounds.removeFromBottom(35));
        auto price = bounds.removeFromTop(330);
        const int axisWidth = priceAxis.getPreferredWidth();
        priceAxis.setBounds(price.removeFromRight(axisWidth - 1));
        candles.setBounds(price);
        blocks.front()->setBounds(price);
        const int paneHeight = bounds.getHeight() / 4;
        for (std::size_t i = 1; i < blocks.size(); ++i)
            blocks[i]->setBounds(bounds.removeFromTop(paneHeight));
        priceAxis.recalc();
    }

    void paint(juce::Graphics& g) override {
        g.fillAll(skinColour(colour_ids::componentBackground));
        g.setColour(skinColour(colour_ids::klineGrid));
        g.drawRect(candles.getArea());
        candles.draw(g);
    }

private:
    void afterChange() override {
        candles.setBounds(candles.getArea());
        priceAxis.recalc();
        tools.syncSelection();
        repaint();
    }
    void getShownIndicators(std::vector<juce::String>& names) override { names = {"VOL", "MACD", "KDJ", "REFS"}; }
    void tabClicked(const juce::String&, CK_FormulaTools*) override {}
    void groupChosen(const juce::String&) override {}

    CK_View<CK_Data> candles{&model};
    CY_Coordinate priceAxis{&model};
    // The groups are 默认, 常用 and the store's featured one.
    static constexpr int featuredGroup = 2;
    CK_FormulaTools tools{formula::CFormulaMgr::getInstance()};
};

// One small sub-pane per style, drawing function and signal kind.
class StylesPreview : public Chart {
public:
    StylesPreview() : Chart(80) {
        for (const auto& f : kline_test::styleFormulas()) {
            auto& pane = add(makeBlock());
            pane.initWithFormula(&model, kline_test::compiled(f.type, f.label, f.source), nullptr);
            pane.start();
        }
    }
    void resized() override {
        constexpr int columns = 4;
        const int w = getWidth() / columns;
        const int rows = (static_cast<int>(blocks.size()) + columns - 1) / columns;
        const int h = getHeight() / rows;
        for (std::size_t i = 0; i < blocks.size(); ++i)
            blocks[i]->setBounds(static_cast<int>(i % columns) * w, static_cast<int>(i / columns) * h, w, h);
    }
    void paint(juce::Graphics& g) override { g.fillAll(skinColour(colour_ids::componentBackground)); }
};

// A sub-pane whose formula never ends: the run is stopped at the engine's time budget and the
// legend says so in place of values.
class TimeoutPreview : public Chart {
public:
    TimeoutPreview() : Chart(80) {
        auto& pane = add(makeBlock());
        pane.initWithFormula(&model, kline_test::compiled(formula::kIndicatorType, "ENDLESS", endlessSource), nullptr);
        pane.start();
    }
    void resized() override { blocks.front()->setBounds(getLocalBounds()); }
    void paint(juce::Graphics& g) override { g.fillAll(skinColour(colour_ids::componentBackground)); }

private:
    static constexpr const char* endlessSource = "VARIABLE: I:=0; WHILE 1 DO I:=I+1; X:I;";
};

bool shootTimeout(const juce::File& output, const char* skinName) {
    TimeoutPreview preview;
    preview.setSize(600, 160);
    if (!waitFor([&] { return preview.loaded(); }, 30000))
        return fail("no daily bars came for the stopped formula");
    preview.runAll();
    return letMessagesCatchUp() &&
           writeScreenshot(preview, output.getChildFile(juce::String("k2_") + skinName + "_timeout.png"));
}

bool shootPanes(const juce::File& output, const char* skinName) {
    PanesPreview preview;
    preview.setSize(1000, 900);
    if (!waitFor([&] { return preview.loaded(); }, kline_test::kArrivalLimitMs))
        return fail("no daily bars came");
    // The weekly and index series are subscribed on the first run; a later run draws them.
    const bool arrived = waitFor([&] {
        preview.runAll();
        return letMessagesCatchUp() && preview.referencesArrived();
    }, kline_test::kArrivalLimitMs);
    if (!arrived)
        return fail("the weekly and index series did not come");
    preview.runAll();
    return letMessagesCatchUp() &&
           writeScreenshot(preview, output.getChildFile(juce::String("k2_") + skinName + "_panes.png"));
}

bool shootStyles(const juce::File& output, const char* skinName) {
    StylesPreview preview;
    preview.setSize(1200, 980);
    if (!waitFor([&] { return preview.loaded(); }, kline_test::kArrivalLimitMs))
        return fail("no daily bars came for the styles");
    preview.runAll();
    return letMessagesCatchUp() &&
           writeScreenshot(preview, output.getChildFile(juce::String("k2_") + skinName + "_styles.png"));
}

bool shootAll(const juce::File& output) {
    return kline_test::shootInBothSkins(
        code,
        [&](const char* skinName) {
            const bool panes = shootPanes(output, skinName);
            const bool styles = shootStyles(output, skinName);
            const bool timeout = shootTimeout(output, skinName);
            return panes && styles && timeout;
        },
        [] { return formula::CFormulaMgr::getInstance()->loadFormulas() || fail("the formula store did not load"); });
}

}  // namespace

int main(int argc, char* argv[]) {
    return runScreenshotProgram(argc, argv, "qv_kline_indicator_screenshots", shootAll);
}
