// The form posts to the maker's marketing interface: the landing-page request, whose reply
// goes back to the caller, and two posts whose replies are not used (the landing-page
// display preference and the read flags of messages). Each post runs on a thread of its own.
#pragma once

#include "net/post_threads.h"
#include "platform/http_form_post.h"
#include "QvData2/callbacks.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Settings;
}

namespace qvdata {

struct MarketingTargets {
    std::string host;      // landing page and display preference
    std::string port;
    std::string readHost;  // read flags: the first push-server host, on the marketing port
    std::string readPort;

    // "marketing.host", "marketing.port" and the first of "push.hosts".
    static MarketingTargets fromSettings(const platform::Settings& settings);
};

class MarketingPosts {
public:
    static constexpr const char* kLandingPagePath = "/api/marketing/get_img";
    static constexpr const char* kDisplayPath = "/api/marketing/set_display";
    static constexpr const char* kReadPath = "/api/qvsvim/set_read";
    static constexpr std::chrono::milliseconds kDefaultTimeout{5000};

    // timeout bounds each post; close() cancels those under way.
    MarketingPosts(MarketingTargets targets, std::chrono::milliseconds timeout = kDefaultTimeout);
    ~MarketingPosts();
    MarketingPosts(const MarketingPosts&) = delete;
    MarketingPosts& operator=(const MarketingPosts&) = delete;

    // Posts device_id and catid; the reply body reaches receiver on the post's thread, an
    // empty text when the post failed or the body is too large or too deeply nested for a
    // JSON parser to read safely. An expired receiver is skipped.
    void requestLandingPage(const std::string& deviceId, const std::string& catId,
                            const std::weak_ptr<Halvor_recv_callback>& receiver);
    // Posts device_id and the ids joined with ",".
    void postLandingPagePreference(const std::string& deviceId, const std::vector<std::string>& ids);
    // Posts no_read and userid.
    void setRead(const std::string& noRead, const std::string& userId);

    // Cancels the posts under way, waits for their threads and sends no more; no receiver is
    // called after it returns (a cancelled landing-page request is not answered).
    void close();

private:
    void post(const std::string& host, const std::string& port, const std::string& path, std::string body,
              std::weak_ptr<Halvor_recv_callback> receiver);

    const MarketingTargets targets_;
    const std::chrono::milliseconds timeout_;
    platform::HttpCancel cancel_;  // declared before the threads that use it
    PostThreads threads_;
};

}  // namespace qvdata
