/*
 * Merges a security's trades into one time-ordered store and moves a window of positions over it.
 * Replies enter through the receiver, are matched by request id and merged under the lock; a push
 * then reaches the window through a posted message, while a history reply notifies at once. Paging
 * and resizing only move positions, which may point past the store until copyWindow clamps them.
 * The mutex is not recursive, so size, clear, requestHistory and notify are called with it
 * released, whereas merge, findTick, dayOfBatch and takeHistoryReply count on the caller holding
 * it.
 */
#include "minute/ticks/tick_data.h"

#include <algorithm>
#include <cstring>

#include "minute/data/local_time.h"
#include "minute/detail/security_record.h"
#include "minute/ticks/tick_batch.h"

namespace {

// The bound of 16 keeps the comparison inside the arrays even when a code fills its field without
// a terminating zero.
bool sameTickCode(const char (&a)[16], const char (&b)[16]) { return std::strncmp(a, b, sizeof(a)) == 0; }

bool earlier(const TickItem& tick, std::int64_t time) { return tick.ShiJian < time; }

}  // namespace

// ---- TickData_Recv ------------------------------------------------------------------------

void TickData_Recv::recv(int qid, unsigned short kind, int, const char* data, int bytes) {
    // A negative length becomes 0 here; cast directly it would turn into a huge unsigned size.
    const unsigned size = bytes > 0 ? static_cast<unsigned>(bytes) : 0u;
    if (kind == RequestKind::Ticks)
        whileAttached([&] { listener->onTicks(qid, data, size); });
    else if (kind == RequestKind::DynaQuote)
        whileAttached([&] { listener->onQuotes(qid, data, size); });
}

void TickData_Recv::resent(int qid) {
    whileAttached([&] { listener->onResent(qid); });
}

// ---- CTick_Data ---------------------------------------------------------------------------

CTick_Data::CTick_Data(DetailSource& source) : source(source), receiver(std::make_shared<TickData_Recv>(this)) {
    // Pushes are posted from the data module's thread.
    model_change::prepare(*this);
}

CTick_Data::~CTick_Data() { stop(); }

void CTick_Data::stop() {
    // Detaching comes first, so that no reply can reach the model while its subscriptions, and
    // later its members, go.
    receiver->detach();
    unsubscribe();
}

juce::String CTick_Data::getCode() const { return detail_record::codeTextOf(info); }

double CTick_Data::getPrevClose() const {
    const std::lock_guard<std::mutex> guard(lock);
    return quotedPrevClose > 0 ? quotedPrevClose : info.ZuoShou;
}

void CTick_Data::setCode(const juce::String& code) { show(code, rowCount); }

void CTick_Data::show(const juce::String& code, int count) {
    if (code.isEmpty())
        return;
    // The old subscriptions end before the clearing, and clear also forgets the old history
    // requests, so their late replies no longer match.
    unsubscribe();
    clear();
    const std::string asked = code.toStdString();
    ObjInfo found;
    detail_record::lookUpExactly(source, found, asked);
    // Under the lock: a push that comes at once finds the security and is matched against the id.
    const std::lock_guard<std::mutex> guard(lock);
    info = found;
    // Zero makes getPrevClose fall back to the new record's close instead of the former security's
    // quote.
    quotedPrevClose = 0.0;
    subscriptionId = source.subscribeTicks(asked, count, callback());
    ticks = source.hold(subscriptionId, callback());
    quoteId = source.subscribeQuote(asked, callback());
    quote = source.hold(quoteId, callback());
}

void CTick_Data::unsubscribe() {
    ticks.reset();
    quote.reset();
}

void CTick_Data::requestHistory(int count, std::int64_t endTime) {
    // Held across the request and its registration: a reply that comes at once waits in onTicks
    // until its id is in the map.
    const std::lock_guard<std::mutex> guard(lock);
    const int id = source.requestTicks(detail_record::codeOf(info.Code), count, endTime, callback());
    if (id != 0)
        historyRequests[id] = false;
}

// One request may bring several replies: those with trades set its flag and keep it open, an empty
// one closes it. Trades followed by an empty reply therefore leave the history open, while an
// empty reply straight away marks it exhausted.
bool CTick_Data::takeHistoryReply(int qid, unsigned size) {
    const auto request = historyRequests.find(qid);
    if (request == historyRequests.end())
        return false;
    if (size >= sizeof(TickItem)) {
        request->second = true;
    } else {
        // An empty reply ends the request: with nothing before it, there is no older trade.
        if (!request->second)
            historyExhausted = true;
        historyRequests.erase(request);
    }
    return true;
}

void CTick_Data::onTicks(int qid, const void* data, unsigned size) {
    const TickBatch batch(data, size);
    bool push = false;
    {
        const std::lock_guard<std::mutex> guard(lock);
        // 0 is the value of subscriptionId before any subscription, so it never counts as a match.
        push = qid != 0 && qid == subscriptionId;
        if (!push && !takeHistoryReply(qid, static_cast<unsigned>(batch.size() * sizeof(TickItem))))
            return;
        merge(batch.begin(), batch.size());
    }
    // A history reply notifies even when it is empty, because pageUp and setRowCount moved the
    // window without telling the listener and leave that to the reply.
    if (!push)
        notify();
    else if (!batch.empty())
        postPush();
}

