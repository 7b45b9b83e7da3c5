// The chart component: its forms, archive, messages, keys, sub-panes, menus and the mends to
// what it asks of its neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "frame/components/calls_message.h"
#include "frame/security/browsed_list.h"
#include "look/settings/custom_mgr.h"
#include "drawing/draw_line_tools.h"
#include "drawing/line_manager.h"
#include "kline/axes/x_coordinate.h"
#include "kline/chart/chart_crosshair.h"
#include "kline/chart/pane_layout.h"
#include "kline/dialogs/formula_set_component.h"
#include "kline/dialogs/k_style_set.h"
#include "kline/indicator/skin_access.h"
#include "look/skin/colour_ids.h"
#include "support/candle_style_answer.h"
#include "chart/chart_fixture.h"
#include "support/compiled_formula.h"
#include "support/fresh_comparison.h"
#include "support/fake_news.h"
#include "support/forty_lines.h"
#include "support/modal_recorder.h"
#include "support/mouse_events.h"
#include "test_support/kline_legend_figures.h"

namespace kline_test {
namespace {

constexpr const char* fullLayout = R"({"ArchiveName": "chart_test"})";
constexpr const char* liteLayout = R"({"isLite": true, "ArchiveName": "lite_test"})";

// Hands the chart a component message, as the router would.
void deliver(Qv_KChart& chart, const juce::String& json) {
    chart.handleMessage(CallsMessage(json));
}

TEST_F(ChartTest, TheLiteFormShowsMovingAveragesAndVolumeAndKeepsNoSettings) {
    {
        auto chart = makeChart(layout(liteLayout));
        EXPECT_TRUE(chart->isLite());
        EXPECT_EQ(chart->getTitleButtons(), nullptr);
        EXPECT_EQ(chart->getFormulaTabBar(), nullptr);
        EXPECT_EQ(chart->getPricePane().getLineLayer(), nullptr) << "no drawing lines";
        ASSERT_EQ(chart->getPricePane().getFormulaBlocks().size(), 1u);
        EXPECT_EQ(chart->getPricePane().getFormulaBlocks()[0]->getFormulaName(), "MA");
        EXPECT_EQ(subPaneNames(*chart), std::vector<juce::String>({"VOL"}));
        EXPECT_EQ(chart->getData().getDefaultCount(), 60);
        showBars(*chart, "SH600000");
        EXPECT_FALSE(chart->handleKey(juce::KeyPress(juce::KeyPress::leftKey))) << "arrows go to the parent";
    }
    juce::var stored;
    CustomMgr::getInstance()->getArchive("lite_test", stored);
    EXPECT_TRUE(stored.isVoid()) << "a lite chart writes no settings";
}

TEST_F(ChartTest, SettingsComeFromTheLayoutAndGoBackToTheStoreWithAllSevenKeys) {
    {
        auto chart = makeChart(layout(R"({"ArchiveName": "round_trip", "Period": 7, "SubChart": ["MACD", "KDJ"]})"));
        EXPECT_EQ(chart->getPeriodIndex(), 7) << "weekly";
        EXPECT_EQ(subPaneNames(*chart), std::vector<juce::String>({"MACD", "KDJ"}));
        chart->setPriceAdjustment(2);
    }
    juce::var stored;
    CustomMgr::getInstance()->getArchive("round_trip", stored);
    ASSERT_TRUE(stored.isObject());
    EXPECT_EQ(stored.getDynamicObject()->getProperties().size(), 7);
    EXPECT_EQ(static_cast<int>(stored["Period"]), 7);
    EXPECT_EQ(static_cast<int>(stored["recoverRight"]), 2);
    EXPECT_EQ(stored["SubChart"].size(), 2);
    EXPECT_EQ(stored["SubChart"][1].toString(), "KDJ");
    EXPECT_EQ(static_cast<int>(stored["YinKStyle"]), 2);
    EXPECT_EQ(static_cast<int>(stored["YangKStyle"]), 1);

    // The stored settings win over the layout's the next time.
    auto again = makeChart(layout(R"({"ArchiveName": "round_trip", "Period": 3})"));
    EXPECT_EQ(again->getPeriodIndex(), 7);
    EXPECT_EQ(again->getPriceAdjustment(), 2);
}

TEST_F(ChartTest, StoredSettingsOutsideTheTablesAreRefused) {
    CustomMgr::getInstance()->setArchive(
        "bad_settings", juce::JSON::parse(R"({"Period": 12, "recoverRight": 7, "SubChart": ["NO_SUCH", "VOL"]})"));
    auto chart = makeChart(layout(R"({"ArchiveName": "bad_settings"})"));
    EXPECT_EQ(chart->getPeriodIndex(), kline::kDayPeriod);
    EXPECT_EQ(chart->getPriceAdjustment(), 1);
    EXPECT_EQ(subPaneNames(*chart), std::vector<juce::String>({"VOL"})) << "an unknown indicator makes no pane";
    CustomMgr::getInstance()->setArchive("bad_settings", juce::var());
}

TEST_F(ChartTest, LinkageMessagesMayCarryAPeriodAndAStep) {
    auto chart = makeChart(layout(fullLayout), "KChart_grid");
    chart->changePeriod(1);
    deliver(*chart, R"({"FunctionNo": 200, "Code": "SH600000|6"})");
    EXPECT_EQ(chart->getPeriodIndex(), 6);
    EXPECT_EQ(chart->getCode(), "SH600000");

    deliver(*chart, R"({"FunctionNo": 200, "Code": "SH600004|99"})");
    EXPECT_EQ(chart->getCode(), "SH600000") << "a period outside the table refuses the message";
    EXPECT_EQ(chart->getPeriodIndex(), 6);

    deliver(*chart, R"({"FunctionNo": 200, "Code": "SH000001", "Offset": 2, "PageKeySpace": 4})");
    EXPECT_EQ(chart->getCode(), "SH600004") << "two codes on";
    EXPECT_EQ(chart->getPageStep(), 4);
    deliver(*chart, R"({"FunctionNo": 200, "Code": "SH600000"})");
    EXPECT_EQ(chart->getCode(), "SH600009") << "the step stays without Offset";
}

TEST_F(ChartTest, PeriodShortcutsAndKeysChangeThePeriod) {
    auto chart = makeChart(layout(fullLayout));
    showBars(*chart, "SH600000");
    deliver(*chart, R"({"FunctionNo": 208, "shortcut": "96"})");
    EXPECT_EQ(chart->getPeriodIndex(), 6);
    deliver(*chart, R"({"FunctionNo": 208, "shortcut": "99"})");
    EXPECT_EQ(chart->getPeriodIndex(), 6) << "no such shortcut";

    struct Case {
        int from;
        juce::KeyPress key;
        int to;
    };
    const Case cases[] = {{4, juce::KeyPress(juce::KeyPress::F8Key), 6},
                          {6, juce::KeyPress(']'), 4},
                          {8, juce::KeyPress('['), 0}};
    for (const auto& c : cases) {
        chart->changePeriod(c.from);
        EXPECT_TRUE(chart->handleKey(c.key));
        EXPECT_EQ(chart->getPeriodIndex(), c.to) << c.key.getTextDescription();
        EXPECT_EQ(service->last("subscribe").period, c.to) << "the new period is subscribed";
    }
    EXPECT_EQ(chart->getLegend().getPeriodLabel().getText(), utf8("1分钟"));

    for (const auto& [letter, adjustment] : {std::pair{'N', 0}, {'B', 2}, {'V', 1}}) {
        EXPECT_TRUE(chart->handleKey(juce::KeyPress(letter, juce::ModifierKeys::ctrlModifier, 0)));
        EXPECT_EQ(chart->getPriceAdjustment(), adjustment);
    }
}

// The price pane as drawn, compared pixel by pixel with the pane of a chart that has no bars yet:
// the number of pixels that differ.
int pixelsApartFromAnEmptyPane(const Qv_KChart& chart, const Qv_KChart& empty) {
    auto& pane = chart.getPricePane();
    const auto shown = pane.createComponentSnapshot(pane.getLocalBounds());
    const auto blank = empty.getPricePane().createComponentSnapshot(pane.getLocalBounds());
    int apart = 0;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            apart += shown.getPixelAt(x, y) != blank.getPixelAt(x, y) ? 1 : 0;
    return apart;
}

// A change of period, security or adjustment never shows the old series under the new label: at
// once the title names the new series over an empty pane (no candles, no indicator values, drawn
// as a chart that has no bars yet); a reply for the series left, in flight or late, is dropped;
// the new series' bars fill the chart.
TEST_F(ChartTest, NewPeriodCodeOrAdjustmentNeverShowsOldBarsUnderItsLabel) {
    struct Case {
        const char* what;
        juce::KeyPress key;
        const char* code;  // the security shown after the key
        int period;        // the period shown after the key
    };
    const Case cases[] = {
        {"F8 from 周线 to 月线", juce::KeyPress(juce::KeyPress::F8Key), "SH600000", 8},
        {"the next security", juce::KeyPress(juce::KeyPress::pageDownKey), "SH600004", 7},
        {"unadjusted prices", juce::KeyPress('N', juce::ModifierKeys::ctrlModifier, 0), "SH600000", 7},
    };
    // No archive of its own: each chart starts from these settings.
    constexpr const char* withMovingAverages = R"({"MainChart": ["MA"], "SubChart": ["VOL"]})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto chart = makeChart(layout(withMovingAverages));
        chart->changePeriod(7);
        showBars(*chart, "SH600000");
        ASSERT_GT(chart->getData().getSize(), 0);
        ASSERT_GT(chart->getLegend().getValueLabelCount(), 0) << "MA's values are shown";
        const int left = service->last("subscribe").id;
        service->answer(left, bars("SH600000", 151, 1), 7);  // a push in flight

        ASSERT_TRUE(chart->handleKey(c.key));
        EXPECT_EQ(chart->getCode(), c.code);
        EXPECT_EQ(chart->getPeriodIndex(), c.period);
        EXPECT_EQ(chart->getLegend().getPeriodLabel().getText(), Qv_KChart::periodName(c.period));
        EXPECT_EQ(chart->getData().getSize(), 0) << "the old bars are gone at once";
        EXPECT_EQ(chart->getLegend().getValueLabelCount(), 0) << "and with them the indicator's values";
        const int shown = service->last("subscribe").id;
        auto empty = makeChart(layout(withMovingAverages), "KChart_empty");
        empty->changePeriod(c.period);
        empty->setCode(c.code);
        EXPECT_EQ(pixelsApartFromAnEmptyPane(*chart, *empty), 0) << "the pane is drawn as one without bars";

        deliverPostedMessages();
        service->answer(left, bars("SH600000", 1, 150), 7);
        deliverPostedMessages();
        EXPECT_EQ(chart->getData().getSize(), 0) << "replies for the series left are dropped";

        service->answer(shown, bars(c.code, 1, 80), c.period);
        deliverPostedMessages();
        EXPECT_EQ(chart->getData().getSize(), 80);
        EXPECT_GT(chart->getLegend().getValueLabelCount(), 0);
    }
}

// A store of the shipped formulas and one of the test's own.
std::unique_ptr<formula::CFormulaMgr> shippedAnd(const formula::FormulaPtr& own) {
    auto store = std::make_unique<formula::CFormulaMgr>(std::filesystem::path(), std::nullopt);
    formula::FormulaList shipped;
    systemStore().getAllFormulas(shipped);
    for (const auto& f : shipped)
        store->addFormula(f);
    store->addFormula(own);
    return store;
}

// An indicator chosen from the tab bar takes the place of the price pane's indicator, a user's one
// (of MA's kind, on the 常用 tab) as a system one; an archive that lists two stands on the later.
// The legend then names every line the pane draws, and the choice stays so after a restart.
TEST_F(ChartTest, ATabIndicatorTakesThePanesPlaceAndTheLegendNamesEveryLine) {
    auto mine = compiled(0, "MYMA", "MA5:MA(C,5);MA10:MA(C,10);");
    mine->setMainChart(true);
    mine->setCommon(true);
    const auto store = shippedAnd(mine);
    environment.formulas = store.get();

    constexpr int defaultGroup = 0, commonGroup = 1;
    // A tab of the group, clicked as the user does; false when the group has no such tab.
    const auto clickTab = [](Qv_KChart& chart, int group, const juce::String& name) {
        auto& bar = *chart.getFormulaTabBar();
        bar.selectGroup(group);
        deliverPostedMessages();
        auto* tab = bar.getContent().getTabBar().tabNamed(name);
        if (tab == nullptr)
            return false;
        tab->triggerClick();
        deliverPostedMessages();
        return true;
    };
    // A main-chart system indicator other than MA on the default tab.
    juce::String system;
    {
        auto probe = makeChart(layout(R"({"MainChart": ["MA"]})"), "KChart_probe");
        probe->getFormulaTabBar()->selectGroup(defaultGroup);
        deliverPostedMessages();
        for (const auto& name : probe->getFormulaTabBar()->getContent().getTabBar().getItems())
            if (const auto f = environment.findFormula(name); system.isEmpty() && f != nullptr && f->isMainChart() &&
                                                               name != "MA")
                system = name;
    }
    ASSERT_TRUE(system.isNotEmpty()) << "the default tab offers a main-chart indicator besides MA";

    struct Case {
        const char* what;
        const char* settings;
        int group;
        juce::String chosen;  // from the tab bar; empty for none
        juce::String drawn;
    };
    const Case cases[] = {
        {"a user's indicator of MA's kind", R"({"ArchiveName": "tabs_mine", "MainChart": ["MA"]})", commonGroup,
         "MYMA", "MYMA"},
        {"a system indicator", R"({"ArchiveName": "tabs_system", "MainChart": ["MA"]})", defaultGroup, system, system},
        {"the indicator shown", R"({"ArchiveName": "tabs_same", "MainChart": ["MA"]})", defaultGroup, "MA", "MA"},
        {"an archive of two", R"({"ArchiveName": "tabs_two", "MainChart": ["MA", "MYMA"]})", 0, {}, "MYMA"},
    };
    const auto drawnNames = [](const Qv_KChart& chart) {
        juce::StringArray names;
        for (const auto& block : chart.getPricePane().getFormulaBlocks())
            names.add(juce::String(block->getFormulaName()));
        return names;
    };
    // Every output line of every block of the price pane, by name, against the legend's values.
    const auto unnamedLines = [](const Qv_KChart& chart) {
        juce::StringArray unnamed;
        const auto& legend = chart.getLegend();
        for (const auto& block : chart.getPricePane().getFormulaBlocks()) {
            for (const auto& output : block->getData()->getOutputNames()) {
                bool named = false;
                for (int i = 0; i < legend.getValueLabelCount(); ++i)
                    named = named || legend.getValueLabel(i).getText().startsWith(juce::String(output.name) + ":");
                if (!named)
                    unnamed.add(output.name);
            }
        }
        return unnamed;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            auto chart = makeChart(layout(c.settings));
            showBars(*chart, "SH600000");
            if (c.chosen.isNotEmpty()) {
                ASSERT_TRUE(clickTab(*chart, c.group, c.chosen)) << c.chosen;
            }
            EXPECT_EQ(drawnNames(*chart), juce::StringArray(c.drawn));
            EXPECT_EQ(unnamedLines(*chart), juce::StringArray()) << "lines drawn without their name in the legend";
        }
        auto restarted = makeChart(layout(c.settings));
        showBars(*restarted, "SH600000");
        EXPECT_EQ(drawnNames(*restarted), juce::StringArray(c.drawn)) << "after a restart";
        EXPECT_EQ(unnamedLines(*restarted), juce::StringArray());
    }
    environment.formulas = &systemStore();
}

