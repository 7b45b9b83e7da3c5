// Subscriptions whose first reply does not come: the whole program in a laid-out run folder (the
// current directory) against the local account service, push server and gateway, the gateway
// replaying a trading day and losing every reply of the first two K-line and the first two
// minute subscriptions (--test-controls --withhold PATH, twice each), logged in as the guest.
//
//   1. The home page's intraday chart and lite K-line chart show nothing until the data module's
//      time-out for a first reply (30 s) has passed; then each shows the notice
//      "抱歉,行情数据请求超时,正在重新请求" over itself (pictures late_first_reply, both skins) and
//      the data module's log names the K-line chart's subscription as asked again.
//   2. The ask after that is lost too, and the notices stay; the next is answered and each
//      chart is whole: the intraday chart the replayed day's minutes from the opening on, the
//      K-line chart every bar it asked for (a push would bring one or two), the notices gone.
//
// Fails, saying which, when a step does not come. Run under an X server:
//
//     qv_late_first_reply <output folder>
#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "shell/main/main_content.h"

#include "kline/chart/k_chart.h"
#include "kline/model/k_data.h"
#include "minute/chart/minute_view.h"
#include "minute/data/local_time.h"
#include "minute/data/min_data.h"

#include "test_support/component_tree.h"
#include "test_support/live_shooter.h"
#include "test_support/status_bar_program.h"

namespace {

// The day the run's gateway replays (the test command's --replay).
constexpr int replayedDay = 20261211;

juce::String since(juce::uint32 startMs) { return juce::String(juce::Time::getMillisecondCounter() - startMs) + " ms"; }

// The module's log of the run.
juce::String moduleLog() {
    juce::String text;
    for (const auto& file : juce::File::getCurrentWorkingDirectory().getChildFile("log").findChildFiles(
             juce::File::findFiles, false, "Qvdata*"))
        text << file.loadFileAsString();
    return text;
}

// Whether the chart shows the replayed day from its opening minute on.
bool wholeDay(MinuteView& view) {
    const auto& days = view.getData().getShownDays();
    const auto day = days.find(replayedDay);
    return day != days.end() && !day->second.empty() &&
           day->second.front().ShiJian <= minute::toEpochSeconds(replayedDay, 931);
}

bool run(LiveShooter& shooter, StatusComponent&) {
    shooter.useSkin(0);
    MinuteView* minutes = nullptr;
    Qv_KChart* chart = nullptr;
    if (!shooter.await("the home page's charts", [&] {
            minutes = firstOfType<MinuteView>(shooter.content());
            chart = firstOfType<Qv_KChart>(shooter.content());
            return minutes != nullptr && chart != nullptr && minutes->isShowing() && chart->isShowing();
        }))
        return false;
    const auto notices = [&] { return minutes->getLateNotice() != nullptr && chart->getPricePane().getLateNotice() != nullptr; };
    const auto startMs = juce::Time::getMillisecondCounter();
    if (!shooter.await("the notices of the replies that did not come", notices))
        return false;
    std::cout << "the notices showed " << since(startMs) << " after the home page\n";
    bool ok = true;
    if (chart->getData().getSize() != 0 || !minutes->getData().getShownDays().empty())
        ok = fail("data shown before the notices: " + juce::String(chart->getData().getSize()) + " bars, " +
                  juce::String(minutes->getData().getShownDayCount()) + " days of minutes");
    const juce::String logged = "subscription " + juce::String(chart->getData().getSubscriptionId()) +
                                " got no first reply in time, asked again";
    if (!moduleLog().contains(logged))
        ok = fail("the data module's log lacks \"" + logged + "\"");
    for (const int style : {0, 1}) {
        shooter.useSkin(style);
        ok = (notices() || fail(shooter.skin() + ": a notice went before the data came")) &&
             shooter.shoot(&shooter.content(), "late_first_reply") && ok;
    }
    shooter.useSkin(0);

    const int asked = chart->getData().getCount() + CK_Data::historyMargin;
    if (!shooter.await("both charts whole", [&] {
            return minutes->getLateNotice() == nullptr && chart->getPricePane().getLateNotice() == nullptr &&
                   wholeDay(*minutes) && chart->getData().getSize() >= asked;
        }))
        return fail("after the asks: " + juce::String(chart->getData().getSize()) + " of " + juce::String(asked) +
                    " bars, minutes " +
                    (wholeDay(*minutes) ? "of the whole day" : "not of the whole day") + ", notices " +
                    (minutes->getLateNotice() != nullptr ? "over the intraday chart " : "") +
                    (chart->getPricePane().getLateNotice() != nullptr ? "over the K-line chart" : ""));
    std::cout << "whole " << since(startMs) << " after the home page: " << chart->getData().getSize() << " bars\n";
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) { return runWithStatusBar(argc, argv, "qv_late_first_reply", run); }
