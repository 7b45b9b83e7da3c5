/*
 * Passes registrations, gateway frames and pushed texts on to one shared response worker, which
 * the first registration or push receiver creates and stop gives up. Each call copies the
 * shared_ptr under mutex_ and uses the copy after the lock is released, so a pushFrame that waits
 * for room holds no other caller back. Input, unregister and the subscription notices never create
 * a worker: with none running they do nothing.
 */
#include "response/DZHYUNResponseInf.h"

#include "response/DZHYUNResponse.h"

#include <utility>

namespace qvdata {

DZHYUNResponseInf& DZHYUNResponseInf::instance() {
    static DZHYUNResponseInf facade;
    return facade;
}

DZHYUNResponseInf::DZHYUNResponseInf() = default;
DZHYUNResponseInf::~DZHYUNResponseInf() = default;

std::shared_ptr<DZHYUNResponse> DZHYUNResponseInf::running() {
    std::lock_guard<std::mutex> lock(mutex_);
    return response_;
}

std::shared_ptr<DZHYUNResponse> DZHYUNResponseInf::runningOrNew() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Tested and created under one lock, so that two threads registering at the same time share
    // one worker instead of starting two.
    if (!response_)
        response_ = std::make_shared<DZHYUNResponse>(routeReply, kOneShotTimeout, [this](int qid) { return askAgain(qid); });
    return response_;
}

void DZHYUNResponseInf::onGatewayMessage(std::string frame) {
    if (const auto response = running()) response->pushFrame(std::move(frame));
}

void DZHYUNResponseInf::onPushMessage(const std::string& text) {
    if (const auto response = running()) response->pushText(text);
}

void DZHYUNResponseInf::setPushCallback(const std::weak_ptr<Halvor_recv_callback>& receiver) {
    runningOrNew()->setPushCallback(receiver);
}

void DZHYUNResponseInf::registerNew(int qid, const RequestKeyPtr& key,
                                    const std::weak_ptr<Quote_recv_callback>& receiver) {
    runningOrNew()->addCallback(qid, key, receiver);
}

void DZHYUNResponseInf::registerJoined(int qid, const RequestKeyPtr& key,
                                       const std::weak_ptr<Quote_recv_callback>& receiver) {
    runningOrNew()->addJoined(qid, key, receiver);
}

void DZHYUNResponseInf::unregister(int qid, const std::weak_ptr<Quote_recv_callback>& receiver) {
    if (const auto response = running()) response->unregister(qid, receiver);
}

void DZHYUNResponseInf::subscriptionResent(int qid) {
    if (const auto response = running()) response->subscriptionResent(qid);
}

void DZHYUNResponseInf::awaitFirstReply(int qid) {
    if (const auto response = running()) response->awaitFirstReply(qid);
}

void DZHYUNResponseInf::setAskAgain(std::function<bool(int qid)> askAgain) {
    std::lock_guard<std::mutex> lock(askAgainMutex_);
    askAgain_ = std::move(askAgain);
}

bool DZHYUNResponseInf::askAgain(int qid) {
    std::lock_guard<std::mutex> lock(askAgainMutex_);
    // False when no function is set. The mutex is not recursive, so the function must not call
    // setAskAgain itself: it would wait for its own call to end.
    return askAgain_ && askAgain_(qid);
}

bool DZHYUNResponseInf::awaitsReply(int qid) {
    const auto response = running();
    return response && response->awaitsReply(qid);
}

void DZHYUNResponseInf::closeInput() {
    if (const auto response = running()) response->closeInput();
}

void DZHYUNResponseInf::stop() {
    std::shared_ptr<DZHYUNResponse> stopping;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Leaves response_ empty, so the next registration makes a new worker. The wait comes
        // after the lock is released, because a receiver called on the old worker may enter this
        // class and need mutex_ before that worker can end.
        stopping = std::move(response_);
    }
    // Here, not wherever the last holder lets it go: a connection's thread may hold it still.
    if (stopping) stopping->stop();
}

}  // namespace qvdata