// A main-chart indicator of forty lines: the title legend reads them in rows over the top of the
// price pane, inside the chart; a click between them is still the chart's (as on the price pane),
// and the crosshair's information box stands below them.
TEST_F(ChartTest, AMainIndicatorOfMoreLinesThanOneRowHoldsIsReadInRowsBelowIt) {
    auto forty = fortyLines();
    forty->setMainChart(true);
    const auto store = shippedAnd(forty);
    environment.formulas = store.get();
    auto chart = makeChart(layout(R"({"MainChart": ["FORTY"]})"));
    showBars(*chart, "SH600000", 20);
    chart->setVisible(true);
    const auto& legend = chart->getLegend();
    const auto& pane = chart->getPricePane();
    const CFormula_Data* data = legend.getIndicatorData();
    ASSERT_NE(data, nullptr);
    const auto rowsBottom = [&] { return legend.getY() + legend.getRowsHeight(); };
    ASSERT_GT(rowsBottom(), pane.getY() + 20) << "rows over the price pane";
    EXPECT_EQ(legend.getBottom(), pane.getBottom()) << "its room ends with the price pane";
    const auto seen = chart->getLocalBounds().withBottom(pane.getBottom()) - legend.getPosition();
    expectEachOfFortyLinesReadable(legend, *data, seen, 20);

    const auto below = legend.getPosition() + juce::Point<int>(legend.getWidth() - 2, legend.getRowsHeight() - 2);
    auto* clicked = chart->getComponentAt(below);
    EXPECT_TRUE(clicked != &legend && !legend.isParentOf(clicked)) << "a click between the values is the chart's";

    ASSERT_TRUE(chart->handleKey(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_GE(chart->getInfoBox().getY(), rowsBottom()) << "the information box below the rows";
    chart->setSize(800, 600);
    EXPECT_GE(chart->getInfoBox().getY(), rowsBottom()) << "and after a resize";
    EXPECT_EQ(legend.getBottom(), pane.getBottom());

    // The border between the price pane and the pane below dragged up: the legend's room follows.
    chart->getPricePane().setSize(pane.getWidth(), 60);
    EXPECT_EQ(legend.getBottom(), pane.getBottom());
    EXPECT_LE(rowsBottom(), pane.getBottom()) << "no row over the pane below";
    environment.formulas = &systemStore();
}

TEST_F(ChartTest, AForwardedKeyActsAsThePressedKey) {
    auto chart = makeChart(layout(fullLayout));
    showBars(*chart, "SH600000");
    ASSERT_FALSE(chart->isCrosshairShown());
    deliver(*chart, R"({"KEYCODE": 65573, "KEYMODIFIERS": 0})");
    EXPECT_TRUE(chart->isCrosshairShown()) << "left shows the crosshair";
    EXPECT_EQ(chart->getData().getCrosshairOffset(), chart->getData().getVisibleCount() - 1) << "on the last bar";
    deliver(*chart, R"({"KEYCODE": 65573, "KEYMODIFIERS": 0})");
    EXPECT_EQ(chart->getData().getCrosshairOffset(), chart->getData().getVisibleCount() - 2);
    deliver(*chart, R"({"KEYCODE": 27})");
    EXPECT_FALSE(chart->isCrosshairShown());
    EXPECT_EQ(chart->getData().getCrosshairOffset(), -1);
}

TEST_F(ChartTest, SubPanesFillFromTheDefaultListSkippingNamesShown) {
    auto chart = makeChart(layout(fullLayout));
    chart->setSubPaneCount(2);
    EXPECT_EQ(subPaneNames(*chart), std::vector<juce::String>({"VOL", "MACD"}));

    // Everything between the title row and the time axis.
    const juce::Rectangle<int> paneArea(0, 20, 1000, chart->getTimeAxis().getY() - 20);
    chart->setSubPaneCount(0);
    EXPECT_EQ(chart->getSubPaneCount(), 0);
    EXPECT_EQ(chart->getPricePane().getBounds(), paneArea) << "the price pane alone takes the whole area";
    chart->addSubPane("MACD");
    chart->setSubPaneCount(2);
    EXPECT_EQ(subPaneNames(*chart), std::vector<juce::String>({"MACD", "DMA"}));
    chart->setSubPaneCount(3);
    EXPECT_EQ(subPaneNames(*chart), std::vector<juce::String>({"MACD", "DMA", "KDJ"}));

    const juce::KeyPress altNumberPad9(juce::KeyPress::numberPad9, juce::ModifierKeys::altModifier, 0);
    EXPECT_TRUE(chart->handleKey(altNumberPad9));
    EXPECT_EQ(chart->getSubPaneCount(), 8) << "nine asked: eight, every default name once";
    EXPECT_TRUE(chart->handleKey(juce::KeyPress('1', juce::ModifierKeys::altModifier, 0)));
    EXPECT_EQ(chart->getSubPaneCount(), 0) << "Alt+1: the price pane alone";
    EXPECT_EQ(chart->getPricePane().getBounds(), paneArea);
    EXPECT_TRUE(chart->handleKey(juce::KeyPress(juce::KeyPress::numberPad1, juce::ModifierKeys::altModifier, 0)));
    EXPECT_EQ(chart->getSubPaneCount(), 1);
}

// A double-click on a sub-pane gives it the sub-panes' area but a 20-pixel strip for each other
// sub-pane (those above it stacked down from the top, those below up from the bottom); a second
// double-click on it gives back the layout it had. The price pane keeps its place throughout.
TEST_F(ChartTest, ADoubleClickMaximisesASubPaneAndASecondRestoresIt) {
    auto chart = makeChart(layout(R"({"ArchiveName": "maximise", "SubChart": ["VOL", "MACD", "KDJ"]})"));
    showBars(*chart, "SH600000");
    ASSERT_EQ(chart->getSubPaneCount(), 3);
    const auto panes = [&] {
        std::vector<juce::Rectangle<int>> bounds{chart->getPricePane().getBounds()};
        for (int i = 0; i < chart->getSubPaneCount(); ++i)
            bounds.push_back(chart->getSubPane(i)->getBounds());
        return bounds;
    };
    const auto normal = panes();
    const int x = normal[1].getX(), width = normal[1].getWidth(), top = normal[1].getY(), bottom = normal[3].getBottom();
    const auto band = [&](int from, int to) { return juce::Rectangle<int>(x, from, width, to - from); };
    const auto doubleClick = [&](int pane) {
        chart->mouseDoubleClick(mouseAt(*chart, chart->getSubPane(pane)->getBounds().getCentre().toFloat()));
    };
    struct Case {
        int pane;
        std::vector<juce::Rectangle<int>> maximised;
    };
    const Case cases[] = {
        {0, {normal[0], band(top, bottom - 40), band(bottom - 40, bottom - 20), band(bottom - 20, bottom)}},
        {1, {normal[0], band(top, top + 20), band(top + 20, bottom - 20), band(bottom - 20, bottom)}},
        {2, {normal[0], band(top, top + 20), band(top + 20, top + 40), band(top + 40, bottom)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pane);
        doubleClick(c.pane);
        EXPECT_EQ(panes(), c.maximised);
        doubleClick(c.pane);
        EXPECT_EQ(panes(), normal) << "restored";
    }
}

TEST_F(ChartTest, TheTitleRowAndTheTabBarTakeTheirPlaces) {
    auto chart = makeChart(layout(fullLayout));
    // MA is no indicator group: its 学指标 is hidden and takes no room of the row.
    const int buttons = chart->getTitleButtons()->getShownWidth();
    EXPECT_FALSE(chart->getTitleButtons()->getLearnButton().isVisible());
    EXPECT_EQ(buttons, 296);
    EXPECT_EQ(chart->getTitleButtons()->getBounds(), juce::Rectangle<int>(1000 - buttons, 0, buttons, 20));
    EXPECT_TRUE(chart->getTitleButtons()->isVisible());
    // The legend's room: the title row, and the price pane below for rows the title row does not hold.
    EXPECT_EQ(chart->getLegend().getBounds(),
              juce::Rectangle<int>(0, 0, 1000 - buttons, chart->getPricePane().getBottom()));
    EXPECT_EQ(chart->getLegend().getRowsHeight(), 20);
    const auto tabs = chart->getFormulaTabBar()->getBounds();
    EXPECT_EQ(tabs, juce::Rectangle<int>(0, 700 - kline::indicatorTabBarHeight, 1000, kline::indicatorTabBarHeight));
    EXPECT_EQ(chart->getTimeAxis().getBottom(), tabs.getY());
    EXPECT_EQ(chart->getPricePane().getY(), 20);
}

TEST_F(ChartTest, PanesShareTheAreaByTheirWeights) {
    auto chart = makeChart(layout(liteLayout));
    chart->setSize(600, 345);  // 300 between the title row and the time axis
    EXPECT_EQ(chart->getPricePane().getBounds(), juce::Rectangle<int>(0, 20, 600, 210));
    EXPECT_EQ(chart->getSubPane(0)->getBounds(), juce::Rectangle<int>(0, 232, 600, 88));
}

TEST_F(ChartTest, MenuIdsCarryTheirActionAndParameter) {
    auto chart = makeChart(layout(fullLayout));
    showBars(*chart, "SH600000");
    for (int n = 0; n <= 8; ++n) {
        chart->getMenus().onMenuResult(400 + n, -1);
        EXPECT_EQ(chart->getSubPaneCount(), n);
    }
    for (int a = 0; a <= 2; ++a) {
        chart->getMenus().onMenuResult(300 + a, -1);
        EXPECT_EQ(chart->getPriceAdjustment(), a);
    }
    for (const char* code : {"SH600004", "SH600009", "SZ000001"}) {
        pickedCode = code;
        chart->getMenus().onMenuResult(ChartMenus::overlaySecurity, -1);
    }
    ASSERT_EQ(chart->getPricePane().getOverlayCount(), 3);
    chart->getMenus().onMenuResult(1603, -1);
    ASSERT_EQ(chart->getPricePane().getOverlayCount(), 2);
    EXPECT_EQ(chart->getPricePane().getOverlays().indexOf("SZ000001"), -1) << "the third overlay went";
    pickedCode = "SH000001";
    chart->getMenus().onMenuResult(ChartMenus::overlaySecurity, -1);
    chart->getMenus().onMenuResult(ChartMenus::overlaySecurity, -1);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), utf8("为不影响浏览效果，最多叠加三种产品"));
}

// The texts of a menu's first level.
std::vector<juce::String> topLevelTexts(const juce::PopupMenu& menu) {
    std::vector<juce::String> texts;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
            texts.push_back(it.getItem().text);
    return texts;
}

// The item texts of the submenu of that title, up to its first separator.
std::vector<juce::String> listedIn(const juce::PopupMenu& menu, const char* title) {
    std::vector<juce::String> texts;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        if (it.getItem().text != juce::String::fromUTF8(title) || it.getItem().subMenu == nullptr)
            continue;
        for (juce::PopupMenu::MenuItemIterator sub(*it.getItem().subMenu); sub.next() && !sub.getItem().isSeparator;)
            texts.push_back(sub.getItem().text);
    }
    return texts;
}

