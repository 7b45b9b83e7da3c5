// The gateway stopped and started again under a page of each kind: the whole program in a laid-out
// run folder (the current directory) against the local account service, push server and gateway,
// the gateway replaying a trading day fast, logged in as the guest.
//
//   1. SH600000's intraday page shows the replayed day past 10:30.
//   2. The gateway is stopped (the process of the run folder's qv_gateway_service.pid): the status
//      bar marks the connection as down (pictures gateway_down of the status bar, both skins).
//   3. A gateway replaying the next trading day from its start at the real pace comes up on the
//      same port, as when the market moved on while the gateway was away: the mark goes once data
//      flows, and the intraday chart shows the new gateway's day only (no minute past 10:00, none
//      of the day before) with the detail panel's price as its last and the detail panel's
//      previous close as its own (pictures gateway_back of the chart, both skins).
//   4. The same under the K-line page with a sub-pane, the multi-security page of four intraday
//      charts, a ranking list and the home page with its lite charts, each time a gateway
//      replaying a later day: every intraday chart's minutes (of that day only), every K-line chart's newest
//      bar and its sub-panes' newest values, and every detail panel's quote are of the new day,
//      and the first row of every quote list shows other numbers than when the gateway stopped.
// The time from the stop to the mark and from the new start to the chart's new minutes is said on
// standard output. Fails, saying which, when a step does not come. Run under an X server:
//
//     qv_gateway_return <output folder>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "shell/main/main_content.h"

#include "kline/chart/k_chart.h"
#include "kline/indicator/formula_block.h"
#include "kline/indicator/formula_data.h"
#include "minute/chart/minute_view.h"
#include "minute/data/local_time.h"
#include "minute/data/min_data.h"
#include "minute/detail/stock_info_detail.h"
#include "quotes/list/quotation_view_base.h"
#include "quotes/status/status_component.h"
#include "quotes/table/table_model.h"

#include "test_support/component_tree.h"
#include "test_support/live_shooter.h"
#include "test_support/status_bar_program.h"
#include "test_support/run_gateway.h"

