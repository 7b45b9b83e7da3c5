// The intraday chart component: its layout, the lower pane's indicator, keys, days, overlays and
// price-pane formulas, pane titles and the tip box, the crosshair, the watch-list actions and
// the messages it sends and takes.
#include "qv_build_paths.h"
#include "run_until.h"
#include "chart_test_support.h"
#include "../app/test_support/content_doubles.h"
#include "../app/test_support/scripted_watch_list.h"
#include "../app/test_support/modal_dialogs.h"
#include "../app/test_support/pointer_script.h"
#include "../app/test_support/real_input.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "frame/components/component_messages.h"
#include "frame/components/calls_message.h"
#include "frame/components/watch_list_store.h"
#include "frame/security/browsed_list.h"
#include "look/dialogs/message_components.h"
#include "look/skin/colour_ids.h"
#include "look/widgets/qv_bubble.h"

#include "minute/axes/x_coordinate.h"
#include "look/widgets/title_row_room.h"
#include "minute/chart/minute_view.h"
#include "minute/chart/past_day_dialog.h"
#include "look/text/utf8.h"

using namespace minute_test;

namespace {

// Drives a whole MinuteView against the stub source. A test makes a view, sets its code, answers
// the request this causes, delivers the posted messages and then reads the child components. Views
// are locals of the test body, so they are gone before the fixture members that their callbacks
// use.
class MinuteViewTest : public ChartTest {
protected:
    MinuteViewTest() {
        source.addSecurity("SH600036", u8"招商银行");
        source.addSecurity("SH600519", u8"贵州茅台");
        source.addSecurity("SZ399001", u8"深证成指", 0);
    }

    // The view's notices are recorded in notices, unless realNotices asks for the program's own
    // dialog.
    std::unique_ptr<MinuteView> makeView(bool liteView, int width = 1000, int height = 600) {
        auto view = std::make_unique<MinuteView>(component_names::minuteChart, source);
        // The properties are applied before the size is set, so that the first layout already
        // knows whether the view is lite. The var shares ownership of the reference-counted
        // object.
        juce::DynamicObject::Ptr properties = new juce::DynamicObject();
        properties->setProperty("isLite", liteView);
        view->applyProperties(juce::var(properties.get()));
        view->setSize(width, height);
        // Read while the view is being made, so a test that wants the real dialog must set
        // realNotices before it calls makeView.
        if (!realNotices)
            view->getServices().notify = [this](const juce::String& text) { notices.push_back(text); };
        return view;
    }

    // Shows the code in the view with one reply per day (prices one a minute from 09:30).
    void show(MinuteView& view, const std::string& code, double prevClose,
              const std::map<int, std::vector<double>>& days, const std::vector<_KLINEDATA>& bars = {}) {
        // The day count is set before the code, so the request made by setCode already asks for
        // the right number of days. An empty map still means one day, because the tests that pass
        // ready-made bars leave days empty.
        view.getData().setDays(static_cast<int>(std::max<std::size_t>(1, days.size())));
        view.setCode(code);
        answer(code, prevClose, days, bars);
    }

    void answer(const std::string& code, double prevClose, const std::map<int, std::vector<double>>& days,
                const std::vector<_KLINEDATA>& bars = {}) {
        // The reply goes to the newest minute request, whoever made it. After addOverlay that is
        // the overlay's subscription, which is how the tests feed an overlay; to reach the chart
        // itself again they must have kept its request from before.
        const Request sub = source.last("min");
        // The static record is dated with the latest day of the map, or with the source's own
        // today when only bars are given. Its previous close is the base of the percent scale.
        const int today = days.empty() ? source.todayDate : days.rbegin()->first;
        reply(sub, RequestKind::MinuteStatic, std::vector<MinStaticInfo>{staticRecord(code, today, prevClose)});
        for (const auto& [date, prices] : days)
            reply(sub, RequestKind::MinuteBars, minuteBars(code, date, 930, prices));
        if (!bars.empty())
            reply(sub, RequestKind::MinuteBars, bars);
        // Replies only take effect once the message loop has run, so nothing in the view has
        // changed before this call.
        deliverPostedMessages();
    }

    // Calls the key handler directly, so neither a window nor the keyboard focus is needed. The
    // result tells whether the view took the key.
    static bool press(MinuteView& view, int key, juce::ModifierKeys mods = {}) {
        return view.keyPressed(juce::KeyPress(key, mods, 0));
    }

