// What the request dispatcher needs of the response side: who receives the replies of each
// request id, and where the gateway's frames go.
#pragma once

#include "QvData2/callbacks.h"
#include "request/request_key.h"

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
    // Whether a one-shot request still waits for its reply (it has not been answered,
    // failed or timed out).
    virtual bool awaitsReply(int qid) = 0;
    // Handler of every frame the gateway sends (WebSocket I/O thread).
    virtual void onGatewayMessage(const std::string& frame) = 0;
};

}  // namespace qvdata
