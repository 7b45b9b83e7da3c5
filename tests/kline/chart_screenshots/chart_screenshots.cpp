// The K-line chart live: the whole program in a laid-out run folder (the current directory)
// against the local gateway replaying a trading day, logged in as the guest, in the black and
// the white skin. Writes into the output folder, per skin:
//   day        "kline.json" for SH600000, daily, with MA, VOL and MACD, after a pushed bar
//   5min       the same in the 5-minute period (shortcut "92")
//   1min       the 1-minute period (shortcut "91"): a day's date, then times of day on the axis
//   crosshair  back to daily, the crosshair moved by the arrow keys, zoomed in once
//   crosshair_narrowed  the same after the window narrowed to 1024 x 640: lines and box on one bar
//   legend_rows  a user's main-chart indicator of forty lines: the title legend in rows
//   month_waiting, month  from 周线, F8 to 月线: the new label over an empty chart, then its bars
//   tab_indicator  a main-chart indicator chosen on the default tab in MA's place
//   overlay    SH000001 overlaid, forward-adjusted again after Ctrl+N and Ctrl+V, three panes
//   menu       the right-click menu of the price pane
//   statistics a left drag over the price pane with "区域统计" open
//   news       the news markers with one day's list dropped
//   params     the indicator parameter dialog on MA
//   kstyle     the candle-style dialog
//   mult_period, home  those pages with their charts
// Fails when a step or its data does not come. Run under an X server (Xvfb does):
//
//     qv_kchart_screenshots <output folder>
#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/calls_message.h"
#include "frame/components/component_messages.h"
#include "look/dialogs/common_dialog.h"
#include "frame/layout/base_content.h"
#include "shell/main/main_content.h"
#include "shell/main/main_window.h"
#include "formula/formula_store.h"
#include "formula/gbk_text.h"
#include "kline/chart/k_chart.h"
#include "kline/news/info_land_mine.h"

#include "test_support/live_shooter.h"
#include "../support/mouse_events.h"

