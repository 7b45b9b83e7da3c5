/*
 * Runs a WebSocket server whose event loop has a thread of its own. A handshake passes onValidate,
 * then onOpen records the subscriber and onClose removes it; texts reach the recorded subscribers
 * through broadcast(), called from the HTTP control path, the demo timer or the owner. Handlers
 * run on the server thread while public methods may run on others, so the shared state is guarded
 * by mutex_. That mutex is not recursive: code holding it must not call connections() or
 * broadcast().
 */
#include "PushServer.h"

#include "Loopback.h"
#include "SubscriberQuery.h"

#include <asio/ip/address.hpp>

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <utility>

namespace qvpush {

namespace {

const std::string kControlPath = "/push";

// Demo notices in the two forms the client knows: unread counts and a notice page.
std::string demoNotice(int count) {
    // Even counts give unread counts by their last digit, odd ones a notice page: 0 gives no_read
    // "0", 1 gives a page, 12 gives no_read "2".
    if (count % 2 == 0) {
        return R"({"type":1,"no_read":")" + std::to_string(count % 10) + R"(","gonggao_read":"1"})";
    }
    return R"({"type":2,"title":"Quillfen notice","page_html":"<html><body><p>Demo notice )" +
           std::to_string(count) + R"(</p></body></html>"})";
}

}  // namespace

PushServer::PushServer(PushServerOptions options) : options_(std::move(options)) {
    if (!qvservice::isLoopbackHost(options_.host)) {
        throw std::runtime_error("push host must be a loopback address: " + options_.host);
    }
    server_.clear_access_channels(websocketpp::log::alevel::all);
    server_.clear_error_channels(websocketpp::log::elevel::all);
    server_.init_asio();
    // Lets a restarted server bind its port again while old connections still linger in the
    // system.
    server_.set_reuse_addr(true);
    server_.set_max_http_body_size(options_.maxPushBytes);
    server_.set_validate_handler([this](websocketpp::connection_hdl hdl) { return onValidate(hdl); });
    server_.set_open_handler([this](websocketpp::connection_hdl hdl) { onOpen(hdl); });
    server_.set_close_handler([this](websocketpp::connection_hdl hdl) { onClose(hdl); });
    // Only onOpen adds to subscribers_, so a failed handshake leaves nothing to undo.
    server_.set_fail_handler([](websocketpp::connection_hdl) {});
    server_.set_http_handler([this](websocketpp::connection_hdl hdl) { onHttp(hdl); });

    // make_address() parses numeric addresses only, so the name has to be replaced first.
    const std::string host = options_.host == "localhost" ? "127.0.0.1" : options_.host;
    asio::error_code ec;
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(host), options_.port);
    server_.listen(endpoint, ec);
    if (ec) throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(options_.port) +
                                     ": " + ec.message());
    server_.start_accept(ec);
    if (ec) throw std::runtime_error("cannot accept: " + ec.message());
    // Read back from the socket because a requested port of 0 lets the system choose one.
    port_ = server_.get_local_endpoint(ec).port();
    if (options_.demoInterval.count() > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        scheduleDemo();
    }
    // Started last, so the handlers, the port and the first demo timer are in place before any
    // event is handled.
    thread_ = std::thread([this] { server_.run(); });
}

PushServer::~PushServer() { stop(); }

namespace {

constexpr long kStopGraceMs = 2000;

}  // namespace

// Must be called from a thread other than the server's, because it joins that one. The first call
// sets stopped_ and does the work; later calls, the destructor's included, return at once.
void PushServer::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopped_) return;
        stopped_ = true;
    }
    // Everything below runs on the server thread, which owns the connections. When that
    // thread's loop has already ended (an accept failure leaves it without work), the
    // handler never runs and the join below returns at once.
    asio::post(server_.get_io_service(), [this] {
        websocketpp::lib::error_code ec;
        server_.stop_listening(ec);
        ws_server::timer_ptr timer;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            timer = demoTimer_;
        }
        if (timer) timer->cancel();
        const auto open = connections();
        for (const auto& hdl : open) server_.close(hdl, websocketpp::close::status::going_away, "", ec);
        // With nobody connected no onClose will follow to end the loop, so it is ended here.
        if (open.empty()) {
            server_.stop();
        } else {
            // The loop ends when the last subscriber has closed; a peer that never answers
            // the closing handshake must not keep it running.
            server_.set_timer(kStopGraceMs, [this](const websocketpp::lib::error_code&) { server_.stop(); });
        }
    });
    if (thread_.joinable()) thread_.join();
}

std::vector<websocketpp::connection_hdl> PushServer::connections() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<websocketpp::connection_hdl> handles;
    for (const auto& entry : subscribers_) handles.push_back(entry.first);
    return handles;
}

