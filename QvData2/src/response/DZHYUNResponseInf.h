// The response side of the module, as the request layer and the push channel reach it: one
// worker decodes every gateway reply and push text in arrival order and hands the records
// to the receivers registered for each request id.
#pragma once

#include "QvData2/callbacks.h"
#include "response/reply_registry.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace qvdata {

class DZHYUNResponse;

class DZHYUNResponseInf : public ReplyRegistry {
public:
    static DZHYUNResponseInf& instance();

    ~DZHYUNResponseInf() override;
    DZHYUNResponseInf(const DZHYUNResponseInf&) = delete;
    DZHYUNResponseInf& operator=(const DZHYUNResponseInf&) = delete;

    void onGatewayMessage(std::string frame) override;
    // Message handler of the push connection: queues the text for the push receiver.
    // Dropped once the response side has stopped.
    void onPushMessage(const std::string& text);
    // The receiver of pushed texts; replaces any earlier one.
    void setPushCallback(const std::weak_ptr<Halvor_recv_callback>& receiver);

    void registerNew(int qid, const RequestKeyPtr& key, const std::weak_ptr<Quote_recv_callback>& receiver) override;
    // A receiver that joins a running subscription is also handed its latest reply.
    void registerJoined(int qid, const RequestKeyPtr& key,
                        const std::weak_ptr<Quote_recv_callback>& receiver) override;
    void unregister(int qid, const std::weak_ptr<Quote_recv_callback>& receiver) override;
    bool awaitsReply(int qid) override;
    void subscriptionResent(int qid) override;
    void awaitFirstReply(int qid) override;
    void setAskAgain(std::function<bool(int qid)> askAgain) override;

    // Drops network input from now on, and lets a connection's thread that waits for room in
    // the full input queue go at once (the first step of the module's tear-down, so that its
    // connections close without waiting for the worker). Until stop, the worker goes on.
    void closeInput();
    // Stops the worker and forgets every registration (module tear-down). The next
    // registration starts a new worker.
    void stop();

private:
    DZHYUNResponseInf();
    std::shared_ptr<DZHYUNResponse> running();
    std::shared_ptr<DZHYUNResponse> runningOrNew();
    // The response worker's way to the dispatcher's setAskAgain function.
    bool askAgain(int qid);

    std::mutex mutex_;
    std::shared_ptr<DZHYUNResponse> response_;
    // Held while the function is called, so that setting another waits for a call under way.
    std::mutex askAgainMutex_;
    std::function<bool(int qid)> askAgain_;
};

}  // namespace qvdata
