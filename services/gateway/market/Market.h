// Simulated mainland China stock market behind the local stand-in gateway.
//
// Everything is derived from a seed: the securities, their names, blocks,
// corporate actions, financial figures and every price of every trading day.
// Nothing historic is stored; a day's minute path is regenerated on demand
// (recent days are kept in a small cache).
//
// Conventions used throughout:
//   - a time is `Time`, seconds since the Unix epoch (UTC);
//   - a date is an int yyyymmdd, a time of day an int hhmm, both in China
//     time (UTC+8, no daylight saving);
//   - codes carry their market prefix: "SH600000", "SZ399001", "B$991001";
//   - prices are in yuan, volumes in shares, amounts in yuan;
//   - rates (change %, turnover, amplitude, rise speeds) are percentages.
//
// All const member functions of Market are safe to call from several threads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qvmarket {

using Time = std::int64_t;

// Security type codes as the gateway reports them (LeiXing / ZiLeiXing).
constexpr int kTypeIndex = 0;
constexpr int kTypeStock = 1;
constexpr int kTypeBlock = 9900;
constexpr int kSubTypeA = 65;
constexpr int kSubTypeB = 66;
constexpr int kSubTypeFund = 70;

struct TradingPeriod {
    int start = 0;  // hhmm
    int end = 0;    // hhmm
};

// Static description of a security as of one trading day.
struct SecurityInfo {
    std::string code;       // "SH600000"
    std::string name;       // ZhongWenJianCheng
    std::string typeName;   // LeiXingMingCheng, e.g. "A股", "指数", "板块"
    int type = 0;           // kTypeStock, kTypeIndex or kTypeBlock
    int subType = 0;        // kSubTypeA / kSubTypeB / kSubTypeFund for kTypeStock, 0 otherwise
    int decimals = 2;       // XiaoShuWei
    int lotSize = 100;      // MeiShouGuShu
    int volumeUnit = 100;   // ChengJiaoLiangDanWei: shares per displayed unit
    double floatShares = 0; // LiuTongGuBen
    double totalShares = 0; // ZongGuBen
    double prevClose = 0;   // ZuoShou of the day (ex-rights reference on ex-dates)
    double limitUp = 0;     // ZhangTing (0 for indices and blocks)
    double limitDown = 0;   // DieTing
    int tradeDate = 0;      // the trading day these values belong to
    std::vector<TradingPeriod> periods;  // {930,1130},{1300,1500}
};

// The member of a block or index that rose most.
struct Leader {
    std::string code;
    std::string name;
    double last = 0;
    double changePct = 0;
};

// Dynamic quote of one security at a moment.
struct Quote {
    std::string code;
    std::string name;
    Time time = 0;            // time of the last trade (or of the last close)
    int tradeDate = 0;
    double last = 0;          // ZuiXinJia
    double open = 0;          // KaiPanJia
    double high = 0;          // ZuiGaoJia
    double low = 0;           // ZuiDiJia
    double prevClose = 0;     // ZuoShou
    double average = 0;       // JunJia
    std::int64_t volume = 0;  // ChengJiaoLiang (shares)
    double amount = 0;        // ChengJiaoE
    std::int64_t lastVolume = 0;  // XianShou
    std::int64_t tradeCount = 0;  // ZongChengJiaoBiShu
    std::int64_t sharesPerTrade = 0;  // MeiBiChengJiaoGuShu
    double change = 0;        // ZhangDie
    double changePct = 0;     // ZhangFu
    double amplitude = 0;     // ZhenFu
    double turnover = 0;      // HuanShou
    double volumeRatio = 0;   // LiangBi
    double orderRatio = 0;    // WeiBi
    double insideVolume = 0;  // NeiPan (sell-initiated)
    double outsideVolume = 0; // WaiPan (buy-initiated)
    double limitUp = 0;
    double limitDown = 0;
    double totalShares = 0;
    double floatShares = 0;
    double totalValue = 0;    // ZongShiZhi
    double floatValue = 0;    // LiuTongShiZhi
    double eps = 0;           // MeiGuShouYi
    double pe = 0;            // ShiYingLv
    double pb = 0;            // ShiJingLv
    double revenue = 0;       // ZhuYingShouRu
    double netInflow = 0;     // ZiJinJingE
    double riseSpeed[5] = {}; // FenZhongZhangFu1..5 (index 0 is 1 minute)
    double change5Day = 0;    // RiZhangFu5
    double avgChange3Day = 0; // RiPingJunZhangFu3
    double volumeUnit = 100;  // ChengJiaoLiangDanWei
    // Indices and blocks only.
    unsigned rising = 0;      // ShangZhangJiaShu
    unsigned falling = 0;     // XiaDieJiaShu
    unsigned unchanged = 0;   // PingPanJiaShu
    Leader leader;            // LingZhangGu
};

