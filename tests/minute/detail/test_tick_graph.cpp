// The volume-by-price model and its bars: price levels by key, buying and selling volume, shares
// of the whole, and the window over the levels.
#include "panel_test_support.h"

#include "minute/ticks/fen_jia.h"

using namespace detail_test;

namespace {

// Feeds made-up trades through a stub source into the volume-by-price model and checks the levels
// that come out. A test calls show() to choose a security and answer its tick subscription, then
// reads the result through levels(), which holds only the window's part of the store. The model
// must have its code first, since the reply goes to the subscription that setCode opens. The later
// tests replay batches on that subscription, or on one already replaced, and PriceTables puts the
// same model behind the full table.
class PriceLevelsTest : public ::testing::Test {
protected:
    PriceLevelsTest() {
        source.addSecurity("SH600000", u8"浦发银行");
        source.addSecurity("SZ000001", u8"平安银行", false, 9);
        model.setListener(&notes);
        // Ten rows let the tests with a handful of levels see all of them in levels(); tests about
        // paging use more levels or fewer rows.
        model.setRowCount(10);
    }
    // Replies to the newest "ticks" request, so setCode must run first. The posted messages are
    // delivered before returning, so the caller can read the levels at once.
    void show(const std::string& code, const std::vector<TickItem>& trades) {
        model.setCode(code);
        reply(source.last("ticks"), 9, trades);
        deliverPostedMessages();
    }
    PriceLevels levels() {
        PriceLevels out;
        model.copyWindow(out);
        return out;
    }

    // The order matters: model is built on source, so source stands above it. Members are
    // destroyed in reverse, so the model goes while the source and its listener still exist.
    StubSource source;
    TickNotes notes;
    CTickGraph_Data model{source};
};

TEST_F(PriceLevelsTest, TradesGoToTheLevelOfTheirRoundedPrice) {
    show("SH600000", {tick("SH600000", kMorningOpen, 4.34), tick("SH600000", kMorningOpen + 1, 4.35), tick("SH600000", kMorningOpen + 2, 4.35)});
    // The subscription asks for all trades and not just the window's rows, as a level's volume is
    // a sum over the day.
    EXPECT_EQ(source.last("ticks").count, CTickGraph_Data::allTrades);
    const auto shown = levels();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.begin()->first, 434);
    EXPECT_EQ(shown.rbegin()->first, 435);  // 4.35 x 100 is 434.99999999999994 in double
    EXPECT_EQ(shown.rbegin()->second.total, 200);
    EXPECT_EQ(shown.rbegin()->second.price, 4.35);
    EXPECT_EQ(CTickGraph_Data::keyOf(4.35, 2), 435);
}

TEST_F(PriceLevelsTest, BuyingAndSellingMakeTheTotalAndItsShare) {
    // Direction 1 counts as buying and 0 as selling. The shares are parts of the volume counted on
    // all levels: 300 + 200 = 500 at 10.0 and 1500 at 10.1 make 2000, so 25% and 75%. Had the 700
    // of direction 5 counted, the maximum would be 2200.
    show("SH600000", {tick("SH600000", kMorningOpen, 10.0, 300, 1), tick("SH600000", kMorningOpen + 1, 10.0, 200, 0),
                      tick("SH600000", kMorningOpen + 2, 10.1, 1500, 0), tick("SH600000", kMorningOpen + 3, 10.1, 700, 5)});
    const auto shown = levels();
    ASSERT_EQ(shown.size(), 2u);
    const PriceLevel& low = shown.at(1000);
    EXPECT_EQ(low.total, 500);
    EXPECT_EQ(low.buy, 300);
    EXPECT_EQ(low.sell, 200);
    EXPECT_EQ(CTickGraph_View::shareText(low, model.getMaxVolume()), "25.00%");
    EXPECT_EQ(CTickGraph_View::shareText(shown.at(1010), model.getMaxVolume()), "75.00%");  // direction 5 adds nothing
    EXPECT_EQ(model.getMaxVolume(), 1500);
}

