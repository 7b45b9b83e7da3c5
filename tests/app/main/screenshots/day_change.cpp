// Pages left open while the market opens its next trading day: the whole program in a laid-out
// run folder (the current directory) against the local gateway replaying a week from Monday 09:30
// fast (an hour in 1.2 seconds), on through the nights, logged in as the guest.
//
// Each page is opened during one trading day and left as it is while the replay crosses into the
// next: the home page (the index's intraday chart, the lite K-line, the ranking and the boxes
// beside them), the intraday page of a share and of an index with their detail panels, the K-line
// page with its side column, and the ranking page over the weekend. Once the new day has traded a
// few minutes every view of the page must show that day, as the same page opened afresh would:
//
//   - an intraday chart (full or lite): the new day's minutes, its previous close as the one the
//     gateway gives a new subscription, which is the middle of the price axis beside "0.00%" on
//     the percent axis, and the legend's price coloured against it;
//   - a K-line chart: a newest bar of the new day, whose previous close (daily) is that one;
//   - a detail panel and the tick lists: the new day's quote and previous close;
//   - a quote list: a first row whose quote is of the new day, with its previous close.
//
// Pictures of each page at that moment go to the output folder in both skins (day_change_home,
// day_change_share, day_change_index, day_change_kline, day_change_ranking). Fails, saying which
// view shows what, when a page stays on the old day. Run under an X server:
//
//     qv_day_change <output folder>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/component_mgr.h"
#include "frame/layout/base_content.h"
#include "shell/main/main_content.h"
#include "shell/main/main_window.h"
#include "shell/main/program_hooks.h"

#include "kline/chart/k_chart.h"
#include "kline/model/graph_basic_data.h"
#include "look/skin/colour_ids.h"
#include "minute/chart/minute_view.h"
#include "minute/chart/title_strip.h"
#include "minute/data/local_time.h"
#include "minute/data/min_data.h"
#include "minute/detail/stock_info_detail.h"
#include "minute/pane/main_block.h"
#include "minute/ticks/tick_view_component.h"
#include "quotes/list/quotation_view_base.h"
#include "quotes/rank/rank_component.h"

#include "test_support/component_tree.h"
#include "test_support/live_shooter.h"

