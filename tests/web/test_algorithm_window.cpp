// The algorithm window over fed caches: its gauges take the caches' bars, a delivery on another
// thread refreshes them, the cursor moves every gauge, and the window paints only when something
// changed.
#include <thread>

#include "algorithm_bars.h"
#include "web/algorithm/algorithm_window.h"
#include "web_test_support.h"

namespace {

using namespace web_test;
using namespace algorithm_test;

// Counts the paints of the window's area.
class PaintProbe : public juce::Component {
public:
    // Clicks pass through to what lies beneath, so the probe can cover the whole window without
    // taking its input.
    PaintProbe() { setInterceptsMouseClicks(false, false); }
    void paint(juce::Graphics&) override { ++paints; }
    std::atomic<int> paints{0};
};

class AlgorithmWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<_KLINEDATA> index, security;
        // The last two index values are the rising and falling counts. Rising goes from 1500 to
        // 2090 against a steady 1500, so the breadth climbs from 0 to about 16.4, which the lamp
        // check relies on.
        for (int i = 0; i < 60; ++i) {
            index.push_back(bar("SH000001", {day(i), 3000.0 + i, 3010.0 + i, 2990.0 + i, 3005.0 + i, 100000000,
                                             1500 + 10 * i, 1500}));
            security.push_back(bar("SH600085", {day(i), 20.0 + i % 5, 21.0 + i % 5, 19.0 + i % 5, 20.5 + i % 5,
                                                2000000 + 1000 * i}));
        }
        deliver(*klines, index);
        deliver(*klines, security);
        Algorithm::DDXRecord record{};
        // Samples carry Beijing time, 28800 seconds ahead of the bars. The capital series takes
        // that off again, so this one falls on the last bar, day(59).
        record.time = static_cast<std::int32_t>(day(59) + 28800);
        record.mainBuy[0] = 3.2e8f;
        record.retailSell[0] = 4.5e7f;
        ddx->add("SH600085", {record});
    }

    // The fixture shares the caches with the window, so a test can deliver into them while the
    // window lives and after it is gone.
    std::shared_ptr<Algorithm::KLineCache> klines = std::make_shared<Algorithm::KLineCache>();
    std::shared_ptr<Algorithm::DDXDataCache> ddx = std::make_shared<Algorithm::DDXDataCache>();
};

TEST_F(AlgorithmWindowTest, GaugesTakeTheCachesAndFollowTheCursor) {
    Algorithm::AlgorithmWindow window("QvAlgorithm", klines, ddx);
    window.setSize(1200, 640);
    deliverPostedMessages();
    EXPECT_EQ(window.getKlineView().entryCount(), 60);
    EXPECT_EQ(window.getKlineView().getCode(), "SH600085");
    EXPECT_EQ(window.getBarometer().getCode(), "SH000001");
    EXPECT_EQ(window.getBarometer().getLitLamp(), 1) << "ever broader rises";
    EXPECT_EQ(window.getChip().entryCount(), 60);
    EXPECT_EQ(window.getHistogram().getCursorTime(), day(59));
    EXPECT_EQ(window.getPosition().getCode(), "SH000001");

    // A delivery on the data module's thread reaches the gauges through the message thread.
    std::thread module([&] { deliver(*klines, {bar("SH600085", {day(60), 25, 26, 24, 25.5, 3000000})}); });
    module.join();
    // The join comes first, so the delivery is complete and its message posted before the messages
    // are run. Without this step the gauges would still show 60 bars.
    deliverPostedMessages();
    EXPECT_EQ(window.getKlineView().entryCount(), 61);
    // The cursor stood on the last bar, day(59), and moves on to the new last one.
    EXPECT_EQ(window.getDashboard().getCursorTime(), day(60));

    window.getSharedState().setCursorTime(day(30));
    deliverPostedMessages();
    EXPECT_EQ(window.getBarometer().getCursorTime(), day(30));
    EXPECT_EQ(window.getChip().getCursorTime(), day(30));
    EXPECT_EQ(window.getKlineView().getCursorTime(), day(60)) << "the K-line view sets the cursor itself";
}

TEST_F(AlgorithmWindowTest, PaintsOnlyWhenDataOrTheCursorChanged) {
    auto window = std::make_unique<Algorithm::AlgorithmWindow>("QvAlgorithm", klines, ddx);
    PaintProbe probe;
    window->addAndMakeVisible(probe);
    window->setBounds(0, 0, 1200, 640);
    // The probe was added last and covers the whole window, so a repaint of the area beneath it is
    // counted as well.
    probe.setBounds(window->getLocalBounds());
    // A component is painted by the system only when it has a window of its own, so it must go on
    // the desktop first.
    window->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window->setVisible(true);
    ASSERT_TRUE(runUntil([&] { return probe.paints > 0; })) << "the window was never painted";
    // Once the first data and the visible range are in, the window falls quiet.
    bool quiet = false;
    for (int round = 0; round < 20 && !quiet; ++round) {
        const int before = probe.paints;
        runMessages(400);
        // Quiet means that 400 ms passed without a paint. Twenty rounds give the window about
        // eight seconds to settle.
        quiet = probe.paints == before;
    }
    ASSERT_TRUE(quiet) << "the window paints on and on with nothing changed";
    const int settled = probe.paints;

    window->getSharedState().setCursorTime(day(20));
    ASSERT_TRUE(runUntil([&] { return probe.paints > settled; })) << "a new cursor paints";
    deliver(*klines, {bar("SH600085", {day(61), 25, 26, 24, 25.5, 3000000})});
    // Read after the delivery but before messages run again, so the paint it causes is still to
    // come and is counted.
    const int afterCursor = probe.paints;
    ASSERT_TRUE(runUntil([&] { return probe.paints > afterCursor; })) << "new data paints";
    window->removeFromDesktop();
    window.reset();
    // Nothing is compared here: the delivery and the messages after it must simply pass without
    // reaching the destroyed window, while the cache itself lives on in the fixture.
    deliver(*klines, {bar("SH600085", {day(62), 25, 26, 24, 25.5, 3000000})});
    deliverPostedMessages();
}

}  // namespace