    std::vector<juce::String> notices;
    bool realNotices = false;
};

// The time axis (25) and the legend (20) leave 355 of the 400 pixels. Seven tenths are 248.5, cut
// to 248 for the price pane, and the lower pane takes the remaining 107, so no pixel is lost to
// rounding.
TEST_F(MinuteViewTest, ALiteViewOf400PixelsSplitsSevenToThree) {
    auto view = makeView(true, 800, 400);
    view->resized();
    EXPECT_EQ(view->getTimeAxis().getHeight(), 25);
    EXPECT_EQ(view->getLegend().getHeight(), 20);
    EXPECT_EQ(view->getMainBlock().getHeight(), 248);
    EXPECT_EQ(view->getLowerPaneBlock().getHeight(), 107);
    EXPECT_EQ(view->getTitleButtons(), nullptr);
    EXPECT_EQ(view->getIndicatorTabs(), nullptr);

    auto full = makeView(false, 800, 400);
    ASSERT_NE(full->getTitleButtons(), nullptr);
    EXPECT_EQ(full->getTitleButtons()->getBounds(), juce::Rectangle<int>(800 - 156, 0, 156, 20));
    EXPECT_EQ(full->getIndicatorTabs()->getBounds().getHeight(), 26);
    // In the full form the indicator tabs take another 26 pixels: 400 - 26 - 45 = 329, and seven
    // tenths of that, 230.3, is cut to 230.
    EXPECT_EQ(full->getMainBlock().getHeight(), static_cast<int>(7 * ((400 - 26 - 45) / 10.0)));
}

// The legend comes first: as the view narrows, the title buttons give way, "叠加" first, then "+"
// and "-" together; the watch-list button stays, and the legend has the room it needs while a
// button could still give way. Widened again with room to spare, they come back.
TEST_F(MinuteViewTest, TheTitleButtonsGiveWayToTheLegend) {
    auto view = makeView(false, 1400, 400);
    show(*view, "SH600000", 10.0, {{kTradingDay, {10.0, 10.1, 10.2, 10.3}}});
    ASSERT_FALSE(view->getLegend().getItems().empty());
    // Measured at a width of 1400, where nothing has to give way. Every width below is relative to
    // it, so the cases do not depend on the font's exact metrics.
    const int needed = view->getLegend().getNeededWidth();
    auto& buttons = *view->getTitleButtons();
    struct Case {
        const char* name;
        int width;
        bool overlay, days;
    };
    // The buttons need 156 pixels in all, 116 without "叠加" and 56 for the watch-list button alone.
    // A width that fits exactly still counts as room, so needed + 156 keeps everything and needed
    // + 155 loses the overlay button. The cases run in order on one view, and the last one adds
    // returnMargin because buttons that have gone come back only with some room to spare.
    const Case narrowing[] = {
        {"room for all", needed + 156, true, true},
        {"one pixel short", needed + 155, false, true},
        {"room for the days' buttons", needed + 116, false, true},
        {"no room beside the watch-list button", needed + 56, false, false},
        {"narrower than the legend", needed - 100, false, false},
        {"wide again, room to spare", needed + 156 + title_row_room::returnMargin, true, true},
    };
    for (const auto& c : narrowing) {
        SCOPED_TRACE(c.name);
        view->setSize(c.width, 400);
        EXPECT_EQ(buttons.getButton("diejia")->isVisible(), c.overlay);
        EXPECT_EQ(buttons.getButton("jia")->isVisible(), c.days);
        EXPECT_EQ(buttons.getButton("jian")->isVisible(), c.days);
        EXPECT_TRUE(buttons.getButton(titleButton::watchListName)->isVisible());
        EXPECT_EQ(buttons.getRight(), c.width);
        // The legend ends where the buttons begin, so whatever a hidden button frees goes to the
        // legend.
        EXPECT_EQ(view->getLegend().getRight(), buttons.getX());
        // Below this width even the watch-list button alone leaves too little room, and the legend
        // cannot be shown whole.
        if (c.width >= needed + 56) {
            EXPECT_GE(view->getLegend().getWidth(), needed) << "the legend shown whole";
        }
    }
}

// A legend without room for all its numbers drops the last caption and value whole, never cutting
// a number at the row's end (3001.26 cut to "300").
TEST_F(MinuteViewTest, ALegendTooWideDropsWholeCaptionsAndValues) {
    auto view = makeView(false, 1400, 400);
    show(*view, "SH600000", 10.0, {{kTradingDay, {10.0, 10.1, 10.2, 10.3}}});
    auto& legend = view->getLegend();
    // The items alternate between caption and value, so two items make one pair; the added 1
    // rounds up if a caption stands without a value.
    const auto pairs = (legend.getItems().size() + 1) / 2;
    ASSERT_GE(pairs, 2u) << "the price and the average at least";
    const int needed = legend.getNeededWidth();
    // The width of the last value in the font given here. Taking it off the needed width leaves
    // room for the last caption but not for its number, and the two have to go together.
    const int lastValue = juce::Font("Microsoft YaHei", 15.0f, juce::Font::plain).getStringWidth(legend.getItems().back().text);
    struct Case {
        const char* name;
        int width;
        std::size_t shown;
    };
    // One missing pixel already costs the whole last pair. With room for little more than the
    // security's name, no pair is left at all.
    const Case cases[] = {
        {"room for all", needed, pairs},
        {"one pixel short", needed - 1, pairs - 1},
        {"the last value's room short", needed - lastValue, pairs - 1},
        {"only the caption", legend.getNameLabel().getWidth() + 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        legend.setSize(c.width, legend.getHeight());
        EXPECT_EQ(legend.pairsShown(), c.shown);
    }
}

TEST_F(MinuteViewTest, AViewWithoutLayoutPropertiesIsLite) {
    // Built directly instead of through makeView, because makeView would apply an isLite property
    // and hide the default.
    MinuteView view(component_names::pastDayMinuteChart, source);
    EXPECT_TRUE(view.isLite());
}

// The pane's formula is chosen in setCode from the kind of security: the amount for an index and
// the volume for a stock. No data is answered here, so the choice cannot depend on any reply. MACD
// suits both kinds, so once picked it survives a change of code.
TEST_F(MinuteViewTest, TheLowerPaneFollowsTheKindOfSecurityUnlessItShowsMacd) {
    auto view = makeView(false);
    view->setCode("SH000001");
    EXPECT_EQ(view->getLowerPaneBlock().getFormulaName(), "CJE") << "to an index";
    EXPECT_EQ(view->getLowerPane(), MinuteView::amountPane);
    view->setCode("SH600000");
    EXPECT_EQ(view->getLowerPaneBlock().getFormulaName(), "VOL") << "to a stock";
    // The highlighted tab has to move together with the pane, also when the code and not the user
    // changed the pane.
    EXPECT_TRUE(view->getIndicatorTabs()->getTabBar().tabNamed(utf8("成交量"))->getToggleState());
    view->setLowerPane(MinuteView::macdPane);
    view->setCode("SH000001");
    EXPECT_EQ(view->getLowerPaneBlock().getFormulaName(), "MACD") << "MACD stays";
    EXPECT_TRUE(view->getIndicatorTabs()->getTabBar().tabNamed("MACD")->getToggleState());
}

TEST_F(MinuteViewTest, LeftAndRightShowTheCrosshairAtTheEndsAndEscapeHidesIt) {
    // Each direction gets a fresh view, because a key jumps to an end of the line only while the
    // crosshair is hidden. Once it is shown, the same key moves it by one minute.
    for (const bool left : {true, false}) {
        auto view = makeView(false);
        show(*view, "SH600000", 10.0, {{kTradingDay, {10.0, 10.1, 10.2, 10.3}}});
        view->resized();
        // The points get their positions in the layout, and the keys place the crosshair on those
        // positions.
        view->getMainBlock().relayoutLines();
        EXPECT_TRUE(press(*view, left ? juce::KeyPress::leftKey : juce::KeyPress::rightKey));
        EXPECT_TRUE(view->isCrosshairShown());
        EXPECT_TRUE(view->getTips().isVisible());
        const auto& points = view->getMainBlock().getMainView().getPoints();
        EXPECT_EQ(view->getTimeAxis().getCrosshairTime(), left ? points.back().time : points.front().time)
            << (left ? "Left: the last minute" : "Right: the first minute");
        EXPECT_TRUE(press(*view, juce::KeyPress::escapeKey));
        EXPECT_FALSE(view->isCrosshairShown());
        EXPECT_FALSE(view->getTips().isVisible());
    }
}

// A crosshair the arrow keys put on a minute stays on that minute's price as the line moves under
// it: a pushed high or low widens the range, a taller chart stretches it. The horizontal line and
// the price axis' label go with the minute's new height.
TEST_F(MinuteViewTest, TheCrosshairOfTheKeysFollowsItsMinuteAsTheLineMoves) {
    // Each case moves the line in another way. With a previous close of 10.0 and a high of 10.3, a
    // push of 10.9 or 9.05 forces a wider range, which squeezes the line towards the middle, while
    // the taller view stretches it. The pushed bar starts from 934, so it follows the four minutes
    // already shown.
    const struct {
        const char* what;
        std::function<void(MinuteView&)> change;
    } cases[] = {
        {"a new high", [this](MinuteView&) {
             reply(source.last("min"), RequestKind::MinuteBars, minuteBars("SH600000", kTradingDay, 934, {10.9}));
             deliverPostedMessages();
         }},
        {"a new low", [this](MinuteView&) {
             reply(source.last("min"), RequestKind::MinuteBars, minuteBars("SH600000", kTradingDay, 934, {9.05}));
             deliverPostedMessages();
         }},
        {"a taller chart", [](MinuteView& view) {
             view.setSize(1000, 800);
             deliverPostedMessages();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = makeView(false);
        show(*view, "SH600000", 10.0, {{kTradingDay, {10.0, 10.1, 10.2, 10.3}}});
        view->resized();
        view->getMainBlock().relayoutLines();
        ASSERT_TRUE(press(*view, juce::KeyPress::leftKey));
        // The first Left puts the crosshair on the newest minute and the second moves it one
        // minute back. An inner minute is used so that a crosshair which merely jumps to the
        // newest minute after a push is caught.
        ASSERT_TRUE(press(*view, juce::KeyPress::leftKey));
        const std::int64_t minute = view->getTimeAxis().getCrosshairTime();
        ASSERT_EQ(view->getMainBlock().getMainView().getPoints().back().time - minute, 60) << "the last minute but one";
        const float before = view->getCrossStar().getPosition().y;

        c.change(*view);

        auto& pane = view->getMainBlock();
        const auto& points = pane.getMainView().getPoints();
        // Looked up again by time, since a push or a new layout may have replaced the points and
        // moved their positions.
        const auto at = std::find_if(points.begin(), points.end(), [&](const PricePoint& p) { return p.time == minute; });
        ASSERT_NE(at, points.end());
        // Points are in the coordinates of the main view, while the crosshair is a component with
        // an origin of its own, so the two can be compared only after this conversion.
        const auto expected = view->getCrossStar().getLocalPoint(&pane.getMainView(), juce::Point<double>(at->x, at->y).toFloat());
        // Guards the checks that follow: if the minute had not moved, a crosshair that simply
        // stayed where it was would pass them.
        ASSERT_GT(std::abs(expected.y - before), 2.0f) << "the minute's height moved";
        EXPECT_NEAR(view->getCrossStar().getPosition().y, expected.y, 0.5) << "the horizontal line";
        EXPECT_NEAR(view->getCrossStar().getPosition().x, expected.x, 0.5) << "the vertical line";
        EXPECT_EQ(view->getTimeAxis().getCrosshairTime(), minute);
        const auto& label = pane.getPriceAxis().getValueLabel();
        EXPECT_EQ(label.getText(), juce::String(at->price, 2));
        // The axis has its own origin too. The tolerance below is wider than for the lines because
        // the label's bounds are whole pixels.
        const double labelY = pane.getPriceAxis().getLocalPoint(&pane.getMainView(), juce::Point<double>(at->x, at->y).toFloat()).y;
        EXPECT_NEAR(label.getBounds().getCentreY(), labelY, 1.5) << "the price axis' label";
    }
}

// The mouse alone shows the axis labels; the crosshair lines and the tip box come with a double
// click, as with the arrow keys, and from then on follow the mouse.
TEST_F(MinuteViewTest, ADoubleClickShowsTheCrosshairThatThenFollowsTheMouse) {
    auto view = makeView(false);
    show(*view, "SH600000", 10.0, {{kTradingDay, {10.0, 10.1, 10.2, 10.3}}});
    view->resized();
    view->getMainBlock().relayoutLines();
    // Builds a mouse event in the view's own coordinates and hands it straight to the handlers,
    // without a window. The click count is passed in, since no real presses are made that could be
    // counted.
    const auto event = [&](juce::Point<float> at, juce::ModifierKeys mods, int clicks) {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0, 0, 0, 0, 0, view.get(),
                                view.get(), now, at, now, clicks, false);
    };
    const auto centre = view->getMainBlock().getBounds().getCentre().toFloat();
    view->mouseMove(event(centre, {}, 0));
    EXPECT_FALSE(view->isCrosshairShown());
    EXPECT_FALSE(view->getTips().isVisible());

    view->mouseDoubleClick(event(centre, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_TRUE(view->isCrosshairShown());
    EXPECT_TRUE(view->getTips().isVisible());
    // Moves in both directions, so that neither line can be left behind unnoticed.
    const auto moved = centre + juce::Point<float>(40.0f, 10.0f);
    view->mouseMove(event(moved, {}, 0));
    EXPECT_EQ(view->getCrossStar().getPosition(), view->getCrossStar().getLocalPoint(view.get(), moved));
}

// The mouse as the window system feeds it, through the window's peer and JUCE's own routing:
// over the price pane a move shows the axis labels alone (the crosshair follows the mouse only
// once shown); a double click shows the crosshair lines and the tip box, as the arrow keys do,
// and from then on the lines, the labels and the box follow the mouse. Pictures of the shown
// crosshair in both skins go to <build>/screenshots/minute.
TEST_F(MinuteViewTest, MouseThroughTheWindowShowsLinesAndBoxAfterADoubleClick) {
    const juce::File folder(QV_BUILD_DIR "/screenshots/minute");
    ASSERT_TRUE(folder.createDirectory());
    for (const int style : {0, 1}) {
        // The skin is chosen before the view is made, so the view is built and painted in it.
        useSkin(style);
        auto view = makeView(false);
        // Ten prices cover 09:31 to 09:40, so both 09:32 and 09:37, where the pointer goes, are
        // traded minutes.
        show(*view, "SH600000", 10.0, {{kTradingDay, {10.0, 10.1, 10.2, 10.3, 10.25, 10.15, 10.2, 10.35, 10.4, 10.3}}});
        // Putting the view on the desktop gives it the peer through which the events are sent.
        view->addToDesktop(0);
        view->setVisible(true);
        auto* peer = view->getPeer();
        ASSERT_NE(peer, nullptr);
        view->resized();
        view->getMainBlock().relayoutLines();
        const auto& timeAxis = view->getTimeAxis();
        // Goes from a minute to a screen position: the time axis gives x in its own coordinates,
        // its offset brings that into the view, and the view converts to the screen. The height is
        // the middle of the price pane.
        const auto screenAt = [&](int hhmm) {
            const auto x = timeAxis.timeToX(minute::toEpochSeconds(kTradingDay, hhmm)) + timeAxis.getX();
            return view->localPointToGlobal(
                juce::Point<int>(juce::roundToInt(x), view->getMainBlock().getBounds().getCentreY()));
        };
        // The display's own pointer stands there too: the message loop hands its position on.
        juce::Desktop::setMousePosition(screenAt(937));
        PointerScript::moveTo(*peer, screenAt(932));
        EXPECT_FALSE(view->isCrosshairShown()) << style;
        EXPECT_FALSE(view->getTips().isVisible()) << style;
        EXPECT_EQ(timeAxis.getTipLabel().getText(), "05-20 09:32") << style << ": the time label follows the mouse";

        // Two presses and releases at the same spot, from which JUCE itself has to count a double
        // click.
        for (int click = 0; click < 2; ++click) {
            PointerScript::press(*peer, screenAt(932));
            PointerScript::release(*peer, screenAt(932));
        }
        EXPECT_TRUE(view->isCrosshairShown()) << style;
        EXPECT_TRUE(view->getTips().isVisible()) << style;

        PointerScript::moveTo(*peer, screenAt(937));
        // The crosshair posts its moves instead of reporting them at once, so the labels and the
        // tip box catch up when the message loop runs.
        deliverPostedMessages();
        const auto at = view->getCrossStar().getLocalPoint(nullptr, screenAt(937)).toFloat();
        EXPECT_EQ(view->getCrossStar().getPosition(), at) << style << ": the lines follow the mouse";
        EXPECT_EQ(timeAxis.getCrosshairTime(), minute::toEpochSeconds(kTradingDay, 937)) << style;
        EXPECT_TRUE(view->getTips().isVisible()) << style;

        const auto image = view->createComponentSnapshot(view->getLocalBounds());
        const auto file = folder.getChildFile(juce::String(style == 0 ? "black" : "white") + "_mouse_crosshair.png");
        // A JUCE FileOutputStream appends to a file that exists, so a picture from an earlier run
        // has to go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
        view->removeFromDesktop();
    }
}

// Runs the message loop until the condition holds; false when a minute went by without it.
bool runUntil(const std::function<bool()>& condition) { return run_until::runUntil(condition, 60000); }

// The context menu under the user's own right button, through the X server and the window: it
// opens with its top left corner at the pointer, wherever in the chart the button went up. A
// picture of the chart with the menu where it opened goes to <build>/screenshots/minute, in
// both skins.
TEST_F(MinuteViewTest, ARealRightClickOpensTheMenuAtThePointer) {
    ASSERT_TRUE(real_input::available()) << "the X server has no test extension";
    const juce::File folder(QV_BUILD_DIR "/screenshots/minute");
    ASSERT_TRUE(folder.createDirectory());
    // The points are in the view's coordinates. With the window at (240, 160), the first one,
    // (640, 180), is (880, 340) on the screen.
    const struct {
        const char* where;
        juce::Point<int> local;
    } cases[] = {
        {"price pane, right half", {640, 180}},
        {"price pane, near the left edge", {90, 120}},
        {"lower pane", {420, 520}},
    };
    auto& desktop = juce::Desktop::getInstance();
    for (const int style : {0, 1}) {
        useSkin(style);
        const juce::String skinName = style == 0 ? "black" : "white";
        auto view = makeView(false);
        show(*view, "SH600000", 10.0, {{kTradingDay, {10.0, 10.1, 10.2, 10.3, 10.25, 10.15, 10.2, 10.35}}});
        const juce::Point<int> windowAt{240, 160};
        view->setTopLeftPosition(windowAt);
        view->addToDesktop(0);
        view->setVisible(true);
        auto* peer = view->getPeer();
        ASSERT_NE(peer, nullptr);
        const auto window = reinterpret_cast<unsigned long>(peer->getNativeHandle());
        // The window system places the window in its own time. A click sent before the window has
        // arrived would land somewhere else, so the position is awaited first.
        ASSERT_TRUE(runUntil([&] { return real_input::settledAt(window, windowAt.x, windowAt.y); })) << skinName;

        // A popup menu is a desktop window of its own, so whichever showing desktop component is
        // not the view is taken to be the menu. This holds only as long as nothing else is open,
        // which is why each case ends by waiting for a clear desktop.
        const auto shownMenu = [&desktop, &view]() -> juce::Component* {
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* shown = desktop.getComponent(i); shown != view.get() && shown->isShowing())
                    return shown;
            return nullptr;
        };
        for (const auto& c : cases) {
            const auto at = view->localPointToGlobal(c.local);
            // This is a real click in screen coordinates that travels through the X server, so the
            // menu appears some time later and has to be waited for.
            real_input::rightClickAt(at.x, at.y);
            juce::Component* menu = nullptr;
            ASSERT_TRUE(runUntil([&] { return (menu = shownMenu()) != nullptr; })) << skinName << ", " << c.where << ": no menu opened";
            const auto top = menu->getScreenBounds().getTopLeft();
            const auto placed = c.where + juce::String(": menu at ") + top.toString() + ", pointer at " + at.toString();
            EXPECT_LE(std::abs(top.x - at.x), 2) << skinName << ", " << placed;
            EXPECT_LE(std::abs(top.y - at.y), 2) << skinName << ", " << placed;
            // True for the first case only, which gives one picture for each skin.
            if (&c == cases) {
                juce::Image picture = view->createComponentSnapshot(view->getLocalBounds());
                {
                    juce::Graphics g(picture);
                    // A snapshot of the view does not contain the menu, which is a separate
                    // window. It is drawn in at its screen position less the window's, the place
                    // where the user sees it.
                    g.drawImageAt(menu->createComponentSnapshot(menu->getLocalBounds()), top.x - windowAt.x, top.y - windowAt.y);
                }
                const auto file = folder.getChildFile(skinName + "_context_menu.png");
                file.deleteFile();
                juce::FileOutputStream out(file);
                ASSERT_TRUE(out.openedOk());
                EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, out));
            }
            juce::PopupMenu::dismissAllActiveMenus();
            // Dismissing finishes later, in the message loop. Going on too early would let
            // shownMenu find the old menu in the next case and compare it with the new pointer
            // position.
            ASSERT_TRUE(runUntil([&] {
                return desktop.getNumComponents() == 1 && juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0;
            })) << skinName << ", " << c.where << ": the menu stayed";
        }
        view->removeFromDesktop();
    }
}

// Up takes a day away and Down adds one, while Alt with a digit sets the count directly. At either
// limit the key is still reported as taken, so it is not passed on, but the count stays as it is.
TEST_F(MinuteViewTest, DayKeysStayWithinOneToFiveDays) {
    auto view = makeView(false);
    view->setCode("SH600000");
    EXPECT_TRUE(press(*view, juce::KeyPress::upKey));
    EXPECT_EQ(view->getData().getDays(), 1) << "Up with one day";
    EXPECT_TRUE(press(*view, '3', juce::ModifierKeys::altModifier));
    EXPECT_EQ(view->getData().getDays(), 3) << "Alt+3";
    press(*view, '5', juce::ModifierKeys::altModifier);
    EXPECT_TRUE(press(*view, juce::KeyPress::downKey));
    EXPECT_EQ(view->getData().getDays(), 5) << "Down with five days";
}

TEST_F(MinuteViewTest, ALiteViewIgnoresMostKeysAndOpensTheMinutePageOnReturn) {
    // Stands in for the main component under its name and records the messages that the view sends
    // there.
    RecordingComponent main{component_names::mainComponent};
    auto view = makeView(true);
    view->setCode("SH600000");
    // The keys have to come back as not taken, so that whatever holds the lite chart can use them.
    // The checks after the loop make sure that neither the days nor the code changed.
    for (const int key : {juce::KeyPress::pageUpKey, juce::KeyPress::pageDownKey, juce::KeyPress::upKey,
                          juce::KeyPress::downKey, juce::KeyPress::F10Key})
        EXPECT_FALSE(press(*view, key)) << key;
    EXPECT_EQ(view->getData().getDays(), 1);
    EXPECT_EQ(view->getCode(), "SH600000");

    const auto right = juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {10, 10},
                                        juce::ModifierKeys::rightButtonModifier, 0, 0, 0, 0, 0, view.get(),
                                        view.get(), juce::Time::getCurrentTime(), {10, 10},
                                        juce::Time::getCurrentTime(), 1, false);
    view->mouseUp(right);
    // dismissAllActiveMenus reports whether a menu was open, so it serves here as the question and
    // not only as a clean-up.
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus()) << "no menu in the lite form";

