// The bar model of a K-line chart: subscribes a security's bars for one period and price
// adjustment, merges what arrives into a store ordered by bar time, loads pages of older bars on
// demand, and keeps the window of visible bars (which bars, how many, their value range) in step.
//
// Threads. Everything here runs on the message thread except onKLineData, onKLineEmpty and
// onFirstReplyLate, which the parser calls on the data module's response thread. Those merge into the received
// store under `storeLock` and post the model a Reply (data_rules/model_change.h); the message
// thread then takes over only the bars that changed into `bars`, which every reader and window
// operation uses. Which request a reply answers is decided under `requestLock`, which the
// message thread holds while it sends or cancels requests: a reply counts only for the current
// subscription or the current page, never for a request of an earlier security, period or
// adjustment. The destructor detaches the parser first, so no reply reaches a destroyed model.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <juce_events/juce_events.h>

#include "data_rules/model_change.h"
#include "formula/bar_set.h"
#include "kline/model/bar_store.h"
#include "kline/model/calc_k_rang.h"
#include "kline/model/graph_basic_data.h"
#include "kline/model/kdata_parse.h"

class CCalc_MaxMinValue;

class CK_Data : public CGraphBasicData, public KData_Parse::Listener, public juce::MessageListener {
public:
    // What a reply posts from the data module's thread to the message thread: the action it
    // stands for, and the model's generation when posted; a reply of an earlier one (before
    // clear) is dropped. Replies of the same action and generation are read as one.
    struct Reply {
        int action;
        int generation;

        bool operator==(const Reply& other) const { return action == other.action && generation == other.generation; }
    };

    // What to do when the awaited page of older bars has arrived.
    struct PendingHistory {
        std::int64_t firstTime = 0;  // first and last visible bar when the page was asked for
        std::int64_t lastTime = 0;
        int action = 0;              // 3 zoom-out, 4 scroll, 5 extension; 0 none
        int step = 0;                // the scroll step, or the bars to add on the left
        int stepRight = 0;           // the bars to add on the right (extension)
        int targetCount = 0;         // the count the window is to have afterwards
    };

    // Bars kept left of the window: a subscription asks for them beyond its count, and a
    // history page is asked for when the window comes closer to the oldest bar.
    static constexpr int historyMargin = 360;
    // The number of bars an overlay's subscription asks for.
    static constexpr int allBars = 1000000;

    // sharedRange: the price pane's range calculator, or null for a model of its own.
    explicit CK_Data(CCalc_MaxMinValue* sharedRange = nullptr,
                     std::shared_ptr<KLineService> service = dataModuleKLineService());
    ~CK_Data() override;

    // ---- the base's operations -------------------------------------------------------------
    // A changed code, period (0-8) or adjustment cancels the subscription and clears the model;
    // the owner subscribes again. When bars were held, change code 6 tells the views that the
    // series is empty now; replies to the earlier request are dropped.
    void setCode(const juce::String& code) override;
    void setPeriod(int period) override;
    // Also empties both stores, the history state, the saved windows and the shared range.
    void clear() override;
    bool isAtNewest() const override;
    bool isAtOldest() const override;
    int getSize() const override { return static_cast<int>(bars.size()); }
    void getRange(double& maxOut, double& minOut) const override;
    // Fields "ShiJian", "KaiPanJia", "ZuiGaoJia", "ZuiDiJia", "ShouPanJia", "ZuoShouPanJia",
    // "ChengJiaoJinE" (turnover) and "ChengJiaoLiang"; -DBL_MAX for another name or index.
    double getValue(int index, const juce::String& field) const override;
    // The named field of one bar, as getValue names them; -DBL_MAX for another name.
    static double fieldOf(const _KLINEDATA& bar, const juce::String& field);
    // Cancels the subscription; false with an empty code.
    bool unsubscribe() override;

    // ---- subscriptions and pages -------------------------------------------------------------
    // Subscribes every bar of the series (overlays); false with an empty code.
    virtual bool subscribeAll();
    // Shows n bars: cancels a live subscription, then subscribes n + 360 bars; false with an
    // empty code.
    virtual bool subscribe(int n);
    // Asks for `count` bars ending at endTime; false with an empty code, an end time not above 0,
    // or the same end time and count as the previous page.
    virtual bool requestHistory(std::int64_t endTime, int count);
    // Bar i, nullptr outside the bars; valid until the bars next change.
    virtual const _KLINEDATA* barAt(int index) const;
    // A copy of bar i; false outside the bars.
    bool getBar(int index, _KLINEDATA& out) const;
    // ShiJian of bar i; 0 outside the bars.
    virtual std::int64_t getBarTime(int index) const;
    // The range of bars begin..end of the sequence (highest high, lowest low), skipping missing
    // prices; a flat range is widened to 1.2 and 0.8 of itself. Reports the main range to the
    // shared range calculator when there is one. Over the model's own bars, the extremes of the
    // last range are kept while their bars stay in the window unchanged: only the bars that
    // changed since are read.
    virtual void calcRange(const BarSequence& sequence, int begin, int end, double& maxOut, double& minOut);

    // ---- the window (each recalculates the range and emits change code 1 unless it waits) ----
    // Moves the window by step bars; to the left it first waits for older bars when fewer than
    // 360 would be left of it. False without bars and while waiting.
    bool scroll(bool left, int step);
    // One zoom level in; false when refused (nothing emitted).
    bool zoomIn();
    // One zoom level out (or back to the window saved by zoomToRange); may wait for older bars
    // first. False without bars or when refused.
    bool zoomOut();
    // Shows the bars a..b (offsets from the begin index; at least 10 bars) and saves the window.
    void zoomToRange(int a, int b);
    // Widens the window by `left` bars on the left and `right` on the right.
    void extendRange(int left, int right);