namespace {

const char* const stock = "SH600000";
const char* const replayedDay = "20261211";
const char* const nextDay = "20261214";

template <class Content>
Content* find(const juce::String& name) {
    return dynamic_cast<Content*>(CComponentMgr::getInstance()->findComponent(name));
}

MinuteView* minuteView() {
    auto* view = find<MinuteView>(component_names::minuteChart);
    return view != nullptr && view->isShowing() ? view : nullptr;
}

// The detail panel's quote; all zero without one.
Dyna detailQuote() {
    Dyna d{};
    auto* panel = find<CStockInfoDetail>(component_names::quoteDetailsPanel);
    if (panel != nullptr && panel->getCode() == stock)
        panel->getHolder().copyDyna(&d);
    return d;
}

double detailPrice() { return detailQuote().ZuiXinJia; }

std::int64_t newestMinute(MinuteView& view) { return static_cast<std::int64_t>(view.getData().getBar(-1).ShiJian); }

bool shownPast(MinuteView& view, int hhmm) {
    const auto last = newestMinute(view);
    return last != 0 && last > minute::toEpochSeconds(minute::localDateOf(last), hhmm);
}

// The chart shows minutes of the date only, none past hhmm, and its last price and previous
// close are the detail panel's.
bool showsOnlyUpTo(MinuteView& view, int date, int hhmm) {
    const Dyna quote = detailQuote();
    const auto& days = view.getData().getShownDays();
    return newestMinute(view) != 0 && !shownPast(view, hhmm) && days.size() == 1 && days.begin()->first == date &&
           quote.ZuiXinJia > 0 && std::abs(view.getData().getBar(-1).ChengJiaoJia - quote.ZuiXinJia) < 1e-6 &&
           std::abs(view.getData().getPrevClose() - quote.ZuoShou) < 1e-6;
}

// A gateway started again, replaying a day from its start at the real pace.
class LaterGateway : public run_gateway::Started {
public:
    bool start(int port, const char* day) { return Started::start(port, day, 1); }
};

juce::uint32 since(juce::uint32 startMs) { return juce::Time::getMillisecondCounter() - startMs; }

// The first row's cells of a quote list, joined; empty without rows or while any waits for its quote.
juce::String firstRowOf(CQuotationViewBase& list) {
    const auto* cells = list.getTable().getTableModel();
    if (list.getTable().getNumRows() == 0 || cells == nullptr)
        return {};
    juce::StringArray texts;
    TableCell cell;
    for (int column = 0; column < cells->getColumnCount(); ++column) {
        if (!cells->getCell(column, cell) || cell.text == CTableModel::placeholder())
            return {};
        texts.add(cell.text);
    }
    return texts.joinIntoString("|");
}

// What every quote list of the page shows in its first row, by the list's name.
std::map<juce::String, juce::String> firstRows(juce::Component& page) {
    std::map<juce::String, juce::String> rows;
    visitShowing(page, [&rows](juce::Component& view) {
        if (auto* list = dynamic_cast<CQuotationViewBase*>(&view))
            rows[list->getName()] = firstRowOf(*list);
    });
    return rows;
}

// One line per view of the page that does not show the day yet: an intraday chart's newest
// minute (and no day but it), a K-line chart's newest bar and each of its sub-panes' newest value, a detail panel's
// quote; and a quote list whose first row still reads as before (or waits for its quote). The
// views looked at are named in checked.
juce::StringArray staleViews(juce::Component& page, int day, const std::map<juce::String, juce::String>& rowsBefore,
                             juce::StringArray& checked) {
    juce::StringArray stale;
    checked.clear();
    const auto dateOf = [](std::int64_t seconds) { return seconds > 0 ? minute::localDateOf(seconds) : 0; };
    visitShowing(page, [&](juce::Component& view) {
        // Views are named by their page's layout; some are not.
        const juce::String name = view.getName().isNotEmpty() ? view.getName() : juce::String("a view");
        if (auto* list = dynamic_cast<CQuotationViewBase*>(&view)) {
            checked.add(name);
            const auto before = rowsBefore.find(name);
            const auto now = firstRowOf(*list);
            if (now.isEmpty() || (before != rowsBefore.end() && before->second == now))
                stale.add(name + ": its first row reads " + (now.isEmpty() ? "nothing" : "as before: " + now));
            return;
        }
        auto* withCode = dynamic_cast<BaseComponent*>(&view);
        if (withCode == nullptr || withCode->getCode().isEmpty())
            return;
        if (auto* minutes = dynamic_cast<MinuteView*>(&view)) {
            checked.add(name + " " + minutes->getCode());
            const int shown = dateOf(newestMinute(*minutes));
            const auto& days = minutes->getData().getShownDays();
            if (shown != day || days.size() != 1 || days.begin()->first != day)
                stale.add(name + " (" + minutes->getCode() + "): newest minute of " + juce::String(shown) + ", " +
                          juce::String(static_cast<int>(days.size())) + " days shown");
        } else if (auto* chart = dynamic_cast<Qv_KChart*>(&view)) {
            checked.add(name + " " + chart->getCode() + " with " + juce::String(chart->getSubPaneCount()) + " sub-panes");
            BarSequence bars;
            chart->getData().copyBars(bars);
            const std::int64_t newest = bars.empty() ? 0 : bars.back().ShiJian;
            if (dateOf(newest) != day)
                stale.add(name + " (" + chart->getCode() + "): newest bar of " + juce::String(dateOf(newest)));
            for (int i = 0; i < chart->getSubPaneCount(); ++i) {
                const auto* data = chart->getSubPane(i)->getData();
                const int count = data->getBarCount();
                const double last = count > 0 ? data->getOutputValue(0, count - 1, "ShiJian") : 0;
                if (newest == 0 || last != static_cast<double>(newest))
                    stale.add(name + " sub-pane " + juce::String(data->getFormulaName()) + ": newest value not of the newest bar");
            }
        } else if (auto* detail = dynamic_cast<CStockInfoDetail*>(&view)) {
            checked.add(name + " " + detail->getCode());
            Dyna quote{};
            detail->getHolder().copyDyna(&quote);
            if (dateOf(quote.ShiJian) != day)
                stale.add(name + " (" + detail->getCode() + "): quote of " + juce::String(dateOf(quote.ShiJian)));
        }
    });
    return stale;
}

// A page of each kind under a gateway that goes and comes back replaying a later day: the page's
// views all show the new day.
bool underEveryPageKind(LiveShooter& shooter, StatusComponent& statusBar, int port,
                        std::unique_ptr<LaterGateway> gateway) {
    struct Case {
        const char* page;
        const char* what;
        const char* day;  // the day the gateway that comes back replays
    };
    const Case cases[] = {
        {"kline.json", "the K-line page with a sub-pane", "20261215"},
        {"min4.json", "the page of four intraday charts", "20261216"},
        {"ranklist.json", "the ranking list", "20261217"},
        {"home.json", "the home page with its lite charts", "20261218"},
    };
    bool ok = true;
    for (const auto& c : cases) {
        if (!shooter.open(c.page, stock) || !shooter.awaitPageData(c.what)) {
            ok = false;
            continue;
        }
        if (auto* chart = find<Qv_KChart>(component_names::klineChart); chart != nullptr && chart->isShowing() &&
                                                                   chart->getSubPaneCount() == 0)
            chart->placeIndicator("MACD");
        const auto rowsBefore = firstRows(shooter.content());
        gateway->stop();
        if (!shooter.await(juce::String(c.what) + ": the mark of a lost connection",
                           [&] { return statusBar.getConnectionMark().isVisible(); })) {
            ok = false;
            break;
        }
        gateway = std::make_unique<LaterGateway>();
        const int day = juce::String(c.day).getIntValue();
        const auto startMs = juce::Time::getMillisecondCounter();
        if (!gateway->start(port, c.day))
            return false;
        juce::StringArray checked;
        const bool back =
            waitFor([&] { return staleViews(shooter.content(), day, rowsBefore, checked).isEmpty(); }, 60000);
        if (back) {
            std::cout << c.what << ": every view showed the new day " << since(startMs)
                      << " ms after the gateway started again (" << checked.joinIntoString(", ") << ")\n";
        } else {
            ok = fail(juce::String(c.what) + ": views still stale once the gateway came back:\n  " +
                      staleViews(shooter.content(), day, rowsBefore, checked).joinIntoString("\n  "));
        }
    }
    return ok;
}

bool run(LiveShooter& shooter, StatusComponent& statusBar) {
    shooter.useSkin(0);
    if (!shooter.open("min.json", stock))
        return false;
    if (!shooter.await("the replayed morning", [] {
            auto* view = minuteView();
            return view != nullptr && shownPast(*view, 1030) && detailPrice() > 0;
        }))
        return false;
    const int port = run_gateway::port();
    if (port <= 0)
        return fail("no gateway port in settings.json");

    auto startMs = juce::Time::getMillisecondCounter();
    if (!run_gateway::stop() || !shooter.await("the mark of a lost connection", [&] {
            return statusBar.getConnectionMark().isVisible();
        }))
        return false;
    std::cout << "the mark showed " << since(startMs) << " ms after the gateway was stopped\n";
    bool ok = shooter.shoot(&statusBar, "gateway_down");
    shooter.useSkin(1);
    ok = statusBar.getConnectionMark().isVisible() && shooter.shoot(&statusBar, "gateway_down") && ok;

    auto second = std::make_unique<LaterGateway>();
    startMs = juce::Time::getMillisecondCounter();
    if (!second->start(port, nextDay) || !shooter.await("the chart of the gateway started again", [&] {
            auto* view = minuteView();
            return !statusBar.getConnectionMark().isVisible() && view != nullptr &&
                   showsOnlyUpTo(*view, juce::String(nextDay).getIntValue(), 1000);
        }))
        return false;
    std::cout << "the chart showed the new minutes " << since(startMs) << " ms after the gateway started again\n";
    ok = shooter.shoot(minuteView(), "gateway_back") && ok;
    shooter.useSkin(0);
    ok = showsOnlyUpTo(*minuteView(), juce::String(nextDay).getIntValue(), 1000) &&
         shooter.shoot(minuteView(), "gateway_back") && ok;
    return ok && underEveryPageKind(shooter, statusBar, port, std::move(second));
}

}  // namespace

int main(int argc, char* argv[]) { return runWithStatusBar(argc, argv, "qv_gateway_return", run); }
