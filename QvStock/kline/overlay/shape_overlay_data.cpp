/*
 * Turns the overlaid security's own bars into a row that matches the main chart's visible bars,
 * and works out its price range. A change of the main model and a delivery of newest data both go
 * through align, then showAligned for window and range, and end in a change signal. Window indexes
 * therefore count from 0 in alignedBars, not in the security's own bars. -DBL_MAX stands for a
 * missing price or range throughout.
 */
#include "kline/overlay/shape_overlay_data.h"

#include <algorithm>
#include <cfloat>
#include <utility>

#include "kline/model/calc_max_min_value.h"

CShapeOverlay_Data::CShapeOverlay_Data(CCalc_MaxMinValue* sharedRange, CK_Data* main,
                                       std::shared_ptr<KLineService> service)
    : CK_Data(nullptr, std::move(service)), rangeObject(sharedRange), mainData(main) {
    if (mainData != nullptr)
        mainConnection = mainData->changeSignal.connect([this](int changeCode) { onMainChanged(changeCode); });
}

CShapeOverlay_Data::~CShapeOverlay_Data() { mainConnection.disconnect(); }

bool CShapeOverlay_Data::isAtNewest() const { return mainData == nullptr || mainData->isAtNewest(); }

bool CShapeOverlay_Data::isAtOldest() const { return mainData == nullptr || mainData->isAtOldest(); }

int CShapeOverlay_Data::getCount() const { return mainData != nullptr ? mainData->getCount() : CK_Data::getCount(); }

int CShapeOverlay_Data::getSize() const { return static_cast<int>(alignedBars.size()); }

void CShapeOverlay_Data::getRange(double& maxOut, double& minOut) const {
    // Set before the checks, so each early return below reports that there is no range.
    maxOut = minOut = -DBL_MAX;
    if (rangeObject == nullptr) {
        if (maxValue != -DBL_MAX && minValue != -DBL_MAX) {
            maxOut = maxValue;
            minOut = minValue;
        }
        return;
    }
    if (mainData == nullptr || getEndIndex() < 0 || alignedBars.empty())
        return;
    double combinedMax = -DBL_MAX;
    double combinedMin = -DBL_MAX;
    rangeObject->getRange(combinedMax, combinedMin);
    // Both closes belong to the first visible bar. With base 10, first 50 and a merged range of
    // 9.5 to 11, the overlay's range becomes 47.5 to 55: the same -5% and +10%.
    const double base = mainData->getValue(mainData->getBeginIndex(), "ShouPanJia");
    // A placeholder in first place serves as well, since it carries the prices of a real overlay
    // bar.
    const double first = alignedBars[static_cast<std::size_t>(std::max(getBeginIndex(), 0))].ShouPanJia;
    // Written as !(x > 0), the tests also catch NaN, and they keep the division below away from
    // zero.
    if (combinedMax == -DBL_MAX || combinedMin == -DBL_MAX || !(base > 0) || !(first > 0))
        return;
    // An overlay price q stands where the main price q * base / first does.
    maxOut = first * (combinedMax - base) / base + first;
    minOut = first * (combinedMin - base) / base + first;
}

bool CShapeOverlay_Data::subscribeAll() {
    if (mainData != nullptr)
        setCount(mainData->getCount());
    return CK_Data::subscribeAll();
}

const _KLINEDATA* CShapeOverlay_Data::barAt(int index) const {
    if (index < 0 || index >= static_cast<int>(alignedBars.size()))
        return nullptr;
    return &alignedBars[static_cast<std::size_t>(index)];
}

void CShapeOverlay_Data::calcRange(const BarSequence& sequence, int begin, int end, double& maxOut, double& minOut) {
    maxOut = minOut = -DBL_MAX;
    // The scan is cut to the bars that exist, so a window larger than the sequence is harmless.
    const int last = std::min(end, static_cast<int>(sequence.size()) - 1);
    for (int i = std::max(begin, 0); i <= last; ++i) {
        const _KLINEDATA& bar = sequence[static_cast<std::size_t>(i)];
        // Without this skip a missing low, being -DBL_MAX, would become the minimum.
        if (bar.ZuiGaoJia == -DBL_MAX || bar.ZuiDiJia == -DBL_MAX)
            continue;
        if (maxOut == -DBL_MAX || bar.ZuiGaoJia > maxOut)
            maxOut = bar.ZuiGaoJia;
        if (minOut == -DBL_MAX || bar.ZuiDiJia < minOut)
            minOut = bar.ZuiDiJia;
    }
    // The scan tolerates a negative begin, but registration does not: the relative range needs the
    // close of bar begin itself.
    if (rangeObject == nullptr || maxOut == -DBL_MAX || begin < 0 || begin >= static_cast<int>(sequence.size()))
        return;
    // The key must stay the same text that showNothing and OverlayBlocks::removeAt pass to
    // removeRange, or the range could not be taken out again.
    rangeObject->setRange(code.toStdString(), maxOut, minOut, CCalc_MaxMinValue::relativeChange,
                          sequence[static_cast<std::size_t>(begin)].ShouPanJia);
    rangeRegistered = true;
}

