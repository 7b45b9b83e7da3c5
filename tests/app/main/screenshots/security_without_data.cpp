// Securities switched to while the gateway is down: the whole program in a laid-out run folder
// (the current directory) against the local account service, push server and gateway, the gateway
// replaying a trading day fast, logged in as the guest. For the intraday page, the K-line page and
// the tick list's page in turn:
//
//   1. The page of a security shows the replayed day under a running gateway (the run's first, then
//      one started again on its port).
//   2. A chart's crosshair is put up and follows the pointer: the intraday chart's by a double
//      click, the K-line chart's by the keys. That gateway stops; the status bar marks the
//      connection as down.
//   3. The keyboard search's choice of a security that has had no data from the gateway nor the
//      cache (SZ000002 to SH600000, SH600000 to SZ000001, SZ000001 to the code after SZ000002):
//      every view of the page follows it and shows nothing of the security before, as the switch
//      left it and then in each skin: an intraday chart no minutes, line, axis labels or
//      lower-pane values, a title and a lower pane's title whose figures read "--", and its
//      crosshair's box no figure; a K-line chart no bar and no figure in the legends of its price
//      pane and sub-panes, its crosshair (still where it stood) a box whose figures read "--", and
//      under the pointer over its panes no value label nor legend figure; a tick list no trades, a
//      volume-by-price table no price levels. Pictures switched_without_data_{min,kline,ticks},
//      both skins.
//
// Fails, saying which view still shows what. Run under an X server:
//
//     qv_security_without_data <output folder>
#include <functional>
#include <iostream>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/component_messages.h"
#include "frame/security/security_lookup.h"
#include "shell/main/main_content.h"

#include "kline/axes/x_coordinate.h"
#include "kline/chart/k_chart.h"
#include "kline/indicator/formula_block.h"
#include "kline/reticle/reticle_view.h"
#include "minute/chart/minute_view.h"
#include "minute/chart/title_strip.h"
#include "minute/pane/main_block.h"
#include "minute/ticks/fen_bi.h"
#include "minute/ticks/fen_jia.h"
#include "quotes/status/status_component.h"

#include "test_support/component_tree.h"
#include "test_support/kline_legend_figures.h"
#include "test_support/live_shooter.h"
#include "test_support/status_bar_program.h"
#include "test_support/run_gateway.h"

namespace {

// The day the run's gateway replays (the test command's --replay).
const char* const replayedDay = "20261211";

struct Case {
    const char* page;
    const char* before;
    // A security no page asked for before, so that no reply nor the cache holds any of its data:
    // the code `step` places after `near` in its market.
    const char* near;
    int step;
    // The kinds of view the page must show, with the data of `before` and then following the other.
    std::vector<juce::String> kinds;
    const char* picture;
};

const Case cases[] = {
    {"min.json", "SZ000002", "SH600000", 0, {"the intraday chart", "the tick list"}, "switched_without_data_min"},
    {"kline.json", "SH600000", "SZ000001", 0, {"the K-line chart"}, "switched_without_data_kline"},
    {"timedetail.json", "SZ000001", "SZ000002", 1, {"the tick list"}, "switched_without_data_ticks"},
};

// The code of a view that follows the page's security; empty for other views.
juce::String codeOf(juce::Component& view) {
    if (dynamic_cast<MinuteView*>(&view) == nullptr && dynamic_cast<Qv_KChart*>(&view) == nullptr &&
        dynamic_cast<TickViewComponent*>(&view) == nullptr)
        return {};
    return dynamic_cast<BaseComponent&>(view).getCode();
}

// The first view of the type showing in the page; null when none.
template <typename View>
View* firstShowing(juce::Component& page) {
    View* found = nullptr;
    visitShowing(page, [&](juce::Component& view) {
        if (found == nullptr)
            found = dynamic_cast<View*>(&view);
    });
    return found;
}

// An event of the pointer at the middle of `over`, for `to`, with the buttons of `mods`.
juce::MouseEvent pointerAt(juce::Component& to, juce::Component& over, juce::ModifierKeys mods = {}) {
    const auto at = to.getLocalPoint(&over, over.getLocalBounds().getCentre()).toFloat();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0, 0, 0, 0, 0, &to, &to, now,
                            at, now, mods.isAnyMouseButtonDown() ? 2 : 0, false);
}

// Moves the pointer (as events to the chart) over the middle of each of its panes.
void pointAtEachPane(Qv_KChart& chart) {
    chart.mouseMove(pointerAt(chart, chart.getPricePane()));
    for (int i = 0; i < chart.getSubPaneCount(); ++i)
        chart.mouseMove(pointerAt(chart, *chart.getSubPane(i)));
}