// One minute of the intraday chart, stamped with the minute's end, also while the minute is
// still being traded; before the open the first minute (the call auction alone) is stamped 09:25.
struct MinuteBar {
    Time time = 0;
    double price = 0;          // ChengJiaoJia, last price of the minute
    std::int64_t volume = 0;   // of the minute
    double amount = 0;         // of the minute
    double average = 0;        // JunJia, day's average price so far
    double leading = 0;        // LingXianZhiBiao (indices)
    double longShort = 0;      // DuoKongXian
    std::int64_t bidTotal = 0; // WeiTuoMaiRuZongLiang
    std::int64_t askTotal = 0; // WeiTuoMaiChuZongLiang
};

// The intraday chart of one day.
struct MinuteDay {
    std::string code;
    int date = 0;              // RiQi
    double prevClose = 0;      // ZuoShou
    int timeZone = 8;          // ShiQu, hours east of UTC
    std::vector<TradingPeriod> periods;
    std::vector<MinuteBar> bars;  // at most 240, only those up to "now"
};

enum class KPeriod { Min1, Min5, Min15, Min30, Min60, Min120, Day, Week, Month };

enum class Adjust { None = 0, Forward = 1, Backward = 2 };

// One K-line bar. Intraday bars are stamped with their end; day, week and
// month bars with 15:00 of their last trading day.
struct KBar {
    Time time = 0;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    std::int64_t volume = 0;
    double amount = 0;
    std::int64_t tradeCount = 0;
    std::int64_t rising = 0;   // day bars of indices and blocks: members up
    std::int64_t falling = 0;  // and down on the day
};

struct Tick {
    Time time = 0;
    double price = 0;
    std::int64_t volume = 0;        // day's cumulative volume after this trade
    double amount = 0;              // day's cumulative amount
    std::int64_t tradeCount = 0;    // day's cumulative number of trades
    std::int64_t tradeVolume = 0;   // DanCiChengJiaoLiang
    double tradeAmount = 0;         // DanCiChengJiaoE
    std::int64_t tradeOrders = 0;   // DanCiChengJiaoDanBiShu
    int direction = 0;              // 1 buy-initiated, -1 sell-initiated
};

struct OrderBook {
    Time time = 0;
    double prevClose = 0;
    double bidPrice[5] = {};
    std::int64_t bidVolume[5] = {};
    double askPrice[5] = {};
    std::int64_t askVolume[5] = {};
    double orderRatio = 0;  // WeiBi, percent
    double orderDiff = 0;   // WeiCha, bid total minus ask total
    double limitUp = 0;
    double limitDown = 0;
};

