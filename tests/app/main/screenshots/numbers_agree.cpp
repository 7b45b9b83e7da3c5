// One security at one moment in every view: the whole program in a laid-out run folder (the
// current directory) against the local gateway replaying a trading day fast enough that the day
// has closed and stands still, logged in as the guest, in the black and the white skin.
//
// For SH600000 the detail panel, the intraday chart's tips at the last minute, the K-line
// chart's crosshair box on the last daily bar with the VOL pane's legend and axis, and the
// recently viewed list's row must give the same last price, change %, volume in lots and amount
// (the same strings where the same rule applies; the detail panel writes a "+" before a rise), the
// list's 外盘 and 内盘 the detail panel's, in lots adding up to 总手, and a P/E that is a ratio or
// "--", never 0.00. For SH000001 the K-line VOL legend gives the detail panel's 总手 and the
// intraday price axis reads to the point with the previous close in its middle. For a B share
// (SH900901) and a fund (SH510050) every view writes prices in their three decimals, the detail
// panel's other numbers keep their own forms and no axis repeats a label.
//
// Writes into the output folder, per skin: numbers_min (the intraday page with the tips),
// numbers_kline (the K-line page with the crosshair box), numbers_list (the recently viewed
// list with the lite charts), numbers_index_kline and numbers_index_min, and numbers_b_share_* and
// numbers_fund_* (min, kline, list). Fails, saying which,
// when a view disagrees or a step or its data does not come. Run under an X server:
//
//     qv_numbers_agree <output folder>
#include <cmath>
#include <map>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/combos/combine_component.h"
#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "frame/layout/base_content.h"
#include "frame/security/price_decimals.h"
#include "shell/main/main_content.h"
#include "shell/main/main_window.h"

#include "kline/axes/y_coordinate.h"
#include "kline/chart/k_chart.h"
#include "kline/indicator/formula_block.h"
#include "kline/indicator/legend.h"
#include "kline/reticle/reticle_view.h"
#include "minute/axes/main_number_y.h"
#include "minute/axes/x_coordinate.h"
#include "minute/chart/cross_star.h"
#include "minute/chart/minute_tips.h"
#include "minute/chart/minute_view.h"
#include "minute/data/local_time.h"
#include "minute/data/min_data.h"
#include "minute/detail/stock_info_detail.h"
#include "minute/pane/main_block.h"
#include "quotes/recent/recent_browse_component.h"

#include "test_support/live_shooter.h"
#include "look/text/utf8.h"

