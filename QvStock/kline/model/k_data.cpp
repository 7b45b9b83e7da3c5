/*
 * Holds the bars of one security, period and price adjustment and answers the chart's questions
 * about them. Requests go out with requestLock held; a reply is judged by actionFor, merged into
 * receivedBars and announced by a posted Reply. handleMessage then moves the changes into bars,
 * finishes the window operation that waited for a page, and emits the change. A new code, period
 * or adjustment cancels the subscription first and clears next, and clear raises the generation so
 * that messages still queued are ignored. Where both locks are held, requestLock is taken before
 * storeLock.
 */
#include "kline/model/k_data.h"

#include "data_rules/bar_checks.h"

#include <algorithm>
#include <cfloat>
#include <utility>

#include "kline/model/calc_max_min_value.h"

// The parser and the zoom calculator receive this object before members declared after them, such
// as bars, are constructed, so their constructors must not read the model's data.
CK_Data::CK_Data(CCalc_MaxMinValue* range, std::shared_ptr<KLineService> dataService)
    : CGraphBasicData(std::move(dataService)),
      parser(std::make_shared<KData_Parse>(this)),
      sharedRange(range),
      rangeCalculator(std::make_unique<CalcKRang>(*this)) {
    period = kline::kDayPeriod;
    // Replies are posted from the data module's thread.
    model_change::prepare(*this);
}

CK_Data::~CK_Data() {
    parser->detach();
    // Members are destroyed in reverse order of declaration, which would end the subscription
    // after bars and the received store are gone. Cancelling here ends it while the whole model
    // still exists.
    cancelSubscription();
}

// ---- the base's operations ---------------------------------------------------------------

void CK_Data::setCode(const juce::String& newCode) {
    if (newCode == code)
        return;
    // Cancelling comes before clear, so that a reply cannot refill the received store with bars of
    // the old code once it has been emptied.
    unsubscribe();
    // Read before clear, which empties bars; afterwards there would be no telling whether a view
    // had anything to erase.
    const bool shown = !bars.empty();
    clear();
    CGraphBasicData::setCode(newCode);
    tellSeriesGone(shown);
}

void CK_Data::setPeriod(int newPeriod) {
    if (!kline::isValidPeriod(newPeriod) || newPeriod == period)
        return;
    unsubscribe();
    const bool shown = !bars.empty();
    clear();
    CGraphBasicData::setPeriod(newPeriod);
    tellSeriesGone(shown);
}

void CK_Data::setRight(int newRight) {
    if (newRight == right)
        return;
    unsubscribe();
    right = newRight;
    const bool shown = !bars.empty();
    clear();
    viewInfo.wantedBars = count + 60;
    tellSeriesGone(shown);
}

// The bars of the old security, period or adjustment are gone: whoever drew them draws the empty
// series until the new bars come, never the old ones under the new label.
void CK_Data::tellSeriesGone(bool wereShown) {
    if (wereShown)
        emitChange(kline::barsChanged);
}

void CK_Data::clear() {
    {
        std::lock_guard<std::mutex> guard(requestLock);
        // Raised under requestLock, the lock a reply holds from its check to its post. A reply
        // therefore either carries the old number and is dropped later, or finds the changed
        // request state. With generation 4 posted and 5 current, currentReply returns nullptr.
        ++generation;
        pageId = 0;
        pendingHistory = PendingHistory();
    }
    {
        const std::lock_guard<std::mutex> guard(storeLock);
        receivedBars.clear();
    }
    bars.clear();
    firstChangedIndex = 0;
    barSet.reset();
    // The counts of unchanged bars go back to 0 together with the bars, since anything derived
    // from the old series must be rebuilt in full.
    barSetUnchanged = 0;
    rangeCalculator->clearWindows();
    // The pane's range was of the bars gone: the axis shows none until new bars come.
    if (sharedRange != nullptr)
        sharedRange->reset();
    maxIndex = minIndex = -1;
    keptTo = -1;
    keptUnchanged = 0;
    noMoreHistory = false;
    // Without this reset, a first page request for the new series with the same end time and count
    // as the last one would be refused as a repeat.
    lastHistoryEnd = -1;
    lastHistoryCount = -1;
    CGraphBasicData::clear();
    setFirstReplyLate(false);
}

void CK_Data::setFirstReplyLate(bool late) {
    if (late == firstReplyLate)
        return;
    // Stored before the signal goes out, so a slot that calls isFirstReplyLate already reads the
    // new state.
    firstReplyLate = late;
    firstReplyLateSignal(late);
}

