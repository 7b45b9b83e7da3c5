/*
 * Turns gateway frames and pushed texts into receiver calls, all made from one worker thread.
 * Other threads register or remove receivers and queue jobs; workerLoop takes the jobs one by one.
 * A frame goes through envelope, request id and key to its message, which router_ hands to a
 * Delivery, and that calls the receivers registered under the id. A one-shot request ends with its
 * first reply, a failure or a time-out, while a subscription stays and may keep its last reply for
 * late joiners. firstReplyDue_ belongs to the worker and has no lock.
 */
#include "response/DZHYUNResponse.h"

#include "cache/DataCache.h"
#include "module_log.h"
#include "platform/json_bounds.h"
#include "response/frame_reader.h"
#include "uaresponse.pb.h"
#include "wall_clock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace qvdata {

namespace {

// One call into a receiver of the request: an exception escaping it is logged, never passed on.
template <class Call>
void guardReceiverCall(int qid, Call&& call) {
    // These calls run on the worker thread, where an exception that got out of the thread function
    // would end the whole program.
    try {
        call();
    } catch (const std::exception& e) {
        QVLOG_ERROR("receiver of request " << qid << " threw: " << e.what());
    } catch (...) {
        QVLOG_ERROR("receiver of request " << qid << " threw");
    }
}

void callReceiver(const std::shared_ptr<Quote_recv_callback>& receiver, int qid, std::uint16_t kind, int param,
                  const char* data, int bytes) {
    guardReceiverCall(qid, [&] { receiver->recv(qid, kind, param, data, bytes); });
}

// The parameter a receiver sees: K-line keys hold period times 10 plus split.
int receiverParam(std::uint16_t kind, const RequestKey& key) { return kind == RequestKind::KlineBars ? key.param / 10 : key.param; }

// One line, written from one place and the same for every such frame, so that a flood of them is
// counted in the log rather than written again.
void logTooLarge() {
    QVLOG_WARN("frame dropped unread: reading it would make more than " << kFrameMakesAtMost << " bytes");
}

}  // namespace

