// Prices of every security on every trading day, as pure functions of the
// seed. Days are addressed by their position in the trading calendar.
//
// A stock's continuous price level combines a market-wide factor and its own
// factor, each a slow random walk (a midpoint-displacement bridge over the
// calendar, linear between knots four days apart) plus bounded day-to-day
// noise. The components are sized so that one day's move stays inside the
// daily limit, which lets the close of any day be computed without walking
// through the days before it. Quoted prices are the level times the
// ex-rights factor of the corporate actions that have taken effect.
// Indices and blocks are weighted averages of their members' levels.
//
// Within a day the minute path is a bridge from the open to the close,
// clamped to the limits; the trades of each minute are drawn from the
// minute's open, high, low, close and volume (see minuteTrades).
//
// Limit days: on every trading day one stock of the 20% boards rises to its
// upper limit in the afternoon and stays there to the close, and another falls
// to its lower limit likewise. Its close is the limit price, so the next day's
// previous close is the limit; the jump from its own level to the limit then
// fades out over the following kLimitJumpDays trading days, which keeps every
// later day's move inside the limits.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Calendar.h"
#include "Universe.h"

namespace qvmarket {

// An action with the values it took on its ex-date.
struct AppliedAction {
    int date = 0;
    double cashPerShare = 0;
    double bonusRatio = 0;
    double reference = 0;  // ex-rights reference price (the day's ZuoShou)
    double factor = 1;     // reference / last close before the ex-date
};

struct DayBasics {
    int day = 0;           // calendar position
    int date = 0;
    double prevClose = 0;
    double open = 0;
    double close = 0;
    double limitUp = 0;    // 0 for indices and blocks
    double limitDown = 0;
    std::int64_t volume = 0;
    double amount = 0;     // indices and blocks: sum over the members
    unsigned rising = 0;   // indices and blocks: members up on the day
    unsigned falling = 0;
    unsigned unchanged = 0;
};

struct MinuteData {
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    std::int64_t volume = 0;
    double amount = 0;
    std::int64_t buyVolume = 0;
    double buyAmount = 0;
    std::int64_t trades = 0;   // orders matched
};

struct DayPath {
    int id = 0;
    DayBasics basics;
    double valuePerShare = 0;  // indices and blocks: amount per unit of volume
    std::vector<MinuteData> minutes;  // kMinutesPerDay entries
};

struct Trade {
    Time time = 0;
    double price = 0;
    std::int64_t volume = 0;
    double amount = 0;
    std::int64_t orders = 0;
    int direction = 0;  // 1 buy-initiated, -1 sell-initiated
};

// Trading days over which a limit day's jump fades out.
constexpr int kLimitJumpDays = 20;

// The stocks that end a trading day at a price limit; -1 for none.
struct LimitPicks {
    int up = -1;
    int down = -1;
};

class PriceModel {
public:
    PriceModel(std::uint64_t seed, const Universe& universe, const TradingCalendar& calendar);

    // Continuous level, free of ex-rights jumps (not rounded).
    double level(int id, int day) const;
    double close(int id, int day) const;
    double prevClose(int id, int day) const;
    DayBasics basics(int id, int day) const;

    // Product of the factors of the actions with ex-date on or before `day`.
    double exFactor(int id, int day) const;
    // Share count multiplier from bonus issues up to `day`.
    double shareMultiplier(int id, int day) const;
    const std::vector<AppliedAction>& actions(int id) const;

    // +1 when the stock ends the day at its upper limit, -1 at its lower
    // limit, 0 otherwise.
    int limitSide(int id, int day) const;
    LimitPicks limitPicks(int day) const;
    // The minute (0..239) whose close first stands at the limit on a limit day.
    int limitMinute(int id, int day) const;

    DayPath path(int id, int day) const;
    // The trades that make up one minute of a day path, in time order.
    std::vector<Trade> minuteTrades(const DayPath& path, int minute) const;

    double tickSize(int id) const;
    double roundPrice(int id, double price) const;

private:
    double stockLevel(int id, int day) const;
    double compositeLevel(int id, int day) const;
    DayBasics stockBasics(int id, int day) const;
    DayBasics compositeBasics(int id, int day) const;
    std::int64_t stockVolume(int id, int day, double prevClose, double close) const;
    void pickLimitDays();
    void settleEvents();
    void settleAction(int id, const Action& action);
    void settleJump(int id, int day);
    // The fading jumps of earlier limit days at `day`.
    double jumpFactor(int id, int day) const;
    double limitPrice(int id, int day, int side) const;
    void fillTrades(DayPath& path, std::uint64_t key) const;

    // A limit day's jump: the limit price over the level the stock would have had.
    struct Jump {
        int day = 0;
        double factor = 1;
    };

    std::uint64_t seed_;
    const Universe& universe_;
    const TradingCalendar& calendar_;
    int referenceDay_;
    std::vector<std::uint64_t> keys_;          // per security
    std::vector<double> scale_;                // volatility scale per security
    std::vector<std::vector<double>> weights_; // composites: weight per member, normalised
    std::vector<std::vector<AppliedAction>> actions_;
    std::vector<LimitPicks> limitPicks_;           // per calendar position
    std::vector<std::vector<Jump>> jumps_;          // per security, by day

    mutable std::mutex compositeLock_;
    mutable std::unordered_map<std::uint64_t, DayBasics> compositeDays_;
};

}  // namespace qvmarket
