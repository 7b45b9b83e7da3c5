// The gateway stopped and started again under the intraday page: the whole program in a laid-out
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
// The time from the stop to the mark and from the new start to the chart's new minutes is said on
// standard output. Fails, saying which, when a step does not come. Run under an X server:
//
//     qv_gateway_return <output folder>
#include <csignal>
#include <cmath>
#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "shell/main/main_content.h"
#include "shell/main/main_window.h"
#include "shell/main/program_hooks.h"

#include "minute/chart/minute_view.h"
#include "minute/data/local_time.h"
#include "minute/data/min_data.h"
#include "minute/detail/stock_info_detail.h"
#include "quotes/status/status_component.h"

#include "qv_build_paths.h"
#include "test_support/live_shooter.h"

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

// The gateway's port as the run's settings give it to the program.
int gatewayPort() {
    const auto settings = juce::JSON::parse(juce::File::getCurrentWorkingDirectory().getChildFile("settings.json"));
    return static_cast<int>(settings.getProperty("gateway", {}).getProperty("port", 0));
}

bool stopFirstGateway() {
    const auto pidText = juce::File::getCurrentWorkingDirectory().getChildFile("qv_gateway_service.pid").loadFileAsString();
    const int pid = pidText.trim().getIntValue();
    return (pid > 0 && ::kill(pid, SIGTERM) == 0) || fail("the first gateway could not be stopped");
}

// The gateway started again, replaying the next day from its start; ended with the program.
class SecondGateway {
public:
    ~SecondGateway() {
        if (process.isRunning())
            process.kill();
    }
    bool start(int port) {
        const juce::StringArray arguments{QV_GATEWAY_SERVICE, "--settings", "settings.json", "--port", juce::String(port),
                                          "--replay", nextDay, "--speed", "1"};
        return process.start(arguments, 0) || fail("the second gateway did not start");
    }

private:
    juce::ChildProcess process;
};

juce::uint32 since(juce::uint32 startMs) { return juce::Time::getMillisecondCounter() - startMs; }

bool run(LiveShooter& shooter, StatusComponent& statusBar) {
    shooter.useSkin(0);
    if (!shooter.open("min.json", stock))
        return false;
    if (!shooter.await("the replayed morning", [] {
            auto* view = minuteView();
            return view != nullptr && shownPast(*view, 1030) && detailPrice() > 0;
        }))
        return false;
    const int port = gatewayPort();
    if (port <= 0)
        return fail("no gateway port in settings.json");

    auto startMs = juce::Time::getMillisecondCounter();
    if (!stopFirstGateway() || !shooter.await("the mark of a lost connection", [&] {
            return statusBar.getConnectionMark().isVisible();
        }))
        return false;
    std::cout << "the mark showed " << since(startMs) << " ms after the gateway was stopped\n";
    bool ok = shooter.shoot(&statusBar, "gateway_down");
    shooter.useSkin(1);
    ok = statusBar.getConnectionMark().isVisible() && shooter.shoot(&statusBar, "gateway_down") && ok;

    SecondGateway second;
    startMs = juce::Time::getMillisecondCounter();
    if (!second.start(port) || !shooter.await("the chart of the gateway started again", [&] {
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
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    return runScreenshotProgram(argc, argv, "qv_gateway_return", [](const juce::File& output) {
        return runAsGuest(
            [&output](MainWindow& window) {
                window.setSize(1600, 1000);
                auto& content = window.getContent();
                auto* statusBar = dynamic_cast<StatusComponent*>(content.getStatusBar());
                if (statusBar == nullptr)
                    return fail("the status bar is not the quote lists'");
                LiveShooter shooter(content, output);
                return run(shooter, *statusBar);
            },
            programHooks());
    });
}
