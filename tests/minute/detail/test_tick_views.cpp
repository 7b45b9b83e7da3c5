// The tick lists: their rows' texts and lines, the full list's columns, the rows they ask the
// model for, following linkage, paging, and the page requests they make.
#include <cstring>
#include <functional>
#include <map>
#include <typeinfo>

#include "panel_test_support.h"

#include "minute/ticks/fen_bi.h"
#include "minute/ticks/fen_jia.h"
#include "minute/ticks/tick_cells.h"

#include "look/skin/colour_ids.h"

using namespace detail_test;

namespace {

// Stands in for the main window's content: keeps the component messages addressed to it.
class MainContent : public BaseComponent {
public:
    // Takes the name that the lists address their page requests and linkages to, so a test can
    // read what they sent.
    MainContent() : BaseComponent(component_names::mainComponent) {}
    // The base class handles the message first because getLastMessage is asked right after it. A
    // message that yields no parsed value is left out of received.
    void handleMessage(const juce::Message& message) override {
        BaseComponent::handleMessage(message);
        juce::var parsed;
        if (getLastMessage(parsed))
            received.push_back(parsed);
    }
    // In order of arrival, so a test can tell two senders apart by index.
    std::vector<juce::var> received;
};

TEST(TickRows, AnHourLineSeparatesTradesOfDifferentHours) {
    // Seconds since the epoch for a local time of day. JUCE counts months from 0, so the 4 is May.
    const auto at = [](int hour, int minute, int second) {
        return juce::Time(2024, 4, 20, hour, minute, second).toMilliseconds() / 1000;
    };
    struct Case {
        std::int64_t previous;
        std::int64_t time;
        bool line;
    };
    // The clock hour decides, not the time elapsed: six seconds from 9:59:57 to 10:00:03 give a
    // line, while almost an hour from 10:00:03 to 10:59:59 gives none. A previous time of 0 means
    // there is no row before. The lunch break, 11 to 13, counts as one change of hour.
    const Case cases[] = {
        {0, at(10, 0, 3), false},                 // the first row
        {at(9, 59, 57), at(10, 0, 3), true},
        {at(10, 0, 3), at(10, 59, 59), false},
        {at(11, 29, 58), at(13, 0, 1), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFenBi::CView::hourLineBetween(c.previous, c.time), c.line) << c.previous << " " << c.time;
}

TEST(TickRows, DirectionColoursVolumeUnitsAndTime) {
    // A direction of 1 takes the rising colour. The other values tried, 0 and the out-of-range 7,
    // both take the falling one.
    EXPECT_EQ(CFenBi::CView::directionColour(tick("SH600000", kMorningOpen, 10, 100, 1)), colour_ids::rise);
    EXPECT_EQ(CFenBi::CView::directionColour(tick("SH600000", kMorningOpen, 10, 100, 0)), colour_ids::fall);
    EXPECT_EQ(CFenBi::CView::directionColour(tick("SH600000", kMorningOpen, 10, 100, 7)), colour_ids::fall);
    ObjInfo info{};
    copyText(info.Code, "SH600000");
    info.SecuUnit = 100;
    info.ZuoShou = 10.0;
    info.Decimal = 2;
    // 12345 shares in units of 100 are 123.45, shown without decimals.
    EXPECT_EQ(tick_cells::unitsText(12345, info), "123");
    EXPECT_EQ(tick_cells::priceColour(10.0, info.ZuoShou), colour_ids::unchanged);
    EXPECT_EQ(tick_cells::priceColour(10.01, info.ZuoShou), colour_ids::rise);
    EXPECT_EQ(tick_cells::priceText(10.0, info), "10.00");
    // With no unit known the volume is shown undivided, which also avoids a division by zero.
    info.SecuUnit = 0;
    EXPECT_EQ(tick_cells::unitsText(12345, info), "12345");
    // Twelve decimals are cut down to six, so a bad table entry cannot stretch the price text.
    info.Decimal = 12;
    EXPECT_EQ(tick_cells::priceText(10.0, info), "10.000000");
    EXPECT_EQ(tick_cells::timeText(juce::Time(2024, 4, 20, 9, 30, 3).toMilliseconds() / 1000), "09:30:03");
}

class TickLists : public PanelTest {
protected:
    // Answers the latest ticks request with n trades and lets the views take them. A linkage has
    // to be sent first, or there is no request to answer. Give a later start to add trades after
    // the earlier ones instead of repeating their times.
    void fill(int n, std::int64_t from = kMorningOpen) {
        reply(source.last("ticks"), 9, ticks("SH600000", from, n));
        deliverPostedMessages();
    }
    // A member of the fixture, so it exists before a test body creates its lists and outlives
    // them.
    MainContent main;
};

TEST_F(TickLists, TheFullListLaysOutColumnsOfAtLeast300) {
    struct Case {
        int width;
        int columns;
        float columnWidth;
        int rows;  // asked at 500 high: (500 - 23 - 2 - 30) / 21 = 21 a column
    };
    // A column needs 300 pixels and the columns share the whole width: 1000 / 300 gives 3 of 333.3
    // each, asking for 3 * 21 = 63 rows. 2500 would hold 8 but stops at 6. At 299 there is no
    // column, and the width and the rows asked for are 0 too.
    const Case cases[] = {{1000, 3, 1000.0f / 3, 63}, {2500, 6, 2500.0f / 6, 126}, {299, 0, 0, 0}, {300, 1, 300, 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        CFenBiDetail list("TimeDetail", source);
        // The layout is read straight after this call, so it has to be done within setSize and not
        // by a posted message.
        list.setSize(c.width, 500);
        EXPECT_EQ(list.getDetailView().getColumnCount(), c.columns);
        EXPECT_FLOAT_EQ(list.getDetailView().getColumnWidth(), c.columnWidth);
        EXPECT_FLOAT_EQ(list.getDetailView().getRowHeight(), 21);
        EXPECT_EQ(list.getModel().getRowCount(), c.rows);
    }
}

TEST_F(TickLists, TheCompactListAsksForTheRowsItsHeightHoldsAndStacksAt188) {
    CFenBi list("TimeDetailLite", source);
    list.setSize(300, 200);
    EXPECT_EQ(list.getModel().getRowCount(), 9);  // 200 / 21
    EXPECT_EQ(list.getPreferredHeight(true), 188);
    send(list, linkage("SH600000"));
    // The request carries the row count set by the earlier resize, which is why the size comes
    // before the linkage.
    EXPECT_EQ(source.last("ticks").count, 9);
}

TEST_F(TickLists, RowsRefreshOnlyWhileTheListIsVisible) {
    CFenBi list("TimeDetailLite", source);
    list.setSize(300, 200);
    list.setVisible(true);
    send(list, linkage("SH600000"));
    fill(5);
    EXPECT_EQ(list.getView().getRows().size(), 5u);

    // The three trades start five seconds later and so follow the first five. They reach the
    // model, but the hidden view keeps its 5 rows.
    list.setVisible(false);
    fill(3, kMorningOpen + 5);
    EXPECT_EQ(list.getView().getRows().size(), 5u);
    list.setVisible(true);
    deliverPostedMessages();
    // The model now holds 8 trades. The list has room for 9 rows and keeps two free at the end, so
    // the latest 7 show.
    EXPECT_EQ(list.getView().getRows().size(), 7u);
}

// After a resize the list showed its old rows until a tab switch asked for the security again.
TEST_F(TickLists, AResizeRefillsTheRowsWithoutATabSwitch) {
    CFenBi list("TimeDetailLite", source);
    list.setSize(300, 200);
    list.setVisible(true);
    send(list, linkage("SH600000"));
    fill(30);
    ASSERT_EQ(list.getView().getRows().size(), 7u) << "9 rows, two kept free at the end";

    // 400 / 21 gives 19 rows, less the two free ones 17. Messages are deliberately not delivered
    // before the check.
    list.setSize(300, 400);
    EXPECT_EQ(list.getView().getRows().size(), 17u) << "19 rows at once, without a message";

    // Resized while hidden (another tab shown): the notice of the change is dropped.
    list.setVisible(false);
    // The messages are delivered while the list is still hidden, and none after it is shown again.
    // Becoming visible must therefore refill the rows by itself: 9 - 2 = 7.
    list.setSize(300, 200);
    deliverPostedMessages();
    list.setVisible(true);
    EXPECT_EQ(list.getView().getRows().size(), 7u);
}

TEST_F(TickLists, AsMainModuleALinkagePassesTheCodeOnWithItsLinkage) {
    CFenBiDetail list("TimeDetail", source);
    juce::DynamicObject::Ptr properties(new juce::DynamicObject());
    // This property turns on the passing of a linkage to the main content.
    properties->setProperty("mainModule", true);
    list.applyProperties(juce::var(properties.get()));
    send(list, component_messages::linkageText("KEYBOARDSPIRIT", "SZ000001", {}, 3, "Group_A"));
    deliverPostedMessages();
    EXPECT_EQ(list.getCode(), "SZ000001");
    ASSERT_EQ(main.received.size(), 1u);
    // The message passed on names the list as its sender in place of KEYBOARDSPIRIT, while the
    // code, the linkage type and the source group stay as they came.
    const auto linkage = component_messages::Linkage::read(main.received[0]);
    EXPECT_EQ(linkage.sender, "TimeDetail");
    EXPECT_EQ(linkage.code, "SZ000001");
    EXPECT_EQ(linkage.blockPath, "");
    EXPECT_EQ(linkage.typeLinkage, 3);
    EXPECT_EQ(linkage.sourceLinkage, "Group_A");
    // An empty block path is still sent as a property, not left out.
    EXPECT_TRUE(main.received[0].hasProperty(message_keys::blockPath));
}

TEST_F(TickLists, DoubleClickAndReturnAskForTheirDetailPage) {
    // The suffix in the component name does not change the page asked for, but the sender field
    // carries the full name.
    CFenBi ticksList("TimeDetailLite_ssi", source);
    CFenJia priceList("PriceDetailLite_ssi", source);
    send(ticksList, linkage("SH600000"));
    send(priceList, linkage("SH600000"));
    // Return is reported as not consumed even though it asks for a page, so false here does not
    // mean the key was ignored.
    EXPECT_FALSE(ticksList.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_FALSE(priceList.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    // The page requests are posted, and arrive in the order of the key presses: the tick list's at
    // index 0, the price list's at 1.
    deliverPostedMessages();
    ASSERT_EQ(main.received.size(), 2u);
    const auto ticksPage = component_messages::OpenPage::read(main.received[0]);
    const auto pricePage = component_messages::OpenPage::read(main.received[1]);
    EXPECT_EQ(ticksPage.page, "timedetail.json");
    EXPECT_EQ(pricePage.page, "pricedetail.json");
    EXPECT_EQ(ticksPage.code, "SH600000");
    EXPECT_EQ(ticksPage.sender, "TimeDetailLite_ssi");
    EXPECT_EQ(component_messages::functionNoOf(main.received[1]), FunctionNo::openPage);
}

TEST_F(TickLists, PageKeysOfTheFullListsStepThroughTheMarket) {
    CFenBiDetail list("TimeDetail", source);
    list.setSize(1000, 500);
    send(list, linkage("SH600000"));
    // Codes are stepped in code order within the market: SH600000 to SH600004, then back over
    // SH600000 to SH000001.
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::pageDownKey)));
    EXPECT_EQ(list.getCode(), "SH600004");
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::pageUpKey)));
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::pageUpKey)));
    EXPECT_EQ(list.getCode(), "SH000001");
    // At the first code of the market the key is still consumed but the code stays, with no wrap
    // to the end or into another market.
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::pageUpKey)));  // the first of its market
    EXPECT_EQ(list.getCode(), "SH000001");
    EXPECT_EQ(source.last("ticks").code, "SH000001");
    EXPECT_TRUE(main.received.empty());

    CFenJiaDetail table("PriceDetail", source);
    send(table, linkage("SH600004"));
    EXPECT_TRUE(table.keyPressed(juce::KeyPress(juce::KeyPress::pageUpKey)));
    EXPECT_EQ(table.getCode(), "SH600000");
}