int PushServer::broadcast(const std::string& text) {
    int delivered = 0;
    // Works on a copy of the handles, so mutex_ is free during the sends. A subscriber that leaves
    // in between yields an error and is not counted: three handles with one gone return 2. The
    // count means sends accepted by the library, not receipt by the peer.
    for (const auto& hdl : connections()) {
        websocketpp::lib::error_code ec;
        server_.send(hdl, text, websocketpp::frame::opcode::text, ec);
        if (!ec) ++delivered;
    }
    return delivered;
}

std::vector<std::string> PushServer::subscriberCategories() const {
    std::vector<Subscriber> ordered;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& entry : subscribers_) ordered.push_back(entry.second);
    }
    // The map is ordered by handle, which says nothing about age, so the order number given in
    // onOpen decides.
    std::sort(ordered.begin(), ordered.end(),
              [](const Subscriber& a, const Subscriber& b) { return a.order < b.order; });
    std::vector<std::string> categories;
    for (const auto& subscriber : ordered) categories.push_back(subscriber.catId);
    return categories;
}

PushServer::Handshakes PushServer::handshakes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // nextOrder_ starts at 0 and rises by one per recorded subscriber, so it is also the opened
    // count: after orders 0, 1 and 2 it is 3.
    return {refused_, nextOrder_};
}

bool PushServer::onValidate(websocketpp::connection_hdl hdl) {
    const auto con = server_.get_con_from_hdl(hdl);
    const QueryResult result =
        checkSubscriberResource(con->get_resource(), options_.requiredSToken, options_.requiredToken);
    if (result.check == QueryCheck::Accepted) return true;
    const int status = httpStatusOf(result.check);
    con->set_status(static_cast<websocketpp::http::status_code::value>(status));
    std::cout << "push: subscription refused with " << status << std::endl;
    std::lock_guard<std::mutex> lock(mutex_);
    ++refused_;
    return false;
}

void PushServer::onOpen(websocketpp::connection_hdl hdl) {
    const auto con = server_.get_con_from_hdl(hdl);
    // Parsed again because onValidate keeps no result; this pass supplies the category id.
    const QueryResult result =
        checkSubscriberResource(con->get_resource(), options_.requiredSToken, options_.requiredToken);
    std::size_t count = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopped_) {
            // Its handshake finished after stop() closed the others: close it too.
            websocketpp::lib::error_code ec;
            server_.close(hdl, websocketpp::close::status::going_away, "", ec);
            return;
        }
        subscribers_[hdl] = Subscriber{nextOrder_++, result.query.catId};
        count = subscribers_.size();
    }
    std::cout << "push: subscriber of category " << result.query.catId << " connected (" << count << " connected)"
              << std::endl;
}

void PushServer::onClose(websocketpp::connection_hdl hdl) {
    std::size_t count = 0;
    bool lastAfterStop = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        subscribers_.erase(hdl);
        count = subscribers_.size();
        lastAfterStop = stopped_ && count == 0;
    }
    std::cout << "push: subscriber left (" << count << " connected)" << std::endl;
    // Ends the loop as soon as the last subscriber has gone, so stop() need not wait out the full
    // 2000 ms.
    if (lastAfterStop) server_.stop();
}

void PushServer::onHttp(websocketpp::connection_hdl hdl) {
    const auto con = server_.get_con_from_hdl(hdl);
    const std::string& method = con->get_request().get_method();
    // The whole resource is compared, query included, so "/push?x=1" is answered with 404. The
    // path is checked before the method, so 405 is given only for "/push" itself.
    if (con->get_resource() != kControlPath) {
        con->set_status(websocketpp::http::status_code::not_found);
        return;
    }
    if (method != "POST") {
        con->set_status(websocketpp::http::status_code::method_not_allowed);
        con->append_header("Allow", "POST");
        return;
    }
    const int delivered = broadcast(con->get_request_body());
    con->set_status(websocketpp::http::status_code::ok);
    con->append_header("Content-Type", "application/json");
    con->set_body(R"({"delivered":)" + std::to_string(delivered) + "}");
    std::cout << "push: pushed " << con->get_request_body().size() << " bytes to " << delivered << " subscribers"
              << std::endl;
}

// Called with mutex_ held.
void PushServer::scheduleDemo() {
    demoTimer_ = server_.set_timer(static_cast<long>(options_.demoInterval.count()),
                                   [this](const websocketpp::lib::error_code& ec) {
                                       // A cancelled timer still calls its handler, with an error;
                                       // returning here ends the chain.
                                       if (ec) return;
                                       // Sent before the lock below, since broadcast() takes
                                       // mutex_ itself.
                                       broadcast(demoNotice(demoCount_++));
                                       std::lock_guard<std::mutex> lock(mutex_);
                                       // The timer fires once, so each run arms the next. If
                                       // stop() sets the flag just after this check, its posted
                                       // handler cancels the newly stored timer.
                                       if (!stopped_) scheduleDemo();
                                   });
}

}  // namespace qvpush
