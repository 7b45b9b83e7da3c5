/*
 * Converts between Unix seconds and China's wall clock, which is kept at eight hours ahead of UTC,
 * and supplies the time the market runs on. A clock follows the system time, replays from a chosen
 * start at a chosen speed, or stands still. Replay measures elapsed time on the steady clock, so a
 * change of the system time does not move it.
 */
#include <algorithm>
#include <chrono>
#include <ctime>

#include "Calendar.h"
#include "Market.h"

namespace qvmarket {
namespace {

constexpr Time kChinaOffset = 8 * 3600;

std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

Time chinaTime(int date, int hhmm, int second) {
    return daysFromDate(date) * 86400 + (hhmm / 100) * 3600 + (hhmm % 100) * 60 + second -
           kChinaOffset;
}

int chinaDate(Time t) {
    const Time local = t + kChinaOffset;
    // Division rounds toward zero, so times before the epoch are shifted first to round down:
    // local -1 gives -86400 / 86400 = -1, the day before.
    const Time days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    return dateFromDays(days);
}

int chinaHhmm(Time t) {
    const Time local = t + kChinaOffset;
    const Time secs = ((local % 86400) + 86400) % 86400;
    return static_cast<int>(secs / 3600 * 100 + secs % 3600 / 60);
}

std::string formatChinaTime(Time t, const char* pattern) {
    const std::time_t local = static_cast<std::time_t>(t + kChinaOffset);
    std::tm parts{};
    gmtime_r(&local, &parts);
    char buf[128];
    const size_t n = std::strftime(buf, sizeof buf, pattern, &parts);
    // strftime returns 0 when the text does not fit into buf; the result is then empty.
    return std::string(buf, n);
}

MarketClock MarketClock::realTime() { return MarketClock(Mode::Real, 0, 1.0); }

MarketClock MarketClock::replay(int date, int startHhmm, double speed, bool holdAtDayEnd) {
    std::optional<Time> end;
    if (holdAtDayEnd) end = chinaTime(date, 2359, 59);
    return MarketClock(Mode::Replay, chinaTime(date, startHhmm), speed, end);
}

MarketClock MarketClock::fixed(Time t) { return MarketClock(Mode::Fixed, t, 0.0); }

MarketClock::MarketClock(Mode mode, Time origin, double speed, std::optional<Time> end)
    : mode_(mode), origin_(origin), speed_(speed), realStartNs_(steadyNs()), end_(end) {}

Time MarketClock::now() const {
    switch (mode_) {
    case Mode::Real:
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    case Mode::Replay: {
        // At speed 60, ten real seconds move the replay on by ten minutes.
        const Time t = origin_ + static_cast<Time>(speed_ * static_cast<double>(steadyNs() - realStartNs_) / 1e9);
        return end_ ? std::min(t, *end_) : t;
    }
    case Mode::Fixed:
        break;
    }
    return origin_;
}

}  // namespace qvmarket
