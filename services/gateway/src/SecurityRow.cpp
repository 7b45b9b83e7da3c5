#include "SecurityRow.h"

namespace qvgateway {

SecurityRow::SecurityRow(const qvmarket::Market& market, std::string code, qvmarket::Time now)
    : market_(&market), code_(std::move(code)), now_(now) {}

template <class T, class Fetch>
const T* SecurityRow::lazy(std::optional<std::optional<T>>& slot, Fetch fetch) {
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

}  // namespace qvgateway
