/*
 * Keeps the push channel and the marketing posts behind one mutex and one closed flag.
 * subscribePush() replaces the channel and its WebSocket client at each login, while the posts
 * object is built at the first post and kept until close(). Addresses, the client and the receiver
 * hook come from the wiring functions, asked when needed. close() tears both down and turns later
 * calls into no-ops until open() clears the flag.
 */
#include "net/maker_services.h"

#include "module_log.h"
#include "module_state.h"
#include "platform/settings.h"
#include "response/DZHYUNResponseInf.h"

#include <utility>

namespace qvdata {

namespace {

// The lambdas read the settings and the host flag when called, so a login uses the values in force
// then. pushTiming is left at its defaults.
MakerServices::Wiring moduleWiring() {
    MakerServices::Wiring wiring;
    wiring.endpoint = [] {
        ws_endpoint_options options;
        options.thread_name = "push-io";
        return std::make_shared<websocket_endpoint>(options);
    };
    wiring.pushServer = [] {
        return PushServerAddress::fromSettings(platform::Settings::current(), ModuleState::instance().pushHostFlag());
    };
    wiring.marketing = [] { return MarketingTargets::fromSettings(platform::Settings::current()); };
    wiring.onPushMessage = [](const std::string& text) { DZHYUNResponseInf::instance().onPushMessage(text); };
    wiring.setPushReceiver = [](const std::weak_ptr<Halvor_recv_callback>& receiver) {
        DZHYUNResponseInf::instance().setPushCallback(receiver);
    };
    return wiring;
}

}  // namespace

MakerServices& MakerServices::instance() {
    static MakerServices services(moduleWiring());
    return services;
}

MakerServices::MakerServices(Wiring wiring) : wiring_(std::move(wiring)) {}

MakerServices::~MakerServices() { close(); }

void MakerServices::subscribePush(const std::string& catId, const std::string& sToken, const std::string& token,
                                  const std::weak_ptr<Halvor_recv_callback>& receiver) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    // Checked before anything is closed: a missing address leaves the earlier channel and its
    // receiver as they were.
    const PushServerAddress server = wiring_.pushServer();
    if (!server.valid()) {
        QVLOG_ERROR("Push channel: push.hosts or push.port missing in the settings");
        return;
    }
    // The last login's connection goes as at the end, never waited for; the new one has a client
    // of its own.
    closeChannel();
    // A client whose stop_connecting() was called refuses every later connect(), so the old one
    // cannot be used again.
    endpoint_ = wiring_.endpoint();
    channel_ = std::make_unique<PushChannel>(*endpoint_, server, wiring_.onPushMessage, wiring_.pushTiming);
    // Set after the old channel has ended and before the new one opens, so no text of the old
    // connection reaches the new receiver and the first new text finds it in place.
    wiring_.setPushReceiver(receiver);
    channel_->open(pushQuery(catId, sToken, token));
}

void MakerServices::closeChannel() {
    // The channel's thread may wait for a handshake the server never answers.
    if (endpoint_) endpoint_->stop_connecting();
    // The channel goes first, since its destructor still closes its connection through the
    // endpoint.
    channel_.reset();
    endpoint_.reset();
}

MarketingPosts* MakerServices::marketing() {
    if (closed_) return nullptr;
    // The targets are read once here; changed marketing settings take effect after close() and
    // open().
    if (!posts_) posts_ = std::make_unique<MarketingPosts>(wiring_.marketing());
    return posts_.get();
}

void MakerServices::requestLandingPage(const std::string& deviceId, const std::string& catId,
                                       const std::weak_ptr<Halvor_recv_callback>& receiver) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto* posts = marketing()) posts->requestLandingPage(deviceId, catId, receiver);
}

void MakerServices::postLandingPagePreference(const std::string& deviceId, const std::vector<std::string>& ids) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto* posts = marketing()) posts->postLandingPagePreference(deviceId, ids);
}

void MakerServices::setRead(const std::string& noRead, const std::string& userId) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto* posts = marketing()) posts->setRead(noRead, userId);
}

void MakerServices::close() {
    // Held while the threads are joined, so a receiver must not call back into this object from
    // its callback.
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    closeChannel();
    posts_.reset();
}

void MakerServices::open() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Nothing is restarted here: the channel returns with the next subscribePush(), the posts with
    // the next post.
    closed_ = false;
}

}  // namespace qvdata
