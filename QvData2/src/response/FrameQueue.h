// The work of the response worker, in arrival order: gateway frames, pushed texts, replays
// of a subscription's latest reply to a receiver that joined it, the word that a subscription
// was sent again on a new connection, the time-outs of new one-shot requests and of the first
// replies of subscription frames sent.
#pragma once

#include "QvData2/callbacks.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qvdata {

struct ResponseJob {
    enum class Type { GatewayFrame, PushText, Replay, Resent, Expiry, FirstReplyDue, Stop };
    Type type = Type::Stop;
    std::string bytes;                            // frame or pushed text
    int qid = 0;                                  // replay, resent, expiry, first reply due
    std::weak_ptr<Quote_recv_callback> receiver;  // replay
    // expiry: when the request times out; first reply due: when the subscription's first
    // reply is late
    std::chrono::steady_clock::time_point due{};
    std::chrono::steady_clock::time_point arrived{};  // frame or pushed text: when it came in
};

class FrameQueue {
public:
    // How many bytes of network input may wait for the worker, and how many jobs: a flood of
    // empty frames holds no bytes, but every job takes memory of its own. Pushed texts and the
    // gateway's jobs (its frames, replays, expiries) are bounded each on their own, so that a
    // flood from the push server never holds a gateway frame back, nor the other way round.
    static constexpr std::size_t kDefaultMaxQueuedBytes = 64u << 20;
    static constexpr std::size_t kDefaultMaxQueuedJobs = 10000;

    explicit FrameQueue(std::size_t maxQueuedBytes = kDefaultMaxQueuedBytes,
                        std::size_t maxQueuedJobs = kDefaultMaxQueuedJobs)
        : maxQueuedBytes_(maxQueuedBytes), maxQueuedJobs_(maxQueuedJobs) {}

    // Adds a job at once (replays and the stop job, which callers' threads add).
    void push(ResponseJob job);
    // Adds a frame or pushed text from the network, stamped with the time it came in. While
    // the queued jobs of its source (pushed texts, or the gateway's) hold more than the bound in
    // bytes, or number the bound in jobs, it waits, so a flood slows its own socket down
    // instead of growing memory. Returns false, dropping the job, once the queue is closed.
    bool pushInput(ResponseJob job);
    // Releases every waiting pushInput; later input is dropped.
    void close();
    // The oldest job, waiting for one until the deadline (for ever with the largest time
    // point); nothing when none came.
    std::optional<ResponseJob> pop(std::chrono::steady_clock::time_point deadline);
    std::size_t size() const;
    // When the oldest frame or pushed text still waiting came in; nothing when none waits.
    std::optional<std::chrono::steady_clock::time_point> oldestInputArrival() const;

private:
    // What the queued jobs of one source hold.
    struct Share {
        std::size_t bytes = 0;
        std::size_t jobs = 0;
    };

    Share& shareOf(const ResponseJob& job);
    void add(ResponseJob job);

    const std::size_t maxQueuedBytes_;
    const std::size_t maxQueuedJobs_;
    mutable std::mutex mutex_;
    std::condition_variable available_;
    std::condition_variable space_;
    std::deque<ResponseJob> jobs_;
    Share gateway_;
    Share pushed_;
    bool closed_ = false;
};

}  // namespace qvdata