    EXPECT_TRUE(press(*view, juce::KeyPress::returnKey));
    // The request to open the page is posted, so it arrives only when the message loop runs.
    deliverPostedMessages();
    ASSERT_EQ(main.received.size(), 1u);
    EXPECT_EQ(main.received[0]["FunctionNo"].toString(), "201");
    EXPECT_EQ(main.received[0]["Page"].toString(), "min.json");
    EXPECT_EQ(main.received[0]["Code"].toString(), "SH600000");
}

TEST_F(MinuteViewTest, PageKeysStepThroughTheCodeTableByTheLinkedStep) {
    auto view = makeView(false);
    std::vector<int> steps;
    // Replaces the code table's look-up. It records the step it is asked for and answers with a
    // fixed code, so the test does not depend on the table's order.
    view->getServices().stepCode = [&](const juce::String&, int step) {
        steps.push_back(step);
        return juce::String("SH600036");
    };
    // The linkage message carries a page step of 4 along with the code. Page Down then asks for
    // +4.
    view->postMessage(new CallsMessage(component_messages::firstLinkageText(component_names::minuteChart,
                                                                            "SH600000", {}, 4, 0, {})));
    deliverPostedMessages();
    EXPECT_EQ(view->getCode(), "SH600000");
    EXPECT_TRUE(press(*view, juce::KeyPress::pageDownKey));
    EXPECT_EQ(view->getCode(), "SH600036");
    // A plain code message has no step in it. After it Page Up asks for -1, so the earlier 4 has
    // not been kept.
    view->postMessage(new CallsMessage(component_messages::codeText(component_names::minuteChart, "SH600000")));
    deliverPostedMessages();
    press(*view, juce::KeyPress::pageUpKey);
    EXPECT_EQ(steps, (std::vector<int>{4, -1})) << "a linkage without PageKeySpace resets the step to 1";
}

TEST_F(MinuteViewTest, PageKeysWalkTheListTheChartWasOpenedFrom) {
    // A ranking opened the chart: its rows in their ranked order, not the code table's
    // (300484, 300485 ...), nor a watch list's stored order when the list was shown sorted.
    auto view = makeView(false);
    int codeTableSteps = 0;
    // Answers with SH600036 and counts the calls, which shows whether a key went to the code table
    // or stayed within the list.
    view->getServices().stepCode = [&](const juce::String&, int) {
        ++codeTableSteps;
        return juce::String("SH600036");
    };
    // The list is shared by the whole program and is not part of the view, so it is set before the
    // keys are used and emptied again at the end of the test.
    browsed_list::remember({"SZ399001", "SH600519", "SH600036"});
    // The keys follow the remembered order: from SZ399001 down to SH600519 and then to SH600036.
    // At either end the code stays and the code table is not asked, so there is no wrapping round.
    // SH600000 is not in the list, so that row falls back to one step in the code table.
    const struct {
        int typeLinkage;
        const char* code;
        int key;
        const char* shown;
        int codeTableSteps;
    } cases[] = {
        {0, "SZ399001", juce::KeyPress::pageDownKey, "SH600519", 0},
        {0, "SH600519", juce::KeyPress::pageDownKey, "SH600036", 0},
        {0, "SH600519", juce::KeyPress::pageUpKey, "SZ399001", 0},
        {1, "SH600036", juce::KeyPress::pageUpKey, "SH600519", 0},
        {0, "SH600036", juce::KeyPress::pageDownKey, "SH600036", 0},
        {0, "SZ399001", juce::KeyPress::pageUpKey, "SZ399001", 0},
        {0, "SH600000", juce::KeyPress::pageDownKey, "SH600036", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(c.code) + " " + juce::KeyPress(c.key).getTextDescription());
        codeTableSteps = 0;
        // Each case sets its starting code with a linkage message. Type 1 names a watch list as
        // the source, and the remembered order is used there just as it is for type 0.
        view->postMessage(new CallsMessage(component_messages::firstLinkageText(
            component_names::minuteChart, c.code, {}, {}, c.typeLinkage, c.typeLinkage == 1 ? "__default" : "")));
        deliverPostedMessages();
        ASSERT_EQ(view->getCode(), c.code);
        EXPECT_TRUE(press(*view, c.key));
        EXPECT_EQ(view->getCode(), c.shown);
        EXPECT_EQ(codeTableSteps, c.codeTableSteps) << "a code outside the list steps through the code table";
    }
    // Emptied so that the tests after this one start without a list to walk.
    browsed_list::remember({});
}

// The refusals come in the program's notice dialog: titled "提示", the text in a 420 x 260
// prompt.
TEST_F(MinuteViewTest, OverlaysTakeTheFirstFreeColourAndAFourthIsRefused) {
    // Has to come before makeView, which would otherwise put the recording callback in place of
    // the dialog.
    realNotices = true;
    struct Notice {
        juce::String title, text;
        juce::Rectangle<int> content;
    };
    std::vector<Notice> shown;
    // The notice is modal, so it is read and closed from here while it is up; without an answer
    // the call that opened it would not come back. A dialog with other content gives an empty text
    // and rectangle, which fails the comparison below and does not crash.
    WhileModal answer([&](CQvCommonDialog& dialog) {
        auto* prompt = dynamic_cast<PromptComp*>(dialog.getContentComponent());
        shown.push_back({dialog.getName(), prompt != nullptr ? prompt->getText() : juce::String(),
                         prompt != nullptr ? prompt->getBounds().withZeroOrigin() : juce::Rectangle<int>()});
        dialog.exitModalState(0);
    });
    auto view = makeView(false);
    view->setCode("SH600000");
    auto& pane = view->getMainBlock();
    for (const char* code : {"SH600036", "SH600519", "SH000001"})
        pane.addOverlay(code);
    ASSERT_EQ(pane.getOverlayCount(), 3);
    EXPECT_EQ(pane.getOverlay(0).getColourId(), colour_ids::minuteOverlay1);
    EXPECT_EQ(pane.getOverlay(1).getColourId(), colour_ids::minuteOverlay2);
    EXPECT_EQ(pane.getOverlay(2).getColourId(), colour_ids::minuteOverlay3);

    int picked = 0;
    // The picker would succeed if it were called, so a count of 0 shows that the limit is checked
    // before the user is asked to choose.
    view->getServices().chooseStock = [&](juce::String& code) { ++picked; code = "SZ399001"; return true; };
    view->onMenuResult(6);
    EXPECT_EQ(picked, 0) << "the picker does not run for a fourth";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, utf8("提示"));
    EXPECT_EQ(shown[0].text, utf8("为不影响浏览效果，最多叠加三种产品"));
    EXPECT_EQ(shown[0].content, juce::Rectangle<int>(420, 260));

    // The number counts from 1, unlike the index of getOverlay. This removes SH600036, the one
    // drawn in the first colour; the other two keep their colours, and the next overlay goes to
    // the end of the list, at index 2, with the first colour that is free.
    pane.removeOverlay(1);
    pane.addOverlay("SZ399001");
    EXPECT_EQ(pane.getOverlay(2).getColourId(), colour_ids::minuteOverlay1) << "the freed colour again";
    // A repeated code is refused with a text of its own. Three overlays are shown at this moment,
    // and the notice still names the duplicate and not the limit.
    pane.addOverlay("SZ399001");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, utf8("提示"));
    EXPECT_EQ(shown[1].text, utf8("SZ399001已经叠加,请重新选择叠加产品"));
    EXPECT_EQ(shown[1].content, juce::Rectangle<int>(420, 260));
    EXPECT_EQ(pane.getOverlayCount(), 3);
}

