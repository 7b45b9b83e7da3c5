// The work of the response worker, in arrival order: gateway frames, pushed texts, and
// replays of a subscription's latest reply to a receiver that joined it.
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
    enum class Type { GatewayFrame, PushText, Replay, Stop };
    Type type = Type::Stop;
    std::string bytes;                            // frame or pushed text
    int qid = 0;                                  // replay
    std::weak_ptr<Quote_recv_callback> receiver;  // replay
};

class FrameQueue {
public:
    void push(ResponseJob job);
    // The oldest job, waiting for one until the deadline; nothing when none came.
    std::optional<ResponseJob> pop(std::chrono::steady_clock::time_point deadline);
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable available_;
    std::deque<ResponseJob> jobs_;
};

}  // namespace qvdata
