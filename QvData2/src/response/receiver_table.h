// Who receives the replies of each request id: its key, its receivers in registration order,
// when it was registered (one-shot requests end after a time-out) and, for a subscription,
// its latest reply, handed to a receiver that joins it later. Thread-safe.
#pragma once

#include "QvData2/callbacks.h"
#include "request/request_key.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qvdata {

// The records of one reply, as the receivers were given them.
struct StoredReply {
    struct Part {
        std::uint16_t kind;
        std::string bytes;
    };
    std::vector<Part> parts;
};

class ReceiverTable {
public:
    using Clock = std::chrono::steady_clock;
    using Receiver = std::weak_ptr<Quote_recv_callback>;

    // Appends the receiver (the same one may be registered twice); the first registration
    // of an id keeps its key and time. True when that made a new entry for the id.
    bool add(int qid, const RequestKeyPtr& key, const Receiver& receiver, Clock::time_point now);
    // Removes the first registration of the receiver (an expired one removes the first
    // expired entry). The id is forgotten with its last receiver.
    void remove(int qid, const Receiver& receiver);
    void forget(int qid);

    RequestKeyPtr key(int qid) const;
    // A copy of the id's receivers; nothing when the id is unknown.
    std::optional<std::vector<Receiver>> receivers(int qid) const;

    void keepReply(int qid, std::shared_ptr<const StoredReply> reply);
    std::shared_ptr<const StoredReply> lastReply(int qid) const;

    // One-shot request ids registered before the given time.
    std::vector<int> oneShotsRegisteredBefore(Clock::time_point time) const;
    // When the oldest registered one-shot request was registered; nothing when none is.
    std::optional<Clock::time_point> oldestOneShot() const;
    std::size_t size() const;
    void clear();

private:
    struct Entry {
        RequestKeyPtr key;
        std::vector<Receiver> receivers;
        Clock::time_point registered;
        std::shared_ptr<const StoredReply> lastReply;
    };

    mutable std::mutex mutex_;
    std::unordered_map<int, Entry> entries_;
};

}  // namespace qvdata
