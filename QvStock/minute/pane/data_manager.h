// Minute-by-minute access to a drawn price line for the legend and the crosshair's keyboard
// stepping: it remembers the minute the crosshair stands on. Points the time axis placed on no
// shown day (x minute::kMissing) are not drawn, and the keys never take the crosshair to them.
#pragma once

#include <cstdint>
#include <vector>

#include "minute/pane/pane_records.h"

class DataManager {
public:
    // points belong to the view that owns this manager.
    explicit DataManager(const std::vector<PricePoint>& points) : points(points) {}
    virtual ~DataManager() = default;

    // Time of the last or first point on a shown day; -1 without one.
    std::int64_t lastTime() const;
    std::int64_t firstTime() const;
    // The point of that minute (it becomes the current one); -1 or a minute not on the line give
    // the last point (-1 makes it current); no points give a default point.
    PricePoint lookup(std::int64_t time);
    // The last (or first) point on a shown day; a default point without one.
    PricePoint endPoint(bool last);
    // The point on a shown day before (left) or after the current one, staying at the ends. When
    // the current minute is not on the line (none yet, or the minutes came after the keys), the
    // point endPoint(left) gives: the keys take the crosshair onto the minutes once there are any.
    PricePoint step(bool left);
    // The point of the current minute as the line is placed now; a default point when that
    // minute is not on a shown day of the line.
    PricePoint current() const;

    std::int64_t getCurrentTime() const { return currentTime; }

private:
    // The point of the minute on a shown day; end() without one.
    std::vector<PricePoint>::const_iterator find(std::int64_t time) const;

    std::int64_t currentTime = -1;
    const std::vector<PricePoint>& points;
};