    // ---- the rest ----------------------------------------------------------------------------
    // 0 unadjusted, 1 forward-adjusted, 2 backward-adjusted. A change cancels and clears.
    void setRight(int right);
    int getRight() const { return right; }
    // The count a new view shows; also one of the zoom levels.
    void setDefaultCount(int n);
    int getDefaultCount() const { return defaultCount; }
    void getExtremeIndexes(int& maxIndexOut, int& minIndexOut) const;
    static int findBarByTime(const BarSequence& sequence, std::int64_t time);
    // The time of the bar k places from the bar with this time (clamped to the bars); the time
    // itself when no bar has it.
    std::int64_t timeAtOffset(std::int64_t time, int k) const;
    // 1 rising, -1 falling, 0 without a bar.
    int barDirection(int index) const;
    int copyBars(BarSequence& out) const;
    // out becomes bars a..b when 0 <= a <= b < size; else it is left alone.
    void copyRange(BarSequence& out, int a, int b) const;
    // Emits change code 6 (overlays were added or removed).
    void emitDataChanged() { emitChange(kline::barsChanged); }
    // Whether the subscription's first reply did not come in time (the data module asks for it
    // again) and no bars have come since; firstReplyLateSignal tells each change of it: true
    // when the data module tells, false once bars come or the series is cleared.
    bool isFirstReplyLate() const { return firstReplyLate; }
    boost::signals2::signal<void(bool late)> firstReplyLateSignal;

    // The bars as the message thread holds them (no copy).
    const BarSequence& getBars() const { return bars; }
    // The bars as the formula engine reads them, shared by every runner of the chart. Made at
    // most once per data change, when first asked for: a changed newest bar of the last set
    // replaces it there and bars added at the end are appended (neither copies the bars); any
    // other change makes a new set. Message thread.
    formula::BarSetPtr getBarSet() const;
    // The first bar that the last hand-over changed; the size when it changed none.
    int getFirstChangedIndex() const { return firstChangedIndex; }
    CalcKRang& getZoomLevels() { return *rangeCalculator; }
    bool hasNoMoreHistory() const { return noMoreHistory.load(); }
    PendingHistory getPendingHistory() const;
    int getSubscriptionId() const;
    // The bar of the crosshair, remembered while a zoom-out waits for older bars.
    std::int64_t getCrosshairTime() const { return crosshairTime; }

    // ---- replies (the data module's thread) and their hand-over (message thread) -------------
    void onKLineData(int requestId, const juce::String& code, int param, BarRun run) override;
    double awaitedIndexReference() const override;
    void onKLineEmpty(int requestId) override;
    void onFirstReplyLate(int requestId) override;
    void handleMessage(const juce::Message& message) override;

protected:
    // Message thread. The reply the message carries when the model's current generation posted it
    // (a reply posted before clear or a change of code, period or adjustment is not), else nullptr.
    const Reply* currentReply(const juce::Message& message) const;
    // Message thread. Takes the bars merged since the last hand-over into `bars`, waiting for the
    // data module's thread to finish a merge under way; false when nothing has been received.
    bool takeReceivedBars();

private:
    friend class CalcKRang;

    // The action of the Reply that tells the subscription's first reply is late.
    static constexpr int firstReplyLateAction = -2;

    // The window as it is now, and what to do once the page has come.
    PendingHistory pendingFor(int action) const;
    void setPendingHistory(const PendingHistory& pending);
    // The page asked for is answered (placed, or empty): a later reply of it stands for nothing.
    void forgetPendingHistory();
    // The action a reply of this request stands for; 0 when it answers no current request.
    int actionFor(int requestId) const;
    void cancelSubscription();
    void tellSeriesGone(bool wereShown);
    void setFirstReplyLate(bool late);
    void recalcWindowRange();
    // Whether the extremes at maxIndex and minIndex, found over the model's bars, are those of
    // the unchanged bars from..fresh - 1.
    bool extremesKept(int from, int fresh) const;
    // The replies awaited from now on are the current security's and period's; under requestLock.
    void awaitCurrentSecurity();
    void showNewest();
    bool restoreAfterZoomOut(const PendingHistory& pending);
    bool restoreAfterScroll(const PendingHistory& pending);
    bool restoreAfterExtension(const PendingHistory& pending);

    const std::shared_ptr<KData_Parse> parser;
    CCalc_MaxMinValue* const sharedRange;
    const std::unique_ptr<CalcKRang> rangeCalculator;

    // Guarded by requestLock: what the data module's thread needs to judge a reply.
    mutable std::mutex requestLock;
    Subscription subscription;
    int pageId = 0;
    std::string requestCode;
    int requestPeriod = -1;
    double requestIndexReference = 0;
    PendingHistory pendingHistory;
    std::atomic<int> generation{0};

    // Guarded by storeLock: the store as merged on the data module's thread.
    std::mutex storeLock;
    BarStore receivedBars;

    std::atomic<bool> noMoreHistory{false};

    // Message thread.
    BarSequence bars;
    int firstChangedIndex = 0;
    // The shared set of the bars and how many of its bars are still those of `bars`.
    mutable formula::BarSetPtr barSet;
    mutable int barSetUnchanged = 0;
    int maxIndex = -1;
    int minIndex = -1;
    // The bars of `bars` the extremes were last found over (none when keptTo < keptFrom), and
    // how many of `bars` are still those they were found among.
    int keptFrom = 0;
    int keptTo = -1;
    int keptUnchanged = 0;
    std::int64_t crosshairTime = 0;
    bool firstReplyLate = false;
    int right = 1;
    int defaultCount = 0;
    std::int64_t lastHistoryEnd = -1;
    int lastHistoryCount = -1;
};
