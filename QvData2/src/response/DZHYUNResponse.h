// The response object: one worker that decodes the gateway's replies in arrival order,
// routes each to its converter and hands the records to the request's receivers, and
// passes pushed texts to the push receiver. Every one-shot request ends with exactly one
// answer: its records, or one empty reply (null, 0) when the gateway failed it, it
// converted to nothing, or no reply came within the time-out (a reply that came in time counts,
// however long it then waits for the worker); its id is then forgotten.
// A subscription whose frame left waits for its first reply as long: one that gets none in that
// time (judged, like a one-shot request's, against the input the worker has read) is asked for
// again, logged and its receivers told (Quote_recv_callback::firstReplyLate).
// A frame is read as FrameReader reads it: one whose reading would make more than the largest frame
// holds is dropped unread, with a warning. A pushed text that no JSON parser could read safely (too
// large or too deeply nested) is dropped with a warning. The worker sleeps until work arrives or
// the oldest one-shot request or awaited first reply times out.
#pragma once

#include "QvData2/callbacks.h"
#include "request/request_key.h"
#include "response/converters.h"
#include "response/FrameQueue.h"
#include "response/receiver_table.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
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
    // Asks again for a subscription whose first reply did not come (ReplyRegistry::setAskAgain);
    // runs on the worker.
    using AskAgain = std::function<bool(int qid)>;

    explicit DZHYUNResponse(ReplyRouter router = routeReply,
                            std::chrono::milliseconds oneShotTimeout = kOneShotTimeout, AskAgain askAgain = {});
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
    // The frame of the subscription qid is about to leave: in order with the replies, its first
    // reply is awaited from now on (ReplyRegistry::awaitFirstReply).
    void awaitFirstReply(int qid);

    // Network input, from the connections' threads: waits while the input of its source fills
    // the queue (see FrameQueue); dropped once the input is closed.
    void pushFrame(std::string frame);
    void pushText(const std::string& text);
    // Drops network input from now on and releases the input waiting for room.
    void closeInput();
    // Drops all input and ends the worker, waiting for it, on the calling thread (never the
    // worker's): the module's end does it, so that a connection's thread that still holds the
    // response when the end lets it go never waits for the worker. A frame the worker is reading
    // is dropped at its next piece, unanswered: the wait is for no read to finish. Once is
    // enough; the destructor does it too.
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
    // Asks again for the subscriptions whose first reply was due before heard.
    void askAgainUnanswered(std::chrono::steady_clock::time_point heard);
    // When the worker must next look for time-outs; never while nothing waits.
    std::chrono::steady_clock::time_point nextTimeOut() const;

    const ReplyRouter router_;
    const std::chrono::milliseconds oneShotTimeout_;
    const AskAgain askAgain_;
    FrameQueue queue_;
    ReceiverTable receivers_;
    // The subscriptions whose first reply is awaited, and when it is late. Worker only.
    std::map<int, std::chrono::steady_clock::time_point> firstReplyDue_;
    std::mutex pushMutex_;
    std::weak_ptr<Halvor_recv_callback> pushReceiver_;
    std::atomic<bool> running_{true};
    std::thread worker_;
};

}  // namespace qvdata
