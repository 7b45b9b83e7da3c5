/*
 * Binds MarketingApi to the shared form-post server. The two need each other: the links need the
 * bound port, and the callbacks need api_, so the constructor builds the server, then the api, and
 * starts serving last.
 */
#include "MarketingServer.h"

namespace qvmarketing {

namespace {

qvservice::FormPostOptions formOptions(const MarketingServerOptions& options) {
    qvservice::FormPostOptions form;
    form.name = "marketing";
    form.host = options.host;
    form.port = options.port;
    form.maxBodyBytes = options.maxBodyBytes;
    return form;
}

}  // namespace

MarketingServer::MarketingServer(const MarketingServerOptions& options) {
    auto form = formOptions(options);
    form.pages = [this](const std::string& path) { return api_->page(path); };
    server_ = std::make_unique<qvservice::FormPostServer>(
        std::move(form), &MarketingApi::serves, [this](const std::string& path, const std::string& body) {
            const ApiAnswer reply = api_->answer(path, body);
            return qvservice::FormAnswer{reply.status, reply.body};
        });
    // The callbacks above dereference api_, so it must be set before start() lets requests in.
    api_ = std::make_unique<MarketingApi>("http://" + server_->linkHost() + ":" + std::to_string(server_->port()),
                                          options.picturesFolder);
    server_->start();
}

}  // namespace qvmarketing
