// The right-click menu by keys in the main window, under the user's own keys: on the intraday page
// the Menu key and Shift+F10 open the chart's right-click menu, whether the keys are where the
// click on the chart left them or on the window's content itself; F10 alone opens the F10 page
// and no menu.
#include "main_test_support.h"

#include "minute/chart/minute_view.h"
#include "shell/main/main_window.h"
#include "test_support/component_tree.h"
#include "test_support/outside_x_events.h"
#include "test_support/real_input.h"
#include "test_support/real_windows.h"
#include "test_support/shown_menus.h"

namespace {

class MenuKeysLive : public LiveMainWindowTest {};

TEST_F(MenuKeysLive, TheMenuKeyAndShiftF10OpenTheChartsMenuF10AloneItsPage) {
    writePage("f10.json", intradayPage);
    auto& content = window->getContent();
    content.showPage("min.json", "SH600000", {}, 0, {}, false);
    auto* chart = firstOfType<MinuteView>(content);
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(runUntil([&] {
        return settled(*window) && real_input::hasInputFocus(nativeWindowOf(*window)) && programHandledTheServersEvents();
    }));

    const auto at = chart->localPointToGlobal(chart->getLocalBounds().getCentre().withY(150));
    const auto byMouse = shown_menus::openedBy([&] { real_input::rightClickAt(at.x, at.y); });
    ASSERT_FALSE(byMouse.empty()) << "no menu by the right click";

    const struct {
        const char* keysOn;
        bool onContent;
    } places[] = {{"where the click left them", false}, {"the window's content", true}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.keysOn);
        if (place.onContent)
            content.grabKeyboardFocus();
        EXPECT_EQ(shown_menus::openedBy([] { real_input::pressKey("Menu"); }), byMouse) << "the Menu key";
        EXPECT_EQ(shown_menus::openedBy([] { real_input::pressKeyWith("Shift_L", "F10"); }), byMouse) << "Shift+F10";
        EXPECT_EQ(content.getBackQueue().current().page, "min.json");
    }

    const auto f10Shown = [&] { return content.getBackQueue().current().page == "f10.json"; };
    EXPECT_EQ(shown_menus::openedBy([] { real_input::pressKey("F10"); }, f10Shown), "") << "F10 alone";
    EXPECT_TRUE(f10Shown()) << "F10 alone";
}

}  // namespace
