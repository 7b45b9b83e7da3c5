/*
 * Turns market series into reply messages: minute bars, K-line bars and trades. A feed's first()
 * sends the history asked for and remembers what it sent; next() reads the market again, compares
 * it with that memory and returns a message with the difference, or nothing when there is none. So
 * first() has to run before next(): it also sets the decimals that the K-line and tick feeds go on
 * using. historyMinutes() answers once and keeps no state. Table replies go through TableWriter,
 * while minute updates and trades fill protobuf elements directly.
 */
#include "SeriesFeeds.h"

#include "PackedNumber.h"
#include "TableWriter.h"

namespace qvgateway {
namespace {

using qvmarket::KBar;
using qvmarket::MinuteBar;
using qvmarket::MinuteDay;
using qvmarket::Tick;

template <class T, class F>
std::vector<double> column(const std::vector<T>& rows, std::size_t from, F get) {
    std::vector<double> out;
    // std::min keeps the unsigned subtraction from wrapping: with 3 rows and `from` at 5 it
    // reserves 3 - 3 = 0, and the loop then adds nothing.
    out.reserve(rows.size() - std::min(from, rows.size()));
    for (std::size_t i = from; i < rows.size(); ++i) out.push_back(static_cast<double>(get(rows[i])));
    return out;
}

int securityDecimals(const qvmarket::Market& market, const std::string& code, qvmarket::Time now) {
    const auto info = market.info(code, now);
    return info ? info->decimals : 2;
}

// Columns of a minute-bars table.
void writeMinuteBars(dzhyun::Table& table, const std::vector<MinuteBar>& bars, int decimals) {
    // Every column is made from the same bars in the same order, so row i of the table is bar i.
    // An empty list still writes all the columns, without values.
    TableWriter w(table);
    w.numbers("ShiJian", column(bars, 0, [](const MinuteBar& b) { return b.time; }), 0);
    w.numbers("ChengJiaoJia", column(bars, 0, [](const MinuteBar& b) { return b.price; }), decimals);
    w.numbers("ChengJiaoLiang", column(bars, 0, [](const MinuteBar& b) { return b.volume; }), 0);
    w.numbers("ChengJiaoE", column(bars, 0, [](const MinuteBar& b) { return b.amount; }), 2);
    w.numbers("JunJia", column(bars, 0, [](const MinuteBar& b) { return b.average; }), 3);
    w.numbers("LingXianZhiBiao", column(bars, 0, [](const MinuteBar& b) { return b.leading; }), decimals);
    w.numbers("DuoKongXian", column(bars, 0, [](const MinuteBar& b) { return b.longShort; }), decimals);
    w.numbers("WeiTuoMaiRuZongLiang", column(bars, 0, [](const MinuteBar& b) { return b.bidTotal; }), 0);
    w.numbers("WeiTuoMaiChuZongLiang", column(bars, 0, [](const MinuteBar& b) { return b.askTotal; }), 0);
}

// Columns of a trading-periods table: one row per period, times as hhmm,
// dates as yyyymmdd.
void writePeriods(dzhyun::Table& table, const MinuteDay& day) {
    std::vector<double> starts, ends, dates;
    for (const auto& p : day.periods) {
        starts.push_back(p.start);
        ends.push_back(p.end);
        // The day's date serves as both the start and the end date of each of its periods.
        dates.push_back(day.date);
    }
    TableWriter w(table);
    w.numbers("KaiShiShiJian", starts, 0);
    w.numbers("JieShuShiJian", ends, 0);
    w.numbers("KaiShiRiQi", dates, 0);
    w.numbers("JieShuRiQi", dates, 0);
}

// Fills one message-form element with the bars from index `from` on. The decimals of each field
// match those in writeMinuteBars (amount 2, average 3, prices those of the security), so a change
// in one has to be made in the other for first and later replies to agree.
void writeMinuteElement(const MinuteDay& day, std::size_t from, bool withStatic, int decimals,
                        dzhyun::QuoteMinSingle& out) {
    out.set_obj(day.code);
    if (withStatic) {
        out.set_riqi(packInteger(day.date));
        out.set_shiqu(packInteger(day.timeZone));
        out.set_zuoshou(packNumber(day.prevClose, decimals));
        for (const auto& p : day.periods) {
            auto* period = out.add_jiaoyishijianduan();
            period->set_kaishishijian(packInteger(p.start));
            period->set_jieshushijian(packInteger(p.end));
            period->set_kaishiriqi(packInteger(day.date));
            period->set_jieshuriqi(packInteger(day.date));
        }
    }
    for (std::size_t i = from; i < day.bars.size(); ++i) {
        const MinuteBar& b = day.bars[i];
        auto* bar = out.add_data();
        bar->set_shijian(packInteger(b.time));
        bar->set_chengjiaojia(packNumber(b.price, decimals));
        bar->set_chengjiaoliang(packInteger(b.volume));
        bar->set_chengjiaoe(packNumber(b.amount, 2));
        bar->set_junjia(packNumber(b.average, 3));
        bar->set_lingxianzhibiao(packNumber(b.leading, decimals));
        bar->set_duokongxian(packNumber(b.longShort, decimals));
        bar->set_weituomairuzongliang(packInteger(b.bidTotal));
        bar->set_weituomaichuzongliang(packInteger(b.askTotal));
    }
}

// Tells whether a minute already sent still stands. leading and longShort are not compared, so a
// change in these alone does not count as a change of the minute.
bool sameMinute(const MinuteBar& a, const MinuteBar& b) {
    return a.time == b.time && a.price == b.price && a.volume == b.volume && a.amount == b.amount &&
           a.average == b.average && a.bidTotal == b.bidTotal && a.askTotal == b.askTotal;
}

// The K-line counterpart of sameMinute(): tradeCount, rising and falling are left out of the
// comparison.
bool sameBar(const KBar& a, const KBar& b) {
    return a.time == b.time && a.open == b.open && a.high == b.high && a.low == b.low &&
           a.close == b.close && a.volume == b.volume && a.amount == b.amount;
}

// Throws kNotFound when the market has no such day, which ends first() or historyMinutes() before
// a message is made; MinuteFeed::next() asks the market directly and returns nothing instead.
// MinuteFeed passes date 0 for the current day.
MinuteDay requireMinutes(const qvmarket::Market& market, const std::string& code, int date,
                         qvmarket::Time now) {
    auto day = market.minutes(code, date, now);
    if (!day) throw RequestError(kNotFound, "no minute data for " + code);
    return std::move(*day);
}

}  // namespace

MinuteFeed::MinuteFeed(const qvmarket::Market& market, std::string code, int days)
    : market_(market), code_(std::move(code)), days_(days) {}

dzhyun::MSG MinuteFeed::first(qvmarket::Time now) {
    MinuteDay today = requireMinutes(market_, code_, 0, now);
    const int decimals = securityDecimals(market_, code_, now);

    dzhyun::MSG msg;
    dzhyun::Table& t = TableWriter::payload(msg, "QuoteMinSingle");
    TableWriter w(t);
    w.texts("Obj", {today.code});
    w.numbers("RiQi", {static_cast<double>(today.date)}, 0);
    w.numbers("ShiQu", {static_cast<double>(today.timeZone)}, 0);
    w.numbers("ZuoShou", {today.prevClose}, decimals);
    writePeriods(*w.tables("JiaoYiShiJianDuan", 1).front(), today);
    writeMinuteBars(*w.tables("Data", 1).front(), today.bars, decimals);

    if (days_ > 1) {
        // Today is already under Data, so its date is taken off the list: with days_ at 5 and five
        // dates ending in today, four day tables remain.
        std::vector<int> dates = market_.tradeDates(today.date, days_);
        if (!dates.empty() && dates.back() == today.date) dates.pop_back();
        // The reference is to a table owned by msg, not to the temporary vector that tables()
        // returned, so it stays valid on the lines below.
        dzhyun::Table& history = *w.tables("LiShiFenShi", 1).front();
        const auto dayTables = TableWriter(history).tables("Rows", static_cast<int>(dates.size()));
        for (std::size_t i = 0; i < dates.size(); ++i) {
            const auto day = market_.minutes(code_, dates[i], now);
            // A day without data gets a table with empty columns, so that table i still belongs to
            // dates[i].
            writeMinuteBars(*dayTables[i], day ? day->bars : std::vector<MinuteBar>{}, decimals);
        }
    }
    // This is what next() compares with. The bars are moved only now, after the message was
    // written from them.
    date_ = today.date;
    bars_ = std::move(today.bars);
    return msg;
}

std::optional<dzhyun::MSG> MinuteFeed::next(qvmarket::Time now) {
    auto today = market_.minutes(code_, 0, now);
    if (!today) return std::nullopt;
    // On a new day `from` stays 0, so the message carries all the bars and the static part, and it
    // is sent even if there are no bars yet.
    const bool newDay = today->date != date_;
    std::size_t from = 0;
    if (!newDay) {
        // Finds the first minute that differs. With three bars sent and four now, the third of
        // them changed, `from` stops at 2 and the bars at 2 and 3 go out. If it reaches the end of
        // today's bars, there is nothing to send.
        while (from < bars_.size() && from < today->bars.size() && sameMinute(bars_[from], today->bars[from]))
            ++from;
        if (from == today->bars.size()) return std::nullopt;
    }
    dzhyun::MSG msg;
    msg.set_id(dzhyun::MSG::IDQuoteMinSingle);
    writeMinuteElement(*today, from, newDay, securityDecimals(market_, code_, now),
                       *msg.add_repdataquoteminsingle());
    date_ = today->date;
    bars_ = std::move(today->bars);
    return msg;
}

// Unlike in the live feed's first reply, the bars, date, time zone and periods are nested together
// under Data; only the code and the previous close stand beside it.
dzhyun::MSG historyMinutes(const qvmarket::Market& market, const std::string& code, int date,
                           qvmarket::Time now) {
    const MinuteDay day = requireMinutes(market, code, date, now);
    const int decimals = securityDecimals(market, code, now);
    dzhyun::MSG msg;
    dzhyun::Table& t = TableWriter::payload(msg, "QuoteHistoryMinSingle");
    TableWriter w(t);
    w.texts("Obj", {day.code});
    w.numbers("ZuoShou", {day.prevClose}, decimals);
    TableWriter d(*w.tables("Data", 1).front());
    writeMinuteBars(*d.tables("Rows", 1).front(), day.bars, decimals);
    d.numbers("RiQi", {static_cast<double>(day.date)}, 0);
    d.numbers("ShiQu", {static_cast<double>(day.timeZone)}, 0);
    writePeriods(*d.tables("JiaoYiShiJianDuan", 1).front(), day);
    return msg;
}

KlineFeed::KlineFeed(const qvmarket::Market& market, std::string code, qvmarket::KPeriod period,
                     qvmarket::Adjust adjust, int count, std::optional<qvmarket::Time> end)
    : market_(market), code_(std::move(code)), period_(period), adjust_(adjust), count_(count), end_(end) {}

dzhyun::MSG KlineFeed::reply(const std::vector<KBar>& bars, int decimals) const {
    dzhyun::MSG msg;
    if (bars.empty()) {
        msg.set_id(dzhyun::MSG::IDQuoteKlineSingle);
        msg.add_repdataquoteklinesingle()->set_obj(code_);
        return msg;
    }
    dzhyun::Table& t = TableWriter::payload(msg, "QuoteKlineSingle");
    TableWriter w(t);
    w.texts("Obj", {code_});
    TableWriter b(*w.tables("Data", 1).front());
    // Steps start anew in each message: the first bar's times and prices are packed in full, so an
    // update can be read without the reply before it.
    b.deltas("ShiJian", column(bars, 0, [](const KBar& k) { return k.time; }), 0);
    b.deltas("KaiPanJia", column(bars, 0, [](const KBar& k) { return k.open; }), decimals);
    b.deltas("ZuiGaoJia", column(bars, 0, [](const KBar& k) { return k.high; }), decimals);
    b.deltas("ZuiDiJia", column(bars, 0, [](const KBar& k) { return k.low; }), decimals);
    b.deltas("ShouPanJia", column(bars, 0, [](const KBar& k) { return k.close; }), decimals);
    b.numbers("ChengJiaoLiang", column(bars, 0, [](const KBar& k) { return k.volume; }), 0);
    b.numbers("ChengJiaoE", column(bars, 0, [](const KBar& k) { return k.amount; }), 2);
    b.numbers("ChengJiaoBiShu", column(bars, 0, [](const KBar& k) { return k.tradeCount; }), 0);
    b.numbers("ShangZhangJiaShu", column(bars, 0, [](const KBar& k) { return k.rising; }), 0);
    b.numbers("XiaDieJiaShu", column(bars, 0, [](const KBar& k) { return k.falling; }), 0);
    return msg;
}

// Makes one step of day bars and returns true once a step made fewer than kDaysPerStep. For 70
// days the steps make 32, 32 and 6, so the third call returns true; for 64 days a third call is
// needed too, which makes none. madeAhead_ tells the market how many are already done.
bool KlineFeed::prepare(qvmarket::Time now) {
    const int made = market_.makeDayBarsAhead(code_, period_, end_.value_or(now), count_, madeAhead_, kDaysPerStep);
    madeAhead_ += made;
    return made < kDaysPerStep;
}

dzhyun::MSG KlineFeed::first(qvmarket::Time now) {
    // An unknown code is refused here, whereas a known one without bars gets the empty reply.
    if (!market_.has(code_)) throw RequestError(kNotFound, "unknown security " + code_);
    decimals_ = securityDecimals(market_, code_, now);
    const auto bars = market_.klines(code_, period_, adjust_, end_.value_or(now), count_, now);
    // Without bars last_ stays empty, and next() then counts each bar it reads as new.
    if (!bars.empty()) last_ = bars.back();
    return reply(bars, decimals_);
}

std::optional<dzhyun::MSG> KlineFeed::next(qvmarket::Time now) {
    // Two bars are read so that the final state of a closed period can go out with the new one: if
    // last_ is bar A and the market now gives a changed A followed by B, both are sent. If only A
    // changed, it is sent alone and replaces last_.
    const auto recent = market_.klines(code_, period_, adjust_, now, 2);
    std::vector<KBar> changed;
    for (const KBar& bar : recent) {
        if (!last_ || bar.time > last_->time || (bar.time == last_->time && !sameBar(bar, *last_)))
            changed.push_back(bar);
    }
    if (changed.empty()) return std::nullopt;
    last_ = changed.back();
    return reply(changed, decimals_);
}

TickFeed::TickFeed(const qvmarket::Market& market, std::string code, int count,
                   std::optional<qvmarket::Time> end)
    : market_(market), code_(std::move(code)), count_(count), end_(end) {}

dzhyun::MSG TickFeed::reply(const std::vector<Tick>& ticks, std::size_t from) const {
    dzhyun::MSG msg;
    msg.set_id(dzhyun::MSG::IDQuoteTickSingle);
    auto* element = msg.add_repdataquoteticksingle();
    element->set_obj(code_);
    for (std::size_t i = from; i < ticks.size(); ++i) {
        const Tick& t = ticks[i];
        auto* trade = element->add_data();
        trade->set_id(packInteger(t.tradeCount));
        trade->set_shijian(packInteger(t.time));
        trade->set_chengjiaojia(packNumber(t.price, decimals_));
        trade->set_chengjiaoliang(packInteger(t.volume));
        trade->set_chengjiaoe(packNumber(t.amount, 2));
        trade->set_chengjiaodanbishu(packInteger(t.tradeCount));
        // Only a positive direction gives 1; zero and negative both give 0.
        trade->set_maimaifangxiang(packInteger(t.direction > 0 ? 1 : 0));
        trade->set_dancichengjiaoliang(packInteger(t.tradeVolume));
        trade->set_dancichengjiaoe(packNumber(t.tradeAmount, 2));
        trade->set_dancichengjiaodanbishu(packInteger(t.tradeOrders));
    }
    return msg;
}

dzhyun::MSG TickFeed::first(qvmarket::Time now) {
    if (!market_.has(code_)) throw RequestError(kNotFound, "unknown security " + code_);
    decimals_ = securityDecimals(market_, code_, now);
    const auto ticks = market_.ticks(code_, end_.value_or(now), count_);
    if (!ticks.empty()) last_ = ticks.back();
    return reply(ticks, 0);
}

std::optional<dzhyun::MSG> TickFeed::next(qvmarket::Time now) {
    const auto ticks = market_.ticks(code_, now, count_);
    if (ticks.empty()) return std::nullopt;
    // Stays 0 when nothing was sent before, so that all the trades read go out.
    std::size_t from = 0;
    if (last_) {
        // Trades after the last one sent; all of them when it is not among them (a new day).
        for (std::size_t i = ticks.size(); i-- > 0;) {
            // Another trade may have the same time, so the volume has to match as well.
            if (ticks[i].time == last_->time && ticks[i].volume == last_->volume) {
                from = i + 1;
                break;
            }
        }
    }
    // With five trades read and the last one sent found at index 2, `from` is 3 and the trades at
    // 3 and 4 go out; found at index 4, `from` is 5 and nothing is left to send.
    if (from >= ticks.size()) return std::nullopt;
    last_ = ticks.back();
    return reply(ticks, from);
}

}  // namespace qvgateway