// An empty model counts as being at the newest bar, which makes handleMessage place the window at
// the end when the first bars arrive.
bool CK_Data::isAtNewest() const { return bars.empty() || getEndIndex() == static_cast<int>(bars.size()) - 1; }

bool CK_Data::isAtOldest() const { return bars.empty() || getBeginIndex() < 1; }

void CK_Data::getRange(double& maxOut, double& minOut) const {
    if (sharedRange != nullptr)
        sharedRange->getRange(maxOut, minOut);
    else {
        maxOut = maxValue;
        minOut = minValue;
    }
    // A missing maximum marks the whole range as missing, so callers can test either value.
    if (maxOut == -DBL_MAX)
        minOut = -DBL_MAX;
}

double CK_Data::getValue(int index, const juce::String& field) const {
    if (index < 0 || index >= static_cast<int>(bars.size()))
        return -DBL_MAX;
    return fieldOf(bars[static_cast<std::size_t>(index)], field);
}

// Compares the name with one field after another. The two integer fields, time and volume, are
// converted to double, which is exact up to 2 to the power of 53.
double CK_Data::fieldOf(const _KLINEDATA& bar, const juce::String& field) {
    if (field == "ShiJian")
        return static_cast<double>(bar.ShiJian);
    if (field == "KaiPanJia")
        return bar.KaiPanJia;
    if (field == "ZuiGaoJia")
        return bar.ZuiGaoJia;
    if (field == "ZuiDiJia")
        return bar.ZuiDiJia;
    if (field == "ShouPanJia")
        return bar.ShouPanJia;
    if (field == "ZuoShouPanJia")
        return bar.ZuoShouPanJia;
    if (field == "ChengJiaoJinE")
        return bar.ChengJiaoE;
    if (field == "ChengJiaoLiang")
        return static_cast<double>(bar.ChengJiaoLiang);
    return -DBL_MAX;
}

bool CK_Data::unsubscribe() {
    if (code.isEmpty())
        return false;
    cancelSubscription();
    return true;
}

void CK_Data::cancelSubscription() {
    std::lock_guard<std::mutex> guard(requestLock);
    subscription.reset();
}

// ---- subscriptions and pages ---------------------------------------------------------------

void CK_Data::awaitCurrentSecurity() {
    // Copies are kept because replies are compared on another thread, while the message thread
    // changes code and period without holding requestLock.
    requestCode = code.toStdString();
    requestPeriod = period;
    requestIndexReference = bar_checks::indexReference(security);
}

double CK_Data::awaitedIndexReference() const {
    std::lock_guard<std::mutex> guard(requestLock);
    return requestIndexReference;
}

bool CK_Data::subscribeAll() {
    if (code.isEmpty() || service == nullptr)
        return false;
    // The mutex is not recursive, so a reply must not be delivered on this thread from inside the
    // subscribe call; one on another thread waits here until the new id is stored.
    std::lock_guard<std::mutex> guard(requestLock);
    subscription.reset();
    awaitCurrentSecurity();
    subscription = service->hold(service->subscribe(requestCode, period, right, parser, allBars), parser);
    return true;
}

bool CK_Data::subscribe(int n) {
    if (code.isEmpty() || service == nullptr)
        return false;
    setCount(n);
    // The zoom level is matched to n so that the next zoom step starts from the count being shown.
    rangeCalculator->setLevelFor(n);
    // Held while the request goes out, so that a reply that comes back at once waits until
    // its id is known.
    std::lock_guard<std::mutex> guard(requestLock);
    subscription.reset();
    awaitCurrentSecurity();
    // The margin lets the window move left before a page is needed: for n = 120 the request is for
    // 480 bars, and the newest 120 of them leave 360 to the left.
    subscription = service->hold(service->subscribe(requestCode, period, right, parser, n + historyMargin), parser);
    return true;
}

bool CK_Data::requestHistory(std::int64_t endTime, int pageCount) {
    if (code.isEmpty() || service == nullptr || endTime <= 0)
        return false;
    // Repeated scrolling at the edge would ask for the same page again. The request already out
    // stays valid, and its reply is handled by whatever pendingHistory holds when it arrives.
    if (endTime == lastHistoryEnd && pageCount == lastHistoryCount)
        return false;
    lastHistoryEnd = endTime;
    lastHistoryCount = pageCount;
    std::lock_guard<std::mutex> guard(requestLock);
    awaitCurrentSecurity();
    pageId = service->requestPage(requestCode, period, right, pageCount, endTime, parser);
    return true;
}