// A single overlay gives one item, 700. With more than one, 700 is joined by an id for each
// overlay, counted from 701. Choosing 701 therefore removes the first one, SH600036, and SH600519
// moves up to index 0.
TEST_F(MinuteViewTest, TheOverlayMenuHoldsOneItemOrASubMenu) {
    auto view = makeView(false);
    view->setCode("SH600000");
    auto& pane = view->getMainBlock();
    const auto ids = [&] {
        juce::PopupMenu menu;
        pane.fillOverlayMenu(menu);
        std::vector<int> found;
        // The iterator goes into sub-menus as well. Entries with id 0, such as the parent of a
        // sub-menu, cannot be chosen and are left out.
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            if (it.getItem().itemID != 0)
                found.push_back(it.getItem().itemID);
        return found;
    };
    pane.addOverlay("SH600036");
    EXPECT_EQ(ids(), (std::vector<int>{700}));
    pane.addOverlay("SH600519");
    EXPECT_EQ(ids(), (std::vector<int>{700, 701, 702}));
    view->onMenuResult(701);
    EXPECT_EQ(pane.getOverlayCount(), 1);
    EXPECT_EQ(pane.getOverlay(0).getCode(), "SH600519");
}

TEST_F(MinuteViewTest, AnOverlayWideningTheRangeSetsTheCommonPercentRange) {
    auto view = makeView(false);
    show(*view, "SH600000", 10.0, {{kTradingDay, {10.0, 10.3, 10.1}}});
    auto& pane = view->getMainBlock();
    pane.addOverlay("SH600036");
    // Answers the overlay's subscription, which is now the newest one. Its high of 21.6 is 8%
    // above its own previous close of 20.0, more than the 3% of the chart's security. Carried over
    // to the base of 10.0, that makes the common range 9.2 to 10.8.
    answer("SH600036", 20.0, {{kTradingDay, {20.0, 21.6, 20.4}}});
    const auto& range = pane.getPercentAxis().getRange();
    EXPECT_NEAR(range.getMax(), 10.8, 1e-9);
    EXPECT_NEAR(range.getMin(), 9.2, 1e-9);
}

// Every line the price pane draws lies inside it after every push: each minute of the price line,
// the average line and the overlaid security; and the pane's range holds the day's high and low.
TEST_F(MinuteViewTest, EveryPushKeepsEveryDrawnLineInsideThePricePane) {
    // A minute of the day: its price and its average price (0 for none).
    struct Minute {
        double price;
        double average;
    };
    struct Case {
        const char* what;
        bool lite;
        std::vector<Minute> first;   // the day as the view opens
        std::vector<Minute> pushes;  // then one push after another, each a minute on
    };
    // In the third case the prices stay close to 10.1 while the average goes to 10.4 and then to
    // 9.5, so a range taken from prices alone would leave the average line outside the pane.
    const Case cases[] = {
        {"new highs", false, {{10.0, 10.0}, {10.1, 10.05}}, {{10.3, 10.1}, {10.52, 10.2}, {10.61, 10.3}}},
        {"new lows", false, {{10.0, 10.0}, {9.95, 9.98}}, {{9.8, 9.9}, {9.41, 9.8}}},
        {"an average beyond every price", false, {{10.0, 10.0}, {10.1, 10.05}}, {{10.12, 10.4}, {10.1, 9.5}}},
        {"new highs in a lite view", true, {{7.0, 7.0}, {7.2, 7.1}}, {{7.4, 7.2}, {7.52, 7.3}}},
    };
    // Makes the bar of a given minute, counted from 1. Times are in seconds, hence the 60, and the
    // average is set separately from the price.
    const auto bar = [](int minute, const Minute& m) {
        auto b = minuteBar("SH600000", kTradingDay, 930, m.price);
        b.ShiJian += 60 * minute;
        b.JunJia = m.average;
        return b;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = makeView(c.lite);
        std::vector<_KLINEDATA> opening;
        for (std::size_t k = 0; k < c.first.size(); ++k)
            opening.push_back(bar(static_cast<int>(k) + 1, c.first[k]));
        // The previous close is the first price of the case, so the range is centred there.
        show(*view, "SH600000", c.first.front().price, {}, opening);
        // Taken before the overlay is added. Afterwards last("min") would return the overlay's
        // request, and the pushes would go to the wrong line.
        const Request subscription = source.last("min");
        auto& pane = view->getMainBlock();
        pane.addOverlay("SH600036");
        answer("SH600036", 20.0, {{kTradingDay, {20.0, 20.1, 19.9}}});
        // Starting values that any price replaces, so the two follow the real high and low from
        // the first bar on.
        double high = 0, low = 1e9;
        for (const auto& m : c.first) {
            high = std::max(high, m.price);
            low = std::min(low, m.price);
        }
        for (std::size_t k = 0; k < c.pushes.size(); ++k) {
            const auto& pushed = c.pushes[k];
            // The minute number goes on from the opening bars, so each push adds a new minute and
            // does not change an old one.
            reply(subscription, RequestKind::MinuteBars,
                  std::vector<_KLINEDATA>{bar(static_cast<int>(c.first.size() + k) + 1, pushed)});
            deliverPostedMessages();
            high = std::max(high, pushed.price);
            low = std::min(low, pushed.price);
            SCOPED_TRACE(pushed.price);
            // Read again after every push, because the layout may have changed.
            const double height = pane.getMainView().getHeight();
            const auto inside = [height](double y) { return y >= 0 && y <= height; };
            const auto& line = pane.getMainView().getPoints();
            // Shows that the push really added its point; without this check a dropped push would
            // pass as being inside the pane.
            ASSERT_EQ(line.size(), c.first.size() + k + 1);
            for (const auto& point : line)
                EXPECT_TRUE(inside(point.y)) << "the price " << point.price << " at y " << point.y;
            for (int b = 0; b < pane.getFormulaBlockCount(); ++b)
                for (const auto& [date, result] : pane.getFormulaBlock(b).getFormulaData().getResults())
                    for (const auto& l : result.lines)
                        if (l != nullptr)
                            for (const auto& point : l->points) {
                                // A missing value has a marker in place of a height and is not
                                // drawn, so it cannot lie outside.
                                if (point.y != minute::kMissing) {
                                    EXPECT_TRUE(inside(point.y)) << l->name << " at y " << point.y;
                                }
                            }
            // The overlay is laid out on the common percent range, so a push to the main security
            // moves its points as well.
            for (const auto& point : pane.getOverlay(0).getPoints())
                EXPECT_TRUE(inside(point.y)) << "the overlay at y " << point.y;
            const auto& range = pane.getPercentAxis().getRange();
            EXPECT_GE(range.getMax(), high - 1e-9) << "the day's high";
            EXPECT_LE(range.getMin(), low + 1e-9) << "the day's low";
        }
    }
}

// The minute bars carry closes only: the day's high and low of the quote, beyond every close,
// lie inside the price pane, and stay there as minutes are pushed.
TEST_F(MinuteViewTest, ThePricePaneHoldsTheDaysHighAndLowOfTheQuote) {
    struct Case {
        const char* what;
        const char* code;
        bool lite;
        std::vector<double> closes;
        double high;
        double low;
    };
    // In the first case the closes reach 7.51 but the quote's high is 7.52, and in the second they
    // fall to 16.24 while the low is 16.22. A range built from the minute bars alone would miss
    // both.
    const Case cases[] = {
        {"a high above every close", "SH600000", false, {7.40, 7.48, 7.51}, 7.52, 7.40},
        {"a low below every close", "SH600000", false, {16.30, 16.26, 16.24}, 16.30, 16.22},
        {"an index", "SH000001", false, {2285.6, 2290.12, 2288.4}, 2291.37, 2284.05},
        {"a lite view", "SH600000", true, {7.40, 7.48, 7.51}, 7.55, 7.38},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = makeView(c.lite);
        show(*view, c.code, c.closes.front(), {{kTradingDay, c.closes}});
        // The day's high and low come with the quote's subscription, which is separate from that
        // of the minutes.
        reply(source.last("quote"), RequestKind::DynaQuote, std::vector<Dyna>{quoteRecord(c.code, c.high, c.low)});
        deliverPostedMessages();
        auto& pane = view->getMainBlock();
        const auto& range = pane.getPercentAxis().getRange();
        EXPECT_GE(range.getMax(), c.high - 1e-9) << "the day's high";
        EXPECT_LE(range.getMin(), c.low + 1e-9) << "the day's low";
        // Repeats the last close as the next minute. The push brings no new extreme, so it shows
        // whether recomputing the range from the bars loses the high and low of the quote.
        reply(source.last("min"), RequestKind::MinuteBars, minuteBars(c.code, kTradingDay, 930 + static_cast<int>(c.closes.size()),
                                                                      {c.closes.back()}));
        deliverPostedMessages();
        EXPECT_GE(range.getMax(), c.high - 1e-9) << "the day's high after a push";
        EXPECT_LE(range.getMin(), c.low + 1e-9) << "the day's low after a push";
        for (const auto& point : pane.getMainView().getPoints())
            EXPECT_TRUE(point.y >= 0 && point.y <= pane.getMainView().getHeight()) << point.price << " at y " << point.y;
    }
}

