/*
 * Turns the arguments of each kind of request into a gateway query string and the key that
 * identifies the request to the reply side. A builder starts a QueryWriter with the path, chains
 * the parameters in a fixed order, and ends with done(), which hands over both query and key. The
 * dispatcher joins equal requests by their query text, so equal arguments must keep giving the
 * same bytes. Arguments that select no row of the tables below give an empty Request, whose empty
 * key text makes the dispatcher return 0 and queue nothing.
 */
#include "request/query_builders.h"

#include "text_util.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace qvdata {

namespace {

// A count or start from a caller; a negative one asks for nothing rather than turning the
// sign of a "last n" start around.
long long nonNegative(int n) { return n < 0 ? 0 : n; }
// The "start" of a request for the last count items: negative, the last one at least (the
// gateway refuses a start of 0, and a positive one counts from the front).
long long lastItems(int count) { return -std::max<long long>(1, count); }


// Serves both sides of a request: plain in key texts, where blockPathList can split on it, and
// encoded in queries. It repeats "block=" because the literal "gql=block=" in the builders covers
// only the first path.
constexpr const char* kBlockSeparator = " or block=";

// Each field list brings its own "&field=" and goes through raw(), so it can follow any earlier
// parameter but must hold only characters that need no encoding.
constexpr const char* kDynaFields =
    "&field=ZhongWenJianCheng,ShiJian,ZuiXinJia,KaiPanJia,ZuiGaoJia,ZuiDiJia,ZuoShou,JunJia,ZhangDie,ZhangFu,ZhenFu,"
    "ChengJiaoLiang,XianShou,ChengJiaoE,HuanShou,LiangBi,NeiPan,WaiPan,ZhangTing,DieTing,ChiCang,ZongChengJiaoBiShu,"
    "MeiBiChengJiaoGuShu,ShiYingLv,ShiJingLv,ZongShiZhi,LiuTongShiZhi,ZongGuBen,LiuTongAGu,FenZhongZhangFu5,"
    "LingZhangGu,ZiJinJingE,ChengJiaoLiangDanWei,ZhangDiePing,RiPingJunZhangFu3,RiZhangFu5,MeiGuShouYi,"
    "ZhuYingShouRu,ShangZhangJiaShu,XiaDieJiaShu";
constexpr const char* kBookFields =
    "&field=ShiJian,ZuoShou,WeiTuoMaiRuJia1,WeiTuoMaiRuJia2,WeiTuoMaiRuJia3,WeiTuoMaiRuJia4,WeiTuoMaiRuJia5,"
    "WeiTuoMaiRuLiang1,WeiTuoMaiRuLiang2,WeiTuoMaiRuLiang3,WeiTuoMaiRuLiang4,WeiTuoMaiRuLiang5,WeiTuoMaiChuJia1,"
    "WeiTuoMaiChuJia2,WeiTuoMaiChuJia3,WeiTuoMaiChuJia4,WeiTuoMaiChuJia5,WeiTuoMaiChuLiang1,WeiTuoMaiChuLiang2,"
    "WeiTuoMaiChuLiang3,WeiTuoMaiChuLiang4,WeiTuoMaiChuLiang5,WeiBi,WeiCha,ZhangTing,DieTing";
constexpr const char* kFinanceFields =
    "&field=MeiGuShouYi,MeiGuJingZiChan,JingZiChanShouYiLv,MeiGuJingYingXianJin,MeiGuWeiFenPei,GuDongQuanYiBi,"
    "JingLiRunTongBi,ZhuYingShouRuTongBi,XiaoShouMaoLiLv,TiaoZhengMeiGuJingZi,ZongZiChan,LiuDongZiChan,GuDingZiChan,"
    "LiuDongFuZhai,ChangQiFuZhai,ZongFuZhai,ZiChanFuZhaiLv,ZiBenGongJiJin,ZhuYingShouRu,ZhuYingLiRun,TouZiShouYi,"
    "LiRunZongE,JingLiRun,WeiFenPeiLiRun,ZongGuBen,LiuTongAGu,LiuTongBGu,ShiYingLv,ShiJingLv,ZongShiZhi,"
    "LiuTongShiZhi";
constexpr const char* kBlockListFields = "&field=ChengJiaoLiangDanWei,ZhongWenJianCheng,LeiXingMingCheng";
constexpr const char* kSecurityRowFields =
    "&field=LeiXing,ZiLeiXing,ChengJiaoLiangDanWei,ZhongWenJianCheng,LeiXingMingCheng,ZhangFu";
constexpr const char* kCodeNameFields = "&field=ZhongWenJianCheng";
constexpr const char* kBlockRankFields = "&field=ZhongWenJianCheng,ZuiXinJia,ZhangFu,ZuoShou,ZhenFu,LingZhangGu,ZiJinJingE";
// A ranking carries the value it ranks by, whichever of the rank orders it is.
constexpr const char* kRankFields =
    "&field=ZhongWenJianCheng,ZuiXinJia,ZhangFu,ZuoShou,ZhenFu,LingZhangGu,ZiJinJingE,LiangBi,WeiBi,ChengJiaoE,"
    "FenZhongZhangFu1,FenZhongZhangFu5";
constexpr const char* kBlockStatFields = "&field=ZongShiZhi,LiuTongShiZhi,ZhangDiePing,ChengJiaoE,LingZhangGu,ZiJinJingE";

// The position is the period number callers pass: 0 is 1min, 6 is 1day, 8 is month. Inserting a
// word in the middle would renumber the later periods and change the key params made from them.
constexpr const char* kPeriodWords[] = {"1min", "5min", "15min", "30min", "60min", "120min", "1day", "week", "month"};
constexpr int kPeriodCount = static_cast<int>(sizeof kPeriodWords / sizeof kPeriodWords[0]);

// Picked by sequence number, with 1 taking the first entry. Some entries carry a second parameter,
// so they must go through raw(): value() would turn their "&" and "=" into "%26" and "%3D".
// codeTable checks its argument against kCodeTableRequests and not against this array's length, so
// the two must change together.
constexpr const char* kCodeTableMarkets[] = {"SH&type=1", "SH&type=0", "SZ&type=1", "SZ&type=0", "B$"};

struct RankOrder {
    const char* field;
    bool desc;
};
// The position is the rankType callers pass, from 0 to 10. New orders belong at the end, as an
// insertion would shift the later ones; the bound in ranks() follows the array's size. Each field
// named here must also stand in kRankFields.
constexpr RankOrder kRankOrders[] = {
    {"ZhangFu", true},           {"ZhangFu", false},         {"FenZhongZhangFu1", true},
    {"FenZhongZhangFu5", true},  {"FenZhongZhangFu1", false}, {"FenZhongZhangFu5", false},
    {"ZhenFu", true},            {"LiangBi", true},          {"WeiBi", true},
    {"WeiBi", false},            {"ChengJiaoE", true},
};

const std::pair<const char*, const char*> kIndexBlocks[] = {
    {"SH000001", "股票/指数成份股/沪市指数/上证综合指数/上证指数"},
    {"SZ399001", "股票/指数成份股/深市指数/深证规模指数/深证成指"},
    {"SZ399006", "股票/指数成份股/深市指数/深证规模指数/创业板指"},
    {"SZ399005", "股票/指数成份股/国证指数/国证规模指数/中小板指"},
    {"SH000905", "股票/指数成份股/中证指数/中证规模指数/中证500"},
    {"SH000300", "股票/指数成份股/中证指数/中证规模指数/沪深300"},
    {"SH000016", "股票/指数成份股/沪市指数/上证成分指数/上证50"},
    {"SZ399106", "股票/指数成份股/深市指数/深证综合指数/深证综指"},
};

const char* flag(bool value) { return value ? "true" : "false"; }

// Writes a query piece by piece; outside texts go through value().
class QueryWriter {
public:
    explicit QueryWriter(const char* path) : out_(path) {}

