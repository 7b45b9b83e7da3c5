// The range selection: dragging an interval, the menu on release, zooming, the statistics window
// with its arrows and data changes, closing, and the marks it paints.
#include "kline/selection/area_operator.h"
#include "panels/panel_fixture.h"
#include "support/loaded_model.h"

namespace {

using namespace kline_test;

using AreaOperatorTest = PanelTest;

// Bar k of the window covers x from 10k up to 10k + 10 and is centred on 10k + 5, so the x values
// in the tests name their bars: 55 is bar 5, 95 is bar 9.
constexpr float pitch = 10;

// A chart whose visible bars stand 10 pixels apart from x 0; prices are the rows.
struct SelectionChart : RangeSelectionHost {
    explicit SelectionChart(int barCount = 60, int shown = 30) : loaded(bars("SH600000", 1, barCount), shown) {}

    // floor rather than a bare cast, which rounds towards zero: x -5 would then land on bar 0,
    // while floor gives -1, a place outside the bars.
    int visibleIndexAt(float x) const { return static_cast<int>(std::floor(x / pitch)); }

    void fillKeyPoint(KeyPoint& point) override {
        const int k = visibleIndexAt(point.position.x);
        auto& m = loaded.model;
        // k counts from the window's first bar, so the begin index turns it into a model index. A
        // point left or right of the visible bars gets time -1.
        point.Time = k >= 0 && k < m.getVisibleCount() ? m.getBarTime(m.getBeginIndex() + k) : -1;
        point.Price = point.position.y;
    }
    void placeKeyPoint(KeyPoint& point) override {
        auto& m = loaded.model;
        // The way back from fillKeyPoint: looks the time up among the visible bars, both ends
        // included, and answers with the bar's centre. A bar that exists but is scrolled away is
        // not found.
        for (int i = m.getBeginIndex(); i <= m.getEndIndex(); ++i) {
            if (m.getBarTime(i) == point.Time) {
                point.position = {static_cast<float>(i - m.getBeginIndex()) * pitch + 5, static_cast<float>(point.Price)};
                return;
            }
        }
        point.position = {-FLT_MAX, -FLT_MAX};
    }
    int barOffsetAt(juce::Point<float> position) override { return visibleIndexAt(position.x); }
    void collectBars(const KeyPoint& from, const KeyPoint& to, std::vector<_KLINEDATA>& out) override {
        // Walks all bars of the model, not just the visible ones, with both ends included. It
        // relies on from being no later than to; the other way round nothing is collected.
        for (const auto& b : loaded.model.getBars())
            if (b.ShiJian >= from.Time && b.ShiJian <= to.Time)
                out.push_back(b);
    }
    CK_Data& getKData() override { return loaded.model; }
    // Counted instead of painted, so a test can tell whether a call asked for a repaint.
    void repaintChart() override { ++repaints; }
    juce::Range<float> bandRows() override { return {20, 220}; }
    juce::Point<int> chartScreenPosition() override { return {100, 100}; }
    void showMenu(const juce::PopupMenu& menu, juce::Point<float> at, std::function<void(int)> onResult) override {
        // No menu opens. The place, the texts and the callback are kept, and a test plays the user
        // by calling result with an item id, or with 0 for a dismissed menu.
        menuPlace = at;
        menuItems.clear();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            menuItems.push_back(it.getItem().text);
        result = std::move(onResult);
    }

    // A drag from one x to another, released there.
    void drag(AreaOperator& selection, float fromX, float toX) {
        // Passes through a midpoint so that the selection sees a movement before the last
        // position, as with a real mouse.
        selection.beginAt({fromX, 50});
        selection.dragTo({(fromX + toX) / 2, 60});
        selection.dragTo({toX, 70});
        selection.endAt({toX, 70});
    }
    std::int64_t visibleTime(int k) { return loaded.model.getBarTime(loaded.model.getBeginIndex() + k); }

