// Query texts of the gateway requests: exact texts, keys, and the encoding of outside text.
#include <gtest/gtest.h>

#include "request/query_builders.h"
#include "request/request_queue.h"
#include "text_util.h"

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace qvdata;

// The literals join with no separator, so each line but the last ends in a comma. The text starts
// at &field= because what stands before it differs: the unordered case puts it right after obj,
// the ordered one after orderby and desc.
constexpr const char* kDynaFieldText =
    "&field=ZhongWenJianCheng,ShiJian,ZuiXinJia,KaiPanJia,ZuiGaoJia,ZuiDiJia,ZuoShou,JunJia,ZhangDie,ZhangFu,ZhenFu,"
    "ChengJiaoLiang,XianShou,ChengJiaoE,HuanShou,LiangBi,NeiPan,WaiPan,ZhangTing,DieTing,ChiCang,ZongChengJiaoBiShu,"
    "MeiBiChengJiaoGuShu,ShiYingLv,ShiJingLv,ZongShiZhi,LiuTongShiZhi,ZongGuBen,LiuTongAGu,FenZhongZhangFu5,"
    "LingZhangGu,ZiJinJingE,ChengJiaoLiangDanWei,ZhangDiePing,RiPingJunZhangFu3,RiZhangFu5,MeiGuShouYi,"
    "ZhuYingShouRu,ShangZhangJiaShu,XiaDieJiaShu";

// Percent-encoded UTF-8 of the block paths used below.
const std::string kIndustry = "股票/zov自定义/行业板块";
// Built with the encoder under test, so the cases using it check where the path lands in the
// query, not how it is encoded; the literal %-texts in EncodeOutsideTextSoItCannotAddKeys pin the
// encoding. It has to stay below kIndustry, since globals of one file are initialised from top to
// bottom.
const std::string kIndustryEncoded = encodeQueryValue(kIndustry);

// One row of the table: how to build a request, and the query text and key it must have.
struct BuilderCase {
    const char* name;
    // A callable rather than a finished Request, so the builder runs inside the loop, where the
    // case name is already on the trace.
    std::function<Request()> build;
    // Empty means the text is not compared in the loop; the finance row uses this and has its own
    // checks after it.
    std::string query;
    std::uint16_t kind;
    std::string keyText;
    // For klines the expected values carry period and split together: period 6 with split 1 gives
    // 6 * 10 + 1 = 61, period 8 with split 2 gives 82.
    int param;
};

// Local time the gateway reads end_time in: 2018-01-05 15:00:00.
std::int64_t localSeconds() {
    // Zeroed first, so minutes and seconds are 0 without being set.
    std::tm tm{};
    // Years count from 1900 (118 is 2018) and months from 0, so month 0 is January.
    tm.tm_year = 118;
    tm.tm_mon = 0;
    tm.tm_mday = 5;
    tm.tm_hour = 15;
    // A negative value lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    // mktime reads the fields as local time, so the expected end_time=20180105-150000 does not
    // depend on the time zone of the machine running the test.
    return static_cast<std::int64_t>(std::mktime(&tm));
}