    // Appends text unchanged, so it is for constants and table entries whose "&" and "=" are meant
    // as query syntax.
    QueryWriter& raw(const char* text) {
        out_ += text;
        return *this;
    }
    // Encoding keeps a "&" or "=" inside an outside text from ending the parameter or starting
    // another one.
    QueryWriter& value(const std::string& text) {
        out_ += encodeQueryValue(text);
        return *this;
    }
    QueryWriter& number(long long n) {
        out_ += std::to_string(n);
        return *this;
    }
    // Encodes each path and puts the encoded separator between them, so paths A and B become
    // "A%20or%20block%3DB". As encoding works byte by byte, this equals encoding the whole joined
    // text at once.
    QueryWriter& blocks(const std::vector<std::string>& paths) {
        std::vector<std::string> encoded;
        encoded.reserve(paths.size());
        for (const auto& path : paths) encoded.push_back(encodeQueryValue(path));
        out_ += joinTexts(encoded, encodeQueryValue(kBlockSeparator));
        return *this;
    }
    // "&orderby=<field>&desc=<flag>", only for a named field.
    QueryWriter& order(const std::string& field, bool desc) {
        // With an empty field desc is dropped too, so two requests that differ only in desc then
        // have the same query text.
        if (!field.empty()) raw("&orderby=").value(field).raw("&desc=").raw(flag(desc));
        return *this;
    }

