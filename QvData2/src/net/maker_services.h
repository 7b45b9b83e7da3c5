// The module's links to the maker's own services for the life of the module: the push
// channel with its receiver, and the marketing posts. Closed by the module's tear-down,
// after which neither does anything until it is opened again.
#pragma once

#include "net/marketing.h"
#include "net/push_channel.h"
#include "net/wsclient.h"
#include "QvData2/callbacks.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qvdata {

class MakerServices {
public:
    // Where the services are and how pushed texts reach the response side; each is asked
    // on first use after opening.
    struct Wiring {
        // The push channel's WebSocket client, not the gateway's: its I/O thread, held back while
        // a flood of pushed texts waits for the response worker, holds back no read or ping of
        // the gateway. The pointer keeps its owner alive while held.
        std::function<std::shared_ptr<websocket_endpoint>()> endpoint;
        std::function<PushServerAddress()> pushServer;
        std::function<MarketingTargets()> marketing;
        // Handler of every pushed text (runs on the WebSocket I/O thread).
        PushChannel::MessageHandler onPushMessage;
        // Makes receiver the one that gets pushed texts.
        std::function<void(const std::weak_ptr<Halvor_recv_callback>&)> setPushReceiver;
        PushChannel::Timing pushTiming;
    };

    // The module's services, wired to the request dispatcher, the response side and the
    // settings file.
    static MakerServices& instance();

    explicit MakerServices(Wiring wiring);
    ~MakerServices();
    MakerServices(const MakerServices&) = delete;
    MakerServices& operator=(const MakerServices&) = delete;

    // (Re)starts the push channel with the login's category id and tokens; receiver
    // replaces the previous one, which hears nothing more. The previous channel's connection is
    // ended as by close(), never waited for: a handshake its server does not answer is dropped.
    void subscribePush(const std::string& catId, const std::string& sToken, const std::string& token,
                       const std::weak_ptr<Halvor_recv_callback>& receiver);

    void requestLandingPage(const std::string& deviceId, const std::string& catId,
                            const std::weak_ptr<Halvor_recv_callback>& receiver);
    void postLandingPagePreference(const std::string& deviceId, const std::vector<std::string>& ids);
    void setRead(const std::string& noRead, const std::string& userId);

    // Ends the push channel, waits for the posts under way and refuses further calls.
    // Nothing is handed to a receiver after it returns.
    void close();
    // Accepts calls again after close().
    void open();

private:
    MarketingPosts* marketing();  // called with mutex_ held; null once closed
    // Ends the push channel and its client, dropping a handshake under way; with mutex_ held.
    void closeChannel();

    const Wiring wiring_;
    std::mutex mutex_;
    bool closed_ = false;
    std::shared_ptr<websocket_endpoint> endpoint_;  // declared before the channel that uses it
    std::unique_ptr<PushChannel> channel_;
    std::unique_ptr<MarketingPosts> posts_;
};

}  // namespace qvdata
