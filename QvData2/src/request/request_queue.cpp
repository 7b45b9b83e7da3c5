/*
 * Moves each request through four lists under one mutex: waiting_ to inFlight_ in takeReady, then
 * live_ for a subscription or awaiting_ for a one-shot request once sent() is called. An item is
 * in one list at a time. The worker must settle every item that takeReady gave it with sent() or
 * notSent(), else it stays in inFlight_ for good. connectionLost and askAgain lead back to
 * waiting_. New items, cancel frames and wake() raise changes_, which waitForWork compares with
 * the count its caller saw.
 */
#include "request/request_queue.h"

#include <algorithm>
#include <thread>

namespace qvdata {

namespace {

using ItemList = std::list<RequestQueue::ItemPtr>;

ItemList::iterator findJoinable(ItemList& items, const std::string& query) {
    return std::find_if(items.begin(), items.end(), [&](const RequestQueue::ItemPtr& item) {
        return item->mode != RequestQueue::Mode::Cancel && item->users >= 1 && item->query == query;
    });
}

// Cancel frames are passed over because they carry the id of the subscription they end, which is
// no longer a request anyone can leave or ask again.
ItemList::iterator findId(ItemList& items, int qid) {
    return std::find_if(items.begin(), items.end(), [&](const RequestQueue::ItemPtr& item) {
        return item->mode != RequestQueue::Mode::Cancel && item->qid == qid;
    });
}

}  // namespace

bool RequestQueue::isSubscription(const std::string& query) { return query.find("&sub=1") != std::string::npos; }

int RequestQueue::nextId(bool subscription) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::uint32_t next = counter_ + 1;
    // Both kinds share one counter, so a value may be skipped: after 2, a one-shot request gets 3
    // and the next one-shot request 5.
    if ((next % 2 == 0) != subscription) ++next;
    counter_ = next;
    return static_cast<int>(next);
}

std::optional<int> RequestQueue::join(const std::string& query, const std::function<void(int)>& onJoined) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto joinIn = [&](ItemList& items) -> std::optional<int> {
        const auto it = findJoinable(items, query);
        if (it == items.end()) return std::nullopt;
        ++(*it)->users;
        // Runs with mutex_ held, so onJoined must not call back into this queue: the mutex is not
        // recursive.
        if (onJoined) onJoined((*it)->qid);
        return (*it)->qid;
    };
    if (auto qid = joinIn(waiting_)) return qid;
    // A one-shot request can only be joined while it waits; once it is taken for sending, its
    // reply may already have come.
    if (!isSubscription(query)) return std::nullopt;
    if (auto qid = joinIn(inFlight_)) return qid;
    return joinIn(live_);
}

void RequestQueue::add(const std::string& query, int qid, Clock::time_point now) {
    auto item = std::make_shared<Item>();
    item->query = query;
    item->created = now;
    item->mode = isSubscription(query) ? Mode::Subscription : Mode::OneShot;
    item->qid = qid;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back(std::move(item));
        changed();
    }
    changedSignal_.notify_all();
}

bool RequestQueue::leave(int qid) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (const auto it = findId(waiting_, qid); it != waiting_.end()) {
        if (--(*it)->users >= 1) return false;
        waiting_.erase(it);
        return true;
    }
    if (const auto it = findId(inFlight_, qid); it != inFlight_.end()) {
        // The worker settles it in sent() or notSent().
        return --(*it)->users < 1;
    }
    if (qid % 2 != 0) return false;  // a one-shot request that has left is not cancelled
    if (const auto it = findId(live_, qid); it != live_.end()) {
        if (--(*it)->users >= 1) return false;
        live_.erase(it);
        queueCancel(qid);
        lock.unlock();
        changedSignal_.notify_all();
        return true;
    }
    return false;
}

