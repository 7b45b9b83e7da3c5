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

}  // namespace qvgateway