// Takes the whole text or nothing: "12" gives 12, while "12x" or a number beyond int gives no id.
// errno is cleared first because strtoll sets it on overflow but never resets it.
std::optional<int> replyId(const std::string& qid) {
    if (qid.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(qid.c_str(), &end, 10);
    if (end == qid.c_str() || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

// One reply on its way to the receivers of its request.
class DZHYUNResponse::Delivery : public ReplyContext {
public:
    Delivery(ReceiverTable& receivers, int qid, RequestKeyPtr key)
        : receivers_(receivers), qid_(qid), key_(std::move(key)) {
        if (isSubscriptionId(qid_) && key_->shareable()) kept_ = std::make_shared<StoredReply>();
    }

    int qid() const override { return qid_; }
    std::uint16_t kind() const override { return key_->kind; }
    // The key's raw value: a K-line key of period 5 and split 1 gives 51 here, while receivers are
    // given 5.
    int param() const override { return key_->param; }
    std::string keyText() const override { return key_->text; }
    DataCache& cache() override { return DataCache::instance(); }

    void deliver(std::uint16_t kind, const char* data, int bytes) override {
        // Set even when no receiver is left, so that endOneShot adds an empty reply only where the
        // router delivered nothing at all.
        delivered_ = true;
        // Copied, as the bytes belong to the caller; a reply may come in several parts, and all of
        // them are needed for a later replay.
        if (kept_ && data && bytes > 0) kept_->parts.push_back({kind, std::string(data, static_cast<std::size_t>(bytes))});
        const auto list = receivers_.receivers(qid_);
        if (!list) return;
        const int param = receiverParam(kind, *key_);
        for (const auto& weak : *list) {
            const auto receiver = weak.lock();
            if (!receiver) continue;
            if (kind == RequestKind::KlineBars)
                QVLOG_DEBUG("[3]=网络K线=回调时间：" << millisecondsSinceEpoch() << " #" << key_->text
                                                     << " {" << bytes / 184 << "}");
            callReceiver(receiver, qid_, kind, param, data, bytes);
        }
    }

    bool delivered() const { return delivered_; }
    std::shared_ptr<const StoredReply> kept() const {
        // Null when no part held data, so that handleFrame leaves the reply kept earlier in place.
        return kept_ && !kept_->parts.empty() ? kept_ : nullptr;
    }

private:
    ReceiverTable& receivers_;
    const int qid_;
    const RequestKeyPtr key_;
    bool delivered_ = false;
    std::shared_ptr<StoredReply> kept_;
};

DZHYUNResponse::DZHYUNResponse(ReplyRouter router, std::chrono::milliseconds oneShotTimeout, AskAgain askAgain)
    : router_(std::move(router)), oneShotTimeout_(oneShotTimeout), askAgain_(std::move(askAgain)) {
    worker_ = std::thread([this] { workerLoop(); });
}

DZHYUNResponse::~DZHYUNResponse() { stop(); }

void DZHYUNResponse::stop() {
    // A second call finds nothing to join, and a call from the worker itself returns because a
    // thread cannot join itself.
    if (!worker_.joinable() || worker_.get_id() == std::this_thread::get_id()) return;
    // Set before the empty job is pushed: the job ends a wait in pop, and the worker then sees the
    // flag and leaves without handling jobs still queued.
    running_ = false;
    queue_.close();
    queue_.push(ResponseJob{});
    worker_.join();
}

void DZHYUNResponse::addCallback(int qid, const RequestKeyPtr& key, const std::weak_ptr<Quote_recv_callback>& receiver) {
    const auto now = ReceiverTable::Clock::now();
    if (!receivers_.add(qid, key, receiver, now) || isSubscriptionId(qid)) return;
    // A new one-shot request: the worker must wake when it times out.
    ResponseJob job;
    // The job decides nothing by itself; it only moves nextSweep to an earlier time in workerLoop,
    // and the sweep looks up in receivers_ which requests are overdue.
    job.type = ResponseJob::Type::Expiry;
    job.qid = qid;
    job.due = now + oneShotTimeout_;
    queue_.push(std::move(job));
}

void DZHYUNResponse::addJoined(int qid, const RequestKeyPtr& key, const std::weak_ptr<Quote_recv_callback>& receiver) {
    // Registered before the replay is queued, so that no reply falls between the two; the receiver
    // may be given the same reply twice instead.
    addCallback(qid, key, receiver);
    if (!isSubscriptionId(qid)) return;
    ResponseJob job;
    job.type = ResponseJob::Type::Replay;
    job.qid = qid;
    job.receiver = receiver;
    queue_.push(std::move(job));
}

void DZHYUNResponse::subscriptionResent(int qid) {
    ResponseJob job;
    job.type = ResponseJob::Type::Resent;
    job.qid = qid;
    queue_.push(std::move(job));
}

void DZHYUNResponse::awaitFirstReply(int qid) {
    ResponseJob job;
    job.type = ResponseJob::Type::FirstReplyDue;
    job.qid = qid;
    job.due = std::chrono::steady_clock::now() + oneShotTimeout_;
    queue_.push(std::move(job));
}

void DZHYUNResponse::unregister(int qid, const std::weak_ptr<Quote_recv_callback>& receiver) {
    receivers_.remove(qid, receiver);
}

// A one-shot request counts as awaited for as long as its key is registered; handleFrame and
// endOneShot forget it once it is answered.
bool DZHYUNResponse::awaitsReply(int qid) const { return !isSubscriptionId(qid) && receivers_.key(qid) != nullptr; }

void DZHYUNResponse::pushFrame(std::string frame) {
    ResponseJob job;
    job.type = ResponseJob::Type::GatewayFrame;
    job.bytes = std::move(frame);
    queue_.pushInput(std::move(job));
}

void DZHYUNResponse::pushText(const std::string& text) {
    ResponseJob job;
    job.type = ResponseJob::Type::PushText;
    job.bytes = text;
    queue_.pushInput(std::move(job));
}

void DZHYUNResponse::closeInput() { queue_.close(); }

void DZHYUNResponse::setPushCallback(const std::weak_ptr<Halvor_recv_callback>& receiver) {
    // handlePush holds the same mutex during the receiver's call, so this waits for a call under
    // way, and recv must not come back here.
    std::lock_guard<std::mutex> lock(pushMutex_);
    pushReceiver_ = receiver;
}

void DZHYUNResponse::workerLoop() {
    GOOGLE_PROTOBUF_VERIFY_VERSION;
    using Clock = std::chrono::steady_clock;
    // When the oldest one-shot request times out; never while there is none.
    auto nextSweep = Clock::time_point::max();
    while (running_) {
        const auto job = queue_.pop(nextSweep);
        if (!running_) break;
        if (job) {
            switch (job->type) {
                case ResponseJob::Type::GatewayFrame: handleFrame(job->bytes); break;
                case ResponseJob::Type::PushText: handlePush(job->bytes); break;
                case ResponseJob::Type::Replay: replay(job->qid, job->receiver); break;
                case ResponseJob::Type::Resent: tellResent(job->qid); break;
                case ResponseJob::Type::Expiry: nextSweep = std::min(nextSweep, job->due); break;
                case ResponseJob::Type::FirstReplyDue:
                    // A later send of the same subscription replaces its due time. nextSweep can
                    // then be too early, which costs one sweep that finds nothing.
                    firstReplyDue_[job->qid] = job->due;
                    nextSweep = std::min(nextSweep, job->due);
                    break;
                case ResponseJob::Type::Stop: break;
            }
        }
        // Checked after each job as well as after an empty wait, so a steady stream of jobs cannot
        // hold time-outs back.
        if (Clock::now() >= nextSweep) {
            // A worker behind its input must not let go a request whose reply came in time and
            // waits in the queue: requests time out against the oldest input not yet handled.
            const auto heard = queue_.oldestInputArrival().value_or(Clock::now());
            // With a time-out at second 30, the clock at 32 and a queued frame that came at 29,
            // heard is 29 and nothing ends until that frame has been handled.
            if (heard >= nextSweep) {
                endExpiredOneShots(heard);
                askAgainUnanswered(heard);
                nextSweep = nextTimeOut();
            }
        }
    }
}

void DZHYUNResponse::handleFrame(const std::string& frame) {
    // The envelope and its message share one budget of what reading them may make, the message read
    // where it lies in the frame; a stop of the worker ends a read under way at its next piece,
    // and the frame goes unanswered.
    FrameReader reader([this] { return running_.load(); });
    dzhyun::UAResponse envelope;
    switch (reader.readEnvelope(frame, envelope)) {
        case FrameReader::Result::Read: break;
        case FrameReader::Result::TooLarge: logTooLarge(); return;
        case FrameReader::Result::Malformed: QVLOG_WARN("ParseFromArray failed " << frame.size()); return;
        case FrameReader::Result::Stopped: return;
    }
    const auto qid = replyId(envelope.qid());
    if (!qid) {
        QVLOG_WARN("reply with an unusable request id dropped");
        return;
    }
    // Any reply, a failure too, is the gateway's answer to the frame.
    firstReplyDue_.erase(*qid);
    const RequestKeyPtr key = receivers_.key(*qid);
    if (envelope.err() != 0) {
        const std::string_view text = reader.carried();
        // The text need not end in a zero byte, so strnlen stops at the view's end or at the first
        // zero, whichever comes first.
        QVLOG_WARN("parse UA failed " << envelope.qid() << " " << text.substr(0, ::strnlen(text.data(), text.size())));
        if (!key) return;
        Delivery failed(receivers_, *qid, key);
        // Receivers learn of the failure through null data and zero bytes. A subscription stays
        // registered after it; a one-shot request is over.
        failed.deliver(key->kind, nullptr, 0);
        if (!isSubscriptionId(*qid)) receivers_.forget(*qid);
        return;
    }
    if (!key) return;  // forgotten or never made: nobody waits for it

    dzhyun::MSG msg;
    const auto read = reader.readMessage(msg);
    if (read == FrameReader::Result::Stopped) return;
    // Too large or malformed does not return here: a one-shot caller still gets its empty reply
    // below instead of waiting for the time-out.
    if (read == FrameReader::Result::TooLarge) logTooLarge();
    if (read == FrameReader::Result::Malformed) QVLOG_WARN("parse MSG failed");
    Delivery delivery(receivers_, *qid, key);
    if (read == FrameReader::Result::Read) router_(msg, delivery);
    if (!isSubscriptionId(*qid)) {
        endOneShot(*qid, key, delivery.delivered());
    } else if (const auto kept = delivery.kept()) {
        receivers_.keepReply(*qid, kept);
    }
}

void DZHYUNResponse::endOneShot(int qid, const RequestKeyPtr& key, bool delivered) {
    // Delivered before forget(), because deliver() finds the receivers through the id.
    if (!delivered) Delivery(receivers_, qid, key).deliver(key->kind, nullptr, 0);
    receivers_.forget(qid);
}

void DZHYUNResponse::handlePush(const std::string& text) {
    // The program reads pushed texts as JSON: one it could not read safely never reaches it.
    std::string refusal;
    if (!platform::json::withinBounds(text, platform::json::kMessageBounds, &refusal)) {
        QVLOG_WARN("pushed text of " << text.size() << " bytes dropped: " << refusal);
        return;
    }
    std::lock_guard<std::mutex> lock(pushMutex_);
    const auto receiver = pushReceiver_.lock();
    if (!receiver) return;
    QVLOG_DEBUG(text.substr(0, 20));
    try {
        receiver->recv(text);
    } catch (...) {
        QVLOG_ERROR("push receiver threw");
    }
}

// Calls the one receiver that joined rather than going through a Delivery, which would reach all
// users of the id again.
void DZHYUNResponse::replay(int qid, const std::weak_ptr<Quote_recv_callback>& weak) {
    const auto reply = receivers_.lastReply(qid);
    const auto key = receivers_.key(qid);
    const auto receiver = weak.lock();
    if (!reply || !key || !receiver) return;
    for (const auto& part : reply->parts)
        callReceiver(receiver, qid, part.kind, receiverParam(part.kind, *key), part.bytes.data(),
                     static_cast<int>(part.bytes.size()));
}

void DZHYUNResponse::tellResent(int qid) {
    const auto list = receivers_.receivers(qid);
    if (!list) return;
    // Dropped so that a user joining from now on is not given a reply from before the re-send.
    receivers_.keepReply(qid, nullptr);
    for (const auto& weak : *list) {
        const auto receiver = weak.lock();
        if (receiver) guardReceiverCall(qid, [&] { receiver->resent(qid); });
    }
}

void DZHYUNResponse::askAgainUnanswered(std::chrono::steady_clock::time_point heard) {
    for (auto due = firstReplyDue_.begin(); due != firstReplyDue_.end();) {
        if (due->second >= heard) {
            ++due;
            continue;
        }
        const int qid = due->first;
        due = firstReplyDue_.erase(due);
        // Asked again only while live on the connection: one whose connection dropped is sent
        // again anyway, and awaited again then.
        const auto list = receivers_.receivers(qid);
        if (!list || !askAgain_ || !askAgain_(qid)) continue;
        QVLOG_WARN("subscription " << qid << " got no first reply in time, asked again");
        for (const auto& weak : *list) {
            const auto receiver = weak.lock();
            if (receiver) guardReceiverCall(qid, [&] { receiver->firstReplyLate(qid); });
        }
    }
}

// The earlier of the oldest one-shot deadline and the earliest first-reply deadline; with neither
// it stays at max and the worker waits for jobs alone.
std::chrono::steady_clock::time_point DZHYUNResponse::nextTimeOut() const {
    const auto oldest = receivers_.oldestOneShot();
    auto next = oldest ? *oldest + oneShotTimeout_ : std::chrono::steady_clock::time_point::max();
    for (const auto& [qid, due] : firstReplyDue_) next = std::min(next, due);
    return next;
}

void DZHYUNResponse::endExpiredOneShots(std::chrono::steady_clock::time_point heard) {
    // With a time-out of 30 seconds and heard at second 100, requests registered before second 70
    // end here.
    for (const int qid : receivers_.oneShotsRegisteredBefore(heard - oneShotTimeout_)) {
        if (const auto key = receivers_.key(qid)) {
            QVLOG_WARN("request " << qid << " got no reply in time");
            endOneShot(qid, key, false);
        }
    }
}

}  // namespace qvdata