TEST_F(TickLists, ArrowsAndTheWheelPage) {
    CFenBi list("TimeDetailLite", source);
    list.setSize(300, 21 * 10);
    send(list, linkage("SH600000"));
    fill(30);
    auto& model = list.getModel();
    // 210 / 21 gives 10 rows. With two kept free the last page shows 8 of the 30 trades, so it
    // starts at index 22. A page is the full 10 rows: up goes to 12, down returns to 22.
    EXPECT_EQ(model.getFirst(), 22);
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(model.getFirst(), 12);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = -1;
    // Built by hand, with the list as both the event's component and its originator.
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &list, &list, juce::Time(), {}, juce::Time(), 1, false);
    list.mouseWheelMove(event, wheel);
    EXPECT_EQ(model.getFirst(), 22);
    // A delta of exactly 0 pages back like the up key, from 22 to 12, while the negative one above
    // paged forward.
    wheel.deltaY = 0;
    list.mouseWheelMove(event, wheel);
    EXPECT_EQ(model.getFirst(), 12);
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(model.getFirst(), 22);
}

TEST_F(TickLists, ListsPaintAtAnySizeInBothSkins) {
    for (int style : {0, 1}) {
        useSkin(style);
        CFenBi compact("TimeDetailLite", source);
        CFenBiDetail full("TimeDetail", source);
        CFenJia prices("PriceDetailLite", source);
        for (juce::Component* list : std::initializer_list<juce::Component*>{&compact, &full, &prices}) {
            list->setSize(700, 400);
            list->setVisible(true);
            // The three lists are held as plain components, so the cast crosses to their listener
            // side. Being a cast to a reference, it throws if a list is no listener.
            send(*dynamic_cast<juce::MessageListener*>(list), linkage("SH600000"));
            auto trades = ticks("SH600000", kMorningOpen + 3590, 20, 10.0);
            // Prices run from 9.90 to 10.09 and directions cycle through 0, 1 and 2, so one
            // painting meets varied rows and a direction other than buy or sell.
            for (std::size_t k = 0; k < trades.size(); ++k) {
                trades[k].ChengJiaoJia = 9.9 + 0.01 * static_cast<double>(k);
                trades[k].MaiMaiFangXiang = static_cast<int>(k % 3);
            }
            reply(source.last("ticks"), 9, trades);
            deliverPostedMessages();
            // 1 x 1 leaves no room for a row or column. At height 0 just the resize is exercised
            // and no picture is taken.
            for (const auto& size : {juce::Point<int>(700, 400), {1, 1}, {300, 0}}) {
                list->setSize(size.x, size.y);
                if (size.y > 0) {
                    EXPECT_TRUE(picture(*list).isValid());
                }
            }
        }
    }
}