bool has(const std::vector<juce::String>& texts, const char* text) {
    return std::find(texts.begin(), texts.end(), juce::String::fromUTF8(text)) != texts.end();
}

constexpr const char* indicatorLayout = R"({"ArchiveName": "menu_test", "MainChart": ["MA"], "SubChart": ["VOL", "MACD"]})";

TEST_F(ChartTest, RightClickMenusFollowThePaneUnderTheMouse) {
    auto chart = makeChart(layout(indicatorLayout));
    showBars(*chart, "SH600000");
    int pane = 99;
    const auto priceMenu = chart->buildContextMenu(chart->getPricePane().getBounds().getCentre(), pane);
    const auto price = topLevelTexts(priceMenu);
    EXPECT_EQ(pane, -1);
    for (const char* item : {"分时走势", "画线分析", "K线风格", "当前主图指标", "切换主图指标"})
        EXPECT_TRUE(has(price, item)) << item;
    // Four names of the shipped catalogue: its featured indicators of the pane's kind in its order,
    // then its common ones (MA).
    EXPECT_EQ(listedIn(priceMenu, "切换主图指标"),
              (std::vector<juce::String>{"HV_TREND_S", "HV_TREND_M", "HV_TREND_L", "MA"}));

    const auto subMenu = chart->buildContextMenu(chart->getSubPane(1)->getBounds().getCentre(), pane);
    const auto sub = topLevelTexts(subMenu);
    EXPECT_EQ(pane, 1);
    EXPECT_TRUE(has(sub, "当前副图指标"));
    EXPECT_TRUE(has(sub, "切换副图指标"));
    EXPECT_FALSE(has(sub, "画线分析"));
    const std::vector<juce::String> listed{"HV_FUND", "HV_MOOD", "HV_WAVE", "HV_GAME"};
    EXPECT_EQ(listedIn(subMenu, "切换副图指标"), listed);
    chart->getMenus().menuCallback(ChartMenus::listedIndicatorBase + 2, pane);
    EXPECT_EQ(subPaneNames(*chart), (std::vector<juce::String>{"VOL", listed[2]})) << "the third listed, into the clicked sub-pane";

    EXPECT_EQ(chart->buildContextMenu(chart->getTimeAxis().getBounds().getCentre(), pane).getNumItems(), 0)
        << "no menu outside the panes";
}