    LoadedModel loaded;
    int repaints = 0;
    std::vector<juce::String> menuItems;
    juce::Point<float> menuPlace;
    std::function<void(int)> result;
};

TEST_F(AreaOperatorTest, ADragSpansAnIntervalAndAClickSpansNothing) {
    SelectionChart chart;
    // Declared after the chart, hence destroyed before it: the selection never outlives the host
    // it was given.
    AreaOperator selection(chart);
    selection.beginAt({55, 50});
    selection.dragTo({55, 90});
    EXPECT_EQ(selection.getState(), AreaOperator::idle) << "a drag on the start's x";
    selection.endAt({55, 90});
    EXPECT_TRUE(chart.menuItems.empty()) << "a click opens no menu";

    // Right to left: on release the earlier bar becomes the start.
    chart.drag(selection, 125, 35);
    EXPECT_EQ(selection.getState(), AreaOperator::dragging);
    // x 35 is bar 3 and x 125 is bar 12, so the ends have been swapped against the direction of
    // the drag. The state stays dragging until the menu is answered.
    EXPECT_EQ(selection.getStart().Time, chart.visibleTime(3));
    EXPECT_EQ(selection.getEnd().Time, chart.visibleTime(12));
    EXPECT_EQ(chart.menuItems, (std::vector<juce::String>{utf8("放大"), utf8("区间统计")}));
    EXPECT_EQ(chart.menuPlace, juce::Point<float>(35, 70)) << "the menu opens where the button was released";

    chart.result(0);
    EXPECT_EQ(selection.getState(), AreaOperator::idle) << "a dismissed menu cancels";

    // Outside every bar: no time, no menu.
    chart.menuItems.clear();
    // x -30 gives index -3 and so time -1 for the start. The other end lies on bar 3, which shows
    // that one end without a bar is enough to suppress the menu.
    chart.drag(selection, -30, 35);
    EXPECT_TRUE(chart.menuItems.empty());
}

TEST_F(AreaOperatorTest, ZoomingToThreeBarsShowsTen) {
    SelectionChart chart;
    AreaOperator selection(chart);
    chart.drag(selection, 55, 75);
    // Read before the zoom, because visibleTime counts from the begin index and the zoom moves
    // that. The drag from 55 to 75 covers bars 5, 6 and 7.
    const auto first = chart.visibleTime(5);
    chart.result(AreaOperator::zoomItem);
    deliverPostedMessages();
    EXPECT_EQ(selection.getState(), AreaOperator::idle);
    EXPECT_EQ(chart.loaded.model.getVisibleCount(), 10);
    EXPECT_LE(chart.loaded.model.getBarTime(chart.loaded.model.getBeginIndex()), first);
    EXPECT_GE(chart.loaded.model.getBarTime(chart.loaded.model.getEndIndex()), chart.visibleTime(2));
}

TEST_F(AreaOperatorTest, StatisticsFollowTheArrowsAndCloseAfterTheirOwnCallback) {
    SelectionChart chart;
    AreaOperator selection(chart);
    chart.drag(selection, 55, 95);
    chart.result(AreaOperator::statisticsItem);
    ASSERT_TRUE(selection.isShowingStatistics());
    auto* window = selection.getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getName(), utf8("区域统计"));
    EXPECT_EQ(window->getPosition(), juce::Point<int>(195, 200));
    auto& panel = window->getPanel();
    EXPECT_EQ(panel.getValue(Qv_KStatistics::barCount).getText(), utf8("5个"));

    // The steps build on each other, starting from bars 5 to 9: 6 to 9 is four bars, 6 to 8 three,
    // 5 to 8 four, and 5 to 9 five again. Their order cannot be changed without new counts.
    const struct {
        const char* arrow;
        int bars;
    } steps[] = {{"startRight", 4}, {"endLeft", 3}, {"startLeft", 4}, {"endRight", 5}};
    for (const auto& step : steps) {
        panel.findArrow(step.arrow)->triggerClick();
        // triggerClick only posts the click, so the count is still the old one until the messages
        // have run.
        deliverPostedMessages();
        EXPECT_EQ(panel.getValue(Qv_KStatistics::barCount).getText(), juce::String(step.bars) + utf8("个")) << step.arrow;
    }

    // Start and end on one bar: neither moves towards the other.
    for (int i = 0; i < 4; ++i)
        panel.findArrow("startRight")->triggerClick();
    // Four steps take the start from bar 5 to bar 9, where the end stands.
    deliverPostedMessages();
    EXPECT_EQ(panel.getValue(Qv_KStatistics::barCount).getText(), utf8("1个"));
    panel.findArrow("startRight")->triggerClick();
    panel.findArrow("endLeft")->triggerClick();
    deliverPostedMessages();
    EXPECT_EQ(panel.getValue(Qv_KStatistics::barCount).getText(), utf8("1个"));