int CShapeOverlay_Data::copyBars(BarSequence& out) const {
    out = alignedBars;
    return static_cast<int>(out.size());
}

int CShapeOverlay_Data::align() {
    // Both sequences must be in ascending time order: the binary search and the single forward
    // pass below depend on it.
    const BarSequence& own = getBars();
    if (own.empty() || mainData == nullptr)
        return 0;
    const BarSequence& main = mainData->getBars();
    const int first = mainData->getBeginIndex();
    const int last = std::min(mainData->getEndIndex(), static_cast<int>(main.size()) - 1);
    if (main.empty() || first < 0 || first > last)
        return 0;
    if (main[static_cast<std::size_t>(first)].ShiJian > own.back().ShiJian)
        return 0;
    // Cleared only after the checks above, so a call that returns 0 keeps the earlier bars.
    alignedBars.clear();
    // Overlay bars older than the window are skipped at once.
    std::size_t k = static_cast<std::size_t>(
        std::lower_bound(own.begin(), own.end(), main[static_cast<std::size_t>(first)].ShiJian,
                         [](const _KLINEDATA& bar, std::int64_t time) { return bar.ShiJian < time; }) -
        own.begin());
    // Each main bar adds exactly one entry, which keeps the indexes in step. Main times 10, 20, 30
    // against overlay times 10, 30, 40 give the bar of 10, a placeholder with the prices of 30 and
    // time 0, then the bar of 30.
    for (int i = first; i <= last; ++i) {
        const std::int64_t time = main[static_cast<std::size_t>(i)].ShiJian;
        // Passes over overlay bars at times the main security has no bar for; they do not appear
        // in the result.
        while (k < own.size() && own[k].ShiJian < time)
            ++k;
        if (k < own.size() && own[k].ShiJian == time) {
            // The index moves on only after a match. A placeholder leaves it in place, so the bar
            // it copied can still match a later main bar.
            alignedBars.push_back(own[k]);
            ++k;
            continue;
        }
        // No overlay bar at this time: the prices of the next overlay bar (the last one when
        // the overlay has ended), not drawn.
        _KLINEDATA placeholder = k < own.size() ? own[k] : own.back();
        placeholder.ShiJian = 0;
        alignedBars.push_back(placeholder);
    }
    return static_cast<int>(alignedBars.size());
}

// The end index of -1 is what getRange and onMainChanged test for "nothing shown". The aligned
// bars are not touched here.
void CShapeOverlay_Data::showNothing() {
    maxValue = minValue = -DBL_MAX;
    setWindow(0, -1);
    if (rangeObject != nullptr && rangeRegistered)
        rangeObject->removeRange(code.toStdString());
    rangeRegistered = false;
}

void CShapeOverlay_Data::showAligned(int n) {
    setWindow(0, n - 1);
    calcRange(alignedBars, 0, n - 1, maxValue, minValue);
}

void CShapeOverlay_Data::onMainChanged(int) {
    if (mainData != nullptr)
        setCount(mainData->getCount());
    const int n = align();
    if (n < 1) {
        // Read before showNothing resets the window. An overlay that is already empty then sends
        // no signal on further changes of the main model.
        const bool wasShowing = getEndIndex() >= 0;
        showNothing();
        // The block repaints to empty.
        if (wasShowing)
            emitChange(kline::windowChanged);
        return;
    }
    showAligned(n);
    emitChange(kline::newestDataArrived);
}

void CShapeOverlay_Data::handleMessage(const juce::Message& message) {
    const auto* command = currentReply(message);
    if (command == nullptr)
        return;
    // This asks the main model, not the overlay, because isAtNewest is overridden.
    const bool mainShowedNewest = isAtNewest();
    if (!takeReceivedBars()) {
        // An empty reply: nothing to show.
        if (command->action == kline::windowChanged && getBars().empty()) {
            // Besides removing the old bars, this makes the next delivery count as a first one
            // below, so it is aligned even while the main chart shows older bars.
            alignedBars.clear();
            showNothing();
            emitChange(kline::windowChanged);
        }
        return;
    }
    if (command->action == kline::windowChanged) {
        emitChange(kline::windowChanged);
        return;
    }
    // While the main chart shows older bars, new bars of the overlay lie outside its window; a
    // first delivery is aligned all the same.
    if (command->action != kline::newestDataArrived || (!mainShowedNewest && !alignedBars.empty()))
        return;
    const int n = align();
    // Window and range stay as they were; resetting them when nothing aligns is left to
    // onMainChanged.
    if (n < 1)
        return;
    showAligned(n);
    emitChange(kline::newestDataArrived);
}