// When the connection opens again the data module sends the chart's subscriptions again, telling
// their receivers first; the chart neither cancels nor asks again. The gateway may come back at
// another moment of the day (a restart replays from the morning): the chart, full or lite, and
// its overlay show the new replies only, never a minute or a price of before.
TEST_F(MinuteViewTest, AReopenedConnectionShowsOnlyWhatTheNewRepliesBring) {
    // Finds the newest request of a kind for one code. last("min") is not enough here, because the
    // chart and its overlay each have a minute subscription. Without a match it returns an empty
    // request.
    const auto lastFor = [this](const std::string& what, const std::string& code) {
        const auto made = source.requestsOf(what);
        const auto found = std::find_if(made.rbegin(), made.rend(), [&](const Request& r) { return r.key == code; });
        return found == made.rend() ? Request() : *found;
    };
    const auto legendText = [](MinuteView& view) {
        juce::StringArray texts;
        for (const auto& item : view.getLegend().getItems())
            texts.add(item.text.trim());
        return texts.joinIntoString(" ");
    };
    const struct {
        const char* what;
        bool lite;
    } cases[] = {{"a full chart", false}, {"a lite chart", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = makeView(c.lite);
        show(*view, "SH600000", 7.35, {{kTradingDay, {7.40, 7.42, 7.44, 7.45, 7.46, 7.46}}});
        view->getMainBlock().addOverlay("SH600036");
        answer("SH600036", 30.0, {{kTradingDay, {30.1, 30.2, 30.4, 30.5, 30.6, 30.9}}});
        // Kept from before the reconnection, so the ids can be compared afterwards: the same
        // subscriptions have to go on being used.
        const Request before[] = {lastFor("min", "SH600000"), lastFor("min", "SH600036"), lastFor("quote", "SH600000")};
        ASSERT_TRUE(legendText(*view).startsWith(utf8("现价: 7.46"))) << legendText(*view);
        ASSERT_TRUE(legendText(*view).endsWith(utf8("招商银行 30.90"))) << legendText(*view);

        // Plays the part of the data module by telling each receiver that its subscription was
        // sent again. The receiver is held weakly, so it may be gone and has to be locked first.
        for (const auto& old : before)
            if (const auto receiver = old.receiver.lock())
                receiver->resent(old.id);
        deliverPostedMessages();
        view->connectionReopened();
        for (const auto& old : before) {
            EXPECT_FALSE(source.isCancelled(old.id)) << old.what << " " << old.key;
            // The newest request for each code is still the old one, so the view has made no
            // request of its own.
            EXPECT_EQ(lastFor(old.what, old.key).id, old.id) << old.what << " " << old.key << " not asked again";
        }
        // The old minutes have to go as soon as the resend is announced and not when the first new
        // reply comes, or old and new ones could be mixed.
        EXPECT_EQ(view->getData().getShownDayCount(), 0) << "nothing of before is shown meanwhile";
        EXPECT_EQ(view->getMainBlock().getOverlay(0).getPoints().size(), 0u);

        // The gateway came back replaying the day from its start.
        const auto newMinutes = [&](const std::string& code, double prevClose, const std::vector<double>& prices) {
            // Finds the same subscriptions as before, since none were added. The replies therefore
            // come on the old ids and still have to be accepted.
            const Request sub = lastFor("min", code);
            reply(sub, RequestKind::MinuteStatic, std::vector<MinStaticInfo>{staticRecord(code, kTradingDay, prevClose)});
            reply(sub, RequestKind::MinuteBars, minuteBars(code, kTradingDay, 930, prices));
        };
        newMinutes("SH600000", 7.35, {7.34, 7.36, 7.37});
        newMinutes("SH600036", 30.0, {29.9, 30.0});
        deliverPostedMessages();
        // The index -1 asks for the newest bar.
        const auto shown = view->getData().getBar(-1);
        EXPECT_DOUBLE_EQ(shown.ChengJiaoJia, 7.37);
        ASSERT_EQ(view->getData().getShownDayCount(), 1);
        // Six minutes were held before and three came now. A merge of the two would still show
        // six, with the older prices at the end.
        EXPECT_EQ(view->getData().getShownDays().begin()->second.size(), 3u) << "no minute of before";
        EXPECT_EQ(view->getMainBlock().getOverlay(0).getPoints().size(), 2u);
        EXPECT_TRUE(legendText(*view).startsWith(utf8("现价: 7.37"))) << legendText(*view);
        EXPECT_TRUE(legendText(*view).endsWith(utf8("招商银行 30.00"))) << legendText(*view);
    }
}

// A chart left open while the market opens its next trading day: the subscription pushes the new
// day's static record, then its minutes. The new previous close (the old day's last price, here
// above its previous close) becomes the chart's 0.00% line, the middle of both axes and the base of
// the legend's colour; a price between the two closes reads as falling, as it does that day.
TEST_F(MinuteViewTest, ANewTradingDayBringsItsPreviousCloseToEveryScale) {
    // Dates are numbers in the form yyyymmdd. Adding 1 gives 20240521, and taking 3 away gives
    // 20240517; this works only because neither crosses the end of a month.
    constexpr int nextDay = kTradingDay + 1;
    // With one day the farthest price from the new close of 10.5 is 10.2, so the range is 0.3
    // either way. The chart of two days still holds the day before, whose 10.1 is 0.4 away, which
    // gives 10.9 and 10.1.
    const struct {
        const char* what;
        const char* code;
        bool lite;
        int days;
        double top;     // the range, symmetric about the new close
        double bottom;
    } cases[] = {
        {"a share's chart", "SH600000", false, 1, 10.8, 10.2},
        {"an index's lite chart", "SH000001", true, 1, 10.8, 10.2},
        {"a chart of two days", "SH600000", false, 2, 10.9, 10.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = makeView(c.lite);
        std::map<int, std::vector<double>> held{{kTradingDay, {10.1, 10.4, 10.5}}};
        if (c.days == 2)
            held.emplace(kTradingDay - 3, std::vector<double>{9.9, 10.0});
        show(*view, c.code, 10.0, held);
        view->resized();
        auto& block = view->getMainBlock();
        // The first tick is the middle one, which sits on the previous close. It is checked here
        // so that the move to 10.5 further down is known to come from the new day.
        ASSERT_EQ(block.getPriceAxis().getTicks().front().value, 10.0);

        const Request subscription = source.last("min");
        // The static record comes ahead of the minutes, as in a real day change. It alone brings
        // the new base of 10.5.
        reply(subscription, RequestKind::MinuteStatic, std::vector<MinStaticInfo>{staticRecord(c.code, nextDay, 10.5)});
        reply(subscription, RequestKind::MinuteBars, minuteBars(c.code, nextDay, 930, {10.45, 10.3, 10.2}));
        // A past day asked for afterwards brings its own, older record.
        reply(subscription, RequestKind::MinuteStatic,
              std::vector<MinStaticInfo>{staticRecord(c.code, kTradingDay - 3, 9.8)});
        // Four replies are delivered together. The last of them is the record of an earlier day,
        // and its close of 9.8 must not replace the 10.5 of the newest day.
        deliverPostedMessages();
        view->getMainBlock().relayoutLines();

        EXPECT_EQ(view->getData().getPrevClose(), 10.5);
        const auto& days = view->getData().getShownDays();
        // The number of days stays as it was set, so the new day pushes the oldest one out. In the
        // chart of two days that is the day whose 9.9 would have widened the range.
        ASSERT_EQ(static_cast<int>(days.size()), c.days);
        EXPECT_EQ(days.rbegin()->first, nextDay);
        const auto& priceMiddle = block.getPriceAxis().getTicks().front();
        const auto& percentMiddle = block.getPercentAxis().getTicks().front();
        EXPECT_EQ(priceMiddle.value, 10.5);
        EXPECT_EQ(priceMiddle.text, "10.50");
        EXPECT_EQ(percentMiddle.text, "0.00%");
        // Both axes must have their middle at the same height, or the price and the percentage
        // beside each other would not agree.
        EXPECT_EQ(percentMiddle.pos, priceMiddle.pos);
        EXPECT_NEAR(block.getPercentAxis().getRange().getMax(), c.top, 1e-9);
        EXPECT_NEAR(block.getPercentAxis().getRange().getMin(), c.bottom, 1e-9);
        const auto& line = block.getMainView().getPoints();
        ASSERT_FALSE(line.empty());
        EXPECT_DOUBLE_EQ(line.back().price, 10.2);
        // y grows downwards, so a larger y lies lower on the screen.
        EXPECT_GT(line.back().y, block.getPercentAxis().valueToY(0.0)) << "below the 0.00% line";
        const auto legend = view->getLegend().getItems();
        ASSERT_GE(legend.size(), 2u);
        EXPECT_EQ(legend[1].text.trim(), "10.20");
        // 10.20 is above the old close of 10.0 but below the new one of 10.5, so the colour tells
        // which of the two the legend used.
        EXPECT_EQ(legend[1].colourId, colour_ids::minuteFall);
    }
}

TEST_F(MinuteViewTest, IndicesShowLingxianAndDkxAndStocksTheAverage) {
    auto view = makeView(false);
    // Reads the formulas in the order in which the pane holds them, so the comparisons below check
    // the order as well as the names.
    auto names = [&] {
        std::vector<juce::String> found;
        for (int i = 0; i < view->getMainBlock().getFormulaBlockCount(); ++i)
            found.push_back(view->getMainBlock().getFormulaBlock(i).getFormulaName());
        return found;
    };
    view->setCode("SH000001");
    EXPECT_EQ(names(), (std::vector<juce::String>{"LINGXIAN", "DKX"}));
    // Going from one index to another must not add the two lines a second time, and going to a
    // stock must take both away.
    view->setCode("SZ399001");
    EXPECT_EQ(names(), (std::vector<juce::String>{"LINGXIAN", "DKX"}));
    view->setCode("SH600000");
    EXPECT_EQ(names(), (std::vector<juce::String>{"AVERAGE"}));
}

TEST_F(MinuteViewTest, DkxReachesAQuarterOfTheHeightAndLingxianBreaksAtZero) {
    auto view = makeView(false, 1000, 600);
    std::vector<_KLINEDATA> bars = minuteBars("SH000001", kTradingDay, 930, {3000, 3010, 3020, 3030, 3040});
    // The largest magnitude, 2.0, is given a quarter of the pane's height, measured from the
    // middle. So -2.0 lies a quarter below the middle, and a value of 0.0 lies on the middle and
    // is drawn like any other.
    const double dkx[] = {0.5, -2.0, 1.0, 0.0, 1.5};
    // Here a 0 means that the minute has no value, unlike in the DKX column.
    const double lingxian[] = {3001, 3005, 0, 3012, 3020};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        bars[i].DuoKongXian = dkx[i];
        bars[i].LingXianZhiBiao = lingxian[i];
    }
    view->getData().setDays(1);
    view->setCode("SH000001");
    answer("SH000001", 3000, {}, bars);
    view->resized();
    auto& pane = view->getMainBlock();
    // Sets the heights of the points, which the checks below read.
    pane.relayoutLines();
    ASSERT_EQ(pane.getFormulaBlockCount(), 2);

    const auto& dkxDay = pane.getFormulaBlock(1).getFormulaData().getResults().begin()->second;
    const auto& dkxPoints = dkxDay.lines.at(0)->points;
    ASSERT_EQ(dkxPoints.size(), 5u);
    const int middle = pane.getPercentAxis().getHeight() / 2;
    const int quarter = pane.getFormulaBlock(1).getHeight() / 4;
    EXPECT_DOUBLE_EQ(dkxPoints[1].y, middle + quarter) << "-2.0, the largest magnitude";
    EXPECT_DOUBLE_EQ(dkxPoints[3].y, middle);

    const auto& lxPoints = pane.getFormulaBlock(0).getFormulaData().getResults().begin()->second.lines.at(0)->points;
    ASSERT_EQ(lxPoints.size(), 5u);
    EXPECT_EQ(lxPoints[2].y, minute::kMissing) << "a value of 0 is missing: no segment on either side";
    EXPECT_NE(lxPoints[1].y, minute::kMissing);
    EXPECT_NE(lxPoints[3].y, minute::kMissing);

    // Painted: the line runs up to the minute before the gap and on from the minute after it.
    auto& lxBlock = pane.getFormulaBlock(0);
    const auto image = lxBlock.createComponentSnapshot(lxBlock.getLocalBounds());
    // Takes the pixel halfway between two points. A straight segment between them has to pass
    // through it, so an alpha of 0 there means that nothing was drawn.
    const auto alphaBetween = [&](std::size_t a, std::size_t b) {
        const auto middle = (juce::Point<double>(lxPoints[a].x, lxPoints[a].y) +
                             juce::Point<double>(lxPoints[b].x, lxPoints[b].y)) / 2.0;
        const auto pixel = middle.toFloat().toInt();
        return image.getPixelAt(pixel.x, pixel.y).getAlpha();
    };
    EXPECT_GT(alphaBetween(0, 1), 0);
    // Points 1 and 3 are the neighbours of the gap. A line that simply left out the missing point
    // would join them and colour this pixel.
    EXPECT_EQ(alphaBetween(1, 3), 0) << "nothing drawn across the missing minute";
    EXPECT_GT(alphaBetween(3, 4), 0);
}

TEST_F(MinuteViewTest, PaneTitlesNameTheIndicatorAndScaleLargeValues) {
    auto view = makeView(false);
    std::vector<_KLINEDATA> bars = minuteBars("SH600000", kTradingDay, 930, {10.0, 10.1});
    bars[1].ChengJiaoLiang = 12345600;  // 123456 trading units
    // Amounts from 亿 (100 million) on are written in that unit, so 1.5e9 reads 15.00亿.
    bars[1].ChengJiaoE = 1.5e9;
    view->getData().setDays(1);
    view->setCode("SH600000");
    answer("SH600000", 10.0, {}, bars);
    auto& pane = view->getLowerPaneBlock();
    // The title is refreshed before it is read, with -1 for the newest minute. The lambda is
    // called again after each change of pane, since the parts belong to the indicator shown at
    // that time.
    const auto titleTexts = [&] {
        pane.getTitle().update(-1);
        juce::StringArray texts;
        for (const auto& part : pane.getTitle().parts())
            texts.add(part.text);
        return texts;
    };
    // As the tips and the quote lists write them: lots and amounts with 2 decimals from 万.
    EXPECT_EQ(titleTexts()[0] + titleTexts()[1], utf8("成交量:12.35万"));
    view->getTips().update();
    EXPECT_EQ(view->getTips().lines()[10].text, utf8("12.35万"));
    view->setLowerPane(MinuteView::amountPane);
    EXPECT_EQ(titleTexts()[0] + titleTexts()[1], utf8("成交额:15.00亿"));
    view->setLowerPane(MinuteView::macdPane);
    const auto macd = titleTexts();
    EXPECT_EQ(macd[0], "MACD(12,26,9)   ");
    // The name with its parameters, followed by one part for each of the three MACD lines.
    ASSERT_EQ(macd.size(), 4);
    EXPECT_TRUE(macd[1].startsWith("DIFF:"));
    // The second value, at index 2, has the colour of the second line, so the numbers in the title
    // can be matched with the curves.
    EXPECT_EQ(pane.getTitle().parts()[2].colour, view->findColour(colour_ids::minuteLowerLine2));
}

// Minutes that fall by a hair after a flat start put the MACD lines a hair below zero: the title
// reads them as zero, without a sign.
TEST_F(MinuteViewTest, PaneTitleValuesReadingAsZeroHaveNoSign) {
    auto view = makeView(false);
    view->getData().setDays(1);
    view->setCode("SH600000");
    // The last two steps of 0.0001 leave DIFF at about -0.00002. Formatting that to three decimals
    // directly would give "-0.000".
    answer("SH600000", 10.0, {}, minuteBars("SH600000", kTradingDay, 930, {10.0, 10.0, 10.0, 9.9999, 9.9998}));
    view->setLowerPane(MinuteView::macdPane);
    auto& title = view->getLowerPaneBlock().getTitle();
    title.update(-1);
    const auto parts = title.parts();
    ASSERT_EQ(parts.size(), 4u);
    // Part 0 is the name with its parameters, so the values start at 1.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        EXPECT_TRUE(parts[i].text.endsWith(":0.000")) << parts[i].text;
        EXPECT_FALSE(parts[i].text.contains("-")) << parts[i].text;
    }
}

