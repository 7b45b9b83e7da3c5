// The dispatcher's bookkeeping of requests: those waiting to be sent, those being sent, the
// subscriptions live at the gateway and the one-shot requests sent and not yet answered.
// Equal requests share one item and one id; the last user to leave drops a waiting request
// or ends a live subscription with a cancel frame. The worker sleeps in waitForWork until
// there is something to do. Thread-safe; only waitForWork waits for anything but its lock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qvdata {

class RequestQueue {
public:
    using Clock = std::chrono::steady_clock;

    // The frame that ends a subscription at the gateway.
    static constexpr const char* kCancelQuery = "/cancel?sub=0";

    enum class Mode : std::uint8_t { OneShot, Subscription, Cancel };

    struct Item {
        std::string query;
        Clock::time_point created;
        Mode mode = Mode::OneShot;
        int qid = 0;
        int users = 1;
        // A subscription that was live on a connection that dropped, until it is sent again.
        bool resent = false;
    };
    using ItemPtr = std::shared_ptr<Item>;

    // A subscription is a query containing "&sub=1".
    static bool isSubscription(const std::string& query);

    // The next id: even for a subscription, odd for a one-shot request, always rising.
    int nextId(bool subscription);

    // Joins an equal request that still has users: a waiting one, or a subscription that is
    // being sent or live. A request whose users have all left is never joined (its replies
    // may have gone to nobody and it is about to be cancelled): the caller makes a new one.
    // onJoined runs with the id before the request can move on, so the new user is
    // registered before any frame of the request leaves. Returns the id, or nothing.
    std::optional<int> join(const std::string& query, const std::function<void(int)>& onJoined);
    // Queues a new request under qid.
    void add(const std::string& query, int qid, Clock::time_point now);

    // One user leaves the request. Returns true when that ended it.
    bool leave(int qid);

    // Moves the waiting items made at or before readyBefore (cancel frames always) to the
    // in-flight list, oldest first, and returns them. One-shot requests made before
    // staleBefore are dropped instead, waiting or awaiting a reply: their callers have been
    // told they failed.
    std::vector<ItemPtr> takeReady(Clock::time_point readyBefore, Clock::time_point staleBefore);
    // The worker's verdict on an in-flight item. A subscription that was sent goes live,
    // unless its users all left meanwhile: then it is cancelled. A one-shot request that was
    // sent awaits its reply. One that could not be sent waits again, first in line.
    void sent(const ItemPtr& item);
    void notSent(const ItemPtr& item);

    // The connection dropped: the live subscriptions (marked resent), then the one-shot
    // requests whose replies are still awaited (stillAwaited(qid)), wait to be sent again
    // before anything else; cancel frames are pointless now and dropped.
    void connectionLost(const std::function<bool(int qid)>& stillAwaited);
    // The live subscription qid got no first reply: it waits to be sent again, first in line and
    // marked resent. False, changing nothing, when qid is no live subscription (it waits to be
    // sent, is being sent, or has ended).
    bool askAgain(int qid);

    // A count that rises with every change the worker must look at: an item added or put
    // back, a lost connection, a wake() call.
    std::uint64_t changes();
    // Waits until something changed since the count `seen`, until deadline, or, when
    // joinDelay is given, until the first waiting item is due (made joinDelay ago; a cancel
    // frame at once), whichever comes first. The kernel wakes a sleeping thread late, by
    // hundreds of microseconds on a busy machine: the wait sleeps until `punctual` before
    // the end and keeps the processor for the rest, so that it ends on time. (Yielding it
    // instead would hand it to another program for as long as that program's time slice.)
    // Changes made in that last stretch are seen when it is over.
    void waitForWork(std::uint64_t seen, std::optional<Clock::duration> joinDelay, Clock::time_point deadline,
                     Clock::duration punctual = Clock::duration::zero());
    void wake();

    std::size_t waitingCount();
    std::size_t liveCount();

private:
    // Both with mutex_ held. The worker is woken only once the lock has been let go, so that
    // it does not wake straight into a lock its waker still holds.
    void queueCancel(int qid);
    void changed();

    std::mutex mutex_;
    std::condition_variable changedSignal_;
    std::list<ItemPtr> waiting_;
    std::list<ItemPtr> inFlight_;
    std::list<ItemPtr> live_;
    std::list<ItemPtr> awaiting_;  // one-shot requests sent on the current connection
    std::uint32_t counter_ = 0;    // guarded by mutex_
    std::uint64_t changes_ = 0;    // guarded by mutex_
};

}  // namespace qvdata
