#pragma once

#include <optional>
#include <string>

#include "Market.h"

namespace qvgateway {

// What the market knows of one security at one moment, fetched on first use.
class SecurityRow {
public:
    SecurityRow(const qvmarket::Market& market, std::string code, qvmarket::Time now);

    const std::string& code() const { return code_; }
    const qvmarket::Quote* quote();
    const qvmarket::SecurityInfo* info();
    const qvmarket::OrderBook* book();
    const qvmarket::Financials* financials();
    // Price decimals of the security (2 when unknown).
    int decimals();

private:
    template <class T, class Fetch>
    const T* lazy(std::optional<std::optional<T>>& slot, Fetch fetch);

    const qvmarket::Market* market_;
    std::string code_;
    qvmarket::Time now_;
    std::optional<std::optional<qvmarket::Quote>> quote_;
    std::optional<std::optional<qvmarket::SecurityInfo>> info_;
    std::optional<std::optional<qvmarket::OrderBook>> book_;
    std::optional<std::optional<qvmarket::Financials>> financials_;
};

// The row of `code` at `now`, made once for that moment: the lists asked for at one moment (a
// page's first requests, one poll of the subscriptions) share their rows. Each thread keeps the
// rows of the latest moment and market it asked for; a row stays valid until that changes.
SecurityRow& rowAt(const qvmarket::Market& market, const std::string& code, qvmarket::Time now);

}  // namespace qvgateway