namespace {

const char* const stock = "SH600000";
const char* const index = "SH000001";

std::vector<Qv_KChart*> chartsIn(juce::Component* page) {
    std::vector<Qv_KChart*> charts;
    if (page == nullptr)
        return charts;
    if (auto* chart = dynamic_cast<Qv_KChart*>(page))
        charts.push_back(chart);
    for (auto* child : page->getChildren()) {
        const auto inner = chartsIn(child);
        charts.insert(charts.end(), inner.begin(), inner.end());
    }
    return charts;
}

bool loaded(const Qv_KChart& chart) { return chart.getData().getVisibleCount() > 10; }

Qv_KChart* mainChart(LiveShooter& shooter) {
    for (auto* chart : chartsIn(shooter.content().getPage()))
        if (!chart->isLite())
            return chart;
    return nullptr;
}

bool press(Qv_KChart& chart, const juce::KeyPress& key) { return chart.handleKey(key); }

// A pop-up menu is open: it takes the modal state as it shows.
bool menuOpen() { return juce::Component::getNumCurrentlyModalComponents() > 0; }
constexpr int menuTimeoutMs = 10000;

// A period shortcut as the keyboard search sends it.
void deliverShortcut(Qv_KChart& chart, const char* shortcut) {
    chart.handleMessage(CallsMessage(component_messages::KlineShortcut{shortcut}.text()));
}

// The chart's own menus, range selection, news and dialogs, on the daily chart with MA.
bool shootChartParts(LiveShooter& shooter, Qv_KChart& chart) {
    auto& pane = chart.getPricePane();
    const auto paneCentre = pane.getBounds().getCentre();
    // A right click in the price pane: the chart selects the pane and opens its menu there.
    const juce::ModifierKeys rightButton(juce::ModifierKeys::rightButtonModifier);
    chart.mouseDown(kline_test::mouseAt(chart, paneCentre.toFloat(), rightButton));
    chart.mouseUp(kline_test::mouseAt(chart, paneCentre.toFloat(), rightButton));
    bool ok = (waitFor(menuOpen, menuTimeoutMs) || fail("the price pane's menu did not open")) && letMessagesCatchUp();
    ok = shooter.shootWithWindows(chart, "menu") && ok;
    // Dismissed, the menu hides at once; its answer (none) reaches the chart on the message loop.
    juce::PopupMenu::dismissAllActiveMenus();
    ok = letMessagesCatchUp() && ok;

    // A drag from the 40th to the 20th bar from the right; its menu is answered with "区间统计".
    auto& data = chart.getData();
    const int shown = data.getVisibleCount();
    const auto barPoint = [&](int fromRight) {
        return juce::Point<float>(pane.closePointOf(shown - fromRight).x, pane.getHeight() * 0.6f) + pane.getPosition().toFloat();
    };
    chart.mouseDown(kline_test::mouseAt(chart, barPoint(40)));
    chart.mouseDrag(kline_test::mouseAt(chart, barPoint(30)));
    chart.mouseDrag(kline_test::mouseAt(chart, barPoint(20)));
    chart.mouseUp(kline_test::mouseAt(chart, barPoint(20)));
    ok = (waitFor(menuOpen, menuTimeoutMs) || fail("the drag's menu did not open")) && ok;
    juce::PopupMenu::dismissAllActiveMenus();
    ok = letMessagesCatchUp() && ok;
    if (auto* selection = chart.getRangeSelection())
        selection->showStatistics();
    ok = letMessagesCatchUp() && ok;
    ok = (chart.getRangeSelection()->isShowingStatistics() || fail("the statistics did not show")) && ok;
    ok = shooter.shootWithWindows(chart, "statistics") && ok;
    chart.getRangeSelection()->cancel();

    auto* strip = pane.getNewsLayer();
    const auto shownMarker = [strip]() -> ShowNews* {
        for (auto& [day, marker] : strip->getMarkers())
            if (marker->isVisible())
                return marker.get();
        return nullptr;
    };
    if (strip != nullptr && waitFor([&] { return shownMarker() != nullptr; }, 10000)) {
        auto* marker = shownMarker();
        marker->mouseEnter(kline_test::mouseAt(*marker, {2, 2}));
        ok = ((marker->getPopup() != nullptr && marker->getPopup()->isVisible()) ||
              fail("the news marker dropped no list")) && ok;
        ok = letMessagesCatchUp() && ok;
    } else {
        std::cerr << "note: no news marker over the visible bars\n";
    }
    ok = shooter.shootWithWindows(chart, "news") && ok;
    if (auto* marker = strip != nullptr ? shownMarker() : nullptr)
        marker->closeHint();

    // Each dialog is photographed from inside its modal loop, then closed.
    const auto shootDialog = [&](const char* name, const std::function<void()>& open) {
        bool shot = false;
        CQvCommonDialog::setModalLoopHook([&](CQvCommonDialog& dialog) {
            shot = letMessagesCatchUp() && shooter.shootWithWindows(chart, name);
            dialog.exitModalState(0);
        });
        open();
        waitFor([&] { return shot; }, 5000);
        CQvCommonDialog::setModalLoopHook(nullptr);
        return shot || fail(juce::String(name) + ": the dialog did not open");
    };
    ok = shootDialog("params", [&] { chart.getTitleButtons()->getParamsButton().triggerClick(); }) && ok;
    ok = shootDialog("kstyle", [&] { chart.getMenus().menuCallback(ChartMenus::candleStyles, -1); }) && ok;
    return ok;
}

// From 周线, F8 to 月线: at once the title names 月线 over an empty chart (never the weekly bars),
// then the monthly bars come.
bool shootPeriodSwitch(LiveShooter& shooter, Qv_KChart& chart) {
    deliverShortcut(chart, "97");
    if (!shooter.await("week", [&] { return chart.getPeriodIndex() == 7 && loaded(chart); }))
        return false;
    press(chart, juce::KeyPress(juce::KeyPress::F8Key));
    const bool emptied = chart.getPeriodIndex() == 8 && chart.getData().getSize() == 0 &&
                         chart.getLegend().getPeriodLabel().getText() == Qv_KChart::periodName(8);
    bool ok = (emptied || fail("F8 from 周线 left the weekly bars under 月线")) && shooter.shoot(&chart, "month_waiting");
    ok = shooter.await("month", [&] { return chart.getPeriodIndex() == 8 && chart.getData().getSize() > 0; }) && ok;
    return shooter.shoot(&chart, "month") && ok;
}

// A main-chart indicator of the default tab other than MA, clicked: it takes MA's place on the
// price pane, and the legend names its lines. MA is put back afterwards.
bool shootIndicatorFromTheTabs(LiveShooter& shooter, Qv_KChart& chart) {
    auto* bar = chart.getFormulaTabBar();
    if (bar == nullptr)
        return fail("the chart has no indicator tabs");
    bar->selectGroup(0);
    if (!letMessagesCatchUp())
        return false;
    juce::String chosen;
    for (const auto& name : bar->getContent().getTabBar().getItems()) {
        const auto formula = formula::CFormulaMgr::getInstance()->findFormula(formula::utf8ToGbk(name.toStdString()));
        if (chosen.isEmpty() && name != "MA" && formula != nullptr && formula->isMainChart())
            chosen = name;
    }
    auto* tab = chosen.isEmpty() ? nullptr : bar->getContent().getTabBar().tabNamed(chosen);
    if (tab == nullptr)
        return fail("the default tab offers no main-chart indicator besides MA");
    tab->triggerClick();
    const auto& blocks = chart.getPricePane().getFormulaBlocks();
    bool ok = shooter.await("indicator " + chosen, [&] {
        return blocks.size() == 1 && juce::String(blocks.front()->getFormulaName()) == chosen &&
               chart.getLegend().getValueLabelCount() > 0;
    });
    ok = ok && shooter.shoot(&chart, "tab_indicator");
    chart.getPricePane().showMainFormula("MA");
    return shooter.await("MA back on the price pane", [&] {
        return blocks.size() == 1 && juce::String(blocks.front()->getFormulaName()) == "MA" &&
               chart.getLegend().getValueLabelCount() > 0;
    }) && ok;
}

// The crosshair on its bar, the main window narrowed as a window manager restores it: the lines
// and the box still name one bar. The window's size comes back afterwards.
bool shootNarrowed(LiveShooter& shooter, Qv_KChart& chart) {
    auto* window = chart.getTopLevelComponent();
    const auto before = window->getBounds();
    window->setSize(1024, 640);
    bool ok = letMessagesCatchUp();
    ok = (chart.isCrosshairShown() || fail("the crosshair went as the window narrowed")) && ok;
    ok = shooter.shoot(&chart, "crosshair_narrowed") && ok;
    window->setBounds(before);
    return letMessagesCatchUp() && ok;
}

// A user's main-chart indicator of forty lines, a library call after the twentieth: the title
// legend goes on in rows over the price pane. MA is put back and the indicator taken away after.
bool shootLegendRows(LiveShooter& shooter, Qv_KChart& chart) {
    std::string source;
    for (int i = 1; i <= 40; ++i) {
        source += juce::String::formatted("O%02d:MA(CLOSE,%d);", i, i + 1).toStdString();
        if (i == 20)
            source += "LB:\"LIB@F\"(1);";
    }
    auto forty = formula::makeFormula(formula::kIndicatorType);
    forty->setName("FORTY");
    forty->setSource(source);
    forty->setMainChart(true);
    int column = 0, reserved = 0, line = 0;
    if (forty->compile(column, reserved, line) != 0)
        return fail("the indicator of forty lines does not compile");
    auto& store = *formula::CFormulaMgr::getInstance();
    store.addFormula(std::move(forty));
    chart.getPricePane().showMainFormula("FORTY");
    bool ok = shooter.await("legend rows", [&] { return chart.getLegend().getValueLabelCount() == 40; });
    ok = ok && shooter.shoot(&chart, "legend_rows");
    chart.getPricePane().showMainFormula("MA");
    store.deleteFormula("FORTY");
    return letMessagesCatchUp() && ok;
}

bool shootKlinePage(LiveShooter& shooter) {
    if (!shooter.open("kline.json", stock))
        return false;
    Qv_KChart* chart = nullptr;
    if (!shooter.await("day", [&] {
            chart = mainChart(shooter);
            return chart != nullptr && chart->getCode() == stock && loaded(*chart);
        }))
        return false;
    // Daily, MA on the price pane, VOL and MACD beneath (Alt+3: three charts).
    chart->changePeriod(kline::kDayPeriod);
    chart->getPricePane().showMainFormula("MA");
    press(*chart, juce::KeyPress('3', juce::ModifierKeys::altModifier, 0));
    if (!shooter.await("day", [&] { return loaded(*chart); }))
        return false;
    // A push changes the newest bar.
    _KLINEDATA before{};
    auto& data = chart->getData();
    data.getBar(data.getSize() - 1, before);
    const bool pushed = waitFor([&] {
        _KLINEDATA now{};
        data.getBar(data.getSize() - 1, now);
        return now.ChengJiaoLiang != before.ChengJiaoLiang || now.ShouPanJia != before.ShouPanJia;
    }, 20000);
    if (!pushed)
        std::cerr << "note: no push changed the newest daily bar within 20 s\n";
    bool ok = letMessagesCatchUp() && shooter.shoot(chart, "day");
    ok = shootChartParts(shooter, *chart) && ok;

    deliverShortcut(*chart, "92");
    ok = shooter.await("5min", [&] { return chart->getPeriodIndex() == 1 && loaded(*chart); }) && ok;
    ok = shooter.shoot(chart, "5min") && ok;
    deliverShortcut(*chart, "91");
    ok = shooter.await("1min", [&] { return chart->getPeriodIndex() == 0 && loaded(*chart); }) && ok;
    ok = shooter.shoot(chart, "1min") && ok;

    deliverShortcut(*chart, "96");
    ok = shooter.await("crosshair", [&] { return chart->getPeriodIndex() == 6 && loaded(*chart); }) && ok;
    press(*chart, juce::KeyPress(juce::KeyPress::upKey));
    press(*chart, juce::KeyPress(juce::KeyPress::leftKey));
    for (int i = 0; i < 12; ++i)
        press(*chart, juce::KeyPress(juce::KeyPress::leftKey));
    ok = letMessagesCatchUp() && ok;
    ok = (chart->isCrosshairShown() || fail("the crosshair did not show")) && ok;
    ok = shooter.shoot(chart, "crosshair") && ok;
    ok = shootNarrowed(shooter, *chart) && ok;
    press(*chart, juce::KeyPress(juce::KeyPress::escapeKey));
    press(*chart, juce::KeyPress(juce::KeyPress::downKey));
    ok = shootPeriodSwitch(shooter, *chart) && ok;
    ok = shootIndicatorFromTheTabs(shooter, *chart) && ok;
    ok = shootLegendRows(shooter, *chart) && ok;
    deliverShortcut(*chart, "96");
    ok = shooter.await("daily again", [&] { return chart->getPeriodIndex() == 6 && loaded(*chart); }) && ok;

    press(*chart, juce::KeyPress('N', juce::ModifierKeys::ctrlModifier, 0));
    press(*chart, juce::KeyPress('V', juce::ModifierKeys::ctrlModifier, 0));
    press(*chart, juce::KeyPress('4', juce::ModifierKeys::altModifier, 0));
    chart->getPricePane().addOverlay(index);
    ok = shooter.await("overlay", [&] {
        const auto& overlays = chart->getPricePane().getOverlays();
        return loaded(*chart) && overlays.size() == 1 && overlays.getBlock(0)->getData()->getSize() > 0;
    }) && ok;
    ok = shooter.shoot(chart, "overlay") && ok;
    chart->getPricePane().removeOverlay(0);
    press(*chart, juce::KeyPress('3', juce::ModifierKeys::altModifier, 0));
    return ok;
}

bool shootChartPage(LiveShooter& shooter, const char* page, const char* name, std::size_t wanted) {
    if (!shooter.open(page, stock))
        return false;
    const bool shown = shooter.await(name, [&] {
        const auto charts = chartsIn(shooter.content().getPage());
        if (charts.size() < wanted)
            return false;
        for (auto* chart : charts)
            if (!loaded(*chart))
                return false;
        return true;
    });
    return shown && shooter.shoot(shooter.content().getPage(), name);
}

bool shootAll(MainContentComponent& content, const juce::File& output) {
    LiveShooter shooter(content, output);
    bool ok = true;
    for (int style : {0, 1}) {
        shooter.useSkin(style);
        ok = shootKlinePage(shooter) && ok;
        ok = shootChartPage(shooter, "mult_period.json", "mult_period", 8) && ok;
        ok = shootChartPage(shooter, "home.json", "home", 1) && ok;
    }
    shooter.useSkin(0);
    return ok;
}

bool run(const juce::File& output) {
    return runAsGuest([&output](MainWindow& window) {
        window.setSize(1400, 900);
        return shootAll(window.getContent(), output);
    });
}

}  // namespace

int main(int argc, char* argv[]) {
    return runScreenshotProgram(argc, argv, "qv_kchart_screenshots", run);
}
