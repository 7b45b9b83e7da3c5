/*
 * Steps the owner model's bar window through an ascending list of bar counts. zoomIn and zoomOut
 * first decide whether a step is possible, then computeZoom moves `level` and works out the new
 * first and last index, and apply writes count and window back to the owner. Zooming out prefers
 * the most recently saved window to a computed one, while zooming in discards the saved windows.
 */
#include "kline/model/calc_k_rang.h"

#include <algorithm>

#include "kline/model/k_data.h"
#include "kline/model/window_math.h"

CalcKRang::CalcKRang(CK_Data& model)
    : owner(model), levels{10, 20, 30, 50, 80, 130, 210, 340, 550, 890, 1440, 2330, 3770, 6100, 9870, 15970, 25840, 41810} {}

void CalcKRang::setLevelFor(int n) {
    const auto found = std::lower_bound(levels.begin(), levels.end(), n);
    level = found == levels.end() ? lastLevel() : static_cast<int>(found - levels.begin());
}

void CalcKRang::insertLevel(int n) {
    const auto at = std::lower_bound(levels.begin(), levels.end(), n);
    if (at == levels.end() || *at != n)
        levels.insert(at, n);
}

int CalcKRang::nextLevelCount() const { return levels[static_cast<std::size_t>(std::min(level + 1, lastLevel()))]; }

void CalcKRang::pushWindow(int begin, int end, int count) { savedWindows.push_back({begin, end, count}); }

void CalcKRang::apply(const BarWindow& window) {
    owner.setCount(window.count);
    owner.setWindow(window.begin, window.end);
}

bool CalcKRang::zoomIn() {
    if (levels.front() >= owner.getVisibleCount())
        return false;
    // The count of a selected range need not be a level, so the level is found again before the
    // step: a count of 37 picks 50, and the step in then goes to 30.
    if (!savedWindows.empty()) {
        setLevelFor(owner.getCount());
        savedWindows.clear();
    }
    apply(computeZoom(false));
    return true;
}

bool CalcKRang::zoomOut() {
    if (owner.getCount() >= owner.getDefaultCount() && owner.getSize() < owner.getCount())
        return false;
    if (!savedWindows.empty()) {
        const BarWindow saved = savedWindows.back();
        savedWindows.pop_back();
        // The offset counts from the begin index, so it is rebased before apply replaces that
        // index; the crosshair stays on the same bar.
        const int crosshair = owner.getCrosshairOffset();
        if (crosshair >= 0)
            owner.setCrosshairOffset(owner.getBeginIndex() + crosshair - saved.begin);
        apply(saved);
        return true;
    }
    // At the largest level there is nothing further out.
    if (level >= lastLevel() && owner.getCount() >= levels.back())
        return false;
    apply(computeZoom(true));
    return true;
}

BarWindow CalcKRang::computeZoom(bool out) {
    level = std::clamp(level + (out ? 1 : -1), 0, lastLevel());
    const int n = levels[static_cast<std::size_t>(level)];
    const int size = owner.getSize();
    int begin = owner.getBeginIndex();
    int end = owner.getEndIndex();
    if (n >= size)
        return {0, size - 1, n};

    const int visible = end - begin + 1;
    const int crosshair = owner.getCrosshairOffset();
    if (out) {
        const int d = n - visible;
        const int oldBegin = begin;
        // The window grows on both sides unless that runs past an end; it is then pinned there and
        // the other side takes the rest. n is below size here, so the pinned window still fits.
        if (end + floorHalf(d) > size - 1) {
            end = size - 1;
            begin = std::max(0, size - n);
        } else if (begin - ceilHalf(d) < 0) {
            begin = 0;
            end = n - 1;
        } else {
            end += floorHalf(d);
            begin = std::max(0, begin - ceilHalf(d));
        }
        if (crosshair >= 0)
            owner.setCrosshairOffset(oldBegin + crosshair - begin);
        return {begin, end, n};
    }

    const int d = visible - n;
    if (crosshair < 0) {
        // A window at the newest bar stays there, so all the bars come off the left.
        if (end == size - 1) {
            begin = std::max(0, size - n);
        } else {
            begin += ceilHalf(d);
            end -= floorHalf(d);
        }
        return {begin, end, n};
    }
    const int c = begin + crosshair;
    const int left = c - begin;
    const int rightCount = end - c;
    // Bars come off the longer side of the crosshair first, which moves it towards the middle.
    // Going from 80 bars to 50 with 30 left and 49 right, 19 go from the right and the other 11
    // are split; with 10 left and 69 right, all 30 go from the right.
    if (left < rightCount) {
        if (rightCount - left < d) {
            const int t = rightCount - left;
            const int rest = d - t;
            begin += ceilHalf(rest);
            end -= floorHalf(rest) + t;
        } else {
            end -= d;
        }
    } else if (left == rightCount) {
        begin += ceilHalf(d);
        end -= floorHalf(d);
    } else {
        if (left - rightCount < d) {
            const int t = left - rightCount;
            const int rest = d - t;
            begin += ceilHalf(rest) + t;
            end -= floorHalf(rest);
        } else {
            begin += d;
        }
    }
    owner.setCrosshairOffset(c - begin);
    return {begin, end, n};
}
