/*
 * Answers series requests with made-up rows in place of market data. rowsOf turns a hostility and
 * the current time into rows, and the feed lays them out in the message form that its path calls
 * for. The feed keeps only the hostility, path and code and builds the rows anew on each call, so
 * a subscription has something to push at every look.
 */
#include "HostileReplies.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "PackedNumber.h"

namespace qvgateway {
namespace {

// A packed number that the client reads as NaN: a mantissa with every bit set under a control
// byte of no scale.
constexpr std::int64_t kPackedNaN = -1;

// The time is in plain seconds and is packed only when a message is written; the price is packed
// already, so that the NaN pattern passes through unchanged.
struct Row {
    std::int64_t time;
    std::int64_t price;  // packed
};

// NaN goes around packNumber; all other prices, the extreme ones included, are packed with two
// decimals.
std::int64_t packedPrice(double value) { return std::isnan(value) ? kPackedNaN : packNumber(value, 2); }

// The rows of a hostility, one a minute up to the current minute. The extreme rows' older half runs through
// NaN, 2^55, 1e16 and a negative price; their newer half, which a chart shows, through NaN and
// values near -2^55 and -1e16 among prices near 7, a range that reaches far below 0 only.
std::vector<Row> rowsOf(Hostility hostility, std::int64_t now) {
    const double p55 = std::ldexp(1.0, 55);
    const std::vector<double> older = {7.35, std::nan(""), p55, 1e16, -5.0};
    const std::vector<double> newer = {7.35, std::nan(""), 7.36, -1e16, 7.37, -p55, 7.38, -5.0};
    const std::size_t count = hostility == Hostility::huge ? 100000 : 300;
    std::vector<Row> rows;
    rows.reserve(count + count / 10);
    // On whole minutes, so that the replies of one minute carry the same times.
    const std::int64_t first = now - now % 60 - static_cast<std::int64_t>(count) * 60;
    for (std::size_t i = 0; i < count; ++i) {
        // With now at 100030 and 300 rows, the current minute is 100020 and first is 82020: the
        // rows run from 82080 to 100020, the current minute itself.
        const std::int64_t time = first + static_cast<std::int64_t>(i + 1) * 60;
        // Of 300 rows, 0 to 149 cycle through the five older values and 150 to 299 through the
        // eight newer ones; row 150 takes index 150 % 8 = 6, which is 7.38. Other hostilities
        // climb from 7.00 to 7.99 and start again every 100 rows.
        const auto& extremes = i < count / 2 ? older : newer;
        const double price = hostility == Hostility::extreme ? extremes[i % extremes.size()] : 7.0 + static_cast<double>(i % 100) / 100;
        rows.push_back({time, packedPrice(price)});
    }
    if (hostility == Hostility::disorder) {
        std::vector<Row> mixed;
        for (std::size_t block = 0; block < rows.size(); block += 25) {
            const std::size_t end = std::min(rows.size(), block + 25);
            // The first block gives rows 24 down to 0, with 20, 10 and 0 doubled; 300 rows become
            // 330. The test compares before it decrements, so the unsigned index is not used below
            // the block's start.
            for (std::size_t i = end; i-- > block;) {
                mixed.push_back(rows[i]);
                if (i % 10 == 0) mixed.push_back(rows[i]);
            }
        }
        rows = std::move(mixed);
    }
    return rows;
}

class HostileSeriesFeed : public Feed {
public:
    HostileSeriesFeed(Hostility hostility, std::string path, std::string code)
        : hostility_(hostility), path_(std::move(path)), code_(std::move(code)) {}

    dzhyun::MSG first(qvmarket::Time now) override { return reply(now); }
    std::optional<dzhyun::MSG> next(qvmarket::Time now) override { return reply(now); }

private:
    // Both minute paths share the last branch. The one price of a row fills its price, volume and
    // amount fields alike, so that an extreme value reaches each of them.
    dzhyun::MSG reply(qvmarket::Time now) const {
        const std::vector<Row> rows = rowsOf(hostility_, static_cast<std::int64_t>(now));
        dzhyun::MSG msg;
        if (path_ == "/quote/kline") {
            msg.set_id(dzhyun::MSG::IDQuoteKlineSingle);
            auto* series = msg.add_repdataquoteklinesingle();
            series->set_obj(code_);
            for (const Row& r : rows) {
                auto* bar = series->add_data();
                bar->set_shijian(packInteger(r.time));
                // Already packed by rowsOf; packing it a second time would change the value.
                bar->set_kaipanjia(r.price);
                bar->set_zuigaojia(r.price);
                bar->set_zuidijia(r.price);
                bar->set_shoupanjia(r.price);
                bar->set_chengjiaoliang(r.price);
                bar->set_chengjiaoe(r.price);
            }
        } else if (path_ == "/quote/tick") {
            msg.set_id(dzhyun::MSG::IDQuoteTickSingle);
            auto* series = msg.add_repdataquoteticksingle();
            series->set_obj(code_);
            std::int64_t total = 0;
            for (const Row& r : rows) {
                auto* trade = series->add_data();
                trade->set_shijian(packInteger(r.time));
                trade->set_chengjiaojia(r.price);
                // The running total climbs 100, 200, 300 in the order of sending, even where the
                // times run backwards.
                trade->set_chengjiaoliang(packInteger(total += 100));
                trade->set_dancichengjiaoliang(r.price);
            }
        } else {
            msg.set_id(dzhyun::MSG::IDQuoteMinSingle);
            auto* day = msg.add_repdataquoteminsingle();
            day->set_obj(code_);
            // Needs at least one row, which rowsOf guarantees with its counts of 300 and 100000.
            day->set_zuoshou(rows.front().price);
            for (const Row& r : rows) {
                auto* minute = day->add_data();
                minute->set_shijian(packInteger(r.time));
                minute->set_chengjiaojia(r.price);
                minute->set_junjia(r.price);
                minute->set_chengjiaoliang(r.price);
            }
        }
        return msg;
    }

    Hostility hostility_;
    std::string path_;
    std::string code_;
};

}  // namespace

std::optional<Hostility> hostilityNamed(const std::string& name) {
    if (name == "none") return Hostility::none;
    if (name == "extreme") return Hostility::extreme;
    if (name == "huge") return Hostility::huge;
    if (name == "disorder") return Hostility::disorder;
    return std::nullopt;
}

// These paths and the branches of HostileSeriesFeed::reply belong together: a path added only here
// would be answered in the minute form.
bool isSeriesRequest(const Query& query) {
    const std::string& path = query.path();
    return path == "/quote/kline" || path == "/quote/min" || path == "/quote/history/min" || path == "/quote/tick";
}

std::unique_ptr<Feed> hostileFeed(Hostility hostility, const Query& query) {
    return std::make_unique<HostileSeriesFeed>(hostility, query.path(), query.text("obj"));
}

}  // namespace qvgateway