TEST(PriceBars, BarsAreTheirPartOfTheLargestTotal) {
    PriceLevel level;
    level.total = 500;
    level.buy = 300;
    level.sell = 200;
    // The bar is scaled on the full 300 and split by side: 500 / 1500 x 300 = 100, of which 300 /
    // 500 is 60 for buying and 40 for selling. The limit of 296 does not touch it; scaling on 296
    // would give about 98.7.
    auto [buy, sell] = CTickGraph_View::barWidths(level, 1500, 300, 296);
    EXPECT_FLOAT_EQ(buy, 60);
    EXPECT_FLOAT_EQ(sell, 40);

    PriceLevel largest;
    largest.total = 1500;
    largest.buy = 900;
    largest.sell = 600;
    std::tie(buy, sell) = CTickGraph_View::barWidths(largest, 1500, 300, 296);
    EXPECT_FLOAT_EQ(buy + sell, 296);  // fills the reduced cell

    // With every total 0 there is no share and no bar.
    PriceLevel nothing;
    // A largest total of 0 would make the scale 0 / 0, so the zero case needs its own answer.
    EXPECT_EQ(CTickGraph_View::barWidths(nothing, 0, 300, 296), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(CTickGraph_View::shareText(nothing, 0), "");
}

TEST_F(PriceLevelsTest, LevelsWithoutBuyingOrSellingShowNoShare) {
    // Directions 7 and -1 are neither buying nor selling. Their trades still create a level at
    // their price, but with nothing in its total, so the maximum stays 0 and there is no whole to
    // take a share of.
    show("SH600000", {tick("SH600000", kMorningOpen, 10.0, 300, 7), tick("SH600000", kMorningOpen + 1, 10.2, 100, -1)});
    const auto shown = levels();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(model.getMaxVolume(), 0);
    for (const auto& [key, level] : shown) {
        EXPECT_EQ(level.share, 0);
        EXPECT_EQ(CTickGraph_View::shareText(level, model.getMaxVolume()), "");
    }
}

TEST_F(PriceLevelsTest, DecimalsOutsideZeroToSixAreClampedBeforeMakingAKey) {
    // The fixture lists this security with 9 decimals, which are cut to 6: 1.2345678 x 1000000 =
    // 1234567.8, rounded to 1234568.
    show("SZ000001", {tick("SZ000001", kMorningOpen, 1.2345678)});
    ASSERT_EQ(levels().size(), 1u);
    EXPECT_EQ(levels().begin()->first, 1234568);
    // A half rounds up: 12.5 gives 13, where rounding to even would give 12.
    EXPECT_EQ(CTickGraph_Data::keyOf(12.5, 0), 13);
}

// Prices far apart (a stray trade thousands of yuan away, one near zero) keep their levels in
// price order beside the close ones, and the window pages over all of them.
TEST_F(PriceLevelsTest, LevelsFarApartStayInPriceOrder) {
    show("SH600000", {tick("SH600000", kMorningOpen, 10.00, 100), tick("SH600000", kMorningOpen + 1, 5000.00, 200),
                      tick("SH600000", kMorningOpen + 2, 10.05, 300), tick("SH600000", kMorningOpen + 3, 0.01, 400),
                      tick("SH600000", kMorningOpen + 4, 3000.00, 500), tick("SH600000", kMorningOpen + 5, 5000.00, 600),
                      tick("SH600000", kMorningOpen + 6, 10.00, 700)});
    // Seven trades make five levels, because 10.00 and 5000.00 each come twice, the second time
    // after other prices: 100 + 700 and 200 + 600 both give 800.
    ASSERT_EQ(model.size(), 5);
    const auto shown = levels();
    std::vector<std::pair<std::int64_t, std::int64_t>> keysAndTotals;
    for (const auto& [key, level] : shown)
        keysAndTotals.emplace_back(key, level.total);
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected{
        {1, 400}, {1000, 800}, {1005, 300}, {300000, 500}, {500000, 800}};
    EXPECT_EQ(keysAndTotals, expected);
    EXPECT_EQ(shown.at(500000).price, 5000.00);
    EXPECT_EQ(model.getMaxVolume(), 800);
    // With two rows the window still follows the top and shows keys 300000 and 500000. Paging up
    // moves it by two positions in the list, whatever the price gap, to 1000 and 1005.
    model.setRowCount(2);
    EXPECT_EQ(levels().begin()->first, 300000);
    model.pageUp();
    EXPECT_EQ(levels().begin()->first, 1000);
    EXPECT_EQ(levels().rbegin()->first, 1005);
}

TEST_F(PriceLevelsTest, FollowsTheHighestPricesAndPagesBackToTheFirstPage) {
    std::vector<TickItem> trades;
    for (int k = 0; k < 25; ++k)
        trades.push_back(tick("SH600000", kMorningOpen + k, 10.0 + 0.01 * k));
    show("SH600000", trades);
    // Following leaves two of the ten rows free, so 8 of the 25 levels show, 17 to 24. A paged
    // window fills all ten rows, 7 to 16, and the next page would begin at -3, so it stops at 0.
    EXPECT_EQ(model.getFirst(), 17);
    EXPECT_EQ(model.getLast(), 24);
    model.pageUp();
    EXPECT_EQ(model.getFirst(), 7);
    EXPECT_EQ(model.getLast(), 16);
    const int before = notes.count;
    model.pageUp();
    EXPECT_EQ(model.getFirst(), 0);
    EXPECT_EQ(model.getLast(), 9);
    model.pageUp();
    EXPECT_EQ(model.getFirst(), 0);
    // The two page-ups since the count was taken add two notes, although the second finds the
    // window already at 0.
    EXPECT_EQ(notes.count, before + 2);
    // Paging to the first level asks for no older trades, unlike the tick list, which requests
    // history when paged back past its store.
    EXPECT_TRUE(source.requestsOf("history").empty());
}

// The market opened its next trading day while the view stood open: the levels are that day's
// trades alone, and a late batch of the day before adds nothing.
TEST_F(PriceLevelsTest, TheNextTradingDayStartsItsOwnLevels) {
    constexpr std::int64_t nextDay = 86400;
    show("SH600000", {tick("SH600000", kMorningOpen, 10.0, 300), tick("SH600000", kMorningOpen + 1, 10.1, 200)});
    const auto subscription = source.last("ticks");
    reply(subscription, RequestKind::Ticks,
          std::vector<TickItem>{tick("SH600000", kMorningOpen + nextDay, 10.1, 400),
                                tick("SH600000", kMorningOpen + nextDay + 1, 10.2, 100)});
    // This batch belongs to the day before but comes on the live subscription, so only its time
    // tells it apart. If counted, it would bring back level 1000 with 900, the largest total.
    reply(subscription, RequestKind::Ticks, std::vector<TickItem>{tick("SH600000", kMorningOpen + 2, 10.0, 900)});
    deliverPostedMessages();
    const auto shown = levels();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.begin()->first, 1010);
    EXPECT_EQ(shown.begin()->second.total, 400);
    // 400 of the new day's 500. The 200 traded at 10.1 the day before are in neither figure.
    EXPECT_DOUBLE_EQ(shown.begin()->second.share, 80.0);
    EXPECT_EQ(shown.rbegin()->first, 1020);
    EXPECT_EQ(model.getMaxVolume(), 400);
}