TEST_F(MinuteViewTest, TheTipShowsTheMinuteUnderTheCrosshair) {
    auto view = makeView(false);
    std::vector<_KLINEDATA> bars = minuteBars("SH600000", kTradingDay, 930, {10.0, 10.5});
    // 1250000 shares are 12500 lots, which the tip shows as 1.25万. The amount 3456789012 is 34.57亿
    // when rounded to two decimals.
    bars[1].ChengJiaoLiang = 1250000;
    bars[1].ChengJiaoE = 3456789012.0;
    bars[1].JunJia = 10.2;
    view->getData().setDays(1);
    view->setCode("SH600000");
    answer("SH600000", 10.0, {}, bars);
    // The crosshair is not shown here, so the tip describes the newest minute, the one with 10.5.
    view->getTips().update();
    const auto lines = view->getTips().lines();
    // The time comes first, and after it captions and values take turns. Values therefore have
    // even indexes: 2 is the price, 6 the change of 0.50 from 10.0, 8 the same as 5.00%, 10 the
    // volume and 12 the amount.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[2].text, "10.50");
    EXPECT_EQ(lines[2].colourId, colour_ids::minuteRise);
    EXPECT_EQ(lines[6].text, "0.50");
    EXPECT_EQ(lines[8].text, "5.00%");
    EXPECT_EQ(lines[10].text, utf8("1.25万"));
    EXPECT_EQ(lines[12].text, utf8("34.57亿")) << "the amount as the 成交额 pane shows it";
}

// The tip box is as wide as its widest line, so that no caption or value is cut: an index's
// "领先指标" and four-digit prices, an amount in 亿 or with four digits before 万 (once
// "领先..." and "152.5...").
TEST_F(MinuteViewTest, EveryLineOfTheTipFitsInItsBox) {
    // The cases widen the box in different ways: a four-digit price, an amount of 152.51万 with its
    // five figures, and one of 34.57亿.
    const struct {
        const char* code;
        double price;
        double amount;
    } cases[] = {
        {"SH000001", 2275.67, 685000000.0},
        {"SH600000", 2.132, 1525100.0},
        {"SH600000", 10.5, 3456789012.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto view = makeView(false);
        std::vector<_KLINEDATA> bars = minuteBars(c.code, kTradingDay, 930, {c.price, c.price});
        bars[1].ChengJiaoLiang = 66830000;
        bars[1].ChengJiaoE = c.amount;
        bars[1].JunJia = c.price;
        bars[1].LingXianZhiBiao = c.price;
        view->getData().setDays(1);
        view->setCode(c.code);
        answer(c.code, c.price, {}, bars);
        auto& tips = view->getTips();
        tips.update();
        // Measured in the font height that the tip box gives out itself, so a change of its font
        // is followed here.
        const juce::Font font(MinuteTips::fontHeight);
        for (const auto& line : tips.lines())
            EXPECT_LE(font.getStringWidthFloat(line.text), tips.getWidth() - 2.0f) << line.text;
    }
}

// The axes' floating labels show the value at the pointer over a minute, and nothing where no
// minute was traded (past the last one) or before any data: never "0.00", "0.00%" or
// "00-00 00:00".
TEST_F(MinuteViewTest, AxisLabelsShowThePointerOnlyOverATradedMinute) {
    auto view = makeView(false);
    auto& timeAxis = view->getTimeAxis();
    auto& priceAxis = view->getMainBlock().getPriceAxis();
    auto& percentAxis = view->getMainBlock().getPercentAxis();
    // Moves the pointer by calling the handler with a position in the view's coordinates; no
    // button is held.
    const auto moveTo = [&](float x, float y) {
        const juce::Point<float> at(x, y);
        view->mouseMove(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0, 0, 0, 0, 0,
                                         view.get(), view.get(), juce::Time::getCurrentTime(), at,
                                         juce::Time::getCurrentTime(), 0, false));
    };
    // Reads a hidden label as empty. Text that an invisible label still holds does not count,
    // since the user cannot see it.
    const auto shown = [](const juce::Label& label) { return label.isVisible() ? label.getText() : juce::String(); };
    const float y = static_cast<float>(view->getMainBlock().getBounds().getCentreY());

    view->setCode("SH600000");
    // A position inside the chart, but with no minutes to read, so none of the three axes has
    // anything to show.
    moveTo(400, y);
    EXPECT_EQ(shown(timeAxis.getTipLabel()), "") << "before any data";
    EXPECT_EQ(shown(priceAxis.getValueLabel()), "");
    EXPECT_EQ(shown(percentAxis.getValueLabel()), "");

    answer("SH600000", 10.0, {{kTradingDay, {10.0, 10.2, 10.4, 10.1}}});
    const auto xOf = [&](int hhmm) {
        return static_cast<float>(timeAxis.timeToX(minute::toEpochSeconds(kTradingDay, hhmm)) + timeAxis.getX());
    };
    // The second of the four minutes, which run from 09:31 to 09:34.
    moveTo(xOf(932), y);
    EXPECT_EQ(shown(timeAxis.getTipLabel()), "05-20 09:32");
    EXPECT_TRUE(shown(priceAxis.getValueLabel()).containsChar('.'));
    EXPECT_NE(shown(priceAxis.getValueLabel()), "0.00");
    EXPECT_TRUE(shown(percentAxis.getValueLabel()).endsWith("%"));

    // 14:00 has its place on the axis although the line ends at 09:34. The labels that the move
    // before made visible have to be hidden again.
    moveTo(xOf(1400), y);
    EXPECT_EQ(shown(timeAxis.getTipLabel()), "") << "past the last minute";
    EXPECT_EQ(shown(priceAxis.getValueLabel()), "");
    EXPECT_EQ(shown(percentAxis.getValueLabel()), "");
}