void CK_Data::setPendingHistory(const PendingHistory& pending) {
    std::lock_guard<std::mutex> guard(requestLock);
    pendingHistory = pending;
}

void CK_Data::forgetPendingHistory() {
    std::lock_guard<std::mutex> guard(requestLock);
    // The pending operation and the page id are dropped under one lock, so a reply cannot match
    // the id and then read an action already erased.
    pendingHistory = PendingHistory();
    pageId = 0;
}

CK_Data::PendingHistory CK_Data::getPendingHistory() const {
    std::lock_guard<std::mutex> guard(requestLock);
    return pendingHistory;
}

int CK_Data::getSubscriptionId() const {
    std::lock_guard<std::mutex> guard(requestLock);
    return subscription.requestId();
}

const _KLINEDATA* CK_Data::barAt(int index) const {
    if (index < 0 || index >= static_cast<int>(bars.size()))
        return nullptr;
    return &bars[static_cast<std::size_t>(index)];
}

bool CK_Data::getBar(int index, _KLINEDATA& out) const {
    const _KLINEDATA* bar = barAt(index);
    if (bar == nullptr)
        return false;
    out = *bar;
    return true;
}

std::int64_t CK_Data::getBarTime(int index) const {
    if (index < 0 || index >= static_cast<int>(bars.size()))
        return 0;
    return bars[static_cast<std::size_t>(index)].ShiJian;
}

void CK_Data::calcRange(const BarSequence& sequence, int begin, int end, double& maxOut, double& minOut) {
    maxOut = minOut = -DBL_MAX;
    const int first = std::max(begin, 0);
    const int last = std::min(end, static_cast<int>(sequence.size()) - 1);
    // Compared by address: kept extremes are indexes into bars and mean nothing for another
    // sequence, even one with equal contents.
    const bool ownBars = &sequence == &bars;
    // The bars before `fresh` are read only through the kept extremes, when these still hold.
    int fresh = first;
    bool taken = false;
    // Example: bars 100 to 219 were read and a push then changes bar 219, so keptUnchanged is 219.
    // If both extremes lie in 100 to 218, just bar 219 is read again; if either was bar 219, the
    // whole window is read.
    if (ownBars && extremesKept(first, std::min(keptUnchanged, last + 1))) {
        fresh = std::min(keptUnchanged, last + 1);
        taken = true;
        // Taken from the bars and not from the previous result, because that result may have been
        // widened for a flat range and would widen again.
        maxOut = bars[static_cast<std::size_t>(maxIndex)].ZuiGaoJia;
        minOut = bars[static_cast<std::size_t>(minIndex)].ZuiDiJia;
    } else {
        maxIndex = minIndex = begin;
    }
    for (int i = fresh; i <= last; ++i) {
        const _KLINEDATA& bar = sequence[static_cast<std::size_t>(i)];
        // A bar without a high or a low is left out entirely; taking -DBL_MAX as a low would ruin
        // the minimum.
        if (bar.ZuiGaoJia == -DBL_MAX || bar.ZuiDiJia == -DBL_MAX)
            continue;
        if (!taken) {
            taken = true;
            maxOut = bar.ZuiGaoJia;
            minOut = bar.ZuiDiJia;
            maxIndex = minIndex = i;
            continue;
        }
        // The strict comparison keeps the first of several equal highs, an order extremesKept
        // relies on.
        if (bar.ZuiGaoJia > maxOut) {
            maxOut = bar.ZuiGaoJia;
            maxIndex = i;
        }
        if (bar.ZuiDiJia < minOut) {
            minOut = bar.ZuiDiJia;
            minIndex = i;
        }
    }
    keptFrom = first;
    // With -1 the next call cannot reuse the extremes, either because they index another sequence
    // or because no bar had prices.
    keptTo = ownBars && taken ? last : -1;
    keptUnchanged = static_cast<int>(bars.size());
    // A flat range has no height to scale prices by. A window where each high and low is 10
    // becomes about 12 to 8.
    if (taken && maxOut == minOut) {
        maxOut *= static_cast<double>(1.2f);
        minOut *= static_cast<double>(0.8f);
    }
    // begin is tested unclamped because the closing price of that very bar is passed along; a
    // window starting outside the sequence reports nothing.
    if (sharedRange != nullptr && begin >= 0 && begin < static_cast<int>(sequence.size()))
        sharedRange->setMainRange(maxOut, minOut, sequence[static_cast<std::size_t>(begin)].ShouPanJia);
}

