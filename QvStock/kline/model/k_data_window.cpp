// The window operations of the K-line model: scrolling, zooming, zooming into a selection and
// widening, with the restores that finish them once a page of older bars has arrived.
#include <algorithm>

#include "kline/model/k_data.h"
#include "kline/model/window_math.h"

// Remembers the visible bars by time and not by index, because a page put in front shifts the
// indexes: after 200 older bars, index 5 has become 205.
CK_Data::PendingHistory CK_Data::pendingFor(int action) const {
    PendingHistory pending;
    pending.firstTime = getBarTime(getBeginIndex());
    pending.lastTime = getBarTime(getEndIndex());
    pending.action = action;
    return pending;
}

bool CK_Data::scroll(bool left, int step) {
    if (bars.empty())
        return false;
    int begin = getBeginIndex();
    int end = getEndIndex();
    if (left) {
        // Example: begin 380 and step 30 would leave 350 bars, so 30 - 380 + 360 = 10 are
        // requested. Once they are in, the begin moves from 390 to 360.
        if (!noMoreHistory && begin - step < historyMargin) {
            PendingHistory pending = pendingFor(kline::scrolledAfterPage);
            pending.step = step;
            pending.targetCount = count;
            // Stored before the request goes out, since the reply takes its action from here.
            setPendingHistory(pending);
            requestHistory(bars.front().ShiJian, step - begin + historyMargin);
            return false;
        }
        begin = std::max(0, begin - step);
        end = std::max(0, end - step);
    } else {
        end = std::min(static_cast<int>(bars.size()) - 1, end + step);
        // Keeps at most count bars but lets a narrower window fill up again: with a count of 120,
        // window 0 to 114 and step 10, the end becomes 124 and the begin 5; with step 3 the begin
        // stays at 0.
        begin = std::max(end - count + 1, begin);
    }
    setWindow(begin, end);
    recalcWindowRange();
    emitChange(kline::windowChanged);
    return true;
}

bool CK_Data::zoomIn() {
    if (!bars.empty()) {
        if (!rangeCalculator->zoomIn())
            return false;
        recalcWindowRange();
    }
    // An empty model has no window to change, yet the views are told and the result is true.
    emitChange(kline::windowChanged);
    return true;
}

bool CK_Data::zoomOut() {
    if (bars.empty())
        return false;
    const int wanted = rangeCalculator->nextLevelCount();
    const int size = static_cast<int>(bars.size());
    // Windows saved earlier are returned to without a page. Otherwise, for 240 wanted bars and 480
    // held, 240 + 360 - 480 = 120 more are requested.
    if (!noMoreHistory && !rangeCalculator->hasSavedWindows() && size < wanted + historyMargin) {
        PendingHistory pending = pendingFor(kline::zoomedOutAfterPage);
        pending.targetCount = wanted;
        setPendingHistory(pending);
        if (crosshairOffset >= 0)
            crosshairTime = getBarTime(getBeginIndex() + crosshairOffset);
        requestHistory(bars.front().ShiJian, wanted + historyMargin - size);
        // True means the zoom was accepted; the window itself changes when the page arrives.
        return true;
    }
    if (!rangeCalculator->zoomOut())
        return false;
    recalcWindowRange();
    emitChange(kline::windowChanged);
    return true;
}

void CK_Data::zoomToRange(int a, int b) {
    const int visible = getVisibleCount();
    if (visible <= 10 || bars.empty())
        return;
    if (a > b)
        std::swap(a, b);
    a = std::clamp(a, 0, visible - 1);
    b = std::clamp(b, 0, visible - 1);
    // Widens the selection to ten bars. Of 120 visible bars, 20 to 22 becomes 20 to 29, while 115
    // to 117 would run past the end and becomes 110 to 119.
    if (b - a < 9) {
        b = a + 9;
        if (b > visible - 1) {
            a = visible - 10;
            b = visible - 1;
        }
    }
    const int begin = getBeginIndex();
    // Saved before setCount and setWindow overwrite the values to which zooming out returns.
    rangeCalculator->pushWindow(begin, getEndIndex(), count);
    const int last = static_cast<int>(bars.size()) - 1;
    const int newEnd = std::min(begin + b, last);
    const int newBegin = std::min(begin + a, last);
    setCount(newEnd - newBegin + 1);
    setWindow(newBegin, newEnd);
    recalcWindowRange();
    emitChange(kline::windowChanged);
}

