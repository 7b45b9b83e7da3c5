// The K-line chart live: the whole program in a laid-out run folder (the current directory)
// against the local gateway replaying a trading day, logged in as the guest, in the black and
// the white skin. Writes into the output folder, per skin:
//   day        "kline.json" for SH600000, daily, with MA, VOL and MACD, after a pushed bar
//   5min       the same in the 5-minute period (shortcut "92")
//   crosshair  back to daily, the crosshair moved by the arrow keys, zoomed in once
//   overlay    SH000001 overlaid, forward-adjusted again after Ctrl+N and Ctrl+V, three panes
//   mult_period, home  those pages with their charts
// Fails when a step or its data does not come. Run under an X server (Xvfb does):
//
//     qv_kchart_screenshots <output folder>
#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/components/calls_message.h"
#include "app/components/component_messages.h"
#include "app/components/component_mgr.h"
#include "app/layout/base_content.h"
#include "app/main/main_content.h"
#include "app/main/main_window.h"
#include "app/main/startup.h"
#include "app/skin/look_and_feel_mgr.h"
#include "kline/chart/k_chart.h"

#include "../../app/test_support/screenshot_program.h"

namespace {

constexpr int loginTimeoutMs = 60000;
constexpr int dataTimeoutMs = 60000;
const char* const sender = "KChartScreenshots";
const char* const stock = "SH600000";
const char* const index = "SH000001";

bool fail(const juce::String& what) {
    std::cerr << what << "\n";
    return false;
}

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

class Shooter {
public:
    Shooter(MainContentComponent& content, const juce::File& output) : content(content), output(output) {}

    void useSkin(int style) {
        CLookAndFeelMgr::getInstance()->applyStyle(style);
        skinName = style == 0 ? "black" : "white";
        letMessagesRun(300);
    }

    bool open(const char* page, const juce::String& code) {
        openPage(sender, page, code, 0, {});
        const bool opened = waitFor([&] { return content.getCurrentPage().name == page; }, 5000);
        return opened || fail(juce::String("the page ") + page + " did not open");
    }

    template <class Ready>
    bool await(const char* what, Ready ready) {
        if (waitFor(ready, dataTimeoutMs)) {
            letMessagesRun(600);
            return true;
        }
        return fail(skinName + " " + what + ": the data did not come");
    }

    bool shoot(juce::Component* component, const char* name) {
        if (component == nullptr)
            return fail(skinName + " " + name + ": nothing to photograph");
        return writeScreenshot(*component, output.getChildFile(skinName + "_" + name + ".png"));
    }

    Qv_KChart* mainChart() {
        for (auto* chart : chartsIn(content.getPage()))
            if (!chart->isLite())
                return chart;
        return nullptr;
    }

    MainContentComponent& content;

private:
    const juce::File output;
    juce::String skinName;
};

bool press(Qv_KChart& chart, const juce::KeyPress& key) { return chart.handleKey(key); }

// A period shortcut as the keyboard search sends it.
void deliverShortcut(Qv_KChart& chart, const char* shortcut) {
    chart.handleMessage(CallsMessage(component_messages::KlineShortcut{shortcut}.text()));
}

bool shootKlinePage(Shooter& shooter) {
    if (!shooter.open("kline.json", stock))
        return false;
    Qv_KChart* chart = nullptr;
    if (!shooter.await("day", [&] {
            chart = shooter.mainChart();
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
    letMessagesRun(500);
    bool ok = shooter.shoot(chart, "day");

    deliverShortcut(*chart, "92");
    ok = shooter.await("5min", [&] { return chart->getPeriodIndex() == 1 && loaded(*chart); }) && ok;
    ok = shooter.shoot(chart, "5min") && ok;

    deliverShortcut(*chart, "96");
    ok = shooter.await("crosshair", [&] { return chart->getPeriodIndex() == 6 && loaded(*chart); }) && ok;
    press(*chart, juce::KeyPress(juce::KeyPress::upKey));
    press(*chart, juce::KeyPress(juce::KeyPress::leftKey));
    for (int i = 0; i < 12; ++i)
        press(*chart, juce::KeyPress(juce::KeyPress::leftKey));
    letMessagesRun(500);
    ok = (chart->isCrosshairShown() || fail("the crosshair did not show")) && ok;
    ok = shooter.shoot(chart, "crosshair") && ok;
    press(*chart, juce::KeyPress(juce::KeyPress::escapeKey));
    press(*chart, juce::KeyPress(juce::KeyPress::downKey));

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

bool shootChartPage(Shooter& shooter, const char* page, const char* name, std::size_t wanted) {
    if (!shooter.open(page, stock))
        return false;
    const bool shown = shooter.await(name, [&] {
        const auto charts = chartsIn(shooter.content.getPage());
        if (charts.size() < wanted)
            return false;
        for (auto* chart : charts)
            if (!loaded(*chart))
                return false;
        return true;
    });
    return shown && shooter.shoot(shooter.content.getPage(), name);
}

bool shootAll(MainContentComponent& content, const juce::File& output) {
    Shooter shooter(content, output);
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
    bool quitAsked = false;
    StartupSequence startup([&quitAsked] { quitAsked = true; });
    startup.initialise(juce::String::fromUTF8("Quillfen（v1.9.0）"));
    bool ok = waitFor([&] { return startup.getLoginPage() != nullptr; }, 5000);
    if (ok) {
        startup.getLoginPage()->getGuestLink().triggerClick();
        ok = waitFor([&] { return startup.getMainWindow() != nullptr || quitAsked; }, loginTimeoutMs) &&
             startup.getMainWindow() != nullptr;
    }
    if (ok) {
        startup.getMainWindow()->setSize(1400, 900);
        ok = shootAll(startup.getMainWindow()->getContent(), output);
    } else {
        fail("the guest login did not open the main window");
    }
    startup.shutdown();
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    return runScreenshotProgram(argc, argv, "qv_kchart_screenshots", run);
}