std::vector<RequestQueue::ItemPtr> RequestQueue::takeReady(Clock::time_point readyBefore,
                                                          Clock::time_point staleBefore) {
    std::vector<ItemPtr> ready;
    std::lock_guard<std::mutex> lock(mutex_);
    awaiting_.remove_if([&](const ItemPtr& item) { return item->created < staleBefore; });
    while (!waiting_.empty()) {
        const ItemPtr& item = waiting_.front();
        // Stops at the first item that is too young, which keeps the sending order: what was
        // queued behind it waits as well.
        if (item->mode != Mode::Cancel && item->created > readyBefore) break;
        if (item->mode == Mode::OneShot && item->created < staleBefore) {
            waiting_.pop_front();
            continue;
        }
        ready.push_back(item);
        inFlight_.push_back(item);
        waiting_.pop_front();
    }
    return ready;
}

void RequestQueue::sent(const ItemPtr& item) {
    std::unique_lock<std::mutex> lock(mutex_);
    inFlight_.remove(item);
    item->resent = false;
    if (item->mode == Mode::OneShot) {
        awaiting_.push_back(item);
    } else if (item->mode == Mode::Subscription) {
        // The count may have reached zero through leave() while the frame was on its way out; the
        // gateway then holds a subscription nobody wants.
        if (item->users < 1) {
            queueCancel(item->qid);
            lock.unlock();
            changedSignal_.notify_all();
        } else {
            live_.push_back(item);
        }
    }
}

void RequestQueue::notSent(const ItemPtr& item) {
    std::lock_guard<std::mutex> lock(mutex_);
    inFlight_.remove(item);
    if (item->mode == Mode::Cancel || item->users < 1) return;
    waiting_.push_front(item);
}

void RequestQueue::connectionLost(const std::function<bool(int qid)>& stillAwaited) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.remove_if([](const ItemPtr& item) { return item->mode == Mode::Cancel; });
        // stillAwaited is called under the lock and must not use this queue. Without it no
        // one-shot request is sent again.
        awaiting_.remove_if([&](const ItemPtr& item) { return !stillAwaited || !stillAwaited(item->qid); });
        // Each splice goes to the front, so the one moved last comes first: live subscriptions,
        // awaited one-shot requests, then what was waiting before.
        waiting_.splice(waiting_.begin(), awaiting_);
        for (const ItemPtr& item : live_) item->resent = true;
        waiting_.splice(waiting_.begin(), live_);
        changed();
    }
    changedSignal_.notify_all();
}

bool RequestQueue::askAgain(int qid) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = findId(live_, qid);
        if (it == live_.end()) return false;
        (*it)->resent = true;
        waiting_.splice(waiting_.begin(), live_, it);
        changed();
    }
    changedSignal_.notify_all();
    return true;
}

// The caller reads this before it looks for work: a change made after that makes the counts
// differ, and waitForWork returns at once instead of sleeping through it.
std::uint64_t RequestQueue::changes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return changes_;
}

void RequestQueue::waitForWork(std::uint64_t seen, std::optional<Clock::duration> joinDelay,
                               Clock::time_point deadline, Clock::duration punctual) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (changes_ == seen) {
        Clock::time_point until = deadline;
        if (joinDelay && !waiting_.empty()) {
            const ItemPtr& first = waiting_.front();
            if (first->mode == Mode::Cancel) return;
            until = std::min(until, first->created + *joinDelay);
        }
        if (until == Clock::time_point::max()) {
            changedSignal_.wait(lock);
            continue;
        }
        const auto now = Clock::now();
        if (now >= until) return;
        // With the end 5 ms away and punctual at 1 ms, it sleeps 4 ms and spins through the last
        // one. Every wake goes round the loop again, so a false or early one does no harm.
        if (until - now > punctual) {
            changedSignal_.wait_until(lock, until - punctual);
        } else {
            lock.unlock();
            while (Clock::now() < until) {
            }
            lock.lock();
        }
    }
}

void RequestQueue::wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        changed();
    }
    changedSignal_.notify_all();
}

std::size_t RequestQueue::waitingCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_.size();
}

std::size_t RequestQueue::liveCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return live_.size();
}

// Needs no creation time: takeReady and waitForWork let cancel frames through without looking at
// it.
void RequestQueue::queueCancel(int qid) {
    auto item = std::make_shared<Item>();
    item->query = kCancelQuery;
    item->mode = Mode::Cancel;
    item->qid = qid;
    waiting_.push_back(std::move(item));
    changed();
}

void RequestQueue::changed() { ++changes_; }

}  // namespace qvdata