// Compares whole query texts, so the order of the parameters counts too. The key keeps the raw
// block path while the query carries the encoded one. An empty order field drops orderby and desc
// even when desc is passed as true, as in "dyna unordered", and a kline count of 30 is raised to
// 78 while 500 stays.
TEST(QueryBuilders, WriteTheGatewayTextsWithKeysAndParameters) {
    // The lambdas below capture this by reference, so it must live until the loop has called them.
    const std::vector<std::string> one{kIndustry};
    const BuilderCase cases[] = {
        {"code table 1", [] { return query::codeTable(1); }, "/market/static?market=SH&type=1&output=pb", 0, "SH&type=1", 1},
        {"code table 5", [] { return query::codeTable(5); }, "/market/static?market=B$&output=pb", 0, "B$", 5},
        {"block list", [] { return query::blockList(kIndustry); },
         "/stkdata?gql=block=" + kIndustryEncoded + "&field=ChengJiaoLiangDanWei,ZhongWenJianCheng,LeiXingMingCheng&output=pb",
         1, kIndustry, -1},
        {"region blocks", [] { return query::regionBlocks(); },
         "/block/prop?find=" + encodeQueryValue(kRegionBlocks) + "&output=pb", 1, kRegionBlocks, -1},
        {"block members", [&] { return query::blockMembers(one); },
         "/block/obj?gql=block=" + kIndustryEncoded + "&output=pb", 2, kIndustry, -1},
        {"trade dates", [] { return query::tradeDates("SH", "20240315", 10); },
         "/market/calendar?market=SH&enddate=20240315&start=-10&output=pb", 18, "SH", -1},
        {"block securities ordered", [&] { return query::blockSecurities(one, "ZhangFu", true); },
         "/stkdata?gql=block=" + kIndustryEncoded +
             "&orderby=ZhangFu&desc=true&field=LeiXing,ZiLeiXing,ChengJiaoLiangDanWei,ZhongWenJianCheng,LeiXingMingCheng,ZhangFu&output=pb",
         4, kIndustry, -1},
        {"block code names", [&] { return query::blockCodeNames(one, "", false); },
         "/stkdata?gql=block=" + kIndustryEncoded + "&field=ZhongWenJianCheng&sub=1&mode=2&output=pb", 3, kIndustry, -1},
        {"rank by block", [&] { return query::rankByBlock(one, "ZhangFu", false, 30); },
         "/quote/sort/range?block=" + kIndustryEncoded + "&field=ZhangFu&desc=false&count=30&sub=1&output=pb", 3, kIndustry, -1},
        {"rank by market", [] { return query::rankByMarket("SHSZ", "HuanShou", true, 50); },
         "/quote/sort/range?market=SHSZ&field=HuanShou&desc=true&count=50&sub=1&output=pb", 3, "SHSZ", -1},
        {"block statistics", [] { return query::blockStat(indexBlockPath("SZ399006")); },
         "/blockstat?gql=block=" + encodeQueryValue("股票/指数成份股/深市指数/深证规模指数/创业板指") +
             "&field=ZongShiZhi,LiuTongShiZhi,ZhangDiePing,ChengJiaoE,LingZhangGu,ZiJinJingE&sub=1&mode=2&output=pb",
         17, "股票/指数成份股/深市指数/深证规模指数/创业板指", -1},
        {"index info", [&] { return query::indexInfoWithBlock(one); },
         "/stkdata?gql=block=" + kIndustryEncoded +
             "&orderby=ZhangFu&desc=true&start=0&count=20&field=ZhongWenJianCheng,ZuiXinJia,ZhangFu,ZuoShou,ZhenFu,LingZhangGu,ZiJinJingE&sub=1&mode=2&output=pb",
         11, kIndustry, -1},
        {"ranks type 4", [&] { return query::ranks(one, 4); },
         "/stkdata?gql=block=" + kIndustryEncoded +
             "&orderby=FenZhongZhangFu1&desc=false&start=0&count=10&field=ZhongWenJianCheng,ZuiXinJia,ZhangFu,ZuoShou,ZhenFu,LingZhangGu,ZiJinJingE,"
             "LiangBi,WeiBi,ChengJiaoE,FenZhongZhangFu1,FenZhongZhangFu5&sub=1&mode=2&output=pb",
         11, kIndustry, -1},
        {"minutes", [] { return query::minutes("SH600000", 0, 1); },
         "/quote/min?obj=SH600000&prefix=0&days=1&sub=1&output=pb", 6, "SH600000", 1},
        {"history minutes", [] { return query::historyMinutes("SZ000001", 20240314); },
         "/quote/history/min?obj=SZ000001&date=20240314&output=pb", 6, "SZ000001", -1},
        {"tick subscription", [] { return query::tickSubscription("SH600000", 100); },
         "/quote/tick?obj=SH600000&start=-100&sub=1&output=pb", 9, "SH600000", -1},
        {"ticks", [] { return query::ticks("SH600000", 50, localSeconds()); },
         "/quote/tick?obj=SH600000&start=-50&end_time=20180105-150000&output=pb", 9, "SH600000", -1},
        {"dyna unordered", [] { return query::dyna("SH600000,SZ000001", "", true); },
         std::string("/stkdata?obj=SH600000,SZ000001") + kDynaFieldText + "&sub=1&output=pb", 5, "SH600000,SZ000001", -1},
        {"dyna ordered", [] { return query::dyna("SH600000", "ZhangFu", false); },
         std::string("/stkdata?obj=SH600000&orderby=ZhangFu&desc=false") + kDynaFieldText + "&sub=1&mode=2&output=pb", 5,
         "SH600000", -1},
        {"finance", [] { return query::finance("SH600000"); }, "", 12, "SH600000", -1},
        {"kline raised to 78", [] { return query::kline("SH600000", 6, 1, 30, localSeconds()); },
         "/quote/kline?obj=SH600000&end_time=20180105-150000&period=1day&split=1&start=-78&output=pb", 8, "SH600000", 61},
        {"kline 500", [] { return query::kline("SH600000", 0, 0, 500, localSeconds()); },
         "/quote/kline?obj=SH600000&end_time=20180105-150000&period=1min&split=0&start=-500&output=pb", 8, "SH600000", 0},
        {"kline subscription", [] { return query::klineSubscription("SZ000001", 8, 2, 120); },
         "/quote/kline?obj=SZ000001&period=month&split=2&start=-120&sub=1&output=pb", 8, "SZ000001", 82},
        {"news", [] { return query::news(); }, "/quick/news?start=1&count=8&output=pb", 14, "AllNews", -1},
        {"security news", [] { return query::securityNews("SH600000", 0, 20); },
         "/stock/news?obj=SH600000&start=0&count=20&output=pb", 15, "Obj_news", -1},
    };
    for (const auto& c : cases) {
        // Expectations do not stop the loop, so the name tells which row failed.
        SCOPED_TRACE(c.name);
        const Request r = c.build();
        if (!c.query.empty()) {
            EXPECT_EQ(r.query, c.query);
        }
        EXPECT_EQ(r.key.kind, c.kind);
        EXPECT_EQ(r.key.text, c.keyText);
        EXPECT_EQ(r.key.param, c.param);
    }
    // The long field list is checked at its two ends instead of being repeated here in full.
    const Request fin = query::finance("SH600000");
    // rfind with position 0 can match at the very start alone, which makes this a prefix test.
    EXPECT_EQ(fin.query.rfind("/stkdata?obj=SH600000&field=MeiGuShouYi,", 0), 0u);
    // The last field is followed directly by output, so no sub parameter sits between them.
    EXPECT_NE(fin.query.find(",LiuTongShiZhi&output=pb"), std::string::npos);
    EXPECT_FALSE(RequestQueue::isSubscription(fin.query));
}

