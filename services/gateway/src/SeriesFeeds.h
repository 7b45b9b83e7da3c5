#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Feed.h"

namespace qvgateway {

// Minute data of today and `days - 1` earlier trading days. The first reply
// is the table form "QuoteMinSingle" (today's static part and bars, earlier
// days under "LiShiFenShi"); later replies are message-form QuoteMinSingle
// elements holding the bars from the first minute that changed, plus the
// static part when a new trading day began.
class MinuteFeed : public Feed {
public:
    MinuteFeed(const qvmarket::Market& market, std::string code, int days);
    dzhyun::MSG first(qvmarket::Time now) override;
    std::optional<dzhyun::MSG> next(qvmarket::Time now) override;

private:
    const qvmarket::Market& market_;
    std::string code_;
    int days_;
    int date_ = 0;
    std::vector<qvmarket::MinuteBar> bars_;
};

// The minute data of one past day, table form "QuoteHistoryMinSingle".
dzhyun::MSG historyMinutes(const qvmarket::Market& market, const std::string& code, int date,
                           qvmarket::Time now);

// K-line bars, table form "QuoteKlineSingle"; a reply without bars is an empty
// message-form element instead, so that the client hears an empty answer.
// Later replies carry the bars that are new or changed. The bars of closed days that a daily,
// weekly or monthly first reply reads are made ahead, kDaysPerStep days a step.
class KlineFeed : public Feed {
public:
    // About a tenth of a second of an index's history on a loaded machine.
    static constexpr int kDaysPerStep = 32;

    KlineFeed(const qvmarket::Market& market, std::string code, qvmarket::KPeriod period,
              qvmarket::Adjust adjust, int count, std::optional<qvmarket::Time> end);
    bool prepare(qvmarket::Time now) override;
    dzhyun::MSG first(qvmarket::Time now) override;
    std::optional<dzhyun::MSG> next(qvmarket::Time now) override;

private:
    dzhyun::MSG reply(const std::vector<qvmarket::KBar>& bars, int decimals) const;

    const qvmarket::Market& market_;
    std::string code_;
    qvmarket::KPeriod period_;
    qvmarket::Adjust adjust_;
    int count_;
    std::optional<qvmarket::Time> end_;
    std::optional<qvmarket::KBar> last_;
    int decimals_ = 2;
    int madeAhead_ = 0;  // closed days whose bars prepare() has made
};

// Trades, message form QuoteTickSingle; later replies carry the new trades.
class TickFeed : public Feed {
public:
    TickFeed(const qvmarket::Market& market, std::string code, int count,
             std::optional<qvmarket::Time> end);
    dzhyun::MSG first(qvmarket::Time now) override;
    std::optional<dzhyun::MSG> next(qvmarket::Time now) override;

private:
    dzhyun::MSG reply(const std::vector<qvmarket::Tick>& ticks, std::size_t from) const;

    const qvmarket::Market& market_;
    std::string code_;
    int count_;
    std::optional<qvmarket::Time> end_;
    std::optional<qvmarket::Tick> last_;
    int decimals_ = 2;
};

}  // namespace qvgateway
