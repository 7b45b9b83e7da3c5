// The price pane's overlaid securities: at most three, each in the first free of the three
// overlay colours, named as the code table holds exactly their code; blocks paint their candles
// in their colour and leave placeholders out.
#include "look/skin/colour_ids.h"
#include "kline/overlay/overlay_blocks.h"
#include "support/parts_fixture.h"
#include "look/text/utf8.h"

namespace {

using namespace kline_test;

using OverlayBlocksTest = PartsTest;

// Holds one main chart and the overlay blocks laid over it, as a test starts with them: no
// overlays yet, and no mouse listener. The helpers read the entries back as plain lists, so that a
// test can compare colours and names after each add and remove.
struct OverlayPane {
    explicit OverlayPane(const BarRun& mainRun) : chart(mainRun) {
        host.setBounds(0, 0, 400, 300);
        blocks.setBounds({1, 0, 340, 300});
    }

    // Goes through the entries in the order they were added, not in colour order, so a reused
    // colour shows up at the end of the list.
    std::vector<int> colours() const {
        std::vector<int> found;
        for (const auto& entry : blocks.getEntries())
            found.push_back(entry.colourId);
        return found;
    }
    std::vector<juce::String> names() const {
        std::vector<juce::String> found;
        for (const auto& entry : blocks.getEntries())
            found.push_back(entry.name);
        return found;
    }

