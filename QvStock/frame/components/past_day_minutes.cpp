/*
 * Creates past-day dialogs through one process-wide maker, built on first use so that installing
 * does not depend on static initialisation order.
 */
#include "frame/components/past_day_minutes.h"

namespace {

PastDayMinutes::Maker& installedPastDayMaker() {
    static PastDayMinutes::Maker maker;
    return maker;
}

}  // namespace

void PastDayMinutes::installMaker(Maker maker) { installedPastDayMaker() = std::move(maker); }

std::unique_ptr<PastDayMinutes> PastDayMinutes::make() {
    const auto& maker = installedPastDayMaker();
    return maker ? maker() : nullptr;
}