// The axes' floating labels tell the price, change and time at a point of what was shown when
// they were placed. Over the index's chart the pointer and a double click place them; whatever then
// takes that away (the crosshair, the security, the day, the minutes forgotten when their
// subscription is sent again) takes the labels with it, and the next security's axes never read the index's
// "2284.76" or its time while the pointer rests.
TEST_F(MinuteViewTest, FloatingLabelsGoWithWhatTheyWerePlacedOn) {
    // Each case takes away something that the labels were placed on. They run on a fresh view, so
    // that none starts with labels hidden by the case before.
    const struct {
        const char* what;
        std::function<void(MinuteView&)> then;
    } cases[] = {
        {"Escape", [](MinuteView& view) { EXPECT_TRUE(press(view, juce::KeyPress::escapeKey)); }},
        {"Escape, then another security", [](MinuteView& view) {
             press(view, juce::KeyPress::escapeKey);
             view.setCode("SH600000");
         }},
        {"another security", [](MinuteView& view) { view.setCode("SH600000"); }},
        {"the subscription sent again", [this](MinuteView&) {
             // The same request stays in use. Only its receiver is told that it was sent again,
             // which makes the chart forget its minutes.
             const Request minutes = source.last("min");
             if (const auto receiver = minutes.receiver.lock())
                 receiver->resent(minutes.id);
             deliverPostedMessages();
         }},
        {"a past day", [](MinuteView& view) {
             view.postMessage(new CallsMessage(component_messages::PastDayMinutes{"SH000001", 20240517}.text()));
             deliverPostedMessages();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = makeView(false);
        show(*view, "SH000001", 2280.65, {{kTradingDay, {2281.0, 2284.76, 2283.5, 2282.88}}});
        view->resized();
        view->getMainBlock().relayoutLines();
        auto& timeAxis = view->getTimeAxis();
        // The spot of 09:32 at a price of 2284.76 in the view's coordinates: x comes from the time
        // axis and y from the price axis, each moved by the offset of its component.
        const juce::Point<float> at(
            static_cast<float>(timeAxis.timeToX(minute::toEpochSeconds(kTradingDay, 932)) + timeAxis.getX()),
            static_cast<float>(view->getMainBlock().getY() + view->getMainBlock().getPriceAxis().valueToY(2284.76)));
        const auto event = [&](juce::ModifierKeys mods, int clicks) {
            const auto now = juce::Time::getCurrentTime();
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0, 0, 0, 0, 0,
                                    view.get(), view.get(), now, at, now, clicks, false);
        };
        view->mouseMove(event({}, 0));
        view->mouseDoubleClick(event(juce::ModifierKeys::leftButtonModifier, 2));
        // The labels are reached through pointers taken before the change, so they must still be
        // the same components afterwards.
        const juce::Label* labels[] = {&timeAxis.getTipLabel(), &view->getMainBlock().getPriceAxis().getValueLabel(),
                                       &view->getMainBlock().getPercentAxis().getValueLabel()};
        // Makes sure that the crosshair and all three labels are up before the change; otherwise
        // labels that had never been shown would pass the final check.
        ASSERT_TRUE(view->isCrosshairShown());
        ASSERT_EQ(timeAxis.getTipLabel().getText(), "05-20 09:32");
        for (const auto* label : labels)
            ASSERT_TRUE(label->isVisible()) << label->getText();

        c.then(*view);
        // New minutes are sent wherever the change took the old ones away, because the labels
        // might also come back when data arrives. After Escape alone the chart still has its day,
        // so nothing is answered.
        if (view->getCode() == "SH600000")
            answer("SH600000", 7.35, {{kTradingDay + 1, {7.36, 7.38}}});
        else if (view->getData().getShownDayCount() == 0)
            answer("SH000001", 2282.88, {{kTradingDay + 1, {2283.0, 2285.1}}});
        for (const auto* label : labels)
            EXPECT_FALSE(label->isVisible()) << label->getText();
    }
}

// The keys' crosshair on a chart whose minutes have not come (the gateway down): its tip shows the
// time and every figure as "--" and the time axis no time, however the keys move it; once the
// minutes come it stands on the newest, and the keys step from there.
TEST_F(MinuteViewTest, KeysCrosshairShowsNoFigureWithoutMinutesThenFollowsThem) {
    source.addSecurity("SZ000002", u8"万科A");
    auto view = makeView(false);
    view->getData().setDays(1);
    view->setCode("SZ000002");
    deliverPostedMessages();
    view->resized();
    auto& pane = view->getMainBlock();
    // Checks the values, which have even indexes, and leaves out the captions between them. The
    // time at index 0 has to read "--" as well.
    const auto expectNoFigure = [&](const char* when) {
        const auto lines = view->getTips().lines();
        ASSERT_EQ(lines.size(), 13u) << when;
        for (std::size_t i = 0; i < lines.size(); i += 2)
            EXPECT_EQ(lines[i].text, "--") << when << ", line " << i;
        EXPECT_FALSE(view->getTimeAxis().getTipLabel().isVisible()) << when;
    };
    ASSERT_TRUE(press(*view, juce::KeyPress::leftKey));
    deliverPostedMessages();
    ASSERT_TRUE(view->isCrosshairShown());
    ASSERT_TRUE(view->getTips().isVisible());
    expectNoFigure("Left");
    // Many steps on an empty chart must not build up a position that would show once the minutes
    // have come.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(press(*view, juce::KeyPress::rightKey));
    deliverPostedMessages();
    expectNoFigure("Right 30 times");

    answer("SZ000002", 13.70, {{kTradingDay, {13.72, 13.75, 13.82}}});
    pane.relayoutLines();
    deliverPostedMessages();
    const auto& points = pane.getMainView().getPoints();
    ASSERT_EQ(points.size(), 3u);
    // The crosshair goes to the newest minute, even though the last keys pressed were all Right.
    EXPECT_EQ(view->getTimeAxis().getCrosshairTime(), points.back().time) << "on the newest minute";
    // The point's time is in seconds and juce::Time takes milliseconds.
    const auto timeOf = [](const PricePoint& point) { return juce::Time(point.time * 1000).formatted("%H:%M"); };
    auto lines = view->getTips().lines();
    EXPECT_EQ(lines[0].text, timeOf(points[2]));
    EXPECT_EQ(lines[2].text, "13.82");
    // 13.82 less the previous close of 13.70.
    EXPECT_EQ(lines[6].text, "0.12");
    EXPECT_EQ(pane.getPriceAxis().getValueLabel().getText(), "13.82");
    EXPECT_TRUE(view->getTimeAxis().getTipLabel().isVisible());

    // One step back from 13.82 leads to 13.75, which shows that the crosshair really stands on a
    // minute and is not just showing the newest figures.
    ASSERT_TRUE(press(*view, juce::KeyPress::leftKey));
    deliverPostedMessages();
    lines = view->getTips().lines();
    EXPECT_EQ(lines[0].text, timeOf(points[1]));
    EXPECT_EQ(lines[2].text, "13.75");
}

TEST_F(MinuteViewTest, WithoutAPreviousCloseTheTipShowsNoChange) {
    for (const double prevClose : {0.0, minute::kMissing}) {
        auto view = makeView(false);
        // The minute has a price of 10.5, so the dashes come from the lack of a previous close and
        // not from a lack of data. Taken as a number, a close of 0 would give a change of 10.50
        // and a division by zero for the percentage.
        std::vector<_KLINEDATA> bars = minuteBars("SH600000", kTradingDay, 930, {10.5});
        view->getData().setDays(1);
        view->setCode("SH600000");
        answer("SH600000", prevClose == minute::kMissing ? 0.0 : prevClose, {}, bars);
        view->getTips().update();
        const auto lines = view->getTips().lines();
        EXPECT_EQ(lines[6].text, "--") << prevClose;
        EXPECT_EQ(lines[8].text, "--") << prevClose;
    }
}

// Counts how often the crosshair reports a move, so that several moves merged into one report can
// be told from one report for each move.
class CrossMoves : public CrossStar::Listener {
public:
    void crossMoved() override { ++moves; }
    int moves = 0;
};

TEST(CrossStarTest, MovesInOneLoopTurnGiveOneNotificationAndNoneWhileHidden) {
    CrossStar cross;
    CrossMoves listener;
    cross.setListener(&listener);
    cross.setSize(200, 100);
    // Placed while hidden. The position is taken, but nobody is told, not even after the message
    // loop has run.
    cross.setPosition(10, 10);
    deliverPostedMessages();
    EXPECT_EQ(listener.moves, 0) << "hidden";
    cross.setVisible(true);
    cross.setPosition(10, 10);
    cross.setPosition(20, 30);
    cross.setPosition(40, 50);
    // Three positions were set in one turn of the loop. The single report comes when the loop
    // runs, and the listener then reads the last position, (40, 50).
    deliverPostedMessages();
    EXPECT_EQ(listener.moves, 1);
    EXPECT_EQ(cross.getPosition(), juce::Point<float>(40, 50));
    // Both start as true, so the false values below can only have come from the call. The
    // crosshair lies over the chart, which would get no clicks if it took them itself.
    bool childClicks = true;
    bool clicks = true;
    cross.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks || childClicks) << "clicks pass through";
}

// A watch list whose answers the test chooses.
class WatchListTest : public MinuteViewTest {
protected:
    // The store is installed for the whole program. As a member it is built before this body runs
    // and destroyed after the destructor has uninstalled it, so no pointer to a dead store is left
    // for the tests that follow.
    WatchListTest() { WatchListStore::install(&store); }
    ~WatchListTest() override { WatchListStore::install(nullptr); }
    ScriptedWatchList store;
};

// The four steps go through a refused and a successful adding, then a refused and a successful
// removal. The caption and isInWatchList change only when the store answers done; a refusal
// changes the bubble's text alone.
TEST_F(WatchListTest, TheBubbleAndTheCaptionFollowWhatTheWatchListAnswers) {
    auto view = makeView(false);
    view->setCode("SH600000");
    auto* button = view->getTitleButtons()->getButton(titleButton::watchListName);

    store.answer = WatchListStore::groupFull;
    // triggerClick posts the click, so the message loop has to run before the result can be read.
    // The Insert and Delete keys below act at once.
    button->triggerClick();
    deliverPostedMessages();
    EXPECT_EQ(QvBubble::get().getText(), utf8("添加自选股失败：分组已满"));
    EXPECT_EQ(button->getText(), utf8("加自选")) << "nothing was added";
    EXPECT_FALSE(view->isInWatchList());

    store.answer = WatchListStore::done;
    EXPECT_TRUE(press(*view, juce::KeyPress::insertKey));
    EXPECT_EQ(QvBubble::get().getText(), utf8("已添加自选股"));
    EXPECT_EQ(button->getText(), utf8("删自选"));
    EXPECT_TRUE(view->isInWatchList());

    // The security is in the list at this point, so Delete does reach the store, and its refusal
    // has to leave the caption at "删自选".
    store.answer = WatchListStore::noSuchGroup;
    press(*view, juce::KeyPress::deleteKey);
    EXPECT_EQ(QvBubble::get().getText(), utf8("删除自选股失败：分组不存在"));
    EXPECT_EQ(button->getText(), utf8("删自选"));

    store.answer = WatchListStore::done;
    button->triggerClick();
    deliverPostedMessages();
    EXPECT_EQ(QvBubble::get().getText(), utf8("已删除自选股"));
    EXPECT_EQ(button->getText(), utf8("加自选"));
}

TEST_F(MinuteViewTest, AMenuClosedAfterItsViewIsGoneDoesNothing) {
    auto view = makeView(false);
    view->setCode("SH600000");
    // The view is put on the desktop, so that the menus open over a window that is really showing.
    view->addToDesktop(0);
    view->setVisible(true);
    const auto right = juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {10, 10},
                                        juce::ModifierKeys::rightButtonModifier, 0, 0, 0, 0, 0, view.get(),
                                        view.get(), juce::Time::getCurrentTime(), {10, 10},
                                        juce::Time::getCurrentTime(), 1, false);
    view->mouseUp(right);
    // Opens a second menu from the overlay button, so two menus are waiting for an answer when the
    // view goes.
    view->getTitleButtons()->getButton("diejia")->triggerClick();
    deliverPostedMessages();
    // The view is destroyed while both menus are open. Their callbacks run afterwards, in the
    // message loop below, and must find out that the view is gone before they use it.
    view.reset();
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "the menus were still open";
    deliverPostedMessages();
}