// Whether a shown value holds a figure: "成交量:402", "7.43" or "11:21", not "--" nor a caption.
bool isFigure(const juce::String& text) {
    return text.fromLastOccurrenceOf(":", false, false).containsAnyOf("0123456789");
}

// What the views of the page on `code` show, one line each, beginning with the kind of view
// ("the intraday chart MinuteView: a price line"), and which follow another code. The views looked
// at go into `checked`, named the same way. `pointing`: a K-line chart is read again under the
// pointer moved over each of its panes, which moves a crosshair that follows it.
juce::StringArray whatIsShown(juce::Component& page, const juce::String& code, juce::StringArray& checked,
                              bool pointing) {
    juce::StringArray shown;
    checked.clear();
    visitShowing(page, [&](juce::Component& view) {
        const auto followed = codeOf(view);
        if (followed.isEmpty())
            return;
        const juce::String name = dynamic_cast<BaseComponent&>(view).getComponentName();
        if (followed != code) {
            shown.add(name + " is on " + followed);
            return;
        }
        juce::String kind;
        const auto add = [&](const juce::String& what) { shown.add(kind + " " + name + ": " + what); };
        if (auto* minutes = dynamic_cast<MinuteView*>(&view)) {
            kind = "the intraday chart";
            auto& block = minutes->getMainBlock();
            if (minutes->getData().getShownDayCount() > 0)
                add("minutes of " + juce::String(minutes->getData().getShownDayCount()) + " days");
            if (!block.getMainView().getPoints().empty())
                add("a price line");
            if (!block.getPriceAxis().getTicks().empty() || !block.getPercentAxis().getTicks().empty())
                add("price axis labels from " + juce::String(block.getPriceAxis().getBottom()) + " to " +
                    juce::String(block.getPriceAxis().getTop()));
            if (!minutes->getLowerPaneBlock().getFormulaData().getResults().empty())
                add("values in the lower pane");
            const auto& items = minutes->getLegend().getItems();
            if (items.size() < 2)
                add("a title without its price");
            for (std::size_t i = 1; i < items.size(); i += 2)
                if (items[i].text.trim() != "--")
                    add("the title reads " + items[i - 1].text + items[i].text);
            const auto lowerTitle = minutes->getLowerPaneBlock().getTitle().parts();
            for (std::size_t i = 1; i < lowerTitle.size(); ++i)
                if (isFigure(lowerTitle[i].text))
                    add("the lower pane's title reads " + lowerTitle[i].text);
            for (const auto& line : minutes->getTips().lines())
                if (minutes->isCrosshairShown() && isFigure(line.text))
                    add("the crosshair's box reads " + line.text);
        } else if (auto* chart = dynamic_cast<Qv_KChart*>(&view)) {
            kind = "the K-line chart";
            if (chart->getData().getSize() > 0)
                add(juce::String(chart->getData().getSize()) + " bars");
            for (const auto& figure : legendFigures(*chart))
                add("the legend reads " + figure);
            if (pointing) {
                pointAtEachPane(*chart);
                for (const auto& figure : legendFigures(*chart))
                    add("the legend under the pointer reads " + figure);
            }
            if (chart->getTimeAxis().getVernier().isVisible())
                add("the time axis' pointer label " + chart->getTimeAxis().getVernier().getText());
            if (chart->getPricePane().getPriceAxis().getVernier().isVisible())
                add("the price axis' pointer label " + chart->getPricePane().getPriceAxis().getVernier().getText());
            for (int i = 0; i < chart->getSubPaneCount(); ++i)
                if (auto* axis = chart->getSubPane(i)->getValueAxis(); axis != nullptr && axis->getVernier().isVisible())
                    add("a sub-pane's pointer label " + axis->getVernier().getText());
            const auto& box = chart->getInfoBox();
            for (int row = 0; box.isVisible() && row < CQv_ReticleView::rowCount; ++row)
                if (const auto& value = box.getValueLabel(static_cast<CQv_ReticleView::Row>(row)); value.getText() != "--")
                    add("the crosshair's box reads " + box.getCaptionLabel(static_cast<CQv_ReticleView::Row>(row)).getText() +
                        " " + value.getText());
        } else if (auto* full = dynamic_cast<CFenBiDetail*>(&view)) {
            kind = "the tick list";
            if (!full->getDetailView().getRows().empty())
                add(juce::String(static_cast<int>(full->getDetailView().getRows().size())) + " trades");
        } else if (auto* ticks = dynamic_cast<CFenBi*>(&view)) {
            kind = "the tick list";
            if (!ticks->getView().getRows().empty())
                add(juce::String(static_cast<int>(ticks->getView().getRows().size())) + " trades");
        } else if (auto* levels = dynamic_cast<CFenJia*>(&view)) {
            kind = "the volume-by-price table";
            if (!levels->getView().getLevels().empty())
                add(juce::String(static_cast<int>(levels->getView().getLevels().size())) + " price levels");
        }
        if (kind.isNotEmpty())
            checked.add(kind + " " + name);
    });
    return shown;
}