// Drags with the left button over the price pane from one visible bar to another.
void dragOverBars(Qv_KChart& chart, int fromBar, int toBar) {
    auto& pane = chart.getPricePane();
    const auto at = [&](int bar) {
        return juce::Point<float>(pane.closePointOf(bar).x, pane.getHeight() / 2.0f) + pane.getPosition().toFloat();
    };
    chart.mouseDown(mouseAt(chart, at(fromBar)));
    chart.mouseDrag(mouseAt(chart, at((fromBar + toBar) / 2)));
    chart.mouseDrag(mouseAt(chart, at(toBar)));
    chart.mouseUp(mouseAt(chart, at(toBar)));
}

TEST_F(ChartTest, MenusOpenWhereTheClickWasNotWhereTheMouseIsNow) {
    auto chart = makeChart(layout(indicatorLayout));
    showBars(*chart, "SH600000");
    chart->setTopLeftPosition(40, 30);
    struct Shown {
        juce::Rectangle<int> target;
        int itemHeight;
    };
    std::vector<Shown> shown;
    chart->getMenus().present = [&](juce::PopupMenu, const juce::PopupMenu::Options& options, std::function<void(int)>) {
        shown.push_back({options.getTargetScreenArea(), options.getStandardItemHeight()});
    };
    const auto rightClick = [&](juce::Point<int> at) {
        const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
        chart->mouseDown(mouseAt(*chart, at.toFloat(), right));
        chart->mouseUp(mouseAt(*chart, at.toFloat(), right));
    };
    const auto& pane = chart->getPricePane();
    ASSERT_EQ(chart->getSubPaneCount(), 2);
    const juce::Point<int> inPrice(pane.getX() + 200, pane.getY() + 90);
    const juce::Point<int> inSubPane = chart->getSubPane(0)->getBounds().getCentre();
    rightClick(inPrice);
    rightClick(inSubPane);
    dragOverBars(*chart, 20, 30);
    const auto released = juce::Point<float>(pane.closePointOf(30).x, pane.getHeight() / 2.0f) + pane.getPosition().toFloat();

    ASSERT_EQ(shown.size(), 3u);
    const auto onScreen = [&](juce::Point<int> p) { return juce::Rectangle<int>(1, 1).withPosition(chart->localPointToGlobal(p)); };
    EXPECT_EQ(shown[0].target, onScreen(inPrice)) << "the price pane's menu";
    EXPECT_EQ(shown[0].itemHeight, 0);
    EXPECT_EQ(shown[1].target, onScreen(inSubPane)) << "a sub-pane's menu";
    EXPECT_EQ(shown[1].itemHeight, 24);
    EXPECT_EQ(shown[2].target, onScreen(released.roundToInt())) << "the range selection's menu";
}

TEST_F(ChartTest, PageKeysWalkTheListTheChartWasOpenedFrom) {
    // A ranking opened the chart with SZ000001 ranked above SH600009 and SH600000: the page keys
    // follow the ranking; a security outside it steps through the code table.
    browsed_list::remember({"SZ000001", "SH600009", "SH600000"});
    const struct {
        const char* code;
        int key;
        const char* shown;
    } cases[] = {
        {"SH600009", juce::KeyPress::pageDownKey, "SH600000"},
        {"SH600009", juce::KeyPress::pageUpKey, "SZ000001"},
        {"SH600000", juce::KeyPress::pageDownKey, "SH600000"},
        {"SH600004", juce::KeyPress::pageDownKey, "SH600009"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(c.code) + " " + juce::KeyPress(c.key).getTextDescription());
        auto chart = makeChart(layout(R"({"SubChart": ["VOL"]})"));
        showBars(*chart, c.code);
        ASSERT_TRUE(chart->handleKey(juce::KeyPress(c.key)));
        EXPECT_EQ(chart->getCode(), c.shown);
    }
    browsed_list::remember({});
}

TEST_F(ChartTest, TheValueUnderThePointerLeavesThePriceAxisWhenAMenuOpens) {
    // The pointer goes to the menu and, when it closes, may be anywhere: a value left on the price
    // axis would name a price nothing points at. The crosshair's value stays with the crosshair.
    const struct {
        bool crosshair;
        bool valueAfterMenu;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crosshair ? "with the crosshair" : "without the crosshair");
        auto chart = makeChart(layout(indicatorLayout));
        showBars(*chart, "SH600000");
        std::function<void(int)> closeMenu;
        chart->getMenus().present = [&](juce::PopupMenu, const juce::PopupMenu::Options&, std::function<void(int)> done) {
            closeMenu = std::move(done);
        };
        const auto& pane = chart->getPricePane();
        const juce::Point<float> at(static_cast<float>(pane.getX() + 200), static_cast<float>(pane.getY() + 90));
        if (c.crosshair)
            chart->showCrosshair(juce::KeyPress::leftKey);
        chart->mouseMove(mouseAt(*chart, at));
        auto& vernier = pane.getPriceAxis().getVernier();
        ASSERT_TRUE(vernier.isVisible()) << "the value under the pointer";

        const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
        chart->mouseDown(mouseAt(*chart, at, right));
        chart->mouseUp(mouseAt(*chart, at, right));
        ASSERT_TRUE(closeMenu != nullptr) << "the context menu opened";
        closeMenu(0);
        EXPECT_EQ(vernier.isVisible(), c.valueAfterMenu);
    }
}

TEST_F(ChartTest, TheStyleAndParameterDialogsOpenOverThePanes) {
    auto chart = makeChart(layout(indicatorLayout));
    showBars(*chart, "SH600000");
    {
        ModalRecorder modal([](CQvCommonDialog& dialog) {
            chooseCandleStyles(dialog, KStyleSet::hollow, KStyleSet::solid);
        });
        chart->getMenus().menuCallback(ChartMenus::candleStyles, -1);
    }
    EXPECT_EQ(chart->getPricePane().getCandleStyles(), std::make_pair(1, 2));

    std::vector<juce::String> tabsShown;
    ModalRecorder modal([&](CQvCommonDialog& dialog) {
        if (auto* content = dynamic_cast<FormulaSetComponent*>(dialog.getContentComponent()))
            tabsShown.push_back(content->getMenu().getTabNames().joinIntoString(","));
        dialog.exitModalState(0);
    });
    chart->getTitleButtons()->getParamsButton().triggerClick();
    deliverPostedMessages();
    for (auto* pane : {chart->getSubPane(0), chart->getSubPane(1)})
        pane->setSelected(pane == chart->getSubPane(1));
    chart->getMenus().menuCallback(ChartMenus::indicatorCommandBase + ChartMenus::editParameters, 1);
    EXPECT_EQ(tabsShown, (std::vector<juce::String>{"MA", "MACD"})) << "the price pane's indicators, then the selected sub-pane's";
}

// The selected pane's frame round its value axis, blue in the white skin, read as a focus mark and
// stayed there when the keys had gone to another control: it shows only while the chart has them.
TEST_F(ChartTest, TheSelectedPanesFrameShowsOnlyWhileTheChartHasTheKeys) {
    auto chart = makeChart(layout(indicatorLayout));
    showBars(*chart, "SH600000");
    juce::Component window, elsewhere;
    window.setBounds(0, 0, 1000, 740);
    elsewhere.setWantsKeyboardFocus(true);
    elsewhere.setBounds(0, 700, 100, 40);
    window.addAndMakeVisible(*chart);
    window.addAndMakeVisible(elsewhere);
    window.addToDesktop(0);
    window.setVisible(true);

    const auto frame = kline::skinColour(colour_ids::klinePriceAxisSelectedFrame);
    auto& pricePane = chart->getPricePane();
    auto* subPane = chart->getSubPane(0);
    ASSERT_NE(subPane, nullptr);
    ASSERT_NE(subPane->getValueAxis(), nullptr);
    pricePane.setSelected(true);
    subPane->setSelected(true);
    // Whether the left edge of each pane's value axis is drawn in the frame's colour.
    const auto framed = [&] {
        const auto image = chart->createComponentSnapshot(chart->getLocalBounds());
        std::vector<bool> edges;
        for (juce::Component* axis : {static_cast<juce::Component*>(&pricePane.getPriceAxis()),
                                      static_cast<juce::Component*>(subPane->getValueAxis())}) {
            const auto at = chart->getLocalArea(axis->getParentComponent(), axis->getBounds());
            edges.push_back(image.getPixelAt(at.getX(), at.getCentreY()) == frame);
        }
        return edges;
    };
    const std::vector<bool> none{false, false}, both{true, true};
    elsewhere.grabKeyboardFocus();
    EXPECT_EQ(framed(), none) << "the keys are elsewhere";
    chart->grabKeyboardFocus();
    ASSERT_TRUE(chart->hasKeyboardFocus(true));
    EXPECT_EQ(framed(), both) << "the chart has the keys";
    elsewhere.grabKeyboardFocus();
    EXPECT_EQ(framed(), none) << "the keys went elsewhere again";
    window.removeFromDesktop();
}

