/*
 * Tests the news and trade calendar converters with hand-built messages and a fake context that
 * has no cache. News items travel together as an array of fixed-size records in a single delivery.
 * Calendars go out one per market, as a live C++ object that has to be read while the delivery
 * callback runs. Replies without items, and calendar replies under another kind, deliver nothing.
 */
#include "response/converters.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "msg.pb.h"
#include "QvData2/records.h"
#include "test_convert_support.h"

namespace qvdata {
namespace {

using qvtest::FakeReplyContext;

// The title of 600 bytes is cut to 170 whole characters, 510 bytes; another would need 513. The
// second item sets just a title, so its id must read 0 and its code must be empty, with nothing
// left over from the first.
TEST(ConvertNews, ItemsInOneDeliveryOfTheRequestKind) {
    dzhyun::MSG msg;
    msg.set_id(148);
    dzhyun::MobileNews* first = msg.add_repdatamobilenews();
    first->set_id("1024");
    first->set_stockcode("SH600000");
    first->set_otime("2024-01-05 09:30:00");
    first->set_title(qvtest::repeated("新", 200));  // 600 bytes: 170 characters fit
    first->set_url("https://news.example/1024");
    first->set_source("来源");
    first->set_summary("不存");
    msg.add_repdatamobilenews()->set_title("第二条");
    FakeReplyContext ctx(RequestKind::SecurityNews);
    convertNews(msg, ctx);

    ASSERT_EQ(ctx.deliveries.size(), 1u);
    EXPECT_EQ(ctx.deliveries[0].kind, RequestKind::SecurityNews);
    EXPECT_EQ(ctx.deliveries[0].bytes, 2 * 1472);
    const auto items = ctx.records<NewsItem>(0);
    EXPECT_EQ(items[0].id, 1024);
    EXPECT_STREQ(items[0].stockcode, "SH600000");
    EXPECT_STREQ(items[0].otime, "2024-01-05 09:30:00");
    EXPECT_EQ(std::string(items[0].title), qvtest::repeated("新", 170));
    EXPECT_STREQ(items[0].url, "https://news.example/1024");
    EXPECT_STREQ(items[0].source, "来源");
    EXPECT_EQ(items[1].id, 0);
    EXPECT_STREQ(items[1].title, "第二条");
    EXPECT_STREQ(items[1].stockcode, "");
}

// Leading blanks and one sign are accepted, then digits up to the first other character; without
// digits the id is 0. In " - 3" a blank follows the sign, so that is 0 too. Values beyond 64 bits
// wrap: 18446744073709551617 is 2^64 + 1 and gives 1.
TEST(ConvertNews, IdTextReadAsADecimalNumberOf64Bits) {
    struct Case {
        const char* text;
        std::int64_t id;
    };
    // Ids past 2^31 and 2^32 keep their value, so the newest news keeps the largest id.
    const Case cases[] = {
        {"  123abc", 123},
        {"-5", -5},
        {"+7", 7},
        {"x1", 0},
        {"", 0},
        {" - 3", 0},
        {"2147483648", 2147483648LL},
        {"4294967297", 4294967297LL},
        {"20240103000001", 20240103000001LL},
        {"9223372036854775807", 9223372036854775807LL},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"18446744073709551617", 1},
    };
    dzhyun::MSG msg;
    for (const Case& c : cases) msg.add_repdatamobilenews()->set_id(c.text);
    FakeReplyContext ctx(RequestKind::MarketNews);
    convertNews(msg, ctx);
    const auto items = ctx.records<NewsItem>(0);
    // Fatal, because the loop below uses the item index to read the table of cases.
    ASSERT_EQ(items.size(), std::size(cases));
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].id, cases[i].id) << '"' << cases[i].text << '"';
}

TEST(ConvertNews, NoItemsNoDelivery) {
    FakeReplyContext ctx(RequestKind::MarketNews);
    convertNews(dzhyun::MSG(), ctx);
    EXPECT_TRUE(ctx.deliveries.empty());
}

TEST(ConvertTradeDates, OneCalendarPerMarketReadDuringTheCall) {
    dzhyun::MSG msg;
    dzhyun::MarketTradeDate* sh = msg.add_repdatamarkettradedate();
    sh->set_market("SH");
    sh->add_tradedate("20240104");
    sh->add_tradedate("20240105");
    msg.add_repdatamarkettradedate()->set_market("SZ");
    FakeReplyContext ctx(RequestKind::TradeDates);
    std::vector<TradeDateInfo> seen;
    ctx.onDeliver = [&seen](std::uint16_t, const char* data, int bytes) {
        ASSERT_EQ(bytes, static_cast<int>(sizeof(TradeDateInfo)));
        // The record holds a string and a vector, so it is copied as an object during the
        // callback. Keeping its raw bytes would keep pointers to memory that may be gone after the
        // call.
        seen.push_back(*reinterpret_cast<const TradeDateInfo*>(data));
    };
    convertTradeDates(msg, ctx);

    ASSERT_EQ(ctx.deliveries.size(), 2u);
    EXPECT_EQ(ctx.deliveries[1].kind, RequestKind::TradeDates);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Market, "SH");
    EXPECT_EQ(seen[0].TradeDate, (std::vector<std::string>{"20240104", "20240105"}));
    EXPECT_EQ(seen[1].Market, "SZ");
    // A market without dates still gets its own delivery, with an empty calendar.
    EXPECT_TRUE(seen[1].TradeDate.empty());
}

// The first message is filled but has the wrong kind; the second has the right kind but no market.
TEST(ConvertTradeDates, OtherKindOrNoMarketDeliversNothing) {
    dzhyun::MSG msg;
    msg.add_repdatamarkettradedate()->set_market("SH");
    FakeReplyContext otherKind(RequestKind::MarketNews);
    convertTradeDates(msg, otherKind);
    FakeReplyContext empty(RequestKind::TradeDates);
    convertTradeDates(dzhyun::MSG(), empty);
    EXPECT_TRUE(otherKind.deliveries.empty());
    EXPECT_TRUE(empty.deliveries.empty());
}

}  // namespace
}  // namespace qvdata
