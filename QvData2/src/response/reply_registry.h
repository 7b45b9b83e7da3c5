// What the request dispatcher needs of the response side: who receives the replies of each
// request id, and where the gateway's frames go.
#pragma once

#include "QvData2/callbacks.h"
#include "request/request_key.h"

#include <functional>
#include <memory>
#include <string>

namespace qvdata {

class ReplyRegistry {
public:
    virtual ~ReplyRegistry() = default;
    // A new request id with its key and first receiver.
    virtual void registerNew(int qid, const RequestKeyPtr& key, const std::weak_ptr<Quote_recv_callback>& receiver) = 0;
    // One more receiver for a request that is queued or running.
    virtual void registerJoined(int qid, const RequestKeyPtr& key,
                                const std::weak_ptr<Quote_recv_callback>& receiver) = 0;
    // Removes one registration of the receiver; the id is forgotten with its last receiver.
    virtual void unregister(int qid, const std::weak_ptr<Quote_recv_callback>& receiver) = 0;
    // The live subscription qid is about to be sent again on a new connection: its receivers
    // hear it (Quote_recv_callback::resent) before any reply to that frame.
    virtual void subscriptionResent(int qid) = 0;
    // The frame of the subscription qid is about to leave (new, or sent again): its first reply
    // is awaited from now on. One that does not come within the one-shot time-out (counted, as
    // for one-shot requests, against the input the worker has read) is asked for again through
    // setAskAgain's function, its receivers told (Quote_recv_callback::firstReplyLate) when it is.
    virtual void awaitFirstReply(int qid) = 0;
    // What asks again for a subscription whose first reply did not come: true when the
    // subscription was live on the connection and now waits to be sent again, false when not
    // (its connection dropped and it is sent again anyway, or it has ended). The dispatcher sets
    // it as it starts and sets an empty one before it ends; once that call has returned, the
    // function is not called again.
    virtual void setAskAgain(std::function<bool(int qid)> askAgain) = 0;
    // Whether a one-shot request still waits for its reply (it has not been answered,
    // failed or timed out).
    virtual bool awaitsReply(int qid) = 0;
    // Handler of every frame the gateway sends (WebSocket I/O thread); the frame is its to keep.
    virtual void onGatewayMessage(std::string frame) = 0;
};

}  // namespace qvdata
