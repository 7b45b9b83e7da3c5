// The response object: one worker that decodes the gateway's replies in arrival order,
// routes each to its converter and hands the records to the request's receivers, and
// passes pushed texts to the push receiver. Every one-shot request ends with exactly one
// answer: its records, or one empty reply (null, 0) when the gateway failed it, it
// converted to nothing, or no reply came within the time-out (a reply that came in time counts,
// however long it then waits for the worker); its id is then forgotten.
// A pushed text that no JSON parser could read safely (too large or too deeply nested) is
// dropped with a warning. The worker sleeps until work arrives or the oldest one-shot
// request times out.
#pragma once

#include "QvData2/callbacks.h"
#include "request/request_key.h"
#include "response/converters.h"
#include "response/FrameQueue.h"
#include "response/receiver_table.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace qvdata {

// What hands a decoded reply to its converter: routeReply, or a test's stand-in.
using ReplyRouter = std::function<void(const dzhyun::MSG& msg, ReplyContext& ctx)>;

// The request id a reply carries: a decimal number of at most 32 bits; nothing otherwise.
std::optional<int> replyId(const std::string& qid);

class DZHYUNResponse {
public:

    explicit DZHYUNResponse(ReplyRouter router = routeReply,
                            std::chrono::milliseconds oneShotTimeout = kOneShotTimeout);
    // Stops the worker; queued work is dropped and no receiver is called afterwards.
    virtual ~DZHYUNResponse();
    DZHYUNResponse(const DZHYUNResponse&) = delete;
    DZHYUNResponse& operator=(const DZHYUNResponse&) = delete;

    void addCallback(int qid, const RequestKeyPtr& key, const std::weak_ptr<Quote_recv_callback>& receiver);
    // Also hands a running subscription's latest reply to the new receiver.
    void addJoined(int qid, const RequestKeyPtr& key, const std::weak_ptr<Quote_recv_callback>& receiver);
    void unregister(int qid, const std::weak_ptr<Quote_recv_callback>& receiver);
    // Whether the one-shot request qid is registered and not yet answered.
    bool awaitsReply(int qid) const;
    // The subscription qid is about to be sent again on a new connection: in order with the
    // replies, its kept latest reply is dropped (it may be of another moment) and its receivers
    // are told (Quote_recv_callback::resent).
    void subscriptionResent(int qid);

    // Network input, from the connections' threads: waits while the input of its source fills
    // the queue (see FrameQueue); dropped once the input is closed.
    void pushFrame(const std::string& frame);
    void pushText(const std::string& text);
    // Drops network input from now on and releases the input waiting for room.
    void closeInput();
    // Drops all input and ends the worker, waiting for it, on the calling thread (never the
    // worker's): the module's end does it, so that a connection's thread that still holds the
    // response when the end lets it go never waits for the worker. Once is enough; the
    // destructor does it too.
    void stop();
    void setPushCallback(const std::weak_ptr<Halvor_recv_callback>& receiver);

    // Number of request ids with registrations.
    std::size_t registeredCount() const { return receivers_.size(); }

private:
    class Delivery;

    void workerLoop();
    void handleFrame(const std::string& frame);
    void handlePush(const std::string& text);
    void replay(int qid, const std::weak_ptr<Quote_recv_callback>& receiver);
    void tellResent(int qid);
    // Ends the one-shot requests that timed out before heard, the time up to which every
    // input has been handled.
    void endExpiredOneShots(std::chrono::steady_clock::time_point heard);
    // The one empty reply of a failed one-shot request, unless something was delivered.
    void endOneShot(int qid, const RequestKeyPtr& key, bool delivered);

    const ReplyRouter router_;
    const std::chrono::milliseconds oneShotTimeout_;
    FrameQueue queue_;
    ReceiverTable receivers_;
    std::mutex pushMutex_;
    std::weak_ptr<Halvor_recv_callback> pushReceiver_;
    std::atomic<bool> running_{true};
    std::thread worker_;
};

}  // namespace qvdata
