#include "AccountServer.h"

namespace qvaccount {

AccountServer::AccountServer(const AccountServerOptions& options) : api_(options.api) {
    qvservice::FormPostOptions form;
    form.name = "account";
    form.host = options.host;
    form.port = options.port;
    form.keepPosts = options.keepPosts;
    // A stalled answer keeps its connection this long, past any client's time-out.
    form.requestTimeout = std::chrono::seconds(60);
    server_ = std::make_unique<qvservice::FormPostServer>(
        form, [this](const std::string& path) { return api_.serves(path); },
        [this](const std::string& path, const std::string& body) { return api_.answer(path, body); });
    server_->start();
}

}  // namespace qvaccount