// The market moved to the next trading day while the program ran: the code table still holds
// the close of two days ago as the previous close (7.36), the quote of the day says 7.35. Every
// tick list colours its prices by the quote's, also one opened after the day changed, whether the
// quote comes before the day's trades or after them.
TEST_F(TickLists, PricesAreColouredByThePreviousCloseOfTheDaysQuote) {
    source.addSecurity("SH600000", u8"浦发银行", false, 2, 100, 7.36);
    // The first two prices tell the sources apart: against the table's 7.36 they would be
    // unchanged and falling, against the quote's 7.35 they are rising and unchanged. 7.34 falls
    // against both.
    const struct {
        double price;
        int colour;
    } prices[] = {{7.36, colour_ids::rise}, {7.35, colour_ids::unchanged}, {7.34, colour_ids::fall}};
    struct Case {
        double price;
        int colour;
        bool tradesFirst;
    };
    std::vector<Case> cases;
    for (const bool tradesFirst : {false, true})
        for (const auto& p : prices)
            cases.push_back({p.price, p.colour, tradesFirst});
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(c.price) + (c.tradesFirst ? ", the trades first" : ", the quote first"));
        // New lists for every case, so no close or trade learned in an earlier one can colour the
        // rows.
        CFenBi compact("TimeDetailLite", source);
        CFenBiDetail full("TimeDetail", source);
        CFenJia prices("PriceDetailLite", source);
        // Each list and how far from its left edge its rows hold only the time and the price:
        // the trade's direction colours the volume and the levels' bars, further right.
        const std::pair<juce::Component*, int> lists[] = {{&compact, 350}, {&full, 190}, {&prices, 80}};
        for (const auto& [list, priceEnd] : lists) {
            SCOPED_TRACE(typeid(*list).name());
            list->setSize(700, 400);
            list->setVisible(true);
            send(*dynamic_cast<juce::MessageListener*>(list), linkage("SH600000"));
            Dyna quote{};
            // Copies the eight characters without a terminator; the record was zeroed above.
            std::memcpy(quote.Obj, "SH600000", 8);
            quote.ZuoShou = 7.35;
            quote.ZuiXinJia = c.price;
            // Runs once per list, before or after the quote, depending on the case.
            const auto trades = [&] {
                reply(source.last("ticks"), RequestKind::Ticks,
                      std::vector<TickItem>{tick("SH600000", kMorningOpen, c.price)});
                deliverPostedMessages();
            };
            if (c.tradesFirst)
                trades();
            replyOne(source.last("quote"), RequestKind::DynaQuote, quote);
            deliverPostedMessages();
            if (!c.tradesFirst)
                trades();
            const auto image = picture(*list).getClippedImage({0, 0, priceEnd, list->getHeight()});
            std::map<int, int> found;
            for (const int id : {colour_ids::rise, colour_ids::unchanged, colour_ids::fall}) {
                const auto colour = list->findColour(id);
                for (int y = 0; y < image.getHeight(); ++y)
                    for (int x = 0; x < image.getWidth(); ++x)
                        found[id] += image.getPixelAt(x, y) == colour ? 1 : 0;
            }
            // Works both ways: the expected colour must occur, and the other two must not occur
            // anywhere in the clipped part.
            for (const auto& [id, pixels] : found)
                EXPECT_EQ(pixels > 0, id == c.colour) << "colour " << std::hex << id << ": " << std::dec << pixels;
        }
    }
}