// The connection dropped and the data module sent the subscription again: its first reply on the
// new connection brings the day's trades again, which make the levels anew, not on top of those
// held.
TEST_F(PriceLevelsTest, ASubscriptionSentAgainMakesTheLevelsAnew) {
    const std::vector<TickItem> day{tick("SH600000", kMorningOpen, 10.0, 300), tick("SH600000", kMorningOpen + 1, 10.1, 200)};
    show("SH600000", day);
    const auto subscription = source.last("ticks");
    // The request holds its receiver weakly, so lock() yields one only while the receiver is still
    // alive; the check stops the test before a null pointer is used.
    const auto receiver = subscription.receiver.lock();
    ASSERT_NE(receiver, nullptr);
    // The id stays the same, so this call is what marks the next reply as a fresh start. Without
    // it the same trades would add up to 600 and 400.
    receiver->resent(subscription.id);
    reply(subscription, RequestKind::Ticks, day);
    deliverPostedMessages();
    const auto shown = levels();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.at(1000).total, 300);
    EXPECT_EQ(shown.at(1010).total, 200);
    EXPECT_EQ(model.getMaxVolume(), 300);
    EXPECT_EQ(source.requestsOf("ticks").size(), 1u) << "nothing asked again";
}

TEST_F(PriceLevelsTest, OnlyTheCurrentSubscriptionCounts) {
    show("SH600000", {tick("SH600000", kMorningOpen, 10.0)});
    // Kept before the switch, since last("ticks") names the new security's subscription
    // afterwards. The late trade at 10.5 would make a second level if it were accepted.
    const auto old = source.last("ticks");
    show("SZ000001", {tick("SZ000001", kMorningOpen, 11.0)});
    reply(old, RequestKind::Ticks, std::vector<TickItem>{tick("SH600000", kMorningOpen + 1, 10.5)});
    deliverPostedMessages();
    EXPECT_EQ(model.size(), 1);
    EXPECT_TRUE(source.isCancelled(old.id));
}

class PriceTables : public PanelTest {};

// The full table numbers its rows from the window's first position.
TEST_F(PriceTables, TheFullTableShowsItsRowsAndPaintsInBothSkins) {
    for (int style : {0, 1}) {
        useSkin(style);
        CFenJiaDetail table("PriceDetail", source);
        table.setSize(900, 400);
        table.setVisible(true);
        send(table, linkage("SH600000"));
        // Forty prices a cent apart make forty levels, with buying and selling in turn and growing
        // volumes, so the picture has bars of both kinds and many lengths.
        std::vector<TickItem> trades;
        for (int k = 0; k < 40; ++k)
            trades.push_back(tick("SH600000", kMorningOpen + k, 9.8 + 0.01 * k, 100 * (k + 1), k % 2));
        reply(source.last("ticks"), 9, trades);
        deliverPostedMessages();
        // (400 - 23 - 30) / 25 rows.
        EXPECT_EQ(table.getGraphModel().getRowCount(), 13);
        // Thirteen rows less the two left free show 11 of the 40 levels, 29 to 39.
        EXPECT_EQ(table.getGraphModel().getFirst(), 29);
        EXPECT_TRUE(picture(table).isValid());
        table.setSize(0, 0);
        // With no height the row formula falls below zero, (0 - 23 - 30) / 25, and the count must
        // stop at 0.
        EXPECT_EQ(table.getGraphModel().getRowCount(), 0);
    }
}

}  // namespace