TEST_F(MinuteViewTest, LinkageAndPastDayMessages) {
    RecordingComponent main{component_names::mainComponent};
    auto view = makeView(false);
    juce::DynamicObject::Ptr properties = new juce::DynamicObject();
    // With mainModule set, a change of code is announced to the main component together with the
    // linkage type and its source.
    properties->setProperty("mainModule", true);
    properties->setProperty("TypeLinkage", 2);
    properties->setProperty("SourceLinkage", "Grp");
    view->applyProperties(juce::var(properties.get()));
    view->setCode("SH600000");
    deliverPostedMessages();
    ASSERT_EQ(main.texts.size(), 1u);
    // Parsing the text and writing it again gives the same text, so it has exactly the multi-line
    // form of JUCE's own JSON writer. The next check fixes the order of the first keys and the
    // line ends.
    EXPECT_EQ(main.texts[0], juce::JSON::toString(juce::JSON::parse(main.texts[0]), false, 20));
    EXPECT_TRUE(main.texts[0].startsWith("{\r\n  \"FunctionNo\": 200,\r\n  \"BY_COMPONENT_NAME\": \"MinuteView\""))
        << main.texts[0];
    EXPECT_TRUE(main.texts[0].contains("\"BlockPath\": \"\"")) << "the block path is never missing";

    // A code the look-up refuses changes nothing: no linkage, the price range stays, no request.
    answer("SH600000", 10.0, {{kTradingDay, {10.0, 10.3, 10.1}}});
    auto& axis = view->getMainBlock().getPercentAxis();
    // Copies and not references, so the comparison after the refused code is with the values from
    // before it.
    const auto top = axis.getRange().getMax(), bottom = axis.getRange().getMin();
    const auto minuteRequests = source.requestsOf("min").size();
    // The source does not know this code. The view must find that out before it clears or requests
    // anything, or the chart would lose the data it shows.
    view->setCode("SH699999");
    deliverPostedMessages();
    EXPECT_EQ(main.texts.size(), 1u);
    EXPECT_EQ(view->getCode(), "SH600000");
    EXPECT_EQ(axis.getRange().getMax(), top);
    EXPECT_EQ(axis.getRange().getMin(), bottom);
    EXPECT_EQ(source.requestsOf("min").size(), minuteRequests);

    // Sends the message that asks for a past day, as another component would, and lets the view
    // handle it.
    const auto send206 = [&](const juce::String& code, int date) {
        view->postMessage(new CallsMessage(component_messages::PastDayMinutes{code, date}.text()));
        deliverPostedMessages();
    };
    const auto requests = source.requestsOf("history").size();
    send206("SH600036", -1);
    send206("", 20240105);
    EXPECT_EQ(view->getCode(), "SH600000") << "HistoryDate -1 or an empty code changes nothing";
    EXPECT_EQ(source.requestsOf("history").size(), requests);
    // A valid code and date change the security and make exactly one request for the past day,
    // with the date as its number.
    send206("SH600036", 20240105);
    EXPECT_EQ(view->getCode(), "SH600036");
    ASSERT_EQ(source.requestsOf("history").size(), requests + 1);
    EXPECT_EQ(source.last("history").number, 20240105);

    // The linkage messages sent so far are dropped, so that only the two page requests are
    // counted.
    main.received.clear();
    openTimeDetailPage("MinuteView", "SH600000", 2, "Grp");
    openPriceDetailPage("MinuteView", "SH600000", 2, "Grp");
    deliverPostedMessages();
    ASSERT_EQ(main.received.size(), 2u);
    EXPECT_EQ(main.received[0]["Page"].toString(), "timedetail.json");
    EXPECT_EQ(main.received[1]["Page"].toString(), "pricedetail.json");
    EXPECT_EQ(main.received[1]["TypeLinkage"].toString(), "2");
    EXPECT_EQ(main.received[1]["SourceLinkage"].toString(), "Grp");
}

TEST_F(MinuteViewTest, APastDayWithoutDataShowsTheNoticeUntilDataArrives) {
    // FenShi is the content that holds a lite MinuteView for one past day; the view is reached
    // through it and not made directly.
    FenShi content(source);
    auto& view = content.getMinuteView();
    // The day is given as a moment, here 10:30, and the request has to carry just its date,
    // 20190404.
    content.setSecurityAndDay("SH600000", minute::toEpochSeconds(20190404, 1030));
    deliverPostedMessages();
    EXPECT_TRUE(view.isLite());
    const Request past = source.last("history");
    EXPECT_EQ(past.number, 20190404);
    // An empty reply is an answer too: the day has no minutes. This brings up the notice, and not
    // the mere waiting for a reply.
    replyEmpty(past, RequestKind::MinuteBars);
    deliverPostedMessages();
    ASSERT_NE(view.getNoDataLabel(), nullptr);
    EXPECT_EQ(view.getNoDataLabel()->getText(), utf8("抱歉,暂时没有该日的历史分时数据"));

    content.setSecurityAndDay("SH600000", minute::toEpochSeconds(20190403, 1030));
    deliverPostedMessages();
    // The second day makes a request of its own, which has to be fetched again; a reply to the
    // earlier one would be for the wrong day.
    const Request filled = source.last("history");
    reply(filled, RequestKind::MinuteStatic, std::vector<MinStaticInfo>{staticRecord("SH600000", 20190403, 10.0)});
    reply(filled, RequestKind::MinuteBars, minuteBars("SH600000", 20190403, 930, {10.0, 10.1}));
    deliverPostedMessages();
    EXPECT_EQ(view.getNoDataLabel(), nullptr) << "a day with data removes the notice";
}

// The live minutes' first reply does not come: the data module says so and asks for them again.
// The chart shows the notice over itself while the quote's changes come, and the whole picture
// that the minutes asked again bring takes it away and shows the day. The same word of the
// quote's subscription alone shows nothing: the chart has what it draws.
TEST_F(MinuteViewTest, LiveMinutesAskedForAgainShowTheNoticeUntilTheyCome) {
    auto view = makeView(false);
    view->setCode("SH600000");
    deliverPostedMessages();
    const Request minutes = source.last("min");
    const Request quote = source.last("quote");
    // Tells the receiver of a request that its first reply is late, as the data module does. The
    // id says which subscription is meant, and that decides whether a notice is shown.
    const auto late = [](const Request& request) {
        if (const auto receiver = request.receiver.lock())
            receiver->firstReplyLate(request.id);
        deliverPostedMessages();
    };
    // The quote comes first, while no notice is up yet, so one that it wrongly caused would be
    // seen.
    late(quote);
    EXPECT_EQ(view->getLateNotice(), nullptr) << "the quote's reply is late";

    late(minutes);
    ASSERT_NE(view->getLateNotice(), nullptr);
    EXPECT_EQ(view->getLateNotice()->getText(), utf8("抱歉,行情数据请求超时,正在重新请求"));
    EXPECT_TRUE(view->getLateNotice()->isVisible());
    EXPECT_EQ(view->getLateNotice()->getBounds(), view->getLocalBounds());
    // A quote does bring the view data to handle. The notice has to tell it from the minutes it is
    // waiting for.
    reply(quote, RequestKind::DynaQuote, std::vector<Dyna>{quoteRecord("SH600000", 10.3, 9.9)});
    deliverPostedMessages();
    EXPECT_NE(view->getLateNotice(), nullptr) << "the quote's changes bring no minutes";

    // The module sends the same subscription again, so the answer that follows still reaches it
    // through last("min").
    if (const auto receiver = minutes.receiver.lock())
        receiver->resent(minutes.id);
    answer("SH600000", 10.0, {{kTradingDay, {10.0, 10.1, 10.2}}});
    EXPECT_EQ(view->getLateNotice(), nullptr);
    ASSERT_EQ(view->getData().getShownDayCount(), 1);
    EXPECT_EQ(view->getData().getShownDays().begin()->second.size(), 3u);
}

// The gateway is down: a chart switched to a security, or to a past day, that has had no data
// shows nothing of the chart before, neither its line, its lower pane, its axes nor a figure in
// the title, whose values read "--" until the new minutes come; nor does a crosshair left up over
// a minute of the chart before (put up by a double click, following the pointer) show one in the
// titles or its tip box.
TEST_F(MinuteViewTest, ASecurityWithoutDataShowsNothingOfThePreviousOne) {
    source.addSecurity("SZ000002", u8"万科A");
    // The cases change the kind of security, the security alone, the day alone, and both together.
    // When only the day changes the code stays the same, so a view that clears itself only for a
    // new code would fail the third one.
    const struct {
        const char* what;
        std::string before;
        double prevClose;
        std::vector<double> prices;
        std::string after;
        int pastDay;  // the day asked for as a past day; 0: the security's live minutes
    } cases[] = {
        {"an index, then a share", "SH000001", 2280.65, {2281.0, 2294.38, 2253.78, 2268.38}, "SZ000002", 0},
        {"a share, then another", "SZ000002", 13.70, {13.72, 13.75, 13.71, 13.73}, "SH600000", 0},
        {"a share, then a past day of it", "SZ000002", 13.70, {13.72, 13.75, 13.71, 13.73}, "SZ000002", 20240517},
        {"an index, then a past day of a share", "SH000001", 2280.65, {2281.0, 2294.38}, "SH600000", 20240517},
    };
    // Builds a mouse event in the view's coordinates, used both for the double click that puts up
    // the crosshair and for the move after it.
    const auto pointerAt = [](MinuteView& view, juce::Point<float> at, juce::ModifierKeys mods, int clicks) {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0, 0, 0, 0, 0, &view,
                                &view, now, at, now, clicks, false);
    };
    const struct {
        bool lite;
        bool crosshair;
        const char* what;
    } views[] = {{false, false, "full"}, {false, true, "full, crosshair"}, {true, false, "lite"}, {true, true, "lite, crosshair"}};
    for (const auto& form : views) {
        // Every case runs in all four forms, the full and the lite view, each with and without a
        // crosshair.
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + form.what);
            const bool crosshair = form.crosshair;
            auto view = makeView(form.lite);
            show(*view, c.before, c.prevClose, {{kTradingDay, c.prices}});
            view->getMainBlock().relayoutLines();
            ASSERT_FALSE(view->getMainBlock().getMainView().getPoints().empty());
            if (crosshair) {
                const auto centre = view->getMainBlock().getBounds().getCentre().toFloat();
                view->mouseDoubleClick(pointerAt(*view, centre, juce::ModifierKeys::leftButtonModifier, 2));
                // After the double click the crosshair follows the pointer. Moving it 20 pixels to
                // the left gives it a minute of the old chart by way of the mouse and not of the
                // keys.
                view->mouseMove(pointerAt(*view, centre - juce::Point<float>(20.0f, 0.0f), {}, 0));
                ASSERT_TRUE(view->isCrosshairShown());
                // The title has to show a figure of the old chart at this point, or the later
                // check for "--" would prove nothing.
                ASSERT_NE(view->getLegend().getItems().at(1).text.trim(), "--") << "the crosshair's minute";
            }

            if (c.pastDay == 0)
                view->setCode(c.after);
            else
                view->postMessage(new CallsMessage(component_messages::PastDayMinutes{c.after, c.pastDay}.text()));
            // No reply is sent from here on, which is how the chart looks while the gateway is
            // down.
            deliverPostedMessages();
            // A layout that comes after the change must not bring the old line or the old ticks
            // back.
            view->getMainBlock().relayoutLines();
            ASSERT_EQ(view->getCode(), juce::String(c.after));
            auto& block = view->getMainBlock();
            EXPECT_TRUE(block.getMainView().getPoints().empty());
            EXPECT_TRUE(block.getPriceAxis().getTicks().empty());
            EXPECT_TRUE(block.getPercentAxis().getTicks().empty());
            // The indicators keep results of their own, apart from the minutes, so they have to be
            // emptied as well in both panes.
            for (int i = 0; i < block.getFormulaBlockCount(); ++i)
                EXPECT_TRUE(block.getFormulaBlock(i).getFormulaData().getResults().empty()) << i;
            EXPECT_TRUE(view->getLowerPaneBlock().getFormulaData().getResults().empty());

            const auto& items = view->getLegend().getItems();
            // The caption and value of the price, then those of the average. The captions stay and
            // the two values read "--".
            ASSERT_EQ(items.size(), 4u);
            EXPECT_EQ(items[0].text.trim(), utf8("现价:"));
            EXPECT_EQ(items[2].text.trim(), utf8("均价:"));
            for (std::size_t i = 1; i < items.size(); i += 2)
                EXPECT_EQ(items[i].text.trim(), "--") << items[i - 1].text;
            for (const auto& part : view->getLowerPaneBlock().getTitle().parts())
                EXPECT_FALSE(part.text.containsAnyOf("123456789")) << part.text;
            // The tip box is checked only in the forms with a crosshair, since it is not shown in
            // the others. None of its lines may hold a digit, and that includes the time.
            for (const auto& line : view->getTips().lines())
                EXPECT_FALSE(crosshair && line.text.containsAnyOf("0123456789")) << line.text;
        }
    }
}

}  // namespace