    // Moves the text out and leaves the writer spent, so it must be the last call of a chain. The
    // key text is stored unencoded, and param stays -1 for builders that pass none.
    Request done(std::string keyText, std::uint16_t kind, int param = -1) {
        Request request;
        request.query = std::move(out_);
        request.key.text = std::move(keyText);
        request.key.kind = kind;
        request.key.param = param;
        return request;
    }

private:
    std::string out_;
};

std::string blockKeyText(const std::vector<std::string>& paths) { return joinTexts(paths, kBlockSeparator); }

// Must pass before a period is used as an index into kPeriodWords.
bool validPeriod(int period) { return period >= 0 && period < kPeriodCount; }

}  // namespace

// Percent-encodes byte by byte, leaving slashes and commas alone so that block paths and
// comma-separated texts keep their shape. A "%" is itself encoded, so text must pass through once
// only: "%20" would become "%2520".
std::string encodeQueryValue(const std::string& text) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The bytes are read as unsigned because a negative char is outside what isalnum accepts and
    // would make the shift below index before the hex digits.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/' || c == ',' || c == '$') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // High half first, then low half: "=" is 0x3D and becomes "%3D".
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        }
    }
    return out;
}

// The reverse of blockKeyText for non-empty paths that do not contain the separator. Empty pieces
// are dropped, so "A or block= or block=B" gives A and B, and an empty text gives an empty list.
std::vector<std::string> blockPathList(const std::string& text) {
    std::vector<std::string> paths;
    const std::string separator = kBlockSeparator;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        // Without a further separator the piece runs to the end of the text, and the loop ends
        // after storing it.
        std::string path = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (!path.empty()) paths.push_back(std::move(path));
        if (at == std::string::npos) break;
        start = at + separator.size();
    }
    return paths;
}

// Compares the whole code, market prefix included; a code not in the table gives an empty path.
std::string indexBlockPath(const std::string& code) {
    for (const auto& [index, path] : kIndexBlocks)
        if (code == index) return path;
    return {};
}

