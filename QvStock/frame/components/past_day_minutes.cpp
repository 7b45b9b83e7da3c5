#include "frame/components/past_day_minutes.h"

namespace {

PastDayMinutes::Maker& installedMaker() {
    static PastDayMinutes::Maker maker;
    return maker;
}

}  // namespace

void PastDayMinutes::installMaker(Maker maker) { installedMaker() = std::move(maker); }

std::unique_ptr<PastDayMinutes> PastDayMinutes::make() {
    const auto& maker = installedMaker();
    return maker ? maker() : nullptr;
}
