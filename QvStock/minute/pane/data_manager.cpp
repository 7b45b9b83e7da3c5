/*
 * Finds points of a price line by minute or by walking to the nearest drawn neighbour, and keeps
 * the current position as a time, not an index, so it still holds after the points are filled
 * anew. lookup considers every point, while the other searches skip those without an x. lookup and
 * step move the current minute, and endPoint does so through lookup.
 */
#include "minute/pane/data_manager.h"

#include "minute/price_base.h"

#include <algorithm>

namespace {

// A point the crosshair can stand on: one the time axis placed on a shown day.
bool onShownDay(const PricePoint& point) { return point.x != minute::kMissing; }

}  // namespace

std::int64_t DataManager::lastTime() const {
    const auto last = std::find_if(points.rbegin(), points.rend(), onShownDay);
    return last == points.rend() ? -1 : last->time;
}

std::int64_t DataManager::firstTime() const {
    const auto first = std::find_if(points.begin(), points.end(), onShownDay);
    return first == points.end() ? -1 : first->time;
}

PricePoint DataManager::lookup(std::int64_t time) {
    if (points.empty()) return PricePoint();
    if (time == -1) {
        currentTime = points.back().time;
        return points.back();
    }
    const auto found = std::find_if(points.begin(), points.end(), [time](const PricePoint& p) { return p.time == time; });
    // The last point is returned, but currentTime stays as it was.
    if (found == points.end()) return points.back();
    currentTime = found->time;
    return *found;
}

PricePoint DataManager::endPoint(bool last) {
    const std::int64_t time = last ? lastTime() : firstTime();
    return time == -1 ? PricePoint() : lookup(time);
}

std::vector<PricePoint>::const_iterator DataManager::find(std::int64_t time) const {
    return std::find_if(points.begin(), points.end(), [time](const PricePoint& p) { return p.time == time && onShownDay(p); });
}

PricePoint DataManager::current() const {
    const auto found = find(currentTime);
    return found == points.end() ? PricePoint() : *found;
}

PricePoint DataManager::step(bool left) {
    const auto current = find(currentTime);
    if (current == points.end()) {
        // endPoint sets this again through lookup if it finds a drawn point; otherwise it stays
        // -1.
        currentTime = -1;
        return endPoint(left);
    }
    auto next = current;
    if (left) {
        const auto before = std::find_if(std::make_reverse_iterator(current), points.rend(), onShownDay);
        // The reverse search starts one point before current, and base() lies one past the point
        // found, hence std::prev.
        if (before != points.rend()) next = std::prev(before.base());
    } else {
        const auto after = std::find_if(std::next(current), points.end(), onShownDay);
        if (after != points.end()) next = after;
    }
    currentTime = next->time;
    return *next;
}