    // Becomes null when the window is deleted, which the raw pointer could not show.
    juce::Component::SafePointer<KStatisticsWindow> open(window);
    clickCloseButton(*window);
    // The click by itself leaves the statistics in place; the selection gives the window up in a
    // later message, once the button's own callback has returned.
    EXPECT_TRUE(selection.isShowingStatistics());
    // Another program on the display may have taken the window's activity before the click came.
    ASSERT_TRUE(clickCloseUntil(window, [&] { return !selection.isShowingStatistics(); }));
    EXPECT_EQ(selection.getWindow(), nullptr);
    EXPECT_EQ(open, nullptr);
}

TEST_F(AreaOperatorTest, AStartOnTheFirstVisibleBarWidensTheWindowToTheLeft) {
    SelectionChart chart(500);
    AreaOperator selection(chart);
    // Bars 0 to 4, five bars with the start at the window's left edge. One step to the left makes
    // the six expected at the end.
    chart.drag(selection, 5, 45);
    chart.result(AreaOperator::statisticsItem);
    const int visible = chart.loaded.model.getVisibleCount();
    // Asked for before the click, since it is relative to a start that the click moves.
    const auto earlier = chart.loaded.model.timeAtOffset(selection.getStart().Time, -1);
    selection.getWindow()->getPanel().findArrow("startLeft")->triggerClick();
    deliverPostedMessages();
    EXPECT_EQ(chart.loaded.model.getVisibleCount(), visible + 1);
    EXPECT_EQ(selection.getStart().Time, earlier);
    selection.onDataChanged(kline::extendedAfterPage);
    EXPECT_EQ(selection.getWindow()->getPanel().getValue(Qv_KStatistics::barCount).getText(), utf8("6个"));
}

TEST_F(AreaOperatorTest, MenuResultsAfterTheSelectionIsGoneDoNothing) {
    SelectionChart chart;
    std::function<void(int)> late;
    {
        AreaOperator selection(chart);
        chart.drag(selection, 55, 95);
        // A copy of the callback outlives the block, as an open menu's would, while the selection
        // is destroyed at the closing brace.
        late = chart.result;
    }
    auto& model = chart.loaded.model;
    const int begin = model.getBeginIndex(), visible = model.getVisibleCount(), repaints = chart.repaints;
    // Counted beforehand and compared, because the number covers every top-level window of the
    // process and need not be zero.
    const int windows = juce::TopLevelWindow::getNumTopLevelWindows();
    for (const int item : {AreaOperator::statisticsItem, AreaOperator::zoomItem, 0}) {
        SCOPED_TRACE(item);
        late(item);
        EXPECT_EQ(juce::TopLevelWindow::getNumTopLevelWindows(), windows) << "no statistics window";
        EXPECT_EQ(model.getBeginIndex(), begin) << "no zoom";
        EXPECT_EQ(model.getVisibleCount(), visible);
        EXPECT_EQ(chart.repaints, repaints);
    }
}

// A corner the chart could not place (scrolled out of view) is drawn nowhere; converting its
// -FLT_MAX position to a pixel was undefined.
TEST_F(AreaOperatorTest, MarksAreDrawnOnlyForPlacedCorners) {
    SelectionChart chart;
    AreaOperator selection(chart);
    chart.drag(selection, 55, 95);
    chart.result(AreaOperator::statisticsItem);
    // Paints on a cleared image and counts the pixels touched in row 100, which lies within the
    // rows 20 to 220 that bandRows gives. Any alpha above zero therefore comes from paint.
    auto drawn = [&] {
        juce::Image image(juce::Image::ARGB, 400, 240, true);
        juce::Graphics g(image);
        selection.paint(g);
        int painted = 0;
        for (int x = 0; x < 400; ++x)
            painted += image.getPixelAt(x, 100).getAlpha() > 0 ? 1 : 0;
        return painted;
    };
    // The centres of bars 5 and 9 are 55 and 95, 40 pixels apart, so a painted band passes 30 with
    // some room for its edges.
    EXPECT_GT(drawn(), 30) << "the band";
    // Moves the window off the selected bars; placeKeyPoint then finds no visible bar with the
    // start's time and leaves it at -FLT_MAX.
    chart.loaded.scrollLeft(30);
    selection.onDataChanged(kline::windowChanged);
    EXPECT_TRUE(selection.getStart().isUnplaced());
    EXPECT_EQ(drawn(), 0);
}

}  // namespace