TEST_F(ChartTest, ADragOverThePricePaneSelectsBarsForStatisticsOrZoom) {
    auto chart = makeChart(layout(fullLayout));
    showBars(*chart, "SH600000");
    auto& data = chart->getData();
    auto* selection = chart->getRangeSelection();
    ASSERT_NE(selection, nullptr);

    dragOverBars(*chart, 30, 20);
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_EQ(selection->getState(), AreaOperator::dragging);
    EXPECT_EQ(selection->getStart().Time, data.getBarTime(data.getBeginIndex() + 20)) << "right to left swaps";
    EXPECT_EQ(selection->getEnd().Time, data.getBarTime(data.getBeginIndex() + 30));

    chart->getMenus().menuCallback(ChartMenus::rangeStatistics, -1);
    ASSERT_TRUE(selection->isShowingStatistics());
    ASSERT_NE(selection->getWindow(), nullptr);
    EXPECT_EQ(selection->getWindow()->getPanel().getValue(Qv_KStatistics::barCount).getText(), juce::String::fromUTF8("11个"));
    const juce::Point<int> inBand(juce::roundToInt((selection->getStart().position.x + selection->getEnd().position.x) / 2),
                                  chart->getPricePane().getY() + 3);
    const auto withBand = chart->createComponentSnapshot(chart->getLocalBounds()).getPixelAt(inBand.x, inBand.y);
    chart->getMenus().menuCallback(0, -1);
    EXPECT_FALSE(selection->isActive()) << "a dismissed menu ends the selection";
    EXPECT_NE(chart->createComponentSnapshot(chart->getLocalBounds()).getPixelAt(inBand.x, inBand.y), withBand)
        << "the band was painted over the panes";

    dragOverBars(*chart, 40, 42);
    juce::PopupMenu::dismissAllActiveMenus();
    chart->getMenus().menuCallback(ChartMenus::rangeZoom, -1);
    EXPECT_EQ(data.getVisibleCount(), 10) << "three bars zoom to ten";
    EXPECT_FALSE(selection->isActive());

    auto lite = makeChart(layout(liteLayout));
    EXPECT_EQ(lite->getRangeSelection(), nullptr);
}

TEST_F(ChartTest, TheDailyChartOfAStockShowsNewsOverItsBars) {
    service->securityType = ObjInfo::AShare;
    auto chart = makeChart(layout(fullLayout));
    chart->setCode("SH600000");
    auto daily = bars("SH600000", 1, 150);
    for (std::size_t i = 0; i < daily.size(); ++i)
        daily[i].ShiJian = 1525104000 + static_cast<std::int64_t>(i) * 86400;  // from 2018-05-01, one a day
    service->answer(service->last("subscribe").id, daily, chart->getPeriodIndex());
    deliverPostedMessages();
    auto& pane = chart->getPricePane();
    auto* strip = pane.getNewsLayer();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getBounds(), pane.getPlotBounds().withHeight(InfoLandMine::stripHeight));
    ASSERT_EQ(news->requests().size(), 1u);
    EXPECT_EQ(news->requests()[0].code, "SH600000");

    auto& data = chart->getData();
    const int shown = data.getVisibleCount() - 3;
    const int day = KDataNewsBars::dayOf(data.getBarTime(data.getBeginIndex() + shown));
    const auto stamp = juce::String::formatted("%04d-%02d-%02d 09:30:00", day / 10000, day / 100 % 100, day % 100);
    news->reply(news->requests()[0], {newsItem(stamp.toRawUTF8(), "t")});
    deliverPostedMessages();
    ASSERT_EQ(strip->getMarkers().count(day), 1u);
    const auto markerX = [&] { return strip->getX() + strip->getMarkers().at(day)->getBounds().getCentreX(); };
    EXPECT_NEAR(markerX(), pane.closePointOf(shown).x, 2.0) << "over its bar";

    const int barIndex = data.getBeginIndex() + shown;
    ASSERT_TRUE(data.zoomIn());
    deliverPostedMessages();
    ASSERT_GT(data.getBeginIndex(), barIndex - shown) << "fewer bars shown";
    EXPECT_NEAR(markerX(), pane.closePointOf(barIndex - data.getBeginIndex()).x, 2.0) << "the marker follows its bar";

    chart->changePeriod(7);
    deliverPostedMessages();
    EXPECT_TRUE(strip->getMarkers().empty()) << "the weekly chart shows no news";
    EXPECT_EQ(makeChart(layout(liteLayout))->getPricePane().getNewsLayer(), nullptr);
}

TEST_F(ChartTest, AMenuResultAfterTheChartWentDoesNothing) {
    auto chart = makeChart(layout(fullLayout));
    auto handler = chart->getMenus().callbackFor(-1);
    handler(402);
    EXPECT_EQ(chart->getSubPaneCount(), 2);
    chart.reset();
    handler(405);  // reaches no chart: nothing runs on the deleted one
}

TEST_F(ChartTest, WatchListCommandsTellWhatTheStoreAnswered) {
    auto chart = makeChart(layout(fullLayout));
    showBars(*chart, "SH600000");
    auto& button = chart->getTitleButtons()->getWatchButton();

    watchList.answer = WatchListStore::groupFull;
    EXPECT_TRUE(chart->handleKey(juce::KeyPress(juce::KeyPress::insertKey)));
    ASSERT_FALSE(bubbles.empty());
    EXPECT_EQ(bubbles.back(), utf8("添加自选股失败：分组已满"));
    EXPECT_FALSE(chart->isInDefaultWatchList());
    button.triggerClick();
    deliverPostedMessages();
    EXPECT_EQ(bubbles.back(), utf8("添加自选股失败：分组已满"));
    EXPECT_EQ(button.getText(), utf8("加自选")) << "the chart set the flipped caption back";

    watchList.answer = WatchListStore::done;
    button.triggerClick();
    deliverPostedMessages();
    EXPECT_EQ(bubbles.back(), utf8("已添加自选股"));
    EXPECT_EQ(button.getText(), utf8("删自选"));

    watchList.answer = WatchListStore::codeNotInGroup;
    EXPECT_TRUE(chart->handleKey(juce::KeyPress(juce::KeyPress::deleteKey)));
    ASSERT_FALSE(bubbles.empty());
    EXPECT_EQ(bubbles.back(), utf8("删除自选股失败：不在该分组中"));
    EXPECT_EQ(button.getText(), utf8("删自选"));
    EXPECT_TRUE(chart->isInDefaultWatchList());
}

TEST_F(ChartTest, ClearingTheBarCacheReportsWhatHappened) {
    auto chart = makeChart(layout(fullLayout));
    showBars(*chart, "SH600000");
    const juce::ModifierKeys ctrlShift(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);

    cacheCleans = false;
    EXPECT_TRUE(chart->handleKey(juce::KeyPress('K', ctrlShift, 0)));
    ASSERT_EQ(cleanedCodes.size(), 1u);
    EXPECT_EQ(cleanedCodes[0], std::vector<std::string>({"SH600000"}));
    ASSERT_FALSE(notices.empty());
    EXPECT_TRUE(notices.back().contains(utf8("删除失败"))) << notices.back();

    cacheCleans = true;
    EXPECT_TRUE(chart->handleKey(juce::KeyPress('L', ctrlShift, 0)));
    EXPECT_TRUE(cleanedCodes.back().empty()) << "all codes";
    EXPECT_TRUE(notices.back().contains(utf8("所有k线数据从本地数据库中删除成功"))) << notices.back();
}

TEST_F(ChartTest, ASubPaneClosesAfterItsCloseSignalNotInsideIt) {
    auto chart = makeChart(layout(fullLayout));
    chart->setSubPaneCount(3);
    auto* middle = chart->getSubPane(1);
    middle->getCloseButton()->triggerClick();
    deliverPostedMessages();
    EXPECT_EQ(subPaneNames(*chart), std::vector<juce::String>({"VOL", "DMA"}));
}

TEST_F(ChartTest, ChartsShareTheToolboxUntilTheLastGoes) {
    auto first = makeChart(layout(fullLayout));
    auto second = makeChart(layout(R"({"ArchiveName": "second"})"), "KChart_2");
    first->showDrawingTools();
    auto* tools = CDrawLineTools::getInstanceWithoutCreating();
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->isVisible());
    first.reset();
    EXPECT_EQ(CDrawLineTools::getInstanceWithoutCreating(), tools) << "the second chart still holds it";
    second->showDrawingTools();
    EXPECT_EQ(tools->getParentComponent(), second.get());
    second.reset();
    EXPECT_EQ(CDrawLineTools::getInstanceWithoutCreating(), nullptr);
}

