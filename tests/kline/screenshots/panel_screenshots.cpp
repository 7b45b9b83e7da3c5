// Draws the chart's panels and dialogs over live daily bars of SH600000 from the local gateway
// stand-in, in the black and the white skin, into PNG files k4_{black,white}_{statistics,news,
// params,kstyle}.png: the interval statistics window over the last 20 bars, the news strip with
// live news over the candles and one day's list dropped, the indicator parameter dialog on the
// moving averages, and the candle-style dialog. Runs in a laid-out run folder whose settings point
// at the gateway (tests/kline/live/run_live.sh):
//
//     qv_kline_panel_screenshots <output folder>
#include <iostream>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/skin/colour_ids.h"
#include "formula/formula_store.h"
#include "kline/dialogs/formula_set_component.h"
#include "kline/dialogs/k_style_set.h"
#include "kline/indicator/formula_block.h"
#include "kline/indicator/skin_access.h"
#include "kline/model/k_data.h"
#include "kline/news/info_land_mine.h"
#include "kline/stats/statistics_window.h"
#include "kline/view/k_view.h"
#include "screenshots/live_session.h"
#include "support/compiled_formula.h"
#include "support/message_loop.h"

#include "../../app/test_support/screenshot_program.h"

namespace {

using kline_test::runMessagesUntil;

// Serves both as the number of bars asked for and as the count load() waits for. It must not fall
// below the 20 bars that shootStatistics cuts from the end.
constexpr int barCount = 100;

// Daily bars of the security, loaded.
struct LiveBars {
    // Count, code and period are set before subscribe, so the subscription is made with all three
    // in place.
    LiveBars() {
        model.setDefaultCount(barCount);
        model.setCode("SH600000");
        model.setPeriod(kline::kDayPeriod);
        model.subscribe(barCount);
    }
    // Runs the message loop until the model holds at least barCount bars. fail is reached only
    // when the time limit passes first.
    bool load() {
        return runMessagesUntil([this] { return model.getSize() >= barCount; }, kline_test::kArrivalLimitMs) || fail("no daily bars came");
    }
    CK_Data model;
};

// The candles with the news strip along their top.
class NewsChart : public juce::Component {
public:
    // The model is held by pointer and reference, so it must outlive the chart. The strip is built
    // on source, which therefore has to stay declared before it.
    explicit NewsChart(CK_Data& model) : candles(&model), source(model), strip(source) {
        addAndMakeVisible(strip);
        strip.setAlwaysOnTop(true);
    }
    void resized() override {
        // The candles get their bounds first because the strip takes its place and width from
        // their plot area. relayout comes last, once the strip has its new size.
        candles.setBounds(getLocalBounds().reduced(1));
        strip.setBounds(candles.getPlotArea().withHeight(InfoLandMine::stripHeight));
        strip.relayout();
    }
    void paint(juce::Graphics& g) override {
        g.fillAll(kline::skinColour(colour_ids::componentBackground));
        g.setColour(kline::skinColour(colour_ids::klineGrid));
        g.drawRect(candles.getArea());
        candles.draw(g);
    }
    CK_View<CK_Data> candles;
    KDataNewsBars source;
    InfoLandMine strip;
};

// Builds a hover event at point (2, 2) of the target, with no buttons held, so that a mouse
// handler can be called directly without moving the real pointer.
juce::MouseEvent mouseOn(juce::Component& target) {
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(source, {2, 2}, {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target,
                            &target, now, {2, 2}, now, 1, false);
}

// With "black" and "params" the file is k4_black_params.png.
bool write(juce::Component& c, const juce::File& output, const char* skinName, const char* what) {
    return writeScreenshot(c, output.getChildFile(juce::String("k4_") + skinName + "_" + what + ".png"));
}

bool shootStatistics(LiveBars& live, const juce::File& output, const char* skinName) {
    KStatisticsWindow window;
    const auto& bars = live.model.getBars();
    // Stepping back 20 from the end needs at least 20 bars, which load() has ensured. With exactly
    // 100 bars this copies indices 80 to 99. The panel is refreshed only after its bars are
    // replaced.
    window.getPanel().bars.assign(bars.end() - 20, bars.end());
    window.getPanel().refresh();
    return write(window, output, skinName, "statistics");
}

bool shootNews(LiveBars& live, const juce::File& output, const char* skinName) {
    NewsChart chart(live.model);
    chart.setSize(900, 420);
    chart.strip.requestNews("SH600000", kline::kDayPeriod);
    ShowNews* hovered = nullptr;
    const bool came = waitFor(
        [&] {
            // There is no break, so the last matching marker in the container's order wins. On the
            // 900 pixel wide chart a marker must start left of x = 600, which leaves 300 pixels to
            // its right for the dropped list.
            for (const auto& [day, marker] : chart.strip.getMarkers())
                if (marker->isVisible() && marker->getX() < chart.getWidth() - 300)
                    hovered = marker.get();
            return hovered != nullptr;
        },
        30000);
    if (!came)
        return fail("no news marker came over the visible bars");
    hovered->mouseEnter(mouseOn(*hovered));
    auto* list = hovered->getPopup();
    if (list == nullptr)
        return fail("the news list did not drop");
    list->getList().selectRow(0);
    // The list is a window of its own: drawn onto the chart where it drops.
    juce::Image picture = chart.createComponentSnapshot(chart.getLocalBounds());
    {
        // The inner scope ends the drawing context before the picture is encoded.
        juce::Graphics g(picture);
        // Turns the list's screen position into chart coordinates; whatever falls outside the 900
        // by 420 picture is clipped.
        const auto at = chart.getLocalPoint(nullptr, list->getScreenPosition());
        g.drawImageAt(list->createComponentSnapshot(list->getLocalBounds()), at.x, at.y);
    }
    const auto file = output.getChildFile(juce::String("k4_") + skinName + "_news.png");
    // juce::FileOutputStream appends to an existing file, so a picture from an earlier run has to
    // go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    const bool written = out.openedOk() && png.writeImageToStream(picture, out);
    // The list is closed while the chart and its marker still exist, and the messages this causes
    // are run before both are destroyed.
    hovered->closeHint();
    letMessagesCatchUp();
    return written || fail("the news picture was not written");
}

bool shootParameters(LiveBars& live, const juce::File& output, const char* skinName) {
    // blocks owns the formula blocks and offered lists the same ones as raw pointers. Each block
    // lives on the heap, so the pointers survive growth of the vector. Both are declared before
    // the dialog content and so outlive it.
    std::vector<std::unique_ptr<CFormulaBlock>> blocks;
    std::vector<CFormulaBlock*> offered;
    auto add = [&](formula::FormulaPtr f) {
        auto block = std::make_unique<CFormulaBlock>();
        block->setOverlay(true);
        block->initWithFormula(&live.model, std::move(f), nullptr);
        offered.push_back(block.get());
        blocks.push_back(std::move(block));
    };
    add(kline_test::compiled(0, "MA",
                             "MA1:MA(CLOSE,M1);MA2:MA(CLOSE,M2);MA3:MA(CLOSE,M3);MA4:MA(CLOSE,M4);MA5:MA(CLOSE,M5);",
                             {{"M1", 5}, {"M2", 10}, {"M3", 20}, {"M4", 30}, {"M5", 60}, {"N", 4}}));
    // If the store has no BOLL, the dialog is still drawn, offering MA alone.
    if (auto boll = formula::CFormulaMgr::getInstance()->findFormula("BOLL"))
        add(boll);
    std::vector<int> maRows;
    FormulaSetComponent content(&offered, &maRows);
    CQvCommonDialog dialog(juce::String::fromUTF8("指标参数设置"), &content, juce::DocumentWindow::closeButton, true, false);
    dialog.setSize(400, 460);
    // The first value has the keys: the focus mark goes round its whole spin box, arrows included.
    dialog.setVisible(true);
    // With no editor or no parameter rows the picture is taken without a focus mark.
    if (auto* editor = content.getEditor(); editor != nullptr && !editor->getRows().empty())
        editor->getRows().front().spin->grabKeyboardFocus();
    return letMessagesCatchUp() && write(dialog, output, skinName, "params");
}

bool shootCandleStyles(const juce::File& output, const char* skinName) {
    KStyleSet content;
    content.setStyles(2, 1);
    CQvCommonDialog dialog(juce::String::fromUTF8("风格设置"), &content, juce::DocumentWindow::closeButton, true, false);
    dialog.setSize(360, 230);
    return letMessagesCatchUp() && write(dialog, output, skinName, "kstyle");
}

bool shootAll(const juce::File& output) {
    return kline_test::shootInBothSkins(
        "SH600000",
        [&](const char* skinName) {
            // Each skin gets its own model and subscription, which outlive the pictures drawn from
            // them.
            LiveBars live;
            if (!live.load())
                return false;
            // Each result is stored before they are combined, so one failed picture does not keep
            // the others from being tried. A false result for the black skin does end the run
            // before the white one.
            const bool statistics = shootStatistics(live, output, skinName);
            const bool news = shootNews(live, output, skinName);
            const bool parameters = shootParameters(live, output, skinName);
            const bool styles = shootCandleStyles(output, skinName);
            return statistics && news && parameters && styles;
        },
        [] { return formula::CFormulaMgr::getInstance()->loadFormulas() || fail("the formula store did not load"); });
}

}  // namespace

int main(int argc, char* argv[]) { return runScreenshotProgram(argc, argv, "qv_kline_panel_screenshots", shootAll); }
