/*
 * Reads a security's data from the market on first request and keeps it in the row, fixed to one
 * moment. rowAt() holds, per thread, the rows of the latest market, seed and moment, so that
 * callers asking for the same code share one row and the values it has fetched.
 */
#include "SecurityRow.h"

#include <cstdint>
#include <unordered_map>

namespace qvgateway {

SecurityRow::SecurityRow(const qvmarket::Market& market, std::string code, qvmarket::Time now)
    : market_(&market), code_(std::move(code)), now_(now) {}

template <class T, class Fetch>
const T* SecurityRow::lazy(std::optional<std::optional<T>>& slot, Fetch fetch) {
    // The outer optional says whether the fetch was made, the inner one whether the market had a
    // value, so a missing value is also asked for just once.
    if (!slot) slot.emplace(fetch());
    return *slot ? &**slot : nullptr;
}

const qvmarket::Quote* SecurityRow::quote() {
    return lazy(quote_, [this] { return market_->quote(code_, now_); });
}

const qvmarket::SecurityInfo* SecurityRow::info() {
    return lazy(info_, [this] { return market_->info(code_, now_); });
}

const qvmarket::OrderBook* SecurityRow::book() {
    return lazy(book_, [this] { return market_->book(code_, now_); });
}

const qvmarket::Financials* SecurityRow::financials() {
    return lazy(financials_, [this] { return market_->financials(code_, now_); });
}

int SecurityRow::decimals() {
    const qvmarket::SecurityInfo* i = info();
    return i ? i->decimals : 2;
}

SecurityRow& rowAt(const qvmarket::Market& market, const std::string& code, qvmarket::Time now) {
    struct Moment {
        const qvmarket::Market* market = nullptr;
        std::uint64_t seed = 0;
        qvmarket::Time now{};
        std::unordered_map<std::string, SecurityRow> rows;
    };
    thread_local Moment latest;
    // The seed is compared too, since another market could later stand at the same address.
    // Clearing ends the references returned earlier; adding rows does not, as unordered_map keeps
    // its elements in place.
    if (latest.market != &market || latest.seed != market.seed() || latest.now != now) {
        latest.rows.clear();
        latest.market = &market;
        latest.seed = market.seed();
        latest.now = now;
    }
    auto found = latest.rows.find(code);
    if (found == latest.rows.end()) found = latest.rows.emplace(code, SecurityRow(market, code, now)).first;
    return found->second;
}

}  // namespace qvgateway