TEST_F(ChartTest, AValueShownOnThePriceAxisBeforeTheBarsCameIsReadAgain) {
    auto chart = makeChart(layout(fullLayout));
    auto& pane = chart->getPricePane();
    const auto middle = pane.getLocalBounds().getCentre().toFloat();
    pane.getPriceAxis().setVernierVisible(true);
    pane.showAxisValueAt(middle);
    showBars(*chart, "SH600000");
    auto& axis = pane.getPriceAxis();
    const int row = juce::roundToInt(middle.y) - axis.getY();
    double expected = 0;
    axis.valuesAt(&row, 1, &expected);
    ASSERT_GT(expected, 1.0);
    EXPECT_EQ(axis.getVernier().getText(), juce::String(expected, 2));
}

TEST_F(ChartTest, TheLineLayerConvertsThroughThePricePanesPainter) {
    auto chart = makeChart(layout(fullLayout));
    showBars(*chart, "SH600000");
    auto* layer = chart->getPricePane().getLineLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getBounds(), chart->getPricePane().getViewContext().getBounds()) << "the layer lies over the plot";
    EXPECT_EQ(layer->getCode(), "SH600000") << "the layer follows the security";
    const auto& view = chart->getPricePane().getCandleView();

    KeyPoint fromLayer(juce::Point<float>(300.0f, 120.0f)), fromView = fromLayer;
    layer->barLocateSignal(&fromLayer);
    view.keyPointFromScreen(&fromView);
    EXPECT_EQ(fromLayer.Time, fromView.Time);
    EXPECT_GT(fromLayer.Time, 0);
    EXPECT_EQ(fromLayer.Price, fromView.Price);

    KeyPoint snapped = fromLayer, snappedByView = fromView;
    layer->resolveSignal(&snapped, true);
    view.keyPointFromScreenSnapped(&snappedByView, true);
    EXPECT_EQ(snapped.position, snappedByView.position);

    KeyPoint placed;
    placed.Time = fromLayer.Time;
    placed.Price = fromLayer.Price;
    layer->positionSignal(&placed);
    EXPECT_NEAR(placed.position.x, fromLayer.position.x, 0.5f) << "back on the same bar";

    float pitch = 0, gap = 0;
    layer->barMetricsSignal(pitch, gap);
    EXPECT_EQ(pitch, view.getBarPitch());
    EXPECT_EQ(gap, view.getGap());

    juce::Point<float> a(0, 0), b(static_cast<float>(layer->getWidth()), 0);
    std::vector<CandleRecord> between;
    layer->barsBetweenSignal(a, b, between);
    EXPECT_EQ(static_cast<int>(between.size()), view.getViewBarCount());
}

// A crosshair the keys move sits on a bar's close, and the price axis read back the value of its
// rounded row (16.33 beside a close of 16.32): it reads the close, after every key that moves
// the crosshair and after a push that moves the close.
TEST_F(ChartTest, ACrosshairMovedByKeysShowsTheBarsCloseOnThePriceAxis) {
    auto chart = makeChart(layout(fullLayout));
    chart->setCode("SH600000");
    BarRun run = bars("SH600000", 1, 150);
    for (auto& b : run)
        b.ShouPanJia += 0.13;  // closes at odd cents, between any two rows' values
    service->answer(service->last("subscribe").id, run, chart->getPeriodIndex());
    deliverPostedMessages();
    chart->setVisible(true);
    auto& data = chart->getData();
    auto& axis = chart->getPricePane().getPriceAxis();
    const auto closeShown = [&] {
        _KLINEDATA b{};
        EXPECT_TRUE(data.getBar(data.getBeginIndex() + data.getCrosshairOffset(), b));
        return juce::String(b.ShouPanJia, 2);
    };
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);
    const struct {
        juce::KeyPress key;
        const char* what;
    } steps[] = {
        {juce::KeyPress(juce::KeyPress::leftKey), "shown on the last bar"},
        {juce::KeyPress(juce::KeyPress::leftKey), "one bar left"},
        {juce::KeyPress(juce::KeyPress::leftKey, ctrl, 0), "ten bars left"},
        {juce::KeyPress(juce::KeyPress::rightKey), "one bar right"},
        {juce::KeyPress(juce::KeyPress::homeKey), "the first bar shown"},
        {juce::KeyPress(juce::KeyPress::rightKey), "right of the first"},
        {juce::KeyPress(juce::KeyPress::endKey), "the last bar shown"},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(chart->handleKey(step.key)) << step.what;
        deliverPostedMessages();
        ASSERT_TRUE(axis.getVernier().isVisible()) << step.what;
        EXPECT_EQ(axis.getVernier().getText(), closeShown()) << step.what;
    }

    // Shown again from the right: the first bar.
    chart->hideCrosshair();
    ASSERT_TRUE(chart->handleKey(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(data.getCrosshairOffset(), 0);
    EXPECT_EQ(axis.getVernier().getText(), closeShown()) << "shown on the first bar";

    // A push moves the newest bar's close under the crosshair.
    ASSERT_TRUE(chart->handleKey(juce::KeyPress(juce::KeyPress::endKey)));
    _KLINEDATA newest = run.back();
    newest.ShouPanJia = 149.77;
    service->answer(service->last("subscribe").id, {newest}, chart->getPeriodIndex());
    deliverPostedMessages();
    EXPECT_EQ(axis.getVernier().getText(), "149.77");
}

// Left on the first bar shown wrapped round to the last one; it scrolls into older bars, asking
// first, as a zoom does, for the bars before the oldest one held.
TEST_F(ChartTest, LeftOnTheFirstBarShownScrollsIntoOlderBars) {
    auto chart = makeChart(layout(fullLayout));
    // Late enough that the older page's prices (its times) are prices still.
    chart->setCode("SH600000");
    service->answer(service->last("subscribe").id, bars("SH600000", 1001, 150), chart->getPeriodIndex());
    deliverPostedMessages();
    chart->setVisible(true);
    auto& data = chart->getData();
    const juce::KeyPress left(juce::KeyPress::leftKey);
    ASSERT_TRUE(chart->handleKey(left));  // the crosshair on the last bar
    while (data.getCrosshairOffset() > 0)
        ASSERT_TRUE(chart->handleKey(left));
    const auto firstTime = data.getBarTime(data.getBeginIndex());
    const auto oldestTime = data.getBarTime(0);
    ASSERT_LT(oldestTime, firstTime) << "bars held left of the window";
    const auto pagesBefore = service->requestsOf("page").size();

    ASSERT_TRUE(chart->handleKey(left));
    deliverPostedMessages();
    EXPECT_EQ(data.getCrosshairOffset(), 0) << "no wrap to the last bar";
    ASSERT_EQ(service->requestsOf("page").size(), pagesBefore + 1) << "older bars are asked for";
    const auto page = service->last("page");
    EXPECT_EQ(page.endTime, oldestTime);
    service->answer(page.id, bars("SH600000", oldestTime - 400, 400), chart->getPeriodIndex());
    deliverPostedMessages();
    EXPECT_EQ(data.getBarTime(data.getBeginIndex()), firstTime - 1) << "one bar older";
    EXPECT_EQ(data.getCrosshairOffset(), 0);
    EXPECT_TRUE(chart->isCrosshairShown());

    ASSERT_TRUE(chart->handleKey(left));
    deliverPostedMessages();
    EXPECT_EQ(data.getBarTime(data.getBeginIndex()), firstTime - 2) << "and on, bar by bar";
    EXPECT_EQ(data.getCrosshairOffset(), 0);
}

// The gateway has no bars older than those held: the first page it is asked for comes back
// empty; left then walks the crosshair's window back to the oldest bar and stops there, asking
// nothing more and never wrapping to the last bar.
TEST_F(ChartTest, LeftStopsAtTheOldestBarOnceTheHistoryIsAllLoaded) {
    auto chart = makeChart(layout(fullLayout));
    showBars(*chart, "SH600000", 150);
    chart->setVisible(true);
    auto& data = chart->getData();
    const juce::KeyPress left(juce::KeyPress::leftKey);
    ASSERT_TRUE(chart->handleKey(left));
    while (data.getCrosshairOffset() > 0)
        ASSERT_TRUE(chart->handleKey(left));
    ASSERT_GT(data.getBeginIndex(), 0) << "bars held left of the window";

    ASSERT_TRUE(chart->handleKey(left));
    const auto pages = service->requestsOf("page").size();
    ASSERT_GE(pages, 1u) << "older bars are asked for";
    service->answer(service->last("page").id, {}, chart->getPeriodIndex());
    deliverPostedMessages();
    EXPECT_TRUE(data.hasNoMoreHistory());
    EXPECT_EQ(data.getPendingHistory().action, 0) << "the answered page is forgotten";

    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(chart->handleKey(left));
        deliverPostedMessages();
        ASSERT_EQ(data.getCrosshairOffset(), 0) << i << ": no wrap to the last bar";
    }
    EXPECT_EQ(data.getBeginIndex(), 0) << "the oldest bar is shown";
    EXPECT_EQ(data.getBarTime(data.getBeginIndex()), 1);
    EXPECT_EQ(service->requestsOf("page").size(), pages) << "nothing more is asked after the empty answer";
    EXPECT_TRUE(chart->isCrosshairShown());
}