void CK_Data::extendRange(int left, int rightBars) {
    if (getVisibleCount() < count || bars.empty())
        return;
    const int begin = getBeginIndex();
    const int end = getEndIndex();
    if (noMoreHistory || begin - left > historyMargin || left < 1) {
        const int newBegin = std::max(0, begin - left);
        const int newEnd = std::min(static_cast<int>(bars.size()) - 1, end + rightBars);
        // The count comes from the clamped ends, not from the bars asked for, so it matches what
        // can be shown.
        setCount(newEnd - newBegin + 1);
        setWindow(newBegin, newEnd);
        recalcWindowRange();
        emitChange(kline::windowChanged);
        return;
    }
    // Example: begin 400 and left 60 would leave 340 bars, so 60 - 400 + 360 = 20 are requested.
    PendingHistory pending = pendingFor(kline::extendedAfterPage);
    pending.step = left;
    pending.stepRight = rightBars;
    pending.targetCount = left + count + rightBars;
    setPendingHistory(pending);
    requestHistory(bars.front().ShiJian, left - begin + historyMargin);
}

bool CK_Data::restoreAfterZoomOut(const PendingHistory& pending) {
    const int first = findBarByTime(bars, pending.firstTime);
    const int last = findBarByTime(bars, pending.lastTime);
    if (first < 0 || last < 0)
        return false;
    const int n = pending.targetCount;
    const int size = static_cast<int>(bars.size());
    int begin = 0;
    int end = size - 1;
    if (n < size) {
        // The extra bars are split between both sides. With 600 bars, window 360 to 479 and n =
        // 240, d is 120 and the window becomes 300 to 539. Where one side lacks room, the window
        // is put against that end: 480 to 599 becomes 360 to 599, and 40 to 159 becomes 0 to 239.
        const int d = n - (last - first + 1);
        if (last + floorHalf(d) > size - 1) {
            end = size - 1;
            begin = std::max(0, end - n + 1);
        } else if (first - ceilHalf(d) < 0) {
            begin = 0;
            end = std::min(n - 1, size - 1);
        } else {
            end = std::min(last + floorHalf(d), size - 1);
            begin = std::max(0, first - ceilHalf(d));
        }
    }
    setWindow(begin, end);
    // The offset counts from the window's begin, which has moved, so it is found anew from the
    // remembered time. A bar not found gives a negative offset, which the tests here read as no
    // crosshair.
    if (crosshairOffset >= 0)
        crosshairOffset = findBarByTime(bars, crosshairTime) - begin;
    return true;
}

bool CK_Data::restoreAfterScroll(const PendingHistory& pending) {
    const int first = findBarByTime(bars, pending.firstTime);
    const int last = findBarByTime(bars, pending.lastTime);
    // The first visible bar still the oldest: the page brought nothing older.
    if (first <= 0 || last < 0)
        return false;
    // With fewer older bars than the step, the window goes to the oldest bar at its full count:
    // first 20, step 30 and target 120 give 0 to 119.
    if (first < pending.step)
        setWindow(0, std::min(pending.targetCount - 1, static_cast<int>(bars.size()) - 1));
    else
        setWindow(std::max(0, first - pending.step), std::max(0, last - pending.step));
    return true;
}

bool CK_Data::restoreAfterExtension(const PendingHistory& pending) {
    // The offsets are clamped to the series, so a short page widens the window by what there is. A
    // remembered time no longer in bars comes back unchanged and fails the lookup.
    const int newBegin = findBarByTime(bars, timeAtOffset(pending.firstTime, -pending.step));
    const int newEnd = findBarByTime(bars, timeAtOffset(pending.lastTime, pending.stepRight));
    if (newBegin < 0 || newEnd < 0)
        return false;
    // Worked out before setWindow replaces the old window. Just the widths are compared, so
    // shifted indexes do no harm: 400 to 519 growing to 360 to 539 gives 179 - 119 = 60, and a
    // count of 120 becomes 180.
    const int growth = (newEnd - newBegin) - (getEndIndex() - getBeginIndex());
    setCount(count + growth);
    setWindow(newBegin, newEnd);
    return true;
}