namespace {

// Minutes of the new day traded before the views are judged, so that the lines have a course.
constexpr int judgedFrom = 940;
// The longest a page waits to be shown on its day, and for the next day: the weekend's three
// days at the replay's pace (an hour in 1.2 seconds) with room for a loaded machine.
constexpr int shownTimeoutMs = 60000;
constexpr int crossingTimeoutMs = 240000;

struct Case {
    const char* page;
    const char* code;
    const char* picture;
};

const Case cases[] = {
    {"home.json", "SH000001", "day_change_home"},
    {"min.json", "SH600000", "day_change_share"},
    {"min.json", "SH000001", "day_change_index"},
    {"kline.json", "SH600000", "day_change_kline"},
    {"ranklist.json", "SH600000", "day_change_ranking"},
};

int dateOf(std::int64_t seconds) { return seconds > 0 ? minute::localDateOf(seconds) : 0; }

bool near(double a, double b) { return std::abs(a - b) < 1e-6; }

juce::String priceText(double value) { return juce::String(value, 3); }

// The previous close a security's intraday chart opened afresh gets from the gateway for a day:
// a model of the code subscribed anew once some view shows the day (so the gateway is in it), and
// again at most once a second until its first reply shows that day. A subscription carried over
// from an earlier day is never asked: it is what is under test.
class FreshLook {
public:
    // 0 until a subscription made on the day shows it.
    double previousClose(const juce::String& code, int day) {
        auto& look = looks[code];
        const auto now = juce::Time::getMillisecondCounter();
        if (look.model == nullptr || look.day != day) {
            look.model = std::make_unique<Min_Data>();
            look.model->changeSecurity(code);
            look.day = day;
            look.askedMs = now;
            return 0;
        }
        const auto& days = look.model->getShownDays();
        if (!days.empty() && days.rbegin()->first == day && minute::isUsableBase(look.model->getPrevClose()))
            return look.model->getPrevClose();
        if (now - look.askedMs > 1000) {
            look.askedMs = now;
            look.model->resubscribe();
        }
        return 0;
    }

private:
    struct Look {
        std::unique_ptr<Min_Data> model;
        int day = 0;
        juce::uint32 askedMs = 0;
    };
    std::map<juce::String, Look> looks;
};

// The quote of a list's first row: a list of its own rows, a ranking pane, a list of block indices
// or a ranking the gateway orders.
bool firstQuoteOf(CQuotationViewBase& list, Dyna& out) {
    if (auto* ranking = dynamic_cast<RankList::CRankComponent*>(&list))
        return ranking->getRankModel().getRow(0, out);
    if (list.getModel().getQuoteOfRow(0, out) || list.getModel().getIndexQuote(0, out))
        return true;
    std::vector<Dyna> ordered;
    list.getModel().getOrderedQuotes(ordered);
    if (ordered.empty())
        return false;
    out = ordered.front();
    return true;
}

// The newest trading day any view of the page shows; 0 before any shows one.
int newestDayShown(juce::Component& page) {
    int newest = 0;
    visitShowing(page, [&newest](juce::Component& view) {
        std::int64_t time = 0;
        if (auto* list = dynamic_cast<CQuotationViewBase*>(&view)) {
            Dyna quote{};
            if (firstQuoteOf(*list, quote))
                time = quote.ShiJian;
        } else if (auto* minutes = dynamic_cast<MinuteView*>(&view)) {
            time = static_cast<std::int64_t>(minutes->getData().getBar(-1).ShiJian);
        } else if (auto* chart = dynamic_cast<Qv_KChart*>(&view)) {
            BarSequence bars;
            chart->getData().copyBars(bars);
            time = bars.empty() ? 0 : bars.back().ShiJian;
        } else if (auto* detail = dynamic_cast<CStockInfoDetail*>(&view)) {
            Dyna quote{};
            detail->getHolder().copyDyna(&quote);
            time = quote.ShiJian;
        }
        newest = std::max(newest, dateOf(time));
    });
    return newest;
}

// What an intraday chart shows that is not of the day: "" when everything is.
juce::String staleMinutes(MinuteView& view, int day, double previousClose) {
    auto& data = view.getData();
    const auto& days = data.getShownDays();
    const auto newest = static_cast<std::int64_t>(data.getBar(-1).ShiJian);
    if (days.empty() || days.rbegin()->first != day || newest < minute::toEpochSeconds(day, judgedFrom))
        return "newest minute of " + juce::String(dateOf(newest));
    if (!near(data.getPrevClose(), previousClose))
        return "previous close " + priceText(data.getPrevClose()) + ", opened afresh " + priceText(previousClose);
    auto& block = view.getMainBlock();
    const auto& prices = block.getPriceAxis().getTicks();
    const auto& percents = block.getPercentAxis().getTicks();
    if (prices.empty() || percents.empty() || !near(prices.front().value, previousClose) ||
        percents.front().text != "0.00%")
        return "middle of the axes " + (prices.empty() ? juce::String("none") : prices.front().text) + " and " +
               (percents.empty() ? juce::String("none") : percents.front().text);
    const auto legend = view.getLegend().getItems();
    const double last = data.getBar(-1).ChengJiaoJia;
    const int colour = last > previousClose ? colour_ids::minuteRise : colour_ids::minuteFall;
    if (legend.size() >= 2 && legend[1].colourId != colour)
        return "legend price " + legend[1].text.trim() + " coloured against another close";
    return {};
}

// One line per view of the page that does not show the day as a page opened afresh would; the
// views looked at are named in checked.
juce::StringArray staleViews(juce::Component& page, int day, FreshLook& fresh, juce::StringArray& checked) {
    juce::StringArray stale;
    checked.clear();
    visitShowing(page, [&](juce::Component& view) {
        const juce::String name = view.getName().isNotEmpty() ? view.getName() : juce::String("a view");
        const auto note = [&](const juce::String& code, const juce::String& what) {
            if (what.isNotEmpty())
                stale.add(name + " (" + code + "): " + what);
        };
        if (auto* list = dynamic_cast<CQuotationViewBase*>(&view)) {
            // A list whose first row has no quote yet waits for it (the page's data awaited it).
            Dyna quote{};
            if (!firstQuoteOf(*list, quote))
                return;
            const juce::String code(quote.Obj, strnlen(quote.Obj, sizeof(quote.Obj)));
            checked.add(name + " " + code);
            // A ranking's rows carry no time: their previous close, which colours the row, tells the day.
            if (quote.ShiJian != 0 && dateOf(quote.ShiJian) != day) {
                note(code, "first row's quote of " + juce::String(dateOf(quote.ShiJian)));
                return;
            }
            const double close = fresh.previousClose(code, day);
            if (!near(quote.ZuoShou, close))
                note(code, "first row's previous close " + priceText(quote.ZuoShou) + ", opened afresh " +
                               priceText(close));
            return;
        }
        auto* withCode = dynamic_cast<BaseComponent*>(&view);
        if (withCode == nullptr || withCode->getCode().isEmpty())
            return;
        const auto code = withCode->getCode();
        if (auto* minutes = dynamic_cast<MinuteView*>(&view)) {
            checked.add(name + " " + code);
            note(code, staleMinutes(*minutes, day, fresh.previousClose(code, day)));
        } else if (auto* chart = dynamic_cast<Qv_KChart*>(&view)) {
            checked.add(name + " " + code);
            BarSequence bars;
            chart->getData().copyBars(bars);
            const double close = fresh.previousClose(code, day);
            if (bars.empty() || dateOf(bars.back().ShiJian) != day)
                note(code, "newest bar of " + juce::String(bars.empty() ? 0 : dateOf(bars.back().ShiJian)));
            else if (chart->getPeriodIndex() == kline::kDayPeriod && !near(bars.back().ZuoShouPanJia, close))
                note(code, "newest bar's previous close " + priceText(bars.back().ZuoShouPanJia) +
                               ", opened afresh " + priceText(close));
        } else if (auto* detail = dynamic_cast<CStockInfoDetail*>(&view)) {
            checked.add(name + " " + code);
            Dyna quote{};
            detail->getHolder().copyDyna(&quote);
            const double close = fresh.previousClose(code, day);
            if (dateOf(quote.ShiJian) != day)
                note(code, "quote of " + juce::String(dateOf(quote.ShiJian)));
            else if (!near(quote.ZuoShou, close))
                note(code, "previous close " + priceText(quote.ZuoShou) + ", opened afresh " + priceText(close));
        } else if (auto* ticks = dynamic_cast<TickViewComponent*>(&view)) {
            checked.add(name + " " + code);
            const double close = fresh.previousClose(code, day);
            if (!near(ticks->getModel().getPrevClose(), close))
                note(code, "trades coloured against " + priceText(ticks->getModel().getPrevClose()) +
                               ", opened afresh " + priceText(close));
        }
    });
    return stale;
}

// Waits until every view of the page shows the newest day any of them shows, later than after
// (0: any day), and returns that day; 0, saying which views do not, when they do not in time.
int awaitDay(LiveShooter& shooter, FreshLook& fresh, const juce::String& what, int after, int timeoutMs) {
    juce::StringArray checked;
    juce::StringArray stale;
    int day = 0;
    const bool shown = waitFor(
        [&] {
            auto* page = shooter.content().getPage();
            if (page == nullptr) {
                stale = {"no page"};
                return false;
            }
            day = newestDayShown(*page);
            if (day <= after) {
                stale = {"no view shows a day after " + juce::String(after)};
                return false;
            }
            stale = staleViews(*page, day, fresh, checked);
            return stale.isEmpty() && !checked.isEmpty();
        },
        timeoutMs);
    if (!shown) {
        fail(what + ": views not of " + juce::String(day) + ":\n  " + stale.joinIntoString("\n  "));
        return 0;
    }
    std::cout << what << ": every view shows " << day << " (" << checked.joinIntoString(", ") << ")\n";
    return day;
}

bool run(LiveShooter& shooter) {
    FreshLook fresh;
    bool ok = true;
    for (const auto& c : cases) {
        const juce::String what = juce::String(c.page) + " " + c.code;
        // Opened and shown on one day, then left alone across the night.
        if (!shooter.open(c.page, c.code) || !shooter.awaitPageData(what))
            return false;
        const int day = awaitDay(shooter, fresh, what + " before the night", 0, shownTimeoutMs);
        if (day == 0)
            return false;
        const auto startMs = juce::Time::getMillisecondCounter();
        if (awaitDay(shooter, fresh, what + " the next day", day, crossingTimeoutMs) == 0)
            return false;
        std::cout << what << ": the next day came " << (juce::Time::getMillisecondCounter() - startMs)
                  << " ms after the page showed its day\n";
        const int skin = shooter.skin() == "white" ? 1 : 0;
        for (const int style : {skin, 1 - skin}) {
            shooter.useSkin(style);
            ok = shooter.shoot(&shooter.content(), c.picture) && ok;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    return runScreenshotProgram(argc, argv, "qv_day_change", [](const juce::File& output) {
        return runAsGuest(
            [&output](MainWindow& window) {
                window.setSize(1600, 1000);
                LiveShooter shooter(window.getContent(), output);
                shooter.useSkin(0);
                return run(shooter);
            },
            programHooks());
    });
}