// The crosshair put on a bar by the keys, then the window narrowed (as a window manager restores it
// and narrows it) and widened again: the vertical line stays on that bar's column, inside the
// lines' layer, and with the horizontal line on its close; the box and the time axis name the same
// bar.
TEST_F(ChartTest, TheCrosshairStaysOnItsBarThroughAResize) {
    auto chart = makeChart(layout(fullLayout));
    showBars(*chart, "SH600000", 150);
    chart->setVisible(true);
    auto& data = chart->getData();
    auto& pane = chart->getPricePane();
    ASSERT_TRUE(chart->handleKey(juce::KeyPress(juce::KeyPress::leftKey)));  // on the last bar
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(chart->handleKey(juce::KeyPress(juce::KeyPress::leftKey)));
    const int offset = data.getCrosshairOffset();
    const auto boxTime = chart->getInfoBox().getTimeLabel().getText();
    const auto axisTime = chart->getTimeAxis().getVernier().getText();
    ASSERT_GT(offset, 0);

    for (const auto& [width, height] : {std::pair{1024, 640}, {600, 400}, {1000, 700}}) {
        SCOPED_TRACE(juce::String(width) + " x " + juce::String(height));
        chart->setSize(width, height);
        ASSERT_TRUE(chart->isCrosshairShown());
        const auto& lines = chart->getCrosshair();
        const auto at = lines.getPosition();
        EXPECT_GE(at.x, 0.0f);
        EXPECT_LT(at.x, static_cast<float>(lines.getWidth())) << "the vertical line is drawn";
        const auto inPane = kline::chartToPane(pane, at + lines.getBounds().getPosition().toFloat());
        EXPECT_NEAR(inPane.x, pane.closePointOf(offset).x, 0.01) << "the vertical line on the bar's centre";
        EXPECT_NEAR(inPane.y, pane.closePointOf(offset).y, 0.01) << "the horizontal line at its close";
        EXPECT_EQ(data.getCrosshairOffset(), offset);
        EXPECT_EQ(chart->getInfoBox().getTimeLabel().getText(), boxTime);
        EXPECT_EQ(chart->getTimeAxis().getVernier().getText(), axisTime);
    }
}

// The information box moved nowhere: the crosshair ran under it.
TEST_F(ChartTest, TheInformationBoxMovesAsideForTheCrosshair) {
    auto chart = makeChart(layout(fullLayout));
    showBars(*chart, "SH600000", 150);
    chart->setVisible(true);
    auto& box = chart->getInfoBox();
    ASSERT_TRUE(chart->handleKey(juce::KeyPress(juce::KeyPress::rightKey)));  // the crosshair on the first bar
    const auto crosshairX = [&] { return chart->getCrosshair().getX() + chart->getCrosshair().getPosition().x; };
    EXPECT_TRUE(box.isVisible());
    EXPECT_FALSE(box.getBounds().toFloat().getHorizontalRange().contains(crosshairX())) << "on the first bar";
    EXPECT_GT(box.getX(), chart->getWidth() / 2) << "the box went to the right";
    for (int i = 0; i < 149; ++i) {
        chart->handleKey(juce::KeyPress(juce::KeyPress::rightKey));
        ASSERT_FALSE(box.getBounds().toFloat().getHorizontalRange().contains(crosshairX())) << i;
    }
    EXPECT_LT(box.getX(), chart->getWidth() / 2) << "and back to the left at the last bar";
}

// Records what a repaint marks dirty in the component it is set on.
class InvalidationRecorder : public juce::CachedComponentImage {
public:
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override {
        ++count;
        whole = true;
        return true;
    }
    bool invalidate(const juce::Rectangle<int>& area) override {
        ++count;
        marked = marked.getUnion(area);
        return true;
    }
    void releaseResources() override {}
    int count = 0;
    bool whole = false;
    juce::Rectangle<int> marked;
};

TEST_F(ChartTest, ACrosshairMoveRepaintsNoPane) {
    auto chart = makeChart(layout(fullLayout));
    chart->setSubPaneCount(2);
    showBars(*chart, "SH600000");
    chart->setVisible(true);
    ASSERT_TRUE(chart->handleKey(juce::KeyPress(juce::KeyPress::leftKey)));
    deliverPostedMessages();

    std::vector<std::pair<juce::Component*, InvalidationRecorder*>> watched;
    const auto watch = [&](juce::Component& c) {
        auto* recorder = new InvalidationRecorder();
        c.setCachedComponentImage(recorder);
        watched.emplace_back(&c, recorder);
    };
    const auto forgetSetUpRepaints = [&] {
        for (auto& entry : watched)
            entry.second->count = 0;
    };
    watch(chart->getPricePane().getViewContext());
    for (auto& block : chart->getPricePane().getFormulaBlocks())
        watch(block->getPlot());
    for (int i = 0; i < chart->getSubPaneCount(); ++i)
        watch(chart->getSubPane(i)->getPlot());
    forgetSetUpRepaints();

    for (int step = 0; step < 5; ++step)
        ASSERT_TRUE(chart->handleKey(juce::KeyPress(juce::KeyPress::leftKey)));
    deliverPostedMessages();
    for (auto& [component, recorder] : watched)
        EXPECT_EQ(recorder->count, 0) << component->getName() << " was marked for repainting";
    EXPECT_EQ(chart->getData().getCrosshairOffset(), chart->getData().getVisibleCount() - 6);
    for (auto& entry : watched)
        entry.first->setCachedComponentImage(nullptr);
}

// A new price for the newest bar that leaves the window and the range as they were marks only the
// newest bar's columns of the candles for repainting, and the price pane then shows what a whole
// repaint of it shows.
TEST_F(ChartTest, ANewPriceForTheNewestBarRepaintsOnlyItsColumnsOfThePricePane) {
    auto chart = makeChart(layout(fullLayout));
    showBars(*chart, "SH600000");
    chart->setVisible(true);
    auto& pane = chart->getPricePane();
    const auto pushNewest = [&](double close) {
        service->answer(service->last("subscribe").id, {priced(151, 100, 101, 99, close)}, chart->getPeriodIndex());
        deliverPostedMessages();
    };
    // A newest bar well inside the range of the bars before it.
    pushNewest(100.5);
    ASSERT_EQ(chart->getData().getBars().back().ShiJian, 151);
    double max = 0, min = 0;
    chart->getData().getRange(max, min);

    // The component owns its cached image: the recorder's findings are read before it goes.
    auto& candles = pane.getViewContext();
    auto* marks = new InvalidationRecorder();
    candles.setCachedComponentImage(marks);
    *marks = InvalidationRecorder();
    pushNewest(100.25);
    const InvalidationRecorder recorder = *marks;
    candles.setCachedComponentImage(nullptr);
    double maxAfter = 0, minAfter = 0;
    chart->getData().getRange(maxAfter, minAfter);
    ASSERT_EQ(maxAfter, max);
    ASSERT_EQ(minAfter, min);
    EXPECT_FALSE(recorder.whole) << "the whole candle area was marked";
    ASSERT_FALSE(recorder.marked.isEmpty()) << "the newest candle was not marked";
    const float pitch = pane.getCandleView().getBarPitch();
    EXPECT_LE(recorder.marked.getWidth(), static_cast<int>(std::ceil(2 * pitch)) + 4);
    EXPECT_GE(recorder.marked.getRight(), pane.getCandleView().getPlotArea().getX() +
                                              static_cast<int>(pitch * static_cast<float>(chart->getData().getVisibleCount() - 1)));

    // What the pane's image holds after the newest column was redrawn is what a whole repaint
    // draws, but for rounding where the clip cuts a grid dash (a level or two of a channel).
    const auto paneArea = pane.getBoundsInParent();
    chart->createComponentSnapshot(chart->getLocalBounds());
    pushNewest(100.75);
    const juce::Image columnRedrawn = chart->createComponentSnapshot(paneArea);
    pane.repaint();
    const juce::Image wholeRedrawn = chart->createComponentSnapshot(paneArea);
    const auto apart = [](juce::Colour a, juce::Colour b) {
        return std::max({std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                         std::abs(a.getBlue() - b.getBlue()), std::abs(a.getAlpha() - b.getAlpha())});
    };
    int differing = 0;
    for (int y = 0; y < paneArea.getHeight(); ++y)
        for (int x = 0; x < paneArea.getWidth(); ++x)
            differing += apart(columnRedrawn.getPixelAt(x, y), wholeRedrawn.getPixelAt(x, y)) > 2 ? 1 : 0;
    EXPECT_EQ(differing, 0) << "pixels of the price pane differ from a whole repaint";
}