// Whether every kind has a line in the lines.
bool eachKindIn(const juce::StringArray& lines, const std::vector<juce::String>& kinds) {
    for (const auto& kind : kinds) {
        bool found = false;
        for (const auto& line : lines)
            found = found || line.startsWith(kind);
        if (!found)
            return false;
    }
    return true;
}

// With the gateway down, chooses the case's `after` as the keyboard search does, waits until the
// page's views follow it and judges them as the switch left them (a K-line chart's crosshair where
// it stood); then pictures the page in both skins, judged again in each under the pointer.
bool switchAndJudge(LiveShooter& shooter, const Case& c) {
    const auto unseen = security_lookup::find(c.near, c.step);
    if (!unseen.has_value())
        return fail(juce::String(c.page) + ": the code tables hold no code " + juce::String(c.step) + " after " + c.near);
    const juce::String after = unseen->code;
    sendCodeLinkageMessage(component_names::keyboardSearch, after, {}, {}, 0);
    juce::StringArray checked;
    if (!shooter.await(after + " chosen while the gateway is down", [&] {
            whatIsShown(shooter.content(), after, checked, false);
            return eachKindIn(checked, c.kinds);
        }))
        return fail(juce::String(c.page) + ": the page's views did not follow " + after + ": " +
                    checked.joinIntoString(", "));
    bool ok = true;
    const auto judge = [&](const juce::String& when, bool pointing) {
        const auto left = whatIsShown(shooter.content(), after, checked, pointing);
        std::cout << when << " " << c.page << " " << after << ": looked at " << checked.joinIntoString(", ") << "\n";
        if (!left.isEmpty())
            ok = fail(when + " " + c.page + ": " + after + " switched to without data, the page still shows:\n  " +
                      left.joinIntoString("\n  "));
    };
    judge(shooter.skin() + " as switched", false);
    for (const int style : {0, 1}) {
        shooter.useSkin(style);
        judge(shooter.skin(), true);
        ok = shooter.shoot(&shooter.content(), c.picture) && ok;
    }
    shooter.useSkin(0);
    return ok;
}

bool run(LiveShooter& shooter, StatusComponent& statusBar) {
    shooter.useSkin(0);
    const int port = run_gateway::port();
    if (port <= 0)
        return fail("no gateway port in settings.json");
    const auto connectionMark = [&](bool shown, const char* what) {
        return shooter.await(what, [&] { return statusBar.getConnectionMark().isVisible() == shown; });
    };
    // A page opened while the gateway is down would ask in vain: each case after the first opens its
    // page under a gateway started again, which then stops too.
    run_gateway::Started again;
    bool ok = true;
    for (const auto& c : cases) {
        const bool first = &c == cases;
        if (!first && (!again.start(port, replayedDay, 600) || !connectionMark(false, "the gateway back")))
            return false;
        juce::StringArray checked;
        if (!shooter.open(c.page, c.before) || !shooter.awaitPageData(juce::String(c.page) + " of " + c.before) ||
            !shooter.await(juce::String(c.page) + ": the views of " + c.before + " showing it", [&] {
                return eachKindIn(whatIsShown(shooter.content(), c.before, checked, false), c.kinds);
            }))
            return false;
        // A chart's crosshair stays up over the switch, with its box: on the intraday chart put up by a
        // double click and following the pointer over the minutes, on the K-line chart put up by the
        // keys and then following the pointer over the bars.
        if (auto* minutes = firstShowing<MinuteView>(shooter.content())) {
            auto& pane = minutes->getMainBlock();
            minutes->mouseDoubleClick(pointerAt(*minutes, pane, juce::ModifierKeys::leftButtonModifier));
            minutes->getCrossStar().mouseMove(pointerAt(minutes->getCrossStar(), pane));
            if (!minutes->isCrosshairShown())
                return fail(juce::String(c.page) + ": the intraday chart shows no crosshair");
        }
        if (auto* chart = firstShowing<Qv_KChart>(shooter.content())) {
            if (!chart->handleKey(juce::KeyPress(juce::KeyPress::leftKey)))
                return fail(juce::String(c.page) + ": the K-line chart took no Left key");
            pointAtEachPane(*chart);
            if (!chart->isCrosshairShown())
                return fail(juce::String(c.page) + ": the K-line chart shows no crosshair");
        }
        if (first && !run_gateway::stop())
            return false;
        if (!first)
            again.stop();
        if (!connectionMark(true, "the mark of a lost connection"))
            return false;
        ok = switchAndJudge(shooter, c) && ok;
    }
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) { return runWithStatusBar(argc, argv, "qv_security_without_data", run); }
