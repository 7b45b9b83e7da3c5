// On a machine kept in another time zone the intraday chart put the whole session outside its
// 09:30-15:00 axis (one point at 09:30) and the ticks read 06:58 for 14:58: the program read the
// exchanges' times in the machine's zone. It now shows the exchanges' time whatever the zone.
#include "shell/main/exchange_time.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include "minute/data/local_time.h"

namespace {

// 2024-05-20 09:30:00 in Shanghai.
constexpr std::int64_t kSessionOpen = 1716168600;

// Puts the machine's zone back as the test found it.
class MachineZone {
public:
    explicit MachineZone(const char* zone) {
        if (const char* current = std::getenv("TZ")) saved = current;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~MachineZone() {
        if (saved)
            setenv("TZ", saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved;
};

}  // namespace

TEST(ExchangeTime, TheSessionAndTheClockReadInChinaTimeInAnyZone) {
    for (const char* zone : {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "CET-1CEST,M3.5.0,M10.5.0/3", "Asia/Shanghai"}) {
        SCOPED_TRACE(zone);
        const MachineZone machine(zone);
        keepExchangeTime();
        EXPECT_EQ(minute::toEpochSeconds(20240520, 930), kSessionOpen) << "the intraday axis's 09:30";
        EXPECT_EQ(minute::toEpochSeconds(20240520, 1500), kSessionOpen + 5 * 3600 + 1800) << "15:00";
        EXPECT_EQ(minute::localDateOf(kSessionOpen - 9 * 3600 - 1800), 20240520) << "midnight opens the day";
        EXPECT_EQ(minute::localDateOf(kSessionOpen - 9 * 3600 - 1801), 20240519);
        const juce::Time open(kSessionOpen * 1000);
        EXPECT_EQ(open.formatted("%Y-%m-%d %H:%M"), "2024-05-20 09:30") << "the clock and the tick list";
    }
}