// Financial figures of the latest report; money in yuan, rates in percent.
struct Financials {
    std::string code;
    double eps = 0;                    // MeiGuShouYi
    double bookPerShare = 0;           // MeiGuJingZiChan
    double roe = 0;                    // JingZiChanShouYiLv
    double cashFlowPerShare = 0;       // MeiGuJingYingXianJin
    double reservePerShare = 0;        // MeiGuGongJiJin
    double undistributedPerShare = 0;  // MeiGuWeiFenPei
    double equityRatio = 0;            // GuDongQuanYiBi
    double profitGrowth = 0;           // JingLiRunTongBi
    double revenueGrowth = 0;          // ZhuYingShouRuTongBi
    double grossMargin = 0;            // XiaoShouMaoLiLv
    double adjustedBookPerShare = 0;   // TiaoZhengMeiGuJingZi
    double totalAssets = 0;            // ZongZiChan
    double currentAssets = 0;          // LiuDongZiChan
    double fixedAssets = 0;            // GuDingZiChan
    double currentLiabilities = 0;     // LiuDongFuZhai
    double longTermLiabilities = 0;    // ChangQiFuZhai
    double totalLiabilities = 0;       // ZongFuZhai
    double debtRatio = 0;              // ZiChanFuZhaiLv
    double equity = 0;                 // GuDongQuanYi
    double capitalReserve = 0;         // ZiBenGongJiJin
    double revenue = 0;                // ZhuYingShouRu
    double operatingProfit = 0;        // ZhuYingLiRun
    double investmentIncome = 0;       // TouZiShouYi
    double totalProfit = 0;            // LiRunZongE
    double netProfit = 0;              // JingLiRun
    double undistributedProfit = 0;    // WeiFenPeiLiRun
    double totalShares = 0;            // ZongGuBen
    double floatAShares = 0;           // LiuTongAGu
    double floatBShares = 0;           // LiuTongBGu
    double pe = 0;                     // ShiYingLv (at the given time)
    double pb = 0;                     // ShiJingLv
    double totalValue = 0;             // ZongShiZhi
    double floatValue = 0;             // LiuTongShiZhi
};

enum class BlockKind { Industry, Concept, Region, IndexConstituents };

struct Block {
    std::string name;   // "银行", "上证50"
    std::string code;   // "B$991001"; empty for region and constituent blocks
    std::string path;   // full path, components separated by '/'
    BlockKind kind = BlockKind::Industry;
    std::string indexCode;              // constituent blocks: the index
    std::vector<std::string> members;   // member codes in code order
};

struct BlockStat {
    double amount = 0;       // ChengJiaoE
    double floatValue = 0;   // LiuTongShiZhi
    double totalValue = 0;   // ZongShiZhi
    unsigned rising = 0;
    unsigned falling = 0;
    unsigned unchanged = 0;
    Leader leader;
    double netInflow = 0;    // ZiJinJingE
};

struct NewsItem {
    std::string stockCode;  // empty for market news
    std::int64_t id = 0;
    std::string time;       // "2024-03-15 10:42:00"
    std::string title;
    std::string url;
    std::string source;
};

// Simulated "now": China real time, or a replay of one trading day.
class MarketClock {
public:
    // The wall clock.
    static MarketClock realTime();
    // Starts at `startHhmm` of `date` when constructed and advances `speed`
    // simulated seconds per real second; with `holdAtDayEnd` it stops at the
    // last second of `date` instead of running on into the next days.
    static MarketClock replay(int date, int startHhmm, double speed, bool holdAtDayEnd = false);
    // A clock that always reads `t`.
    static MarketClock fixed(Time t);

    Time now() const;

private:
    enum class Mode { Real, Replay, Fixed };
    MarketClock(Mode mode, Time origin, double speed, std::optional<Time> end = std::nullopt);

    Mode mode_;
    Time origin_;         // simulated time at realStart_
    double speed_;
    std::int64_t realStartNs_;  // steady clock when created
    std::optional<Time> end_;   // a replay reads no later than this
};

// Helpers for China time.
Time chinaTime(int date, int hhmm, int second = 0);
int chinaDate(Time t);   // yyyymmdd
int chinaHhmm(Time t);   // hhmm
std::string formatChinaTime(Time t, const char* pattern);  // strftime pattern

class Market {
public:
    explicit Market(std::uint64_t seed = 20240101);
    ~Market();
    Market(const Market&) = delete;
    Market& operator=(const Market&) = delete;

    std::uint64_t seed() const;

    // ---- universe -------------------------------------------------------
    // All codes of a code-table market: "SH"/"SZ" with type kTypeStock or
    // kTypeIndex, or "B$" (type ignored) for the coded blocks.
    std::vector<std::string> codes(const std::string& market, int type) const;
    bool has(const std::string& code) const;
    // Static info as of the trading day in effect at `now`.
    std::optional<SecurityInfo> info(const std::string& code, Time now) const;