void CTick_Data::onResent(int qid) {
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (qid == 0 || qid != subscriptionId)
            return;
    }
    // Replies come on this thread only: none is merged between the look and the clearing.
    clear();
    notify();
}

void CTick_Data::onQuotes(int qid, const void* data, unsigned size) {
    bool changed = false;
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (qid == 0 || qid != quoteId)
            return;
        const auto* bytes = static_cast<const char*>(data);
        for (unsigned at = 0; bytes != nullptr && at + sizeof(Dyna) <= size; at += sizeof(Dyna)) {
            Dyna record;
            std::memcpy(&record, bytes + at, sizeof(Dyna));
            // Written as a negated comparison, the test also rejects a NaN close; an unchanged
            // close is skipped to spare a repaint.
            if (!sameTickCode(record.Obj, info.Code) || !(record.ZuoShou > 0) || record.ZuoShou == quotedPrevClose)
                continue;
            quotedPrevClose = record.ZuoShou;
            changed = true;
        }
    }
    // The colours of the trades shown change with it.
    if (changed)
        notify();
}

CTick_Data::BatchDay CTick_Data::dayOfBatch(const TickItem* ticks, std::size_t count) {
    // The trades of a day all fall on its date, from the call auction to the close.
    const int day = count > 0 ? minute::localDateOf(ticks[count - 1].ShiJian) : heldDay;
    // A heldDay of 0 means that no day is known yet, so the first batch is neither earlier nor
    // later and simply sets it.
    if (heldDay != 0 && day < heldDay)
        return BatchDay::earlier;
    const bool later = heldDay != 0 && day > heldDay;
    heldDay = day;
    if (!later)
        return BatchDay::held;
    // The new day's trades are followed from their first, with their own history to page back.
    first = -1;
    last = -1;
    historyExhausted = false;
    return BatchDay::later;
}

// Expects a batch in time order and of one security, since only its first trade's code is checked.
// The cases below keep the store sorted by time, which the binary searches rely on.
void CTick_Data::merge(const TickItem* ticks, std::size_t count) {
    if (count == 0 || !sameTickCode(ticks[0].Obj, info.Code))
        return;
    if (!store.empty() && !sameTickCode(store.front().Obj, info.Code))
        store.clear();
    const BatchDay day = dayOfBatch(ticks, count);
    if (day == BatchDay::earlier)
        return;
    if (day == BatchDay::later)
        store.clear();
    const TickItem* end = ticks + count;
    if (store.empty()) {
        store.assign(ticks, end);
        return;
    }
    if (const int t = findTick(ticks[0]); t >= 0) {
        // The batch starts at a stored trade: it overwrites the overlap and may extend the store.
        const auto at = store.begin() + t;
        // With 10 trades stored, t = 7 and a batch of 5, k is 3: positions 7 to 9 are replaced and
        // the store grows to 12. A batch of 2 replaces 7 and 8 and leaves 9 in place.
        const auto k = std::min<std::ptrdiff_t>(store.end() - at, static_cast<std::ptrdiff_t>(count));
        store.insert(store.erase(at, at + k), ticks, end);
        return;
    }
    if (findTick(end[-1]) >= 0) {
        // The batch ends inside the store and starts before it: the old trades go behind it.
        const std::deque<TickItem> old = std::move(store);
        // With seconds 5 to 9 stored and a batch of 3 to 6, the store becomes 3 to 6, and merging
        // the old trades then overwrites 5 and 6 and appends 7 to 9. They are copied to a vector
        // because merge takes a contiguous array, which a deque is not.
        store.assign(ticks, end);
        const std::vector<TickItem> behind(old.begin(), old.end());
        merge(behind.data(), behind.size());
        return;
    }
    // Equal times cannot get here: findTick returns a position whenever a trade of that second is
    // stored.
    if (ticks[0].ShiJian > store.back().ShiJian) {
        store.insert(store.end(), ticks, end);
    } else if (store.front().ShiJian > end[-1].ShiJian) {
        store.insert(store.begin(), ticks, end);
    } else {
        // Inside the stored span without meeting a stored trade at either end (the second batch
        // of a long history page): the batch takes the place of what is stored over its span.
        const auto from = std::lower_bound(store.begin(), store.end(), ticks[0].ShiJian, earlier);
        const auto to = std::upper_bound(from, store.end(), end[-1].ShiJian,
                                         [](std::int64_t time, const TickItem& tick) { return time < tick.ShiJian; });
        store.insert(store.erase(from, to), ticks, end);
    }
}

int CTick_Data::findTick(const TickItem& tick) const {
    const auto found = std::lower_bound(store.begin(), store.end(), tick.ShiJian, earlier);
    if (found == store.end() || found->ShiJian != tick.ShiJian)
        return -1;
    for (auto same = found; same != store.end() && same->ShiJian == tick.ShiJian; ++same)
        if (same->ChengJiaoLiang == tick.ChengJiaoLiang)
            return static_cast<int>(same - store.begin());
    return static_cast<int>(found - store.begin());
}