// A refused request comes back empty instead of throwing. The values lie just outside the accepted
// ranges: code tables 1 and 5 and kline period 8 are built in the table above, while 0, 6 and 9
// are refused here.
TEST(QueryBuilders, RefuseWhatTheGatewayCannotBeAskedFor) {
    EXPECT_TRUE(query::ranks({kIndustry}, 11).empty());
    EXPECT_TRUE(query::ranks({kIndustry}, -1).empty());
    EXPECT_TRUE(query::kline("SH600000", 9, 0, 100, 0).empty());
    EXPECT_TRUE(query::klineSubscription("SH600000", -1, 0, 100).empty());
    EXPECT_TRUE(query::codeTable(0).empty());
    EXPECT_TRUE(query::codeTable(6).empty());
    EXPECT_TRUE(query::blockMembers({}).empty());
    // A code with no index block gives an empty path; SZ399006 above gives a real one.
    EXPECT_TRUE(indexBlockPath("SH600000").empty());
    // The highest accepted rank type, so the refusal of 11 cannot come from a limit set too low.
    EXPECT_FALSE(query::ranks({kIndustry}, 10).empty());
}

// A count below one never turns into a start counted from the front, nor into the start 0 the
// gateway refuses ("start must be negative": a chart shrunk to no visible bar asked so): a
// request for the last items asks for the last one at least.
TEST(QueryBuilders, NegativeCountsNeverBecomeAStart) {
    const std::vector<Request> requests = {
        query::tickSubscription("SH600000", -5),
        query::ticks("SH600000", -5, 0),
        query::klineSubscription("SH600000", 6, 0, -5),
        query::tradeDates("SH", "20240315", -5),
        query::securityNews("SH600000", -3, -5),
        query::rankByMarket("SH", "ZhangFu", true, -5),
    };
    for (const auto& r : requests) {
        // This start would appear if the count were written as it came, without the minus sign the
        // builder adds.
        EXPECT_EQ(r.query.find("start=-5"), std::string::npos) << r.query;
        EXPECT_EQ(r.query.find("count=-"), std::string::npos) << r.query;
        // Negating -5 blindly gives start=5; start=3 would be the news start of -3 with its sign
        // lost.
        for (const char* positive : {"start=5", "start=3"}) EXPECT_EQ(r.query.find(positive), std::string::npos) << r.query;
    }
    for (const int count : {-5, 0}) {
        // These builders write the count as a negative start. query::kline is not among them
        // because its floor is 78, not 1.
        const std::vector<Request> lastItems = {
            query::tickSubscription("SH600000", count),
            query::ticks("SH600000", count, 0),
            query::klineSubscription("SH600000", 6, 0, count),
            query::tradeDates("SH", "20240315", count),
        };
        // The & on both sides makes -1 the whole value, so -10 or -100 would not match.
        for (const auto& r : lastItems) EXPECT_NE(r.query.find("&start=-1&"), std::string::npos) << r.query;
    }
}