    // ---- blocks ---------------------------------------------------------
    // A block by its full path, or a block folder: for a folder the result has
    // no code and its members are the codes of the blocks below it.
    // Folders: "股票/zov自定义/行业板块" and "股票/zov自定义/指数板块/行业板块"
    // list industry blocks, the matching "热门概念" paths concept blocks.
    std::optional<Block> block(const std::string& path) const;
    std::optional<Block> blockByCode(const std::string& code) const;
    // Paths of all blocks at or below `prefix` ("股票/地区板块").
    std::vector<std::string> blockPaths(const std::string& prefix) const;
    std::vector<Block> blocks(BlockKind kind) const;
    // Blocks (of every kind) that hold `code`.
    std::vector<Block> blocksOf(const std::string& code) const;
    // Constituent block path of a main index code; empty if none.
    std::string constituentPath(const std::string& indexCode) const;

    // ---- calendar -------------------------------------------------------
    bool isTradingDay(int date) const;
    // The trading day whose data stands at `now`: today during and after the
    // session; before 09:25 and on closed days the previous trading day.
    int tradingDayAt(Time now) const;
    // The last `count` trading dates up to and including `endDate`, oldest first.
    std::vector<int> tradeDates(int endDate, int count) const;

    // ---- prices ---------------------------------------------------------
    std::optional<Quote> quote(const std::string& code, Time now) const;
    // Intraday chart of `date` (0: the day in effect at `now`), bars up to now.
    std::optional<MinuteDay> minutes(const std::string& code, int date, Time now) const;
    // The last `count` bars ending at `end` (inclusive; a bar in progress at
    // `end` is included as far as it has traded), oldest first. Forward-adjusted
    // prices stand on the price basis of the trading day in effect at `basis`
    // (at `end` when not given): the gateway passes its clock's now, so that
    // every page of a series joins the others without a step at an ex-date.
    std::vector<KBar> klines(const std::string& code, KPeriod period, Adjust adjust,
                             Time end, int count, std::optional<Time> basis = std::nullopt) const;
    // Makes ahead the bars of the closed days that klines() of a daily, weekly or monthly
    // series reads (the same code, period, end and count), newest first: from the `skip`-th
    // newest on, at most `most` of them. Returns how many it went through, fewer than `most`
    // once none is left (none for a minute period). klines() then finds them made, so a long
    // series is made in short steps: an index's whole history reads every member's day.
    int makeDayBarsAhead(const std::string& code, KPeriod period, Time end, int count, int skip,
                         int most) const;
    // The last `count` trades at or before `now` of the day in effect, oldest first.
    std::vector<Tick> ticks(const std::string& code, Time now, int count) const;
    std::optional<OrderBook> book(const std::string& code, Time now) const;
    std::optional<Financials> financials(const std::string& code, Time now) const;

    // ---- blocks and rankings --------------------------------------------
    // Statistics of a block path or of an index (by index code).
    std::optional<BlockStat> blockStat(const std::string& pathOrIndexCode, Time now) const;
    // Quotes of the members of a block path (or a block folder), or of a whole
    // market ("SH", "SZ", "SHSZ": stocks only), sorted by a gateway field name
    // (ZhangFu, ZuiXinJia, ChengJiaoE, ChengJiaoLiang, HuanShou, LiangBi, ZhenFu,
    // WeiBi, ZhangDie, ZongShiZhi, LiuTongShiZhi, ZiJinJingE, FenZhongZhangFu1..5,
    // ...); an unknown or empty field keeps code order. Returns rows
    // [start, start+count); count < 0 means all.
    std::vector<Quote> rank(const std::string& blockPathOrMarket, const std::string& field,
                            bool descending, int start, int count, Time now) const;
    // Whether `field` is a name rank() can sort by.
    static bool isRankField(const std::string& field);

    // ---- news -----------------------------------------------------------
    // Market news published up to `now`, newest first; `start` is 1-based.
    std::vector<NewsItem> news(Time now, int start, int count) const;
    std::vector<NewsItem> stockNews(const std::string& code, Time now, int start,
                                    int count) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qvmarket
