/*
 * Turns each marketing call into a form body and posts it from a separate thread, so the caller
 * does not wait for the reply. The public calls differ in target, path and fields and meet in
 * post(), which checks the reply and gives it to the receiver if that still exists. A failed post
 * and an unacceptable reply both become an empty text. The jobs refer to the cancel object and the
 * thread list of this class, so close() must join them before the members go.
 */
#include "net/marketing.h"

#include "module_log.h"
#include "platform/http_form_post.h"
#include "platform/json_bounds.h"
#include "platform/settings.h"
#include "text_util.h"

#include <utility>

namespace qvdata {

MarketingTargets MarketingTargets::fromSettings(const platform::Settings& settings) {
    MarketingTargets targets;
    targets.host = settings.getString("marketing.host");
    const int port = settings.getInt("marketing.port", 0);
    // A missing, zero or negative port becomes an empty text, not "0"; 8080 becomes "8080".
    targets.port = port > 0 ? std::to_string(port) : std::string();
    const std::vector<std::string> pushHosts = settings.getStrings("push.hosts");
    // front() on an empty list is undefined, hence the test; without push hosts the read host
    // stays empty.
    targets.readHost = pushHosts.empty() ? std::string() : pushHosts.front();
    targets.readPort = targets.port;
    return targets;
}

MarketingPosts::MarketingPosts(MarketingTargets targets, std::chrono::milliseconds timeout)
    : targets_(std::move(targets)), timeout_(timeout) {}

MarketingPosts::~MarketingPosts() { close(); }

void MarketingPosts::close() {
    // Closed before the cancel, so that a post the cancel ends hands its failure to nobody.
    threads_.stopTaking();
    cancel_.cancel();
    // Called again by the destructor after an explicit close(), when the list is empty and nothing
    // is left to join.
    threads_.close();
}

void MarketingPosts::requestLandingPage(const std::string& deviceId, const std::string& catId,
                                        const std::weak_ptr<Halvor_recv_callback>& receiver) {
    post(targets_.host, targets_.port, kLandingPagePath, platform::encodeForm({{"device_id", deviceId}, {"catid", catId}}),
         receiver);
}

void MarketingPosts::postLandingPagePreference(const std::string& deviceId, const std::vector<std::string>& ids) {
    // The ids are joined before encoding and so travel as one field: "3" and "7" give the value
    // "3,7". The empty receiver never locks, so the job drops the reply.
    post(targets_.host, targets_.port, kDisplayPath, platform::encodeForm({{"device_id", deviceId}, {"ids", joinTexts(ids, ",")}}),
         {});
}

void MarketingPosts::setRead(const std::string& noRead, const std::string& userId) {
    post(targets_.readHost, targets_.readPort, kReadPath, platform::encodeForm({{"no_read", noRead}, {"userid", userId}}), {});
}

void MarketingPosts::post(const std::string& host, const std::string& port, const std::string& path,
                          std::string body, std::weak_ptr<Halvor_recv_callback> receiver) {
    const std::chrono::milliseconds timeout = timeout_;
    const PostThreads& threads = threads_;
    platform::HttpCancel* cancel = &cancel_;
    // The texts are captured by value because the caller's references may be gone when the thread
    // runs. Once closed, run() starts nothing and the receiver is not called.
    threads_.run([host, port, path, body = std::move(body), receiver = std::move(receiver), timeout, &threads, cancel] {
        std::string reply;
        const int result = platform::httpFormPost(host, port, path, body, reply, timeout, cancel);
        std::string refusal;
        if (result != 0) {
            QVLOG_WARN("Failed Push. " << path << " on " << host << ":" << port << " gave " << result);
            reply.clear();
        } else if (!platform::json::withinBounds(reply, platform::json::kMessageBounds, &refusal)) {
            // The program reads the reply as JSON: one it could not read safely counts as failed.
            QVLOG_WARN("Failed Push. " << path << " on " << host << ":" << port << " answered " << refusal);
            reply.clear();
        }
        // A job already past this test may still call the receiver while close() runs; close()
        // then waits for that call to end.
        if (threads.closed()) return;
        const auto alive = receiver.lock();
        if (!alive) return;
        // An exception leaving a thread's function would end the whole program.
        try {
            alive->recv(reply);
        } catch (...) {
            QVLOG_ERROR("Landing-page receiver threw");
        }
    });
}

}  // namespace qvdata
