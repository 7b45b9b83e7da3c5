// The indicator block: its layout as a sub-pane and as an overlay, loading by name and by
// formula, the learn button, selection by click, the close request and unknown formulas.
#include <cmath>
#include <utility>

#include "look/skin/colour_ids.h"
#include "formula/gbk_text.h"
#include "indicator/indicator_fixture.h"
#include "kline/indicator/formula_block.h"
#include "kline/indicator/formula_usage_host.h"
#include "kline/indicator/legend.h"

namespace {

using namespace kline_test;

using FormulaBlockTest = IndicatorTest;

// A chart's bars and a block over them.
struct Pane {
    // The bar count hides the helper of the same name, hence the qualified call. The constructor
    // loads no formula: each test calls initWithName or initWithFormula itself, after the overlay
    // flag, history source and store are set.
    explicit Pane(bool overlay = false, int bars = 60) : loaded(kline_test::bars("SH600000", 1, bars), bars) {
        block.setOverlay(overlay);
        block.setHistorySource(&history);
        block.setFormulaStore(&systemStore());
    }
    // The order of these members matters: history is built from the service in loaded, and block,
    // declared last, is destroyed first, while the history and the model whose addresses it was
    // given still exist.
    LoadedModel loaded;
    CK_HistoryDataMgr history{loaded.service};
    CFormulaBlock block;
};

TEST_F(FormulaBlockTest, ASubPaneLaysOutTitlePlotAndAxis) {
    Pane pane;
    ASSERT_TRUE(pane.block.initWithName(&pane.loaded.model, "MACD", nullptr));
    pane.block.setBounds(0, 0, 300, 200);
    // The axis width is asked for instead of fixed, since it depends on the axis. With a width of
    // 50 the plot runs from x 1 to 251, and the axis takes over at 251 with 49 pixels, ending at
    // the pane's right edge, 300. Both start below the 20 pixel title and fill the remaining 180.
    const int axis = pane.block.getValueAxis()->getPreferredWidth();
    EXPECT_EQ(pane.block.getPlot().getBounds(), juce::Rectangle<int>(1, 20, 300 - axis, 180));
    EXPECT_EQ(pane.block.getValueAxis()->getBounds(), juce::Rectangle<int>(301 - axis, 20, axis - 1, 180));
    const auto learn = pane.block.getLearnButton()->getBounds();
    EXPECT_EQ(learn.getRight(), 275) << "the learn button ends beside the close button";
    // With the right edge at 275, a left edge of at most 210 means a width of 65 or more; longer
    // text may push it further left.
    EXPECT_LE(learn.getX(), 300 - 90) << "at least as wide as before it measured its text";
    // The legend has the full height of the pane, not just that of the title, and its width
    // follows the learn button: a button starting at 210 gives a legend 209 wide.
    EXPECT_EQ(pane.block.getLegend()->getBounds(), juce::Rectangle<int>(0, 0, learn.getX() - 1, 200))
        << "its first row the title strip, rows below over the plot";
    EXPECT_EQ(pane.block.getCloseButton()->getBounds(), juce::Rectangle<int>(280, 0, 20, 20));
}

// The close cross took only clicks on its opaque strokes: a first click beside them fell through.
TEST_F(FormulaBlockTest, EveryPointOfTheCloseButtonTakesTheClick) {
    Pane pane;
    ASSERT_TRUE(pane.block.initWithName(&pane.loaded.model, "MACD", nullptr));
    pane.block.setBounds(0, 0, 300, 200);
    pane.block.setVisible(true);  // a hidden pane takes no click at all
    auto* close = pane.block.getCloseButton();
    // Steps of 3 over the 20 by 20 button probe 0, 3, ... 18 both ways, 49 points in all. The hit
    // test is made on the block, in its coordinates, so the button's position is added to each
    // point.
    for (int y = 0; y < close->getHeight(); y += 3)
        for (int x = 0; x < close->getWidth(); x += 3) {
            const auto point = close->getPosition() + juce::Point<int>(x, y);
            EXPECT_EQ(pane.block.getComponentAt(point), close) << x << "," << y;
        }
}

// The lite chart's sub-pane is narrow: its legend never reaches under the learn or close button,
// and leaves out only an item that no row of it could hold.
TEST_F(FormulaBlockTest, ASubPaneLegendStopsShortOfItsButtons) {
    Pane pane;
    ASSERT_TRUE(pane.block.initWithName(&pane.loaded.model, "MACD", nullptr));
    pane.block.start();
    // One started block is resized again and again, so each width also checks that the legend is
    // laid out anew and keeps nothing from the wider pane before.
    for (const int width : {400, 240, 160, 100, 60}) {
        pane.block.setBounds(0, 0, width, 120);
        const CLegend& legend = *pane.block.getLegend();
        const int limit = std::min(pane.block.getCloseButton()->getX(), pane.block.getLearnButton()->getX());
        for (const auto* item : legendItems(legend)) {
            const auto bounds = item->getBounds();
            // A width of 0 marks an item the legend left out. That is accepted only if its text,
            // measured in full, is wider than the legend less 10 pixels; an item that would fit on
            // a row of its own has to be shown.
            if (bounds.getWidth() == 0) {
                const auto* label = dynamic_cast<const juce::Label*>(item);
                // An item is either a Label or a LegendValue. The cast to a reference throws for
                // another kind, so a new kind of legend item fails here instead of going
                // unmeasured.
                const int needed = label != nullptr ? label->getFont().getStringWidth(label->getText())
                                                    : dynamic_cast<const LegendValue&>(*item).getTextWidth();
                EXPECT_GT(needed, legend.getWidth() - 10) << width << ": only what no row holds is left out";
                continue;
            }
            // Item bounds are relative to the legend, so its x is added before comparing with the
            // leftmost button. In a very narrow pane that button may start left of 0; the limit is
            // then held at 0.
            EXPECT_LE(legend.getX() + bounds.getRight(), std::max(limit, 0)) << width;
        }
    }
}

// MACD of a B share near 0.48 (three price decimals), and of a share near 10 (two): its legend and
// its value axis read in the security's decimals, never "0.00" for a figure of thousandths.
TEST_F(FormulaBlockTest, AnIndicatorReadsInTheDecimalsOfTheSecuritysPrices) {
    // Counts whatever follows the first point: "0.480" gives 3 and "12" gives 0. A unit after the
    // digits would be counted too, and so fail the comparison.
    const auto decimalsOf = [](const juce::String& number) {
        return number.containsChar('.') ? number.fromFirstOccurrenceOf(".", false, false).length() : 0;
    };
    for (const auto& [price, decimals] : {std::pair<double, int>{0.48, 3}, {10.0, 2}}) {
        SCOPED_TRACE(decimals);
        BarRun run;
        for (int i = 0; i < 120; ++i) {
            // The close swings 6% either way about the price, between 0.4512 and 0.5088 for 0.48,
            // with a full wave about every 38 bars. A flat price would give a MACD of zero and say
            // nothing about small figures.
            const double close = price * (1 + 0.06 * std::sin(i / 6.0));
            run.push_back(priced(i + 1, close, close * 1.005, close * 0.995, close));
        }
        LoadedModel loaded(run, 120, kline::kDayPeriod, decimals);
        CK_HistoryDataMgr history{loaded.service};
        CFormulaBlock block;
        block.setHistorySource(&history);
        block.setFormulaStore(&systemStore());
        ASSERT_TRUE(block.initWithName(&loaded.model, "MACD", nullptr));
        block.setBounds(0, 0, 800, 200);
        block.start();

        const CLegend& legend = *block.getLegend();
        ASSERT_EQ(legend.getValueLabelCount(), 3);
        bool nonZero = false;
        for (int i = 0; i < 3; ++i) {
            // Only the text after the first colon is read, so digits in an output's name don't
            // count. Without a colon the number is empty, has no decimals, and the check fails.
            const juce::String number = legend.getValueLabel(i).getText().fromFirstOccurrenceOf(":", false, false);
            EXPECT_EQ(decimalsOf(number), decimals) << legend.getValueLabel(i).getText();
            nonZero = nonZero || number.getDoubleValue() != 0;
        }
        EXPECT_TRUE(nonZero) << "the values read as more than nothing";

        auto& axis = *block.getValueAxis();
        axis.recalc();
        // Guards the loop below, which would pass without checking anything if the axis had no
        // labels.
        ASSERT_GE(axis.getLabels().size(), 2u);
        for (const auto& label : axis.getLabels())
            EXPECT_EQ(decimalsOf(label.text), decimals) << label.text;
    }
}

TEST_F(FormulaBlockTest, AnOverlayHasThePlotAlone) {
    Pane pane(true);
    pane.block.initWithFormula(&pane.loaded.model, compiled(0, "T", "A:C;"), nullptr);
    pane.block.setBounds(0, 0, 300, 200);
    EXPECT_EQ(pane.block.getPlot().getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
    EXPECT_EQ(pane.block.getLegend(), nullptr);
    EXPECT_EQ(pane.block.getValueAxis(), nullptr);
    EXPECT_EQ(pane.block.getCloseButton(), nullptr);
    pane.block.start();
    // The image starts out fully transparent, so an opaque pixel in the middle of the left edge
    // could only come from painting a frame or background there.
    juce::Image image(juce::Image::ARGB, 300, 200, true);
    {
        juce::Graphics g(image);
        pane.block.paintEntireComponent(g, true);
    }
    EXPECT_EQ(image.getPixelAt(0, 100).getAlpha(), 0) << "no frame";
}

TEST_F(FormulaBlockTest, TheLearnButtonIsForTheMakersIndicators) {
    // A store of its own holds two formulas with the same source; only the group name, kept in
    // GBK, differs, so that alone can decide whether the button shows.
    formula::CFormulaMgr store({}, std::nullopt);
    auto theirs = compiled(0, "OURS", "A:C;");
    theirs->setGroupName(formula::utf8ToGbk("指标"));
    store.addFormula(theirs);
    store.addFormula(compiled(0, "MINE", "A:C;"));
    for (const auto& [name, visible] : std::vector<std::pair<std::string, bool>>{{"OURS", true}, {"MINE", false}}) {
        Pane pane;
        // Replaces the system store set by Pane. It has to come before initWithName, which looks
        // the name up in the store.
        pane.block.setFormulaStore(&store);
        ASSERT_TRUE(pane.block.initWithName(&pane.loaded.model, name, nullptr));
        EXPECT_EQ(pane.block.getLearnButton()->isVisible(), visible) << name;
    }
}

TEST_F(FormulaBlockTest, LoadingByNameAndReloading) {
    Pane pane;
    EXPECT_FALSE(pane.block.initWithName(&pane.loaded.model, "NOSUCH", nullptr));

    Pane byFormula;
    byFormula.block.initWithFormula(&byFormula.loaded.model, compiled(0, "T", "A:C;"), nullptr);
    EXPECT_FALSE(byFormula.block.reload()) << "a block made from a formula has no name to reload";

    Pane byName;
    ASSERT_TRUE(byName.block.initWithName(&byName.loaded.model, "VOL", nullptr));
    byName.block.setBounds(0, 0, 400, 200);
    byName.block.start();
    EXPECT_TRUE(byName.block.reload());
    EXPECT_FALSE(byName.block.getData()->getResults().empty());

    // A name no formula bears: an empty pane and a clear legend, and nothing reads a formula.
    byName.block.loadFormula("NOSUCH");
    EXPECT_EQ(byName.block.getData()->getFormula(), nullptr);
    EXPECT_TRUE(byName.block.getData()->getResults().empty());
    EXPECT_FALSE(byName.block.getLegend()->getIndicatorLabel().isVisible());
    EXPECT_EQ(byName.block.getFormulaType(), -1);
    // With no formula in place, both kinds of refresh and the painting after them must get through
    // without reading one; the image itself is not examined.
    byName.block.refresh(kline::newestDataArrived);
    byName.block.refresh(kline::windowChanged);
    juce::Image image(juce::Image::ARGB, 400, 200, true);
    juce::Graphics g(image);
    byName.block.paintEntireComponent(g, true);
    // After the failed load the block must not fall back to VOL, the last name that was found.
    EXPECT_FALSE(byName.block.reload());
}

TEST_F(FormulaBlockTest, AClickSelectsTheLinesAndAClickElsewhereClearsThem) {
    Pane pane;
    // Two constant outputs, 10 and 0, lie far apart in the plot, leaving empty space between them
    // for the click that should hit nothing.
    pane.block.initWithFormula(&pane.loaded.model, compiled(0, "T", "A:10;B:0;"), nullptr);
    pane.block.setBounds(0, 0, 400, 200);
    pane.block.start();
    juce::Image image(juce::Image::ARGB, 400, 200, true);
    {
        juce::Graphics g(image);
        pane.block.paintEntireComponent(g, true);
    }
    const auto& line = pane.block.getView().getItems().front().bars;
    const auto plot = pane.block.getPlot().getPosition().toFloat();
    // Hands the block a plain single press directly, without going through the desktop. The press
    // alone has to change the selection, as no release follows.
    const auto click = [&](juce::Point<float> at) {
        const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(), 1.0f, 0, 0, 0, 0,
                                 &pane.block, &pane.block, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(),
                                 1, false);
        pane.block.mouseDown(e);
    };
    // The points of a line are relative to the plot, while the event is in the block's
    // coordinates, so the plot's position is added. The second click keeps the same x and goes 50
    // pixels lower, off the line.
    click(plot + line[30].p1);
    EXPECT_TRUE(pane.block.isOutputSelected());
    click(plot + juce::Point<float>(line[30].p1.x, line[30].p1.y + 50));
    EXPECT_FALSE(pane.block.isOutputSelected());
}

TEST_F(FormulaBlockTest, TheCloseButtonAsksToCloseAndTheLearnButtonAsksItsChart) {
    // Both a component and a usage host, so that a block placed inside it can find the host among
    // its parents. It records the name and shortcut it is given, joined by a bar.
    struct Chart : juce::Component, FormulaUsageHost {
        void showFormulaUsage(const juce::String& name, const juce::String& shortcut) override {
            shown = name + "|" + shortcut;
        }
        juce::String shown;
    } chart;
    formula::CFormulaMgr store({}, std::nullopt);
    auto theirs = compiled(0, "OURS", "A:C;");
    theirs->setGroupName(formula::utf8ToGbk("指标"));
    theirs->setShortcutCode("OS");
    store.addFormula(theirs);
    Pane pane;
    pane.block.setFormulaStore(&store);
    ASSERT_TRUE(pane.block.initWithName(&pane.loaded.model, "OURS", nullptr));
    CFormulaBlock* closed = nullptr;
    // The block only announces the request and passes itself along; closing is left to the
    // listener. This one just notes the block, which stays in use below.
    pane.block.closeRequested.connect([&](CFormulaBlock* b) { closed = b; });
    pane.block.getCloseButton()->triggerClick();
    pane.block.getLearnButton()->triggerClick();
    // triggerClick posts its click instead of acting at once, so nothing has happened until the
    // messages are delivered. Checking earlier would find closed still null.
    deliverPostedMessages();
    EXPECT_EQ(closed, &pane.block);
    EXPECT_TRUE(chart.shown.isEmpty()) << "outside a chart nothing is shown";

    // The same block and button now have a host above them, so the parent is looked for at the
    // click and not remembered from when the block was made.
    chart.addAndMakeVisible(pane.block);
    pane.block.getLearnButton()->triggerClick();
    deliverPostedMessages();
    EXPECT_EQ(chart.shown, "OURS|OS");
    chart.removeChildComponent(&pane.block);
}

}  // namespace