void CTick_Data::fitToEnd(int n) {
    const int rows = rowCount;
    last = n - 1;
    // For 100 trades and 20 rows the window is 82 to 99, 18 trades with two rows free; with 2 rows
    // it is 98 to 99.
    first = std::max(rows > 2 ? n - 1 - rows + 3 : n - 1 - rows + 1, 0);
}

void CTick_Data::refit(int n, int rows) {
    if (n == last + 1)
        first = std::max(rows > 2 ? last - rows + 3 : last - rows + 1, 0);
    else if (last - rows < 0) {
        first = 0;
        // This may lie past the newest trade; copyWindow cuts it back to the store.
        last = rows - 1;
    } else {
        first = last - rows + 1;
    }
}

void CTick_Data::notify() {
    if (listener != nullptr)
        listener->onTicksChanged();
}

void CTick_Data::handleMessage(const juce::Message& message) {
    if (model_change::read<Change>(message) == nullptr)
        return;
    const int n = size();
    if (n == 0)
        return;
    const int rows = rowCount;
    // A full page means the user has paged: with 20 rows, 60 to 79 differ by 19 and stay, while a
    // following window such as 82 to 99 differs by 17 and moves on. With one or two rows the two
    // cannot be told apart, so the window always follows.
    if (rows > 2 && last - first == rows - 1)
        return;
    fitToEnd(n);
    notify();
}

void CTick_Data::setRowCount(int rows) {
    rowCount = rows;
    // Without a window the count is only remembered; the next push fits the window to it.
    if (first == -1 || last == -1)
        return;
    int n = 0;
    std::int64_t oldest = 0;
    {
        const std::lock_guard<std::mutex> guard(lock);
        n = static_cast<int>(store.size());
        if (n == 0)
            return;
        oldest = store.front().ShiJian;
    }
    refit(n, rows);
    if (n >= rows - 2) {
        notify();
        return;
    }
    // Too few trades to fill the view: older ones are asked for and go in front.
    first = 0;
    last = rows - 3;
    // With 20 rows and 5 trades, 13 are asked for, which together fill positions 0 to 17 and leave
    // the two free rows.
    requestHistory(rows - n - 2, oldest);
}

void CTick_Data::pageUp() {
    const int rows = rowCount;
    if (rows <= 0)
        return;
    std::int64_t oldest = 0;
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (store.empty())
            return;
        oldest = store.front().ShiJian;
    }
    const int from = first;
    // From a window starting at 82 with 20 rows, this gives 62 to 81, a full page that pushes no
    // longer move.
    if (from - rows >= 0) {
        last = from - 1;
        first = from - rows;
        notify();
    } else if (historyExhausted) {
        first = 0;
        last = rows - 1;
        notify();
    } else {
        // The page before the window: older trades are asked for; their reply notifies.
        first = 0;
        last = rows - 1;
        // With first at 5 and 20 rows, 15 trades are missing. Once they are merged in front,
        // positions 0 to 19 hold them and the former 0 to 4, which is the page just before the old
        // window.
        requestHistory(rows - from, oldest);
    }
}

void CTick_Data::pageDown() {
    const int rows = rowCount;
    if (rows <= 0)
        return;
    const int n = size();
    if (n == 0)
        return;
    if (n - 1 < last + rows) {
        const bool atEnd = last >= n - 1;
        // A full page ending at the newest trade, such as 80 to 99 of 100 with 20 rows, is still
        // refitted to 82 to 99, and that resumes following. Only a window already in that shape
        // has nothing left to do.
        if (atEnd && (rows <= 2 || first + rows == last + 3))
            return;
        fitToEnd(n);
    } else {
        first = last + 1;
        last = last + rows;
    }
    notify();
}

bool CTick_Data::isAtFirst() const { return first == 0; }

bool CTick_Data::isAtLast() {
    const std::lock_guard<std::mutex> guard(lock);
    // Also true for an empty store without a window, where last is -1.
    return static_cast<int>(store.size()) == last + 1;
}

int CTick_Data::size() {
    const std::lock_guard<std::mutex> guard(lock);
    return static_cast<int>(store.size());
}

void CTick_Data::clear() {
    const std::lock_guard<std::mutex> guard(lock);
    store.clear();
    // Replies to forgotten requests are dropped by takeHistoryReply. The subscription ids stay, so
    // after a resend the trades still match.
    historyRequests.clear();
    heldDay = 0;
    first = -1;
    last = -1;
    historyExhausted = false;
}

void CTick_Data::copyWindow(std::deque<TickItem>& out) {
    if (first == -1 || last == -1)
        return;
    const std::lock_guard<std::mutex> guard(lock);
    if (store.empty())
        return;
    first = std::max(first.load(), 0);
    // The clamped position is stored back: a page of 0 to 19 over 12 trades becomes 0 to 11, no
    // longer counts as a full page and follows pushes again.
    last = std::min(static_cast<int>(store.size()) - 1, last.load());
    if (first > last) {
        out.clear();
        return;
    }
    out.assign(store.begin() + first, store.begin() + last + 1);
}