// The last two conditions also reject an unchanged part that ends before the window: with from =
// 100 and fresh = 50 no index can be at least 100 and below 50, so calcRange reads everything.
bool CK_Data::extremesKept(int from, int fresh) const {
    // Extremes of a reading that covered from..fresh - 1 are those of these bars: the first of
    // equal ones there, as a reading from `from` finds them.
    return keptFrom <= from && keptTo >= fresh - 1 && fresh <= keptUnchanged && maxIndex >= from &&
           minIndex >= from && maxIndex < fresh && minIndex < fresh;
}

void CK_Data::recalcWindowRange() { calcRange(bars, getBeginIndex(), getEndIndex(), maxValue, minValue); }

// ---- the rest -------------------------------------------------------------------------------

void CK_Data::setDefaultCount(int n) {
    defaultCount = n;
    rangeCalculator->insertLevel(n);
}

void CK_Data::getExtremeIndexes(int& maxIndexOut, int& minIndexOut) const {
    maxIndexOut = maxIndex;
    minIndexOut = minIndex;
}

int CK_Data::findBarByTime(const BarSequence& sequence, std::int64_t time) { return findBarIndexByTime(sequence, time); }

std::int64_t CK_Data::timeAtOffset(std::int64_t time, int k) const {
    // A negative index means that no bar has this time; the time then goes back unchanged, and a
    // later lookup of it fails in the same way.
    const int index = findBarByTime(bars, time);
    if (index < 0)
        return time;
    // Clamped at both ends. With 500 bars and the bar at index 5, k = -8 gives -3 and thus the
    // oldest bar, while k = 600 gives bar 499.
    if (index + k <= 0)
        return bars.front().ShiJian;
    return bars[static_cast<std::size_t>(std::min(index + k, static_cast<int>(bars.size()) - 1))].ShiJian;
}

int CK_Data::barDirection(int index) const {
    if (index < 0 || index >= static_cast<int>(bars.size()))
        return 0;
    const _KLINEDATA& bar = bars[static_cast<std::size_t>(index)];
    if (bar.ShouPanJia > bar.KaiPanJia)
        return 1;
    if (bar.KaiPanJia > bar.ShouPanJia)
        return -1;
    // Open and close are equal here, so the previous close decides: at 10 with a previous close of
    // 10.5 the bar counts as falling, with 10 or less as rising.
    return bar.ZuoShouPanJia > bar.KaiPanJia ? -1 : 1;
}

int CK_Data::copyBars(BarSequence& out) const {
    out = bars;
    return static_cast<int>(out.size());
}

void CK_Data::copyRange(BarSequence& out, int a, int b) const {
    if (a < 0 || a > b || b > static_cast<int>(bars.size()) - 1)
        return;
    // b is inclusive and the end iterator is not, hence the + 1: a = 3 and b = 5 copy three bars.
    out.assign(bars.begin() + a, bars.begin() + b + 1);
}

// ---- replies and their hand-over ------------------------------------------------------------

int CK_Data::actionFor(int requestId) const {
    // The caller must hold requestLock, which this cannot take again. Id 0 is excluded because
    // pageId is 0 when no page is awaited, and such a reply would otherwise match.
    if (requestId != 0 && requestId == subscription.requestId())
        return kline::newestDataArrived;
    if (requestId != 0 && requestId == pageId)
        return pendingHistory.action;
    return -1;
}

void CK_Data::onKLineData(int requestId, const juce::String& runCode, int param, BarRun run) {
    std::lock_guard<std::mutex> guard(requestLock);
    // requestLock stays held until the post, so clear cannot raise the generation between the
    // check and the message.
    const int action = actionFor(requestId);
    if (action < 0 || run.empty() || runCode.toStdString() != requestCode || param != requestPeriod)
        return;
    {
        const std::lock_guard<std::mutex> storeGuard(storeLock);
        // Merged before the post, so the bars are in the store when the message is handled.
        receivedBars.merge(std::move(run), param);
    }
    model_change::post(*this, Reply{action, generation.load()});
}

void CK_Data::onKLineEmpty(int requestId) {
    std::lock_guard<std::mutex> guard(requestLock);
    const int action = actionFor(requestId);
    if (action < 0)
        return;
    noMoreHistory = true;
    model_change::post(*this, Reply{requestId == subscription.requestId() ? kline::windowChanged : action, generation.load()});
}