    // The blocks keep pointers into the chart and are built on the host, so both must be declared
    // before them: members are built in this order and destroyed in reverse.
    MainChart chart;
    juce::Component host;
    OverlayBlocks blocks{host, chart.model, &chart.range, nullptr, chart.service};
};

TEST_F(OverlayBlocksTest, AtMostThreeTakingTheFirstFreeColour) {
    OverlayPane pane(barsAt("SH600000", {1, 2, 3}));
    using Result = OverlayBlocks::AddResult;
    EXPECT_EQ(pane.blocks.add("SH000001"), Result::added);
    EXPECT_EQ(pane.blocks.add("SZ000001"), Result::added);
    EXPECT_EQ(pane.blocks.add("SZ399001"), Result::added);
    EXPECT_EQ(pane.colours(), (std::vector<int>{colour_ids::klineOverlay1, colour_ids::klineOverlay2, colour_ids::klineOverlay3}));
    // The fourth add is turned away before it leaves anything behind: the host still has three
    // children.
    EXPECT_EQ(pane.blocks.add("SZ000002"), Result::full);
    EXPECT_EQ(pane.host.getNumChildComponents(), 3);

    // Removing the second keeps the others' colours and frees its own for the next.
    ASSERT_TRUE(pane.blocks.remove(2));
    // Removal counts from one: remove(2) took SZ000001, the second added, and the other two moved
    // together.
    EXPECT_EQ(pane.names(), (std::vector<juce::String>{utf8("上证指数"), utf8("深证成指")}));
    EXPECT_EQ(pane.blocks.add("SZ000002"), Result::added);
    // The new overlay goes to the end of the list but takes the second colour, the first one free,
    // hence the order 1, 3, 2.
    EXPECT_EQ(pane.colours(), (std::vector<int>{colour_ids::klineOverlay1, colour_ids::klineOverlay3, colour_ids::klineOverlay2}));

    // A position past the last overlay is reported as false and changes nothing.
    EXPECT_FALSE(pane.blocks.remove(4));
    EXPECT_EQ(pane.blocks.size(), 3);
    // Position 0 stands for all overlays at once.
    ASSERT_TRUE(pane.blocks.remove(0));
    EXPECT_TRUE(pane.blocks.empty());
    EXPECT_TRUE(pane.blocks.getEntries().empty());
    EXPECT_EQ(pane.host.getNumChildComponents(), 0);
    // Each overlay has a subscription of its own, which must end with it; otherwise the service
    // would go on counting it here.
    EXPECT_TRUE(pane.chart.service->liveSubscriptions().size() == 1u) << "only the main chart's subscription is left";
}

TEST_F(OverlayBlocksTest, RefusesTheMainCodeARepeatedCodeAndAnEmptyCode) {
    OverlayPane pane(barsAt("SH600000", {1, 2, 3}));
    ASSERT_EQ(pane.blocks.add("SH000001"), OverlayBlocks::AddResult::added);
    // Two places are still free, so these are refused for the code itself and not for want of
    // room.
    for (const char* code : {"SH600000", "SH000001", ""})
        EXPECT_EQ(pane.blocks.add(code), OverlayBlocks::AddResult::refused) << code;
    EXPECT_EQ(pane.blocks.size(), 1);
}

TEST_F(OverlayBlocksTest, NamesComeFromTheExactCodeOnly) {
    // SZ000003 is not in the code table; the table's read answers with the next code (SZ399001),
    // whose name must not stand for it.
    OverlayPane pane(barsAt("SH600000", {1, 2, 3}));
    // A code without a name is still added; its entry just has an empty name.
    ASSERT_EQ(pane.blocks.add("SZ000003"), OverlayBlocks::AddResult::added);
    ASSERT_EQ(pane.blocks.add("SZ399001"), OverlayBlocks::AddResult::added);
    EXPECT_EQ(pane.names(), (std::vector<juce::String>{"", utf8("深证成指")}));
}

TEST_F(OverlayBlocksTest, WithoutAMouseListenerBlocksLetTheMouseThrough) {
    // The blocks cover the plot: without a pane to hear their mouse events, they must not take them.
    OverlayPane pane(barsAt("SH600000", {1, 2, 3}));
    ASSERT_EQ(pane.blocks.add("SH000001"), OverlayBlocks::AddResult::added);
    // Both start as true, so a false below can only have come from the block.
    bool takesClicks = true, childrenTake = true;
    pane.blocks.getBlock(0)->getInterceptsMouseClicks(takesClicks, childrenTake);
    EXPECT_FALSE(takesClicks);
    // JUCE finds no component at a point of a hidden one, and a new component is hidden until
    // shown.
    pane.host.setVisible(true);
    EXPECT_EQ(pane.host.getComponentAt(100, 100), &pane.host);

    juce::Component listener;
    OverlayBlocks heard(pane.host, pane.chart.model, &pane.chart.range, &listener, pane.chart.service);
    ASSERT_EQ(heard.add("SZ000001"), OverlayBlocks::AddResult::added);
    heard.getBlock(0)->getInterceptsMouseClicks(takesClicks, childrenTake);
    EXPECT_TRUE(takesClicks);
}

TEST_F(OverlayBlocksTest, FollowPeriodAndAdjustmentWithTheMainCount) {
    OverlayPane pane(barsAt("SH600000", {1, 2, 3}));
    ASSERT_EQ(pane.blocks.add("SH000001"), OverlayBlocks::AddResult::added);
    // The second argument is the main chart's bar count; the request asks for those 3 bars plus
    // the history margin.
    pane.blocks.setPeriod(1, 3);
    auto request = pane.chart.service->last("subscribe");
    EXPECT_EQ(request.code, "SH000001");
    EXPECT_EQ(request.period, 1);
    EXPECT_EQ(request.count, 3 + CK_Data::historyMargin);
    pane.blocks.setRight(2, 3);
    request = pane.chart.service->last("subscribe");
    EXPECT_EQ(request.right, 2);
}

TEST_F(OverlayBlocksTest, BlocksPaintCandlesInTheirColourAndSkipPlaceholders) {
    // Main 09:30, 09:31, 09:32; overlay 09:30, 09:32: the middle is a placeholder, not drawn.
    OverlayPane pane(barsAt("SH600000", {930, 931, 932}));
    ASSERT_EQ(pane.blocks.add("SH000001"), OverlayBlocks::AddResult::added);
    pane.chart.service->answer(pane.blocks.getBlock(0)->getData()->getSubscriptionId(), barsAt("SH000001", {930, 932}, 20));
    // The answer reaches the model through posted messages, so the bars can't be read before these
    // have run.
    deliverPostedMessages();
    CK_AddBlock& block = *pane.blocks.getBlock(0);
    // The overlay sent two bars but counts three, as the placeholder takes the place of 09:31.
    ASSERT_EQ(block.getData()->getVisibleCount(), 3);

    const juce::Image image = block.createComponentSnapshot(block.getLocalBounds(), false);
    const juce::Colour colour = juce::LookAndFeel::getDefaultLookAndFeel().findColour(colour_ids::klineOverlay1);
    // Counts the pixels of exactly the overlay's colour in the five columns around the bar's high
    // point. The placeholder has a record with a position too, so a count of 0 there means that
    // nothing was painted.
    auto inColumnOf = [&](int bar) {
        const auto& record = block.getView()->getRecord(bar);
        const int x = static_cast<int>(record.points[CandleRecord::highPoint].x);
        int found = 0;
        for (int dx = -2; dx <= 2; ++dx)
            for (int y = 0; y < image.getHeight(); ++y)
                found += image.getPixelAt(x + dx, y) == colour ? 1 : 0;
        return found;
    };
    EXPECT_GT(inColumnOf(0), 0);
    EXPECT_EQ(inColumnOf(1), 0);
    EXPECT_GT(inColumnOf(2), 0);
}

}  // namespace