namespace query {

// Sequence counts from 1 and also becomes the key's param. Sequence 3, for example, gives
// "/market/static?market=SZ&type=1&output=pb" with the key text "SZ&type=1".
Request codeTable(int sequence) {
    if (sequence < 1 || sequence > kCodeTableRequests) return {};
    const char* market = kCodeTableMarkets[sequence - 1];
    return QueryWriter("/market/static").raw("?market=").raw(market).raw("&output=pb").done(market, RequestKind::CodeTable, sequence);
}

Request blockList(const std::string& blockPath) {
    return QueryWriter("/stkdata")
        .raw("?gql=block=").value(blockPath).raw(kBlockListFields).raw("&output=pb")
        .done(blockPath, RequestKind::BlockList);
}

Request regionBlocks() {
    return QueryWriter("/block/prop").raw("?find=").value(kRegionBlocks).raw("&output=pb").done(kRegionBlocks, RequestKind::BlockList);
}

Request blockMembers(const std::vector<std::string>& blockPaths) {
    return QueryWriter("/block/obj").raw("?gql=block=").blocks(blockPaths).raw("&output=pb")
        .done(blockKeyText(blockPaths), RequestKind::BlockMembers);
}

// The key names only the market; end date and count appear in the query alone. A count of 20 is
// sent as start=-20, and zero or less as start=-1.
Request tradeDates(const std::string& market, const std::string& endDate, int count) {
    return QueryWriter("/market/calendar")
        .raw("?market=").value(market).raw("&enddate=").value(endDate).raw("&start=").number(lastItems(count))
        .raw("&output=pb")
        .done(market, RequestKind::TradeDates);
}

Request blockSecurities(const std::vector<std::string>& blockPaths, const std::string& orderBy, bool desc) {
    return QueryWriter("/stkdata")
        .raw("?gql=block=").blocks(blockPaths).order(orderBy, desc).raw(kSecurityRowFields).raw("&output=pb")
        .done(blockKeyText(blockPaths), RequestKind::SecurityRows);
}

Request blockCodeNames(const std::vector<std::string>& blockPaths, const std::string& orderBy, bool desc) {
    return QueryWriter("/stkdata")
        .raw("?gql=block=").blocks(blockPaths).order(orderBy, desc).raw(kCodeNameFields).raw("&sub=1&mode=2").raw("&output=pb")
        .done(blockKeyText(blockPaths), RequestKind::CodeNameList);
}

// Takes count from the top of the ranking, so it is sent as a positive number, with negative
// values becoming 0. The field is always written here, unlike in order(), which leaves an empty
// one out.
Request rankByBlock(const std::vector<std::string>& blockPaths, const std::string& field, bool desc, int count) {
    return QueryWriter("/quote/sort/range")
        .raw("?block=").blocks(blockPaths).raw("&field=").value(field).raw("&desc=").raw(flag(desc))
        .raw("&count=").number(nonNegative(count)).raw("&sub=1").raw("&output=pb")
        .done(blockKeyText(blockPaths), RequestKind::CodeNameList);
}

Request rankByMarket(const std::string& market, const std::string& field, bool desc, int count) {
    return QueryWriter("/quote/sort/range")
        .raw("?market=").value(market).raw("&field=").value(field).raw("&desc=").raw(flag(desc))
        .raw("&count=").number(nonNegative(count)).raw("&sub=1").raw("&output=pb")
        .done(market, RequestKind::CodeNameList);
}

Request blockStat(const std::string& blockPath) {
    return QueryWriter("/blockstat")
        .raw("?gql=block=").value(blockPath).raw(kBlockStatFields).raw("&sub=1&mode=2").raw("&output=pb")
        .done(blockPath, RequestKind::BlockStat);
}

// Shared by blockRank and ranks, which differ in their field list and in who chooses the order.
// Rows are taken from the front of the sorted list, hence start=0 with a separate count.
static Request rankedStkData(const std::vector<std::string>& blockPaths, const std::string& orderBy, bool desc,
                             int count, const char* fields) {
    return QueryWriter("/stkdata")
        .raw("?gql=block=").blocks(blockPaths).order(orderBy, desc).raw("&start=0&count=").number(nonNegative(count))
        .raw(fields).raw("&sub=1&mode=2").raw("&output=pb")
        .done(blockKeyText(blockPaths), RequestKind::RankQuote);
}

Request blockRank(const std::vector<std::string>& blockPaths, const std::string& orderBy, bool desc, int count) {
    return rankedStkData(blockPaths, orderBy, desc, count, kBlockRankFields);
}

Request indexInfoWithBlock(const std::vector<std::string>& blockPaths) { return blockRank(blockPaths, "ZhangFu", true, 20); }

Request ranks(const std::vector<std::string>& blockPaths, int rankType) {
    // Checked before the table is indexed; the cast keeps the comparison between signed numbers. A
    // rankType of 3 then gives FenZhongZhangFu5, descending, ten rows.
    if (rankType < 0 || rankType >= static_cast<int>(sizeof kRankOrders / sizeof kRankOrders[0])) return {};
    const RankOrder& order = kRankOrders[rankType];
    return rankedStkData(blockPaths, order.field, order.desc, 10, kRankFields);
}

// The number of days goes into the key as param, while prefix shows only in the query.
// historyMinutes uses the same kind but leaves param at -1.
Request minutes(const std::string& code, int prefix, int days) {
    return QueryWriter("/quote/min")
        .raw("?obj=").value(code).raw("&prefix=").number(prefix).raw("&days=").number(days).raw("&sub=1").raw("&output=pb")
        .done(code, RequestKind::MinuteBars, days);
}

Request historyMinutes(const std::string& code, int date) {
    return QueryWriter("/quote/history/min").raw("?obj=").value(code).raw("&date=").number(date).raw("&output=pb")
        .done(code, RequestKind::MinuteBars);
}

Request tickSubscription(const std::string& code, int count) {
    return QueryWriter("/quote/tick")
        .raw("?obj=").value(code).raw("&start=").number(lastItems(count)).raw("&sub=1").raw("&output=pb")
        .done(code, RequestKind::Ticks);
}

// The one-off form of tickSubscription: the same path, kind and key text, but no "sub=1" and an
// optional end time.
Request ticks(const std::string& code, int count, std::int64_t endTime) {
    QueryWriter writer("/quote/tick");
    writer.raw("?obj=").value(code).raw("&start=").number(lastItems(count));
    const std::string end = formatLocalTime(endTime, "%Y%m%d-%H%M%S");
    // When the time formats to nothing the parameter is left out rather than sent empty. The
    // writer is a named variable because this piece is optional and stands in the middle of the
    // chain.
    if (!end.empty()) writer.raw("&end_time=").value(end);
    return writer.raw("&output=pb").done(code, RequestKind::Ticks);
}

// A sorted request adds the same "mode=2" that the block subscriptions on this path use; an
// unsorted one sends "sub=1" alone.
Request dyna(const std::string& codes, const std::string& orderBy, bool desc) {
    return QueryWriter("/stkdata")
        .raw("?obj=").value(codes).order(orderBy, desc).raw(kDynaFields).raw(orderBy.empty() ? "&sub=1" : "&sub=1&mode=2")
        .raw("&output=pb")
        .done(codes, RequestKind::DynaQuote);
}

Request book(const std::string& code) {
    return QueryWriter("/stkdata").raw("?obj=").value(code).raw(kBookFields).raw("&sub=1").raw("&output=pb")
        .done(code, RequestKind::FiveLevel);
}

Request finance(const std::string& code) {
    return QueryWriter("/stkdata").raw("?obj=").value(code).raw(kFinanceFields).raw("&output=pb").done(code, RequestKind::Finance);
}

// A count below kMinKlineBars is raised to it, so more bars may be requested than the caller
// named. The key's param packs period and split into one number: period 6 with split 1 gives 61.
// That stays unambiguous only while split is a single digit, which is not checked here.
Request kline(const std::string& code, int period, int split, int count, std::int64_t endTime) {
    if (!validPeriod(period)) return {};
    QueryWriter writer("/quote/kline");
    writer.raw("?obj=").value(code);
    const std::string end = formatLocalTime(endTime, "%Y%m%d-%H%M%S");
    if (!end.empty()) writer.raw("&end_time=").value(end);
    return writer.raw("&period=").raw(kPeriodWords[period]).raw("&split=").number(split)
        .raw("&start=").number(-static_cast<long long>(std::max(count, kMinKlineBars))).raw("&output=pb")
        .done(code, RequestKind::KlineBars, period * 10 + split);
}

// Unlike kline, it applies no minimum beyond one bar and takes no end time. Its key has the same
// text, kind and param as kline's for equal code, period and split, so only the query text tells
// the two apart.
Request klineSubscription(const std::string& code, int period, int split, int count) {
    if (!validPeriod(period)) return {};
    return QueryWriter("/quote/kline")
        .raw("?obj=").value(code).raw("&period=").raw(kPeriodWords[period]).raw("&split=").number(split)
        .raw("&start=").number(lastItems(count)).raw("&sub=1").raw("&output=pb")
        .done(code, RequestKind::KlineBars, period * 10 + split);
}

// There is no code or market to name, so the key gets a fixed text; an empty one would make the
// dispatcher refuse the request.
Request news() { return QueryWriter("/quick/news").raw("?start=1&count=8").raw("&output=pb").done("AllNews", RequestKind::MarketNews); }

// Here start is an offset from the front, so a negative one becomes 0 instead of selecting the
// last items. The key text is the same for every code; the code itself is only in the query.
Request securityNews(const std::string& code, int start, int count) {
    return QueryWriter("/stock/news")
        .raw("?obj=").value(code).raw("&start=").number(nonNegative(start)).raw("&count=").number(nonNegative(count)).raw("&output=pb")
        .done("Obj_news", RequestKind::SecurityNews);
}

}  // namespace query
}  // namespace qvdata