// The crosshair left on a chart switched to a security that has had no bar yet (the gateway down),
// put up by the keys (it stays on its bar) or by a double click (it follows the pointer, which stands
// over a bar of the security before): its information box, the price axis and the legends of the
// price pane and the sub-panes keep no figure of the security before. The new security's bars fill
// them again.
TEST_F(ChartTest, ACrosshairOnASecurityWithoutBarsShowsNoFigureOfTheOneBefore) {
    const struct {
        const char* how;
        bool byKeys;
    } cases[] = {{"by the keys", true}, {"by a double click", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        auto chart = makeChart(layout(R"({"MainChart": ["MA"], "SubChart": ["VOL", "MACD"]})"));
        ASSERT_EQ(chart->getSubPaneCount(), 2);
        showBars(*chart, "SH600000");
        chart->setVisible(true);
        if (c.byKeys) {
            ASSERT_TRUE(chart->handleKey(juce::KeyPress(juce::KeyPress::leftKey)));
        } else {
            // As the price pane's double click puts it up; the pointer then moves over a bar.
            chart->showCrosshair(0);
            const auto& pane = chart->getPricePane();
            chart->mouseMove(mouseAt(*chart, {static_cast<float>(pane.getX() + 300), static_cast<float>(pane.getY() + 90)}));
        }
        deliverPostedMessages();
        auto& box = chart->getInfoBox();
        ASSERT_TRUE(chart->isCrosshairShown());
        ASSERT_TRUE(box.isVisible());
        ASSERT_NE(box.getValueLabel(CQv_ReticleView::close).getText(), "--");
        const auto before = legendFigures(*chart).joinIntoString(", ");
        for (const char* where : {"the title row", "sub-pane 0", "sub-pane 1"})
            ASSERT_TRUE(before.contains(juce::String(" in ") + where)) << where << ": " << before;

        chart->setCode("SH600004");
        deliverPostedMessages();
        ASSERT_EQ(chart->getData().getSize(), 0);
        EXPECT_EQ(box.getTimeLabel().getText(), "--");
        for (int row = 0; row < CQv_ReticleView::rowCount; ++row)
            EXPECT_EQ(box.getValueLabel(static_cast<CQv_ReticleView::Row>(row)).getText(), "--") << row;
        EXPECT_FALSE(chart->getPricePane().getPriceAxis().getVernier().isVisible())
            << chart->getPricePane().getPriceAxis().getVernier().getText();
        EXPECT_TRUE(legendFigures(*chart).isEmpty()) << "of SH600000: " << legendFigures(*chart).joinIntoString(", ");

        service->answer(service->last("subscribe").id, bars("SH600004", 1, 80), chart->getPeriodIndex());
        deliverPostedMessages();
        EXPECT_NE(box.getValueLabel(CQv_ReticleView::close).getText(), "--") << "the new bars fill the box";
        const auto after = legendFigures(*chart).joinIntoString(", ");
        EXPECT_TRUE(after.contains(" in sub-pane 0") && after.contains(" in sub-pane 1")) << "and the legends: " << after;
    }
}

// The columns of the chart's axes as drawn: the price axis, the time axis and each sub-pane's value
// axis, in that order.
std::vector<juce::Image> axesAsDrawn(Qv_KChart& chart) {
    const auto image = chart.createComponentSnapshot(chart.getLocalBounds());
    std::vector<juce::Component*> axes{&chart.getPricePane().getPriceAxis(), &chart.getTimeAxis()};
    for (int i = 0; i < chart.getSubPaneCount(); ++i)
        if (auto* axis = chart.getSubPane(i)->getValueAxis())
            axes.push_back(axis);
    std::vector<juce::Image> columns;
    for (auto* axis : axes)
        columns.push_back(image.getClippedImage(chart.getLocalArea(axis->getParentComponent(), axis->getBounds())));
    return columns;
}

// The keys' crosshair on a chart of a security that has had no bar (the gateway down): no figure in
// its box or on the axes however the keys move it, and nothing drawn over the axes (the selected
// price pane's frame round its axis was there before the first key); when the bars come it stands on
// the bar the last key shows it on in a chart with bars, the last for Left and the first for Right,
// and the price axis draws its close.
TEST_F(ChartTest, KeysCrosshairWithoutBarsShowsNoFigureThenTakesItsBar) {
    for (const int key : {juce::KeyPress::leftKey, juce::KeyPress::rightKey}) {
        SCOPED_TRACE(key == juce::KeyPress::leftKey ? "Left" : "Right");
        auto chart = makeChart(layout(fullLayout));
        chart->setSubPaneCount(2);
        chart->setCode("SH600000");
        deliverPostedMessages();
        juce::Component window;
        window.setBounds(chart->getLocalBounds());
        window.addAndMakeVisible(*chart);
        window.addToDesktop(0);
        window.setVisible(true);
        // As a click into the price pane leaves the chart: the pane selected, the keys with the chart.
        chart->getPricePane().setSelected(true);
        chart->grabKeyboardFocus();
        ASSERT_TRUE(chart->hasKeyboardFocus(true));
        const auto axesBefore = axesAsDrawn(*chart);
        auto& data = chart->getData();
        ASSERT_EQ(data.getSize(), 0);
        auto& box = chart->getInfoBox();
        auto& priceAxis = chart->getPricePane().getPriceAxis();
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(chart->handleKey(juce::KeyPress(key)));
            deliverPostedMessages();
            const auto axesNow = axesAsDrawn(*chart);
            for (std::size_t axis = 0; axis < axesNow.size(); ++axis) {
                const auto at = firstDifference(axesNow[axis], axesBefore[axis]);
                EXPECT_EQ(at, juce::Point<int>(-1, -1)) << "axis " << axis << " drawn over at " << at.toString();
            }
            ASSERT_TRUE(box.isVisible());
            EXPECT_EQ(box.getTimeLabel().getText(), "--");
            for (int row = 0; row < CQv_ReticleView::rowCount; ++row)
                EXPECT_EQ(box.getValueLabel(static_cast<CQv_ReticleView::Row>(row)).getText(), "--") << row;
            EXPECT_FALSE(priceAxis.getVernier().isVisible()) << priceAxis.getVernier().getText();
            EXPECT_FALSE(chart->getTimeAxis().getVernier().isVisible());
            for (int pane = 0; pane < chart->getSubPaneCount(); ++pane) {
                if (auto* axis = chart->getSubPane(pane)->getValueAxis()) {
                    EXPECT_FALSE(axis->getVernier().isVisible()) << pane << ": " << axis->getVernier().getText();
                }
            }
        }

        service->answer(service->last("subscribe").id, bars("SH600000", 1, 150), chart->getPeriodIndex());
        deliverPostedMessages();
        ASSERT_GT(data.getVisibleCount(), 1);
        const int bar = key == juce::KeyPress::leftKey ? data.getVisibleCount() - 1 : 0;
        EXPECT_EQ(data.getCrosshairOffset(), bar);
        _KLINEDATA shown{};
        ASSERT_TRUE(data.getBar(data.getBeginIndex() + bar, shown));
        EXPECT_EQ(box.getValueLabel(CQv_ReticleView::close).getText(), juce::String(shown.ShouPanJia, 2));
        EXPECT_TRUE(priceAxis.getVernier().isVisible());
        EXPECT_EQ(priceAxis.getVernier().getText(), juce::String(shown.ShouPanJia, 2));
        // The label's box, right of its text.
        const auto label = chart->getLocalArea(&priceAxis, priceAxis.getVernier().getBounds());
        const auto drawn = chart->createComponentSnapshot(chart->getLocalBounds()).getPixelAt(label.getRight() - 2, label.getCentreY());
        EXPECT_EQ(drawn.toString(), kline::skinColour(colour_ids::klineInfoBackground).toString())
            << "the close's label at " << label.toString();
        window.removeFromDesktop();
    }
}

// A reopened connection: the data module sends the chart's live subscription again by itself,
// and the chart asks for nothing it sends (the charts cancelled their bars and subscribed them
// anew besides: on the page of nine charts a reconnection sent eighteen subscriptions).
TEST_F(ChartTest, AReopenedConnectionAsksForNothingTheModuleSendsAgain) {
    auto chart = makeChart(layout(R"({"MainChart": ["MA"], "SubChart": ["VOL"]})"));
    showBars(*chart, "SH600000");
    const auto ended = service->unsubscribed().size();
    const auto reconnected = service->mark();
    chart->connectionReopened();
    deliverPostedMessages();
    EXPECT_TRUE(service->subscriptionsSentSince(reconnected).empty());
    EXPECT_EQ(service->unsubscribed().size(), ended);
    EXPECT_EQ(chart->getData().getSize(), 150) << "the bars stay until the new connection's first reply";
}

// The bars' first reply does not come: the data module says so and asks for them again. The
// price pane shows the notice over itself until the whole picture the subscription sent again
// brings takes it away with every bar shown. Another security takes it away too, and a word of
// the subscription let go with the old security shows nothing.
TEST_F(ChartTest, BarsAskedForAgainShowTheNoticeUntilTheyCome) {
    auto chart = makeChart(layout(R"({"MainChart": ["MA"], "SubChart": ["VOL"]})"));
    auto& pane = chart->getPricePane();
    const auto late = [](const FakeKLineService::Request& request) {
        if (const auto receiver = request.receiver.lock())
            receiver->firstReplyLate(request.id);
        deliverPostedMessages();
    };
    chart->setCode("SH600000");
    deliverPostedMessages();
    const auto first = service->last("subscribe");
    late(first);
    ASSERT_NE(pane.getLateNotice(), nullptr);
    EXPECT_EQ(pane.getLateNotice()->getText(), utf8("抱歉,行情数据请求超时,正在重新请求"));
    EXPECT_TRUE(pane.getLateNotice()->isVisible());
    EXPECT_EQ(pane.getLateNotice()->getBounds(), pane.getLocalBounds());

    if (const auto receiver = first.receiver.lock())
        receiver->resent(first.id);
    service->answer(first.id, bars("SH600000", 1, 150), chart->getPeriodIndex());
    deliverPostedMessages();
    EXPECT_EQ(pane.getLateNotice(), nullptr);
    EXPECT_EQ(chart->getData().getSize(), 150);

    late(first);
    ASSERT_NE(pane.getLateNotice(), nullptr);
    chart->setCode("SH600004");
    deliverPostedMessages();
    EXPECT_EQ(pane.getLateNotice(), nullptr) << "the notice of the security before";
    late(first);
    EXPECT_EQ(pane.getLateNotice(), nullptr) << "a word of the subscription let go";
}

}  // namespace
}  // namespace kline_test
