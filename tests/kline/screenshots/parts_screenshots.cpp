// Draws the chart's parts over live daily bars of SH600000 from the local gateway stand-in, in
// the black and the white skin: the price pane with a moving average and SH000001 overlaid
// (kcb_{black,white}_overlay.png), the crosshair with its information box and the legend's
// values at the crosshair bar (kcb_{black,white}_crosshair.png), and the title row with legend
// and buttons, enlarged (kcb_{black,white}_title.png). Runs in a laid-out run folder (the current
// directory) whose settings point at the gateway (tests/kline/live/run_live.sh):
//
//     qv_kline_parts_screenshots <output folder>
#include <iostream>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/constants/app_constants.h"
#include "look/skin/colour_ids.h"
#include "formula/formula_store.h"
#include "kline/axes/y_coordinate.h"
#include "kline/indicator/formula_block.h"
#include "kline/model/calc_max_min_value.h"
#include "kline/model/history_data_mgr.h"
#include "kline/overlay/overlay_blocks.h"
#include "kline/reticle/reticle.h"
#include "kline/reticle/reticle_view.h"
#include "kline/title/title_buttons.h"
#include "kline/title/title_legend.h"
#include "kline/view/k_view.h"
#include "screenshots/live_session.h"

#include "../../app/test_support/screenshot_program.h"

namespace {

constexpr const char* code = "SH600000";
constexpr const char* overlaid = "SH000001";
constexpr int visibleBars = 120;
constexpr int titleHeight = 20;

juce::Colour skinColour(int colourId) { return juce::LookAndFeel::getDefaultLookAndFeel().findColour(colourId); }

juce::String securityName(const ObjInfo& info) {
    return juce::String::fromUTF8(info.CNName, static_cast<int>(strnlen(info.CNName, sizeof info.CNName)));
}

// The chart in miniature: title row (legend, buttons), the price pane with candles, a moving
// average and the overlay, the price axis, the crosshair over all and its box.
class PartsPreview : public juce::Component, private CCalc_MaxMinValue::Listener {
public:
    PartsPreview() {
        model.setDefaultCount(visibleBars);
        model.setCode(code);
        model.setPeriod(kline::kDayPeriod);
        range.setListener(this);
        average.setHistorySource(&history);
        average.setOverlay(true);
        average.initWithName(&model, "MA", &range);
        average.start();
        addAndMakeVisible(average);
        overlayLayer.setInterceptsMouseClicks(false, true);
        addAndMakeVisible(overlayLayer);
        addAndMakeVisible(priceAxis);
        addAndMakeVisible(legend);
        addAndMakeVisible(buttons);
        buttons.setLearnIndicatorVisible(true);
        addChildComponent(box);
        addChildComponent(crosshair);
        legend.setSecurityName(securityName(model.getSecurity()));
        legend.setPeriodName(AppConstants::klinePeriodNames()[kline::kDayPeriod]);
        connection = model.changeSignal.connect([this](int change) {
            average.refresh(change);
            legend.setFormula(average.getData());
            legend.refreshValues();
            refreshPane();
        });
        model.subscribe(visibleBars);
    }

    bool loaded() const { return model.getSize() >= visibleBars; }
    bool overlayLoaded() const { return !overlays.empty() && overlays.getBlock(0)->getData()->getVisibleCount() > 0; }

    void addOverlay() {
        overlays.add(overlaid);
        legend.setOverlayLabels(overlays.getEntries());
        model.emitDataChanged();
    }

    // The crosshair on the close of the visible bar.
    void showCrosshairAt(int bar) {
        const auto point = candles.closePointOf(bar);
        model.setCrosshairOffset(bar);
        crosshair.setVisible(true);
        box.setVisible(true);
        crosshair.setPosition(point);
        box.refresh();
        legend.refreshValues();
    }

    juce::Rectangle<int> titleRow() const { return getLocalBounds().removeFromTop(titleHeight); }

    // The price pane takes the whole height, its title row under the legend and buttons.
    void resized() override {
        auto pane = getLocalBounds();
        priceAxis.setBounds(pane.removeFromRight(priceAxis.getPreferredWidth()));
        candles.setBounds(pane);
        average.setBounds(pane);
        overlayLayer.setBounds(pane);
        overlays.setBounds(overlayLayer.getLocalBounds());
        const auto title = titleRow();
        buttons.setTopRightPosition(title.getRight(), title.getY());
        legend.setBounds(title.withRight(buttons.getX()));
        crosshair.setBounds(getLocalBounds());
        box.setBounds(candles.getPlotArea().getX() + 1, titleHeight, box.getBoxWidth(), box.getBoxHeight());
        refreshPane();
    }

    void paint(juce::Graphics& g) override {
        g.fillAll(skinColour(colour_ids::componentBackground));
        g.setColour(skinColour(colour_ids::klineGrid));
        g.drawRect(candles.getArea());
        candles.draw(g);
    }

private:
    void refreshPane() {
        candles.refresh();
        priceAxis.recalc();
        priceAxis.repaint();
        overlays.refreshAll();
        repaint();
    }

    void onRangeChanged(CCalc_MaxMinValue*) override {
        average.refresh(kline::barsChanged);
        refreshPane();
    }

    CCalc_MaxMinValue range;
    CK_Data model{&range};
    CK_HistoryDataMgr history{dataModuleKLineService()};
    CFormulaBlock average;
    CK_View<CK_Data> candles{&model};
    CY_Coordinate priceAxis{&model};
    Title_Legend legend;
    Title_Buttons buttons;
    CQv_ReticleView box{&model};
    CQv_Reticle crosshair;
    // The overlays' host, under the title row, the box and the crosshair.
    juce::Component overlayLayer;
    OverlayBlocks overlays{overlayLayer, model, &range, nullptr};
    boost::signals2::scoped_connection connection;
};

bool shoot(const juce::File& output, const char* skinName) {
    PartsPreview preview;
    preview.setSize(1000, 560);
    if (!waitFor([&] { return preview.loaded(); }, kline_test::kArrivalLimitMs))
        return fail("no daily bars came");
    preview.addOverlay();
    if (!waitFor([&] { return preview.overlayLoaded(); }, kline_test::kArrivalLimitMs))
        return fail("no bars of the overlaid security came");
    if (!letMessagesCatchUp())
        return false;
    const auto name = [&](const char* what) {
        return output.getChildFile(juce::String("kcb_") + skinName + "_" + what + ".png");
    };
    bool ok = writeScreenshot(preview, name("overlay"));
    preview.showCrosshairAt(visibleBars - 30);
    ok = letMessagesCatchUp() && writeScreenshot(preview, name("crosshair")) && ok;
    const juce::Image title = preview.createComponentSnapshot(preview.titleRow(), true, 2.0f);
    juce::FileOutputStream stream(name("title"));
    juce::PNGImageFormat png;
    stream.setPosition(0);
    stream.truncate();
    return stream.openedOk() && png.writeImageToStream(title, stream) && ok;
}

bool shootAll(const juce::File& output) {
    return kline_test::shootInBothSkins(
        code, [&](const char* skinName) { return shoot(output, skinName); },
        [] { return formula::CFormulaMgr::getInstance()->loadFormulas() || fail("the formula store did not load"); });
}

}  // namespace

int main(int argc, char* argv[]) { return runScreenshotProgram(argc, argv, "qv_kline_parts_screenshots", shootAll); }
