// The floating window of one past day's minute chart: made once at the right edge of the screen,
// titled by security and day, handing the day to its chart, closed by a new security, by its
// close button and with its manager.
#include "chart_test_support.h"

#include "minute/chart/minute_view.h"
#include "minute/chart/past_day_dialog.h"
#include "minute/data/local_time.h"
#include "look/text/utf8.h"

using namespace minute_test;

namespace {

class PastDayDialogTest : public ChartTest {
protected:
    // Shows the day and lets the chart take the posted day.
    void showDay(int date, int time) {
        manager.setTime(minute::toEpochSeconds(date, time));
        manager.showDay();
        deliverPostedMessages();
    }

    static juce::Rectangle<int> userArea() {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    }

    // The window's place when it is made: at the right edge, the chart's bottom 10 pixels above
    // the bottom of the screen's user area.
    static juce::Point<int> defaultPlace(const juce::DialogWindow& window) {
        return {userArea().getRight() - window.getWidth(), userArea().getBottom() - 30 - 400 - 10};
    }

    MinuteDlgManager manager{source};
};

TEST(PastDayDialog, TheDateAndTitleOfAPastDay) {
    const auto seconds = minute::toEpochSeconds(20190404, 1030);
    EXPECT_EQ(MinuteDlgManager::dateOf(seconds), 20190404);
    EXPECT_TRUE(MinuteDlgManager::titleFor(utf8("浦发银行"), "SH600000", seconds)
                    .endsWith(utf8("2019年04月04日 星期四")));
    EXPECT_EQ(MinuteDlgManager::titleFor(utf8("浦发银行"), "SH600000", seconds),
              utf8("浦发银行 (SH600000) 2019年04月04日 星期四"));
}

TEST_F(PastDayDialogTest, ShowDayMakesOneWindowAndThenOnlyChangesItsDayAndTitle) {
    manager.setCode("SH600000");
    manager.setTime(minute::toEpochSeconds(20190404, 1030));
    EXPECT_FALSE(manager.isShowing()) << "the code and the time alone show nothing";
    EXPECT_EQ(source.requestsOf("history").size(), 0u);

    manager.showDay();
    deliverPostedMessages();
    auto* window = manager.getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(manager.isShowing());
    EXPECT_TRUE(window->isOnDesktop());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isAlwaysOnTop());
    EXPECT_FALSE(window->isUsingNativeTitleBar());
    EXPECT_FALSE(window->isResizable());
    EXPECT_EQ(window->getTitleBarHeight(), 30);
    EXPECT_EQ(window->getName(), utf8("浦发银行 (SH600000) 2019年04月04日 星期四"));
    EXPECT_EQ(window->getPosition(), defaultPlace(*window));

    auto* content = manager.getContent();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(window->getContentComponent(), content);
    EXPECT_EQ(content->getLocalBounds(), juce::Rectangle<int>(600, 400));
    auto& chart = content->getMinuteView();
    EXPECT_EQ(chart.getComponentName(), "Dlg_MinuteView");
    EXPECT_TRUE(chart.isLite());
    EXPECT_EQ(chart.getBounds(), content->getLocalBounds()) << "the chart fills the window";
    const Request first = source.last("history");
    EXPECT_EQ(first.key, "SH600000");
    EXPECT_EQ(first.number, 20190404);

    // The user moved the window; another day keeps window and place and changes chart and title.
    window->setTopLeftPosition(userArea().getX() + 40, userArea().getY() + 30);
    const auto moved = window->getPosition();
    showDay(20190403, 1400);
    EXPECT_EQ(manager.getWindow(), window);
    EXPECT_EQ(manager.getContent(), content);
    EXPECT_EQ(window->getPosition(), moved);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getName(), utf8("浦发银行 (SH600000) 2019年04月03日 星期三"));
    EXPECT_EQ(source.last("history").number, 20190403);
    EXPECT_EQ(chart.getCode(), "SH600000");
}

TEST_F(PastDayDialogTest, ANewCodeTheCloseButtonOrTheManagersEndCloseTheWindow) {
    manager.setCode("SH600000");
    showDay(20190404, 1030);
    juce::Component::SafePointer<juce::DialogWindow> first(manager.getWindow());
    ASSERT_NE(first, nullptr);
    first->setTopLeftPosition(userArea().getX() + 40, userArea().getY() + 30);

    manager.setCode("SZ000001");
    EXPECT_FALSE(manager.isShowing());
    EXPECT_EQ(first, nullptr) << "a new security destroys the window";
    EXPECT_EQ(manager.getContent(), nullptr);

    showDay(20190404, 1030);
    auto* second = manager.getWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getPosition(), defaultPlace(*second)) << "a new window starts at the default place";
    EXPECT_EQ(second->getName(), utf8("平安银行 (SZ000001) 2019年04月04日 星期四"));
    EXPECT_EQ(source.last("history").key, "SZ000001");

    juce::Component::SafePointer<juce::DialogWindow> closing(second);
    auto* close = second->getCloseButton();
    ASSERT_NE(close, nullptr);
    close->triggerClick();
    deliverPostedMessages();
    EXPECT_FALSE(manager.isShowing());
    EXPECT_EQ(closing, nullptr);

    juce::Component::SafePointer<juce::DialogWindow> owned;
    {
        MinuteDlgManager other(source);
        other.setCode("SH600000");
        other.showDay();
        owned = other.getWindow();
        ASSERT_NE(owned, nullptr);
    }
    EXPECT_EQ(owned, nullptr) << "the manager's end takes its window with it";
    deliverPostedMessages();
}

TEST_F(PastDayDialogTest, AnUnknownCodeGivesATitleWithoutAName) {
    manager.setCode("SH999999");
    showDay(20190404, 1030);
    ASSERT_NE(manager.getWindow(), nullptr);
    EXPECT_EQ(manager.getWindow()->getName(), utf8(" (SH999999) 2019年04月04日 星期四"));
    EXPECT_EQ(source.last("history").key, "SH999999");
}

// The code table answers an absent code with the next code of its market: that one's name is
// not the absent code's.
TEST_F(PastDayDialogTest, AnAbsentCodeTakesNoNeighboursName) {
    for (const char* absent : {"SH500000", "SZ000000"}) {
        manager.setCode(absent);
        showDay(20190404, 1030);
        ASSERT_NE(manager.getWindow(), nullptr) << absent;
        EXPECT_EQ(manager.getWindow()->getName(), " (" + juce::String(absent) + utf8(") 2019年04月04日 星期四"));
    }
}

}  // namespace
