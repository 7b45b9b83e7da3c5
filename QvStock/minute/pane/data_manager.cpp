#include "minute/pane/data_manager.h"

#include <algorithm>

std::int64_t DataManager::lastTime() const { return points.empty() ? -1 : points.back().time; }

std::int64_t DataManager::firstTime() const { return points.empty() ? -1 : points.front().time; }

PricePoint DataManager::lookup(std::int64_t time) {
    if (points.empty()) return PricePoint();
    if (time == -1) {
        currentTime = points.back().time;
        return points.back();
    }
    const auto found = std::find_if(points.begin(), points.end(), [time](const PricePoint& p) { return p.time == time; });
    if (found == points.end()) return points.back();
    currentTime = found->time;
    return *found;
}

PricePoint DataManager::endPoint(bool last) { return lookup(last ? lastTime() : firstTime()); }

PricePoint DataManager::step(bool left) {
    const auto current =
        std::find_if(points.begin(), points.end(), [this](const PricePoint& p) { return p.time == currentTime; });
    if (current == points.end()) {
        currentTime = -1;
        return PricePoint();
    }
    auto next = current;
    if (left && next != points.begin()) --next;
    if (!left && next + 1 != points.end()) ++next;
    currentTime = next->time;
    return *next;
}