namespace {

constexpr int crosshairTimeoutMs = 60000;
const char* const stock = "SH600000";
const char* const index = "SH000001";
// A B share quoted in US dollars and an exchange-traded fund: prices of three decimals.
const char* const bShare = "SH900901";
const char* const fund = "SH510050";

template <class Content>
Content* find(const juce::String& name) {
    return dynamic_cast<Content*>(CComponentMgr::getInstance()->findComponent(name));
}

template <class Wanted>
Wanted* findIn(juce::Component* root) {
    if (root == nullptr)
        return nullptr;
    if (auto* wanted = dynamic_cast<Wanted*>(root))
        return wanted;
    for (auto* child : root->getChildren())
        if (auto* wanted = findIn<Wanted>(child))
            return wanted;
    return nullptr;
}

// What the views show, by what it is.
using Texts = std::map<juce::String, juce::String>;

// The text shown for what; empty when the view shows none.
juce::String at(const Texts& texts, const char* what) {
    const auto found = texts.find(utf8(what));
    return found == texts.end() ? juce::String() : found->second;
}

// Without the "+" the detail panel writes before a rise.
juce::String unsigned_(const juce::String& text) { return text.startsWith("+") ? text.substring(1) : text; }

// Every pair that must be equal, said when it is not.
bool agree(const juce::String& what, const juce::String& expected, const juce::String& shown) {
    if (expected == shown && expected.isNotEmpty())
        return true;
    return fail(what + ": \"" + shown + "\" where \"" + expected + "\" is shown elsewhere");
}

// A lots text back to a number of lots ("1.98万" is 19800).
double lotsOf(const juce::String& text) {
    const double number = text.getDoubleValue();
    if (text.endsWith(utf8("亿")))
        return number * 1e8;
    if (text.endsWith(utf8("万")))
        return number * 1e4;
    return number;
}

CStockInfoDetail* detailPanel() { return find<CStockInfoDetail>(component_names::quoteDetailsPanel); }

Dyna quoteOf(CStockInfoDetail& panel) {
    Dyna d{};
    panel.getHolder().copyDyna(&d);
    return d;
}

bool detailShows(const juce::String& code) {
    auto* panel = detailPanel();
    return panel != nullptr && panel->isShowing() && panel->getCode() == code && quoteOf(*panel).ZuiXinJia > 0;
}

Texts detailTexts(CStockInfoDetail& panel) {
    const Dyna d = quoteOf(panel);
    const int decimals = price_decimals::of(panel.getHolder().getInfo());
    Texts texts;
    for (const char* label : {"最新", "涨跌", "涨幅", "总手", "总额", "外盘", "内盘", "市盈率", "振幅", "流通市值"}) {
        const auto item = CStockInfoDetailPainter::formatItem(utf8(label), d, BlockStatInfo{}, decimals);
        texts[utf8(label)] = item.value;
    }
    return texts;
}

MinuteView* minuteView() {
    auto* view = find<MinuteView>("MinuteView");
    return view != nullptr && view->isShowing() ? view : nullptr;
}

// The chart holds the replayed day up to its close: the newest minute is 15:00's. Until then the
// chart's last minute may trail the quote the detail panel shows.
bool chartHoldsTheClose(MinuteView& view) {
    const auto last = static_cast<std::int64_t>(view.getData().getBar(-1).ShiJian);
    return last != 0 && last >= minute::toEpochSeconds(minute::localDateOf(last), 1500);
}

// The newest minute has the quote's last trade: the 15:00 minute comes before the closing
// auction's trade joins it.
bool lastMinuteHasTheTrade(MinuteView& view, const Dyna& quote) {
    return std::abs(view.getData().getBar(-1).ChengJiaoJia - quote.ZuiXinJia) < 1e-6;
}

// ---- the intraday chart ---------------------------------------------------------------------

// The tips at the last minute: 价位, 涨幅, 成交量, 成交额 by their captions. From hidden, the Left
// key puts the crosshair on the newest minute; a pointer move that the window system reports
// late (the window opened over the pointer) takes it to the pointer instead, so it is put there
// again until it stays once the program has caught up. Empty when it never stays.
Texts tipsAtTheLastMinute(MinuteView& view) {
    const auto last = static_cast<std::int64_t>(view.getData().getBar(-1).ShiJian);
    const auto stays = [&] {
        view.showCross(false);
        view.grabKeyboardFocus();
        view.keyPressed(juce::KeyPress(juce::KeyPress::leftKey));
        return letMessagesCatchUp() && view.getCrossStar().isVisible() && view.getTimeAxis().getCrosshairTime() == last;
    };
    if (!waitFor(stays, crosshairTimeoutMs)) {
        fail("intraday: the crosshair did not stay on the last minute");
        return {};
    }
    view.getTips().update();
    const auto lines = view.getTips().lines();
    Texts texts;
    for (std::size_t i = 1; i + 1 < lines.size(); i += 2)
        texts[lines[i].text] = lines[i + 1].text;
    return texts;
}

bool checkStock(LiveShooter& shooter) {
    if (!shooter.open("min.json", stock))
        return false;
    if (!shooter.await("numbers_min", [] {
            auto* view = minuteView();
            return detailShows(stock) && view != nullptr && chartHoldsTheClose(*view) &&
                   lastMinuteHasTheTrade(*view, quoteOf(*detailPanel()));
        }))
        return false;
    const Texts detail = detailTexts(*detailPanel());
    const Dyna quote = quoteOf(*detailPanel());
    bool ok = true;

    // The detail panel's book sides are in lots and add up to 总手 within their rounding.
    const double sides = lotsOf(at(detail, "外盘")) + lotsOf(at(detail, "内盘"));
    const double volume = lotsOf(at(detail, "总手"));
    ok = (std::abs(sides - volume) <= volume * 0.006 + 2 ||
          fail(utf8("detail: 外盘 ") + at(detail, "外盘") + utf8(" + 内盘 ") + at(detail, "内盘") +
               utf8(" is not 总手 ") + at(detail, "总手"))) && ok;
    // A P/E is a ratio where there are earnings, "--" where there are none; never 0.00.
    const juce::String pe = at(detail, "市盈率");
    ok = ((quote.ShiYingLv > 0 ? pe.getDoubleValue() > 0 : pe == "--") || fail(utf8("detail: 市盈率 ") + pe)) && ok;
    ok = (pe != "0.00" || fail("detail: 市盈率 0.00")) && ok;

    auto* view = minuteView();
    const Texts tips = tipsAtTheLastMinute(*view);
    ok = agree(utf8("intraday tips 价位"), at(detail, "最新"), at(tips, "价位")) && ok;
    ok = agree(utf8("intraday tips 涨幅"), unsigned_(at(detail, "涨幅")),
               at(tips, "涨幅")) && ok;
    // The tips' 成交量 is the minute's, in lots as the volume pane's legend gives it.
    const auto legend = view->getLowerPaneBlock().getTitle().parts();
    ok = (legend.size() >= 2 || fail("intraday volume pane: no value in its legend")) && ok;
    if (legend.size() >= 2)
        ok = agree(utf8("intraday volume pane"), at(tips, "成交量"),
                   legend[1].text.fromFirstOccurrenceOf(":", false, false)) && ok;
    ok = shooter.shoot(shooter.content().getPage(), "numbers_min") && ok;

    // ---- the K-line chart: the crosshair box on the last daily bar and the VOL pane --------------
    if (!shooter.open("kline.json", stock))
        return false;
    Qv_KChart* chart = nullptr;
    if (!shooter.await("numbers_kline", [&] {
            chart = findIn<Qv_KChart>(shooter.content().getPage());
            return chart != nullptr && chart->getCode() == stock && chart->getData().getVisibleCount() > 10 &&
                   chart->getSubPaneCount() > 0;
        }))
        return false;
    chart->changePeriod(kline::kDayPeriod);
    if (!shooter.await("numbers_kline", [&] { return chart->getData().getVisibleCount() > 10; }))
        return false;
    chart->handleKey(juce::KeyPress(juce::KeyPress::leftKey));
    ok = (shooter.await("numbers_kline crosshair", [&] { return chart->isCrosshairShown(); }) ||
          fail("K-line: the crosshair did not show")) && ok;
    auto& box = chart->getInfoBox();
    using Row = CQv_ReticleView::Row;
    const auto boxText = [&box](Row row) { return box.getValueLabel(row).getText(); };
    ok = agree(utf8("K-line box 收盘"), at(detail, "最新"), boxText(Row::close)) && ok;
    ok = agree(utf8("K-line box 涨幅"), unsigned_(at(detail, "涨幅")), boxText(Row::changeRate)) && ok;
    ok = agree(utf8("K-line box 成交量"), at(detail, "总手"), boxText(Row::volume)) && ok;
    ok = agree(utf8("K-line box 成交额"), at(detail, "总额"), boxText(Row::amount)) && ok;

    CFormulaBlock* volPane = nullptr;
    for (int i = 0; i < chart->getSubPaneCount(); ++i)
        if (chart->getSubPane(i)->getFormulaName() == "VOL")
            volPane = chart->getSubPane(i);
    if (volPane == nullptr)
        return fail("K-line: no VOL pane");
    const auto* volLegend = volPane->getLegend();
    ok = (volLegend->getValueLabelCount() > 0 || fail("K-line: the VOL legend is empty")) && ok;
    if (volLegend->getValueLabelCount() > 0)
        ok = agree(utf8("K-line VOL legend"), "VOLUME:" + at(detail, "总手"),
                   volLegend->getValueLabel(0).getText()) && ok;
    // The VOL axis names its unit on every label it scales, never bare numbers of shares.
    const auto& labels = volPane->getValueAxis()->getLabels();
    const juce::String unit = volPane->getValueAxis()->getUnit();
    ok = (!labels.empty() || fail("K-line: the VOL axis has no labels")) && ok;
    for (const auto& label : labels)
        ok = (label.text == "0" || label.text.endsWith(unit) || fail("K-line VOL axis: " + label.text)) && ok;
    ok = shooter.shoot(chart, "numbers_kline") && ok;
    chart->handleKey(juce::KeyPress(juce::KeyPress::escapeKey));

    // ---- the recently viewed list (with the lite charts beside it) --------------------------
    if (!shooter.open("mystock.json", stock))
        return false;
    auto* combine = findIn<CombineComponent>(shooter.content().getPage());
    if (combine != nullptr)
        combine->selectContent(0, false);
    CRecentBrowseComponent* list = nullptr;
    int row = -1;
    if (!shooter.await("numbers_list", [&] {
            list = findIn<CRecentBrowseComponent>(shooter.content().getPage());
            if (list == nullptr || !list->isShowing())
                return false;
            const int rows = list->getTable().getNumRows();
            for (int r = 0; r < rows; ++r) {
                juce::String code;
                if (list->codeAtRow(r, code) && code == stock) {
                    row = r;
                    std::vector<TableCell> cells;
                    list->getTable().getTableModel()->copyCells(cells);
                    const auto columns = list->getColumnTitles().size();
                    return cells.size() >= (static_cast<std::size_t>(r) + 1) * columns &&
                           cells[static_cast<std::size_t>(r) * columns + 3].text.getDoubleValue() > 0;
                }
            }
            return false;
        }))
        return false;
    std::vector<TableCell> cells;
    list->getTable().getTableModel()->copyCells(cells);
    const auto& titles = list->getColumnTitles();
    const auto cellOf = [&](const char* title) -> juce::String {
        for (std::size_t c = 0; c < titles.size(); ++c)
            if (titles[c] == utf8(title))
                return cells[static_cast<std::size_t>(row) * titles.size() + c].text;
        return {};
    };
    ok = agree(utf8("list 最新"), at(detail, "最新"), cellOf("最新")) && ok;
    ok = agree(utf8("list 涨幅%"), unsigned_(at(detail, "涨幅")).trimCharactersAtEnd("%"), cellOf("涨幅%")) && ok;
    for (const char* same : {"总手", "总额", "外盘", "内盘", "市盈率"})
        ok = agree(utf8("list ") + utf8(same), at(detail, same), cellOf(same)) && ok;
    ok = shooter.shoot(shooter.content().getPage(), "numbers_list") && ok;
    return ok;
}

// An index: the K-line VOL legend gives the detail panel's 总手; the intraday price axis reads to
// the point with the previous close in its middle.
bool checkIndex(LiveShooter& shooter) {
    if (!shooter.open("min.json", index))
        return false;
    if (!shooter.await("numbers_index_min", [] {
            auto* view = minuteView();
            return detailShows(index) && view != nullptr && chartHoldsTheClose(*view) &&
                   !view->getMainBlock().getPriceAxis().getTicks().empty();
        }))
        return false;
    const Texts detail = detailTexts(*detailPanel());
    auto* view = minuteView();
    const auto& ticks = view->getMainBlock().getPriceAxis().getTicks();
    bool ok = agree(utf8("index intraday axis middle"), juce::String(view->getData().getPrevClose(), 2), ticks[0].text);
    for (const auto& tick : ticks)
        ok = (tick.text.fromFirstOccurrenceOf(".", false, false).length() == 2 ||
              fail("index intraday axis: " + tick.text)) && ok;
    ok = shooter.shoot(shooter.content().getPage(), "numbers_index_min") && ok;

    if (!shooter.open("kline.json", index))
        return false;
    Qv_KChart* chart = nullptr;
    CFormulaBlock* volPane = nullptr;
    if (!shooter.await("numbers_index_kline", [&] {
            chart = findIn<Qv_KChart>(shooter.content().getPage());
            if (chart == nullptr || chart->getCode() != index || chart->getData().getVisibleCount() <= 10)
                return false;
            for (int i = 0; i < chart->getSubPaneCount(); ++i)
                if (chart->getSubPane(i)->getFormulaName() == "VOL")
                    volPane = chart->getSubPane(i);
            return volPane != nullptr && volPane->getLegend()->getValueLabelCount() > 0;
        }))
        return fail("K-line of the index: no VOL pane with values");
    chart->changePeriod(kline::kDayPeriod);
    const auto dailyVolume = "VOLUME:" + at(detail, "总手");
    const auto legendValue = [volPane] { return volPane->getLegend()->getValueLabel(0).getText(); };
    shooter.await("numbers_index_kline daily VOL", [&] { return legendValue() == dailyVolume; });
    ok = agree(utf8("index K-line VOL legend"), dailyVolume, legendValue()) && ok;
    ok = shooter.shoot(chart, "numbers_index_kline") && ok;
    return ok;
}

// ---- a B share and a fund: their own decimals in every view ----------------------------------

// The decimals of a number text ("0.433" has 3, "12" none, "1.23万" 2); -1 for "--" or nothing.
int decimalsOf(const juce::String& text) {
    if (!text.containsAnyOf("0123456789"))
        return -1;
    const juce::String digits = text.fromFirstOccurrenceOf(".", false, false);
    return digits.isEmpty() ? 0 : digits.initialSectionContainingOnly("0123456789").length();
}

// A price text with the security's decimals.
bool inDecimals(const juce::String& what, const juce::String& text, int decimals) {
    return decimalsOf(text) == decimals || fail(what + ": \"" + text + "\" without " + juce::String(decimals) + " decimals");
}

// An axis's labels: each a number of the decimals, none twice.
bool axisReads(const juce::String& what, const std::vector<juce::String>& texts, int decimals) {
    bool ok = !texts.empty() || fail(what + ": no labels");
    juce::StringArray seen;
    for (const auto& text : texts) {
        ok = inDecimals(what, text, decimals) && ok;
        ok = (!seen.contains(text) || fail(what + ": \"" + text + "\" twice")) && ok;
        seen.add(text);
    }
    return ok;
}

// The security's prices in its own decimals in the detail panel, the intraday tips, legend and
// axes, the K-line crosshair box, legend and axis, and the recently viewed list; the detail
// panel's other numbers in their own forms. Pictures named <name>_min, _kline and _list.
bool checkOwnDecimals(LiveShooter& shooter, const char* code, int decimals, const juce::String& name) {
    if (!shooter.open("min.json", code))
        return false;
    if (!shooter.await(name + "_min", [code] {
            auto* view = minuteView();
            return detailShows(code) && view != nullptr && chartHoldsTheClose(*view) &&
                   lastMinuteHasTheTrade(*view, quoteOf(*detailPanel())) &&
                   !view->getMainBlock().getPriceAxis().getTicks().empty();
        }))
        return false;
    const Texts detail = detailTexts(*detailPanel());
    bool ok = inDecimals(utf8("detail 最新"), at(detail, "最新"), decimals);
    ok = inDecimals(utf8("detail 涨跌"), at(detail, "涨跌"), decimals) && ok;
    ok = inDecimals(utf8("detail 振幅"), at(detail, "振幅"), 2) && ok;
    ok = inDecimals(utf8("detail 流通市值"), at(detail, "流通市值"), 2) && ok;
    ok = (at(detail, "市盈率") == "--" || inDecimals(utf8("detail 市盈率"), at(detail, "市盈率"), 2)) && ok;

    auto* view = minuteView();
    const Texts tips = tipsAtTheLastMinute(*view);
    ok = agree(name + utf8(" intraday tips 价位"), at(detail, "最新"), at(tips, "价位")) && ok;
    ok = inDecimals(name + utf8(" intraday tips 均价"), at(tips, "均价"), decimals) && ok;
    const auto legend = view->getMainBlock().getMainView().legendItems(-1);
    ok = (legend.size() >= 2 || fail(name + " intraday: no price in the legend")) && ok;
    if (legend.size() >= 2)
        ok = agree(name + utf8(" intraday legend 现价"), at(detail, "最新"), legend[1].text) && ok;
    std::vector<juce::String> prices;
    std::vector<juce::String> percents;
    for (const auto& tick : view->getMainBlock().getPriceAxis().getTicks())
        prices.push_back(tick.text);
    // The percent axis writes no sign: each side of the previous close reads alike.
    for (const auto& tick : view->getMainBlock().getPercentAxis().getTicks())
        percents.push_back((tick.value < 0 ? "-" : "") + tick.text.trimCharactersAtEnd("%"));
    ok = axisReads(name + " intraday price axis", prices, decimals) && ok;
    ok = axisReads(name + " intraday percent axis", percents, 2) && ok;
    ok = shooter.shoot(shooter.content().getPage(), name + "_min") && ok;
    view->showCross(false);

    if (!shooter.open("kline.json", code))
        return false;
    Qv_KChart* chart = nullptr;
    if (!shooter.await(name + "_kline", [&] {
            chart = findIn<Qv_KChart>(shooter.content().getPage());
            return chart != nullptr && chart->getCode() == code && chart->getData().getVisibleCount() > 10;
        }))
        return false;
    chart->changePeriod(kline::kDayPeriod);
    if (!shooter.await(name + "_kline", [&] {
            return chart->getData().getVisibleCount() > 10 && chart->getLegend().getValueLabelCount() > 0 &&
                   !chart->getPricePane().getPriceAxis().getLabels().empty();
        }))
        return false;
    chart->handleKey(juce::KeyPress(juce::KeyPress::leftKey));
    if (!shooter.await(name + "_kline", [&] { return chart->isCrosshairShown(); }))
        return false;
    using Row = CQv_ReticleView::Row;
    const auto& box = chart->getInfoBox();
    ok = agree(name + utf8(" K-line box 收盘"), at(detail, "最新"), box.getValueLabel(Row::close).getText()) && ok;
    for (const Row row : {Row::open, Row::high, Row::low})
        ok = inDecimals(name + " K-line box", box.getValueLabel(row).getText(), decimals) && ok;
    const auto& mainLegend = chart->getLegend();
    for (int i = 0; i < mainLegend.getValueLabelCount(); ++i) {
        const auto text = mainLegend.getValueLabel(i).getText();
        const auto value = text.fromFirstOccurrenceOf(":", false, false);
        ok = (value == "--" || inDecimals(name + " K-line legend " + text, value, decimals)) && ok;
    }
    std::vector<juce::String> axis;
    for (const auto& label : chart->getPricePane().getPriceAxis().getLabels())
        axis.push_back(label.text);
    ok = axisReads(name + " K-line price axis", axis, decimals) && ok;
    ok = shooter.shoot(chart, name + "_kline") && ok;
    chart->handleKey(juce::KeyPress(juce::KeyPress::escapeKey));

    if (!shooter.open("mystock.json", code))
        return false;
    auto* combine = findIn<CombineComponent>(shooter.content().getPage());
    if (combine != nullptr)
        combine->selectContent(0, false);
    juce::String listed;
    juce::String change;
    if (!shooter.await(name + "_list", [&] {
            auto* list = findIn<CRecentBrowseComponent>(shooter.content().getPage());
            if (list == nullptr || !list->isShowing())
                return false;
            std::vector<TableCell> cells;
            list->getTable().getTableModel()->copyCells(cells);
            const auto& titles = list->getColumnTitles();
            for (int r = 0; r < list->getTable().getNumRows(); ++r) {
                juce::String rowCode;
                if (!list->codeAtRow(r, rowCode) || rowCode != code)
                    continue;
                for (std::size_t c = 0; c < titles.size() && (r + 1) * titles.size() <= cells.size(); ++c) {
                    const auto& text = cells[static_cast<std::size_t>(r) * titles.size() + c].text;
                    if (titles[c] == utf8("最新"))
                        listed = text;
                    else if (titles[c] == utf8("涨跌"))
                        change = text;
                }
            }
            return listed.getDoubleValue() > 0;
        }))
        return false;
    ok = agree(name + utf8(" list 最新"), at(detail, "最新"), listed) && ok;
    if (change.isNotEmpty())
        ok = agree(name + utf8(" list 涨跌"), unsigned_(at(detail, "涨跌")), change) && ok;
    ok = shooter.shoot(shooter.content().getPage(), name + "_list") && ok;
    return ok;
}

bool checkAll(MainContentComponent& content, const juce::File& output) {
    LiveShooter shooter(content, output);
    // The gateway replays the day from 09:30 at an hour a second and holds it at its end.
    if (!shooter.awaitDayClosed())
        return false;
    bool ok = true;
    for (int style : {0, 1}) {
        shooter.useSkin(style);
        ok = checkStock(shooter) && ok;
        ok = checkIndex(shooter) && ok;
        ok = checkOwnDecimals(shooter, bShare, 3, "numbers_b_share") && ok;
        ok = checkOwnDecimals(shooter, fund, 3, "numbers_fund") && ok;
    }
    shooter.useSkin(0);
    return ok;
}

bool run(const juce::File& output) {
    return runAsGuest([&output](MainWindow& window) {
        window.setSize(1600, 1000);
        return checkAll(window.getContent(), output);
    });
}

}  // namespace

int main(int argc, char* argv[]) { return runScreenshotProgram(argc, argv, "qv_numbers_agree", run); }
