// How new data reaches the message thread, the one way: the thread that has the data posts a typed
// change to the object that listens for it (a component, or a model that takes the data over on
// the message thread), and its handleMessage reads it back there. The change is a plain value
// (what changed, and the securities it concerns), never text; it never passes through the router.
// The framework drops a change whose listener has been destroyed before it arrived, so a late
// change does nothing. A reply that changes several securities posts one change naming them all.
//
// Posting from another thread reads the listener's holder of weak references; a listener that can
// be posted to from the moment it is made makes it first (prepare).
//
// Each listener names what can change with a type of its own (an enum, or a small struct when the
// change carries more, such as the generation of the request it answers):
//     enum class Change { rows, quote };
//     model_change::post(*this, Change::quote, code);           // any thread
//     if (const auto* change = model_change::read<Change>(message)) ...   // message thread
//
// The changes waiting for the message thread are bounded by count and by bytes (kMaxWaiting,
// kMaxWaitingBytes): a thread that posts while they are full waits until the message thread has
// taken some, for at most kRoomWait a post (after the loop has ended nothing makes room). So a
// flood of replies faster than the screens take them holds the data module's worker, which then
// slows its socket, instead of growing the message queue without end; and whatever is posted
// behind the changes (a quit) comes within moments. The message thread never waits.
//
// On JUCE's message loop alone, so that the data models below the screens use it too.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <utility>

#include <juce_events/juce_events.h>

namespace model_change {

constexpr std::size_t kMaxWaiting = 1000;
constexpr std::size_t kMaxWaitingBytes = 8u << 20;
constexpr std::chrono::milliseconds kRoomWait{100};

namespace detail {

// The changes made and not yet taken (delivered or dropped) by the message thread.
struct Waiting {
    std::mutex mutex;
    std::condition_variable room;
    std::size_t changes = 0;
    std::size_t bytes = 0;
};

inline Waiting& waiting() {
    static Waiting shared;
    return shared;
}

inline std::size_t bytesOf(const juce::StringArray& codes) {
    std::size_t bytes = 64;
    for (const auto& code : codes)
        bytes += 16 + code.getNumBytesAsUTF8();
    return bytes;
}

// Waits while the changes waiting are at either bound, on threads other than the message thread.
inline void awaitRoom(std::size_t bytes) {
    auto& shared = waiting();
    std::unique_lock<std::mutex> lock(shared.mutex);
    const auto full = [&] { return shared.changes >= kMaxWaiting || shared.bytes + bytes > kMaxWaitingBytes; };
    if (!full() || juce::MessageManager::existsAndIsCurrentThread())
        return;
    shared.room.wait_for(lock, kRoomWait, [&] { return !full(); });
}

}  // namespace detail

}  // namespace model_change

template <typename What>
struct ModelChange : juce::Message {
    ModelChange(What changed, juce::StringArray securities)
        : what(changed), codes(std::move(securities)), bytes(model_change::detail::bytesOf(codes)) {
        auto& shared = model_change::detail::waiting();
        const std::lock_guard<std::mutex> lock(shared.mutex);
        ++shared.changes;
        shared.bytes += bytes;
    }
    ~ModelChange() override {
        auto& shared = model_change::detail::waiting();
        {
            const std::lock_guard<std::mutex> lock(shared.mutex);
            --shared.changes;
            shared.bytes -= bytes;
        }
        shared.room.notify_all();
    }
    ModelChange(const ModelChange&) = delete;
    ModelChange& operator=(const ModelChange&) = delete;

    const What what;
    // The securities the change concerns; none when it concerns the whole model.
    const juce::StringArray codes;

private:
    const std::size_t bytes;
};

namespace model_change {

// Any thread. A change of the whole model, or of one security.
template <typename What>
void post(juce::MessageListener& listener, What what, const juce::String& code = {}) {
    juce::StringArray codes = code.isEmpty() ? juce::StringArray() : juce::StringArray(code);
    detail::awaitRoom(detail::bytesOf(codes));
    listener.postMessage(new ModelChange<What>(what, std::move(codes)));
}

// Any thread. A change of several securities at once (those one reply brought).
template <typename What>
void postCodes(juce::MessageListener& listener, What what, juce::StringArray codes) {
    detail::awaitRoom(detail::bytesOf(codes));
    listener.postMessage(new ModelChange<What>(what, std::move(codes)));
}

// Message thread: the change when the message is a change of this kind, else nullptr.
template <typename What>
const ModelChange<What>* read(const juce::Message& message) {
    return dynamic_cast<const ModelChange<What>*>(&message);
}

// Makes the holder of the listener's weak references, so that posting to it from another thread
// only reads it. Message thread, from the listener's constructor.
inline void prepare(juce::MessageListener& listener) {
    const juce::WeakReference<juce::MessageListener> self(&listener);
}

}  // namespace model_change