void CK_Data::onFirstReplyLate(int requestId) {
    // Concerns the subscription alone; a late page leaves the state as it is.
    std::lock_guard<std::mutex> guard(requestLock);
    if (requestId != 0 && requestId == subscription.requestId())
        model_change::post(*this, Reply{firstReplyLateAction, generation.load()});
}

void CK_Data::showNewest() {
    const int last = static_cast<int>(bars.size()) - 1;
    // With 480 bars and a count of 120 the window is 360 to 479. With 50 bars the begin is clamped
    // and the window is 0 to 49, shorter than the count.
    setWindow(std::max(0, last - count + 1), last);
    recalcWindowRange();
}

formula::BarSetPtr CK_Data::getBarSet() const {
    const int size = static_cast<int>(bars.size());
    // The old set can be carried on when at most its newest bar has changed and no bars have gone.
    // A change further back, such as older bars put in front, needs a new set.
    if (barSet == nullptr || barSetUnchanged < barSet->size() - 1 || size < barSet->size()) {
        barSet = formula::BarSet::fromRecordsForPushes(bars);
    } else {
        // A push that changed the newest bar of the set, and perhaps added bars after it.
        if (barSetUnchanged < barSet->size())
            barSet = barSet->replaceNewest(bars[static_cast<std::size_t>(barSetUnchanged)]);
        // Example: a set of 500 bars and a push that changes bar 499 and adds bar 500. The newest
        // bar is replaced first, and this loop then appends index 500.
        for (int i = barSet->size(); i < size; ++i)
            barSet = barSet->append(bars[static_cast<std::size_t>(i)]);
    }
    barSetUnchanged = size;
    return barSet;
}

bool CK_Data::takeReceivedBars() {
    {
        const std::lock_guard<std::mutex> guard(storeLock);
        if (receivedBars.empty())
            return false;
        firstChangedIndex = static_cast<int>(receivedBars.handOver(bars));
    }
    // The minimum is kept because several hand-overs may pass before the set or the range is next
    // read: changes from 499 and then from 500 must still count as from 499.
    barSetUnchanged = std::min(barSetUnchanged, firstChangedIndex);
    keptUnchanged = std::min(keptUnchanged, firstChangedIndex);
    return true;
}

const CK_Data::Reply* CK_Data::currentReply(const juce::Message& message) const {
    const auto* change = model_change::read<Reply>(message);
    return change != nullptr && change->what.generation == generation.load() ? &change->what : nullptr;
}

void CK_Data::handleMessage(const juce::Message& message) {
    const auto* command = currentReply(message);
    if (command == nullptr)
        return;
    // Handled before the hand-over, since this message brings no bars.
    if (command->action == firstReplyLateAction) {
        setFirstReplyLate(true);
        return;
    }
    // Asked before the hand-over, because added bars would make a window at the end look as if it
    // had been scrolled back.
    const bool wasAtNewest = isAtNewest();
    if (!takeReceivedBars())
        return;
    setFirstReplyLate(false);
    // Copied before it is forgotten; the restores below still need its times and counts.
    const PendingHistory pending = getPendingHistory();
    if (command->action == pending.action)
        forgetPendingHistory();
    switch (command->action) {
        case kline::windowChanged:
            emitChange(kline::windowChanged);
            break;
        case kline::zoomedOutAfterPage:
            // A restore that cannot find its bars returns false, and the count, the zoom level and
            // the views are then left alone.
            if (!restoreAfterZoomOut(pending))
                return;
            rangeCalculator->setLevelFor(pending.targetCount);
            setCount(pending.targetCount);
            recalcWindowRange();
            emitChange(kline::zoomedOutAfterPage);
            break;
        case kline::scrolledAfterPage:
            if (!restoreAfterScroll(pending))
                return;
            setCount(pending.targetCount);
            recalcWindowRange();
            emitChange(kline::scrolledAfterPage);
            break;
        case kline::extendedAfterPage:
            if (!restoreAfterExtension(pending))
                return;
            recalcWindowRange();
            emitChange(kline::extendedAfterPage);
            break;
        default:
            // A window at the newest bar follows the new bars. One scrolled back stays in place,
            // and newest data then emits nothing.
            if (wasAtNewest) {
                showNewest();
                emitChange(kline::newestDataArrived);
            } else if (command->action != kline::newestDataArrived) {
                emitChange(kline::barsChanged);
            }
            break;
    }
    // A window that reaches bar 0 after the reply shows that the history has ended: with a count
    // of 120, a reply of 100 out of 480 requested bars starts the window at 0.
    if (!noMoreHistory)
        noMoreHistory = isAtOldest();
}
