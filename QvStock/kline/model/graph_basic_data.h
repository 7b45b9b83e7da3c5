// The base of every data model a chart pane draws (the K-line bars, an overlaid security, an
// indicator's series): the security and its record, the period, the window of visible bars and
// its value range, the number of bars the window is to show, and the change signal through which
// panes, axes and the chart learn what changed.
//
// Threads: the message thread, except the begin and end indices, which are atomics that the
// data module's thread may write. changeSignal is emitted on the message thread only.
#pragma once

#include <atomic>
#include <cfloat>
#include <cstdint>
#include <memory>

#include <boost/signals2/signal.hpp>
#include <juce_core/juce_core.h>

#include "QvData2/records.h"
#include "data_rules/price_decimals.h"
#include "kline/model/kline_service.h"

// What the news markers compare with the visible count.
struct GraphViewInfo {
    int wantedBars = 0;  // the count plus 60; 0 until a count is set
    int changed = 1;     // 1 after construction, clear and a change of code
};

namespace kline {

// Period indices 0 (1 minute) to 8 (month); 6 is day. Below 6 the periods are intraday.
constexpr int kPeriodCount = 9;
constexpr int kDayPeriod = 6;
inline bool isValidPeriod(int period) { return period >= 0 && period < kPeriodCount; }
inline bool isIntradayPeriod(int period) { return period < kDayPeriod; }

// Change codes of changeSignal.
enum ChangeCode {
    windowChanged = 1,     // the user moved or resized the window, or the subscription had no data
    newestDataArrived = 2, // new data arrived and the window shows the newest bars
    zoomedOutAfterPage = 3,
    scrolledAfterPage = 4,
    extendedAfterPage = 5,
    barsChanged = 6,       // the bars changed while the window stayed where it was
};

}  // namespace kline

class CGraphBasicData {
public:
    explicit CGraphBasicData(std::shared_ptr<KLineService> service);
    virtual ~CGraphBasicData();

    CGraphBasicData(const CGraphBasicData&) = delete;
    CGraphBasicData& operator=(const CGraphBasicData&) = delete;

    // Stores the code and looks its security up; an empty code is ignored. A code the code table
    // does not hold exactly leaves a zeroed record, which is no error.
    virtual void setCode(const juce::String& code);
    // Stores the period; an index outside 0-8 is refused and changes nothing.
    virtual void setPeriod(int period);
    virtual int getCrosshairOffset() const { return crosshairOffset; }
    virtual GraphViewInfo getViewInfo() const { return viewInfo; }
    virtual int getEndIndex() const { return endIndex.load(); }
    virtual int getBeginIndex() const { return beginIndex.load(); }
    // No range, nothing visible (begin 0, end -1), changed = 1; code, period and count stay.
    virtual void clear();
    virtual bool isAtNewest() const { return true; }
    virtual bool isAtOldest() const { return false; }
    // The number of bars the window is to show; wantedBars becomes n + 60.
    virtual void setCount(int n);
    virtual int getCount() const { return count; }
    // The number of bars the model holds.
    virtual int getSize() const { return getEndIndex() + 1; }
    // The value range to draw, max then min; -DBL_MAX for both when there is none.
    virtual void getRange(double& maxOut, double& minOut) const;
    // The security's price decimals, by the rule every view shows prices with
    // (price_decimals::of: the usual two for an unknown security).
    virtual int getDecimals() const { return price_decimals::of(security); }
    // A named field of bar i; -DBL_MAX when there is none.
    virtual double getValue(int index, const juce::String& field) const { return -DBL_MAX; }
    virtual bool unsubscribe() { return true; }

    juce::String getCode() const { return code; }
    void getObjInfo(ObjInfo& out) const { out = security; }
    const ObjInfo& getSecurity() const { return security; }
    int getPeriod() const { return period; }
    // The bar under the crosshair as an offset from the begin index; -1 for none.
    void setCrosshairOffset(int offset) { crosshairOffset = offset; }
    int getVisibleCount() const { return getEndIndex() - getBeginIndex() + 1; }

    boost::signals2::signal<void(int)> changeSignal;

protected:
    void setWindow(int begin, int end) {
        beginIndex.store(begin);
        endIndex.store(end);
    }
    void emitChange(int changeCode) { changeSignal(changeCode); }

    const std::shared_ptr<KLineService> service;

    std::uint16_t period = kline::kDayPeriod;
    juce::String code;
    std::atomic<int> beginIndex{0};
    std::atomic<int> endIndex{-1};
    int crosshairOffset = -1;
    int count = 0;
    GraphViewInfo viewInfo;
    ObjInfo security{};
    double maxValue = -DBL_MAX;
    double minValue = -DBL_MAX;
};