// The gateway is down: a list or table switched to a security whose trades do not come shows none
// of the previous security's trades or price levels, until the new security's come.
TEST_F(TickLists, ASecurityWithoutTradesShowsNoneOfThePreviousOnes) {
    CFenBi compact("TimeDetailLite", source);
    CFenBiDetail full("TimeDetail", source);
    CFenJia levels("PriceDetailLite", source);
    CFenJiaDetail fullLevels("PriceDetail", source);
    // Tick lists expose rows and price tables expose levels, so each entry brings its own way to
    // count what is shown. The lambdas refer to the four components above, which outlive the
    // array.
    const struct {
        TickViewComponent* list;
        std::function<std::size_t()> shown;
    } lists[] = {
        {&compact, [&] { return compact.getView().getRows().size(); }},
        {&full, [&] { return full.getDetailView().getRows().size(); }},
        {&levels, [&] { return levels.getView().getLevels().size(); }},
        {&fullLevels, [&] { return fullLevels.getView().getLevels().size(); }},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list->getComponentName());
        l.list->setSize(700, 400);
        l.list->setVisible(true);
        send(*l.list, linkage("SH600000"));
        reply(source.last("ticks"), RequestKind::Ticks, ticks("SH600000", kMorningOpen, 5, 13.72));
        deliverPostedMessages();
        // Without this check the later count of 0 could come from a list that never filled.
        ASSERT_GT(l.shown(), 0u);

        // No reply follows for the new code, so the rows must be cleared by the switch itself and
        // not by arriving trades.
        send(*l.list, linkage("SZ000001"));
        deliverPostedMessages();
        EXPECT_EQ(l.list->getCode(), "SZ000001");
        EXPECT_EQ(l.shown(), 0u);

        // The latest ticks request is now the one for SZ000001, so this answers the switch.
        reply(source.last("ticks"), RequestKind::Ticks, ticks("SZ000001", kMorningOpen, 3, 11.05));
        deliverPostedMessages();
        EXPECT_GT(l.shown(), 0u) << "the new security's trades show when they come";
    }
}

}  // namespace