// Outside text can never add or override a key of the query.
TEST(QueryBuilders, EncodeOutsideTextSoItCannotAddKeys) {
    const std::string hostile = "SH600000&sub=1&qid=7#x=y?%+ ";
    // With these arguments none of the builders writes sub=1 or qid itself, so a match below could
    // come from the hostile text alone.
    const std::vector<Request> requests = {
        query::finance(hostile),
        query::kline(hostile, 6, 0, 100, 0),
        query::tradeDates(hostile, hostile, 5),
        query::blockSecurities({hostile}, hostile, true),
        query::securityNews(hostile, 0, 5),
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(r.query);
        EXPECT_EQ(r.query.find("&sub=1"), std::string::npos);
        EXPECT_EQ(r.query.find("&qid="), std::string::npos);
        EXPECT_EQ(r.query.find('#'), std::string::npos);
        EXPECT_EQ(r.query.find(' '), std::string::npos);
        EXPECT_FALSE(RequestQueue::isSubscription(r.query));
    }
    // This builder adds its own &sub=1, so absence cannot be tested; equal first and last
    // positions show there is no second one.
    const std::string ranked = query::rankByMarket("SH", hostile, true, 5).query;
    EXPECT_EQ(ranked.find("&sub=1"), ranked.rfind("&sub=1"));
    EXPECT_EQ(ranked.find("&qid="), std::string::npos);
    EXPECT_EQ(encodeQueryValue(hostile), "SH600000%26sub%3D1%26qid%3D7%23x%3Dy%3F%25%2B%20");
    // Dollar sign and comma stay as they are, which keeps market names such as B$ and
    // comma-separated code lists readable in the query.
    EXPECT_EQ(encodeQueryValue("B$993806,SZ000001"), "B$993806,SZ000001");
    // One character, three UTF-8 bytes, each escaped on its own.
    EXPECT_EQ(encodeQueryValue("板"), "%E6%9D%BF");
}

// Several blocks are joined by the request layer from a list; a caller's path text naming
// several blocks is split into that list first.
TEST(QueryBuilders, JoinSeveralBlocksFromAList) {
    const std::string text = "市场/沪深市场/上证A股 or block=市场/沪深市场/深证A股";
    const auto paths = blockPathList(text);
    ASSERT_EQ(paths, (std::vector<std::string>{"市场/沪深市场/上证A股", "市场/沪深市场/深证A股"}));
    EXPECT_EQ(blockPathList("股票/地区板块"), std::vector<std::string>{"股票/地区板块"});
    // The empty list it returns is what blockMembers refuses above.
    EXPECT_TRUE(blockPathList("").empty());

    const Request r = query::blockMembers(paths);
    // The first block= is plain query syntax, but the joining " or block=" belongs to the value,
    // so its spaces and equals sign are escaped.
    EXPECT_EQ(r.query, "/block/obj?gql=block=" + encodeQueryValue(paths[0]) + "%20or%20block%3D" +
                           encodeQueryValue(paths[1]) + "&output=pb");
    // Splitting and joining round-trip in the key: it equals the caller's original text,
    // unencoded.
    EXPECT_EQ(r.key.text, text);
    // A path that itself carries a query key stays one encoded value.
    const Request sneaky = query::blockMembers({"a&output=json"});
    EXPECT_EQ(sneaky.query, "/block/obj?gql=block=a%26output%3Djson&output=pb");
}

}  // namespace
