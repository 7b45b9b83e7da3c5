/*
 * Serves copies of cached bar series and subscribes a series when it is first asked for. getKline
 * copies what has arrived or calls requestKline, which lists the entry, subscribes with the lock
 * released and then files the returned id. onKLineData merges a reply into the entry that holds
 * its id, or sets it aside in `earlyReplies` while a subscription is being made. mergeRun finds
 * its place by binary search, so bars and runs must both be oldest first.
 */
#include "kline/model/history_data_mgr.h"

#include <algorithm>
#include <utility>

#include "kline/model/bar_periods.h"

CK_HistoryDataMgr::CK_HistoryDataMgr(std::shared_ptr<KLineService> dataService)
    : service(std::move(dataService)), parser(std::make_shared<KData_Parse>(this)) {}

CK_HistoryDataMgr::~CK_HistoryDataMgr() {
    // The parser holds a plain pointer to this manager and is shared with the service, so it may
    // outlive the manager; it is cut off before anything is torn down.
    parser->detach();
    std::vector<std::shared_ptr<stHistoryData_t>> ended;
    {
        std::lock_guard<std::mutex> guard(lock);
        ended.swap(entries);
    }
    // Dropping the series, outside the lock, ends their subscriptions.
}

// The caller must hold `lock`.
std::shared_ptr<stHistoryData_t> CK_HistoryDataMgr::find(const juce::String& code, int period, int adjustment) const {
    for (const auto& entry : entries)
        if (entry->code == code && entry->period == period && entry->adjustment == adjustment)
            return entry;
    return nullptr;
}

int CK_HistoryDataMgr::getKline(const juce::String& code, int period, int adjustment, BarSequence& out) {
    {
        std::lock_guard<std::mutex> guard(lock);
        if (const auto entry = find(code, period, adjustment)) {
            if (entry->bars.empty())
                return 0;
            out = entry->bars;
            return static_cast<int>(out.size());
        }
    }
    requestKline(code, period, adjustment);
    return 0;
}

void CK_HistoryDataMgr::requestKline(const juce::String& code, int period, int adjustment) {
    auto entry = std::make_shared<stHistoryData_t>();
    entry->code = code;
    entry->period = period;
    entry->adjustment = adjustment;
    {
        std::lock_guard<std::mutex> guard(lock);
        // Looked up again because getKline released the lock after its own search, and another
        // call may have listed the series since.
        if (find(code, period, adjustment) != nullptr)
            return;
        entries.push_back(entry);
        // Counted before subscribing, so that a reply arriving during the call is kept instead of
        // dropped.
        ++subscribing;
    }
    const int id = service->subscribe(code.toStdString(), period, adjustment, parser, allBars);

    std::lock_guard<std::mutex> guard(lock);
    entry->subscription = service->hold(id, parser);
    entry->awaitingId = false;
    --subscribing;
    // Merged under the same lock that files the id, so kept replies go in before later ones. An id
    // of 0 matches nothing.
    for (auto& early : earlyReplies)
        if (id != 0 && early.requestId == id)
            mergeRun(entry->bars, std::move(early.run), entry->period);
    earlyReplies.erase(std::remove_if(earlyReplies.begin(), earlyReplies.end(),
                                      [id](const EarlyReply& early) { return early.requestId == id; }),
                       earlyReplies.end());
    // While other subscriptions are still being made, the remaining replies may be theirs.
    if (subscribing == 0)
        earlyReplies.clear();
}

void CK_HistoryDataMgr::onKLineData(int requestId, const juce::String&, int, BarRun run) {
    if (run.empty() || requestId == 0)
        return;
    std::lock_guard<std::mutex> guard(lock);
    for (const auto& entry : entries) {
        if (entry->subscription.requestId() == requestId) {
            mergeRun(entry->bars, std::move(run), entry->period);
            return;
        }
    }
    // Replies of ids nobody waits for (late replies of nothing we hold) are dropped.
    if (subscribing > 0)
        earlyReplies.push_back({requestId, std::move(run)});
}

void CK_HistoryDataMgr::onResent(int requestId) {
    std::lock_guard<std::mutex> guard(lock);
    for (const auto& entry : entries)
        if (entry->subscription.requestId() == requestId)
            entry->bars.clear();
}

bool CK_HistoryDataMgr::mergeRun(BarSequence& bars, BarRun run, int period) {
    if (run.empty())
        return false;
    if (bars.empty()) {
        run.front().ZuoShouPanJia = run.front().KaiPanJia;
        bars.assign(run.begin(), run.end());
        return true;
    }
    const int first = findBarIndexByTime(bars, run.front().ShiJian);
    if (first >= 0) {
        const auto at = static_cast<std::size_t>(first);
        // The run replaces as many bars as it has, up to the end: with bars 1 to 5 stored, a run
        // of 3 and 4 removes two, and a run of 3 to 6 removes three.
        const std::size_t removed = std::min(run.size(), bars.size() - at);
        bars.erase(bars.begin() + static_cast<std::ptrdiff_t>(at), bars.begin() + static_cast<std::ptrdiff_t>(at + removed));
        if (at > 0)
            run.front().ZuoShouPanJia = bars[at - 1].ShouPanJia;
        bars.insert(bars.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
        return true;
    }
    // An older page trades places with the store, and the former bars are merged onto it. With 5,
    // 6, 7 stored and a run of 3, 4, 5, the former 5 replaces the run's and takes its previous
    // close from 4.
    if (findBarIndexByTime(bars, run.back().ShiJian) >= 0) {
        BarRun former(bars.begin(), bars.end());
        bars.assign(run.begin(), run.end());
        return mergeRun(bars, std::move(former), period);
    }
    if (run.front().ShiJian > bars.back().ShiJian) {
        if (kline::inSameCalendarBar(period, bars.back().ShiJian, run.front().ShiJian)) {
            // Merging again after the removal gives the new bar its previous close from the bar
            // before the one it replaces, or its own open if none is left.
            bars.pop_back();
            return mergeRun(bars, std::move(run), period);
        }
        run.front().ZuoShouPanJia = bars.back().ShouPanJia;
        bars.insert(bars.end(), run.begin(), run.end());
        return true;
    }
    return false;
}
