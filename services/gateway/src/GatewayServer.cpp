/*
 * Runs the WebSocket server on one event loop. A frame goes from the message handler into a queue,
 * is parsed and has its token checked, gets a feed from the router, and its first reply leaves
 * through send; a feed that subscribes stays in its session. A timer walks the kept feeds and
 * pushes what they have to say. Both paths read batchTime_, which after construction only poll
 * changes, and handling_, making_ and pollDue_ keep a look from falling between requests.
 * Construction comes first, then listen, then run, and stop ends the loop from inside it.
 */
#include "GatewayServer.h"

#include <chrono>
#include <ctime>
#include <iostream>

#include "uaresponse.pb.h"

namespace qvgateway {
namespace {

// A qid is a decimal number that fits in 32 bits; anything else is answered as qid 0.
std::string qidOf(const Query& q) {
    const std::string qid = q.text("qid");
    // Ten characters are as many as 2147483647 has, so the length test also keeps stoll far from
    // overflow. Leading zeros count: an 11-character "00000000007" becomes "0".
    if (qid.empty() || qid.size() > 10) return "0";
    for (char c : qid)
        if (c < '0' || c > '9') return "0";
    // "3000000000" passes the length and digit tests and is turned into "0" here. handleRequest
    // relies on this: it calls stoi on the result outside any try block.
    return std::stoll(qid) > 0x7fffffffLL ? "0" : qid;
}

bool isLoopback(const asio::ip::address& a) { return a.is_loopback(); }

}  // namespace

// The handlers capture this, so the object must outlive the running loop. batchTime_ starts at the
// clock's present moment, which gives requests that arrive before the first look a moment to be
// answered from.
GatewayServer::GatewayServer(AccessToken tokens, const qvmarket::Market& market, qvmarket::MarketClock clock,
                             Options options)
    : tokens_(std::move(tokens)), clock_(clock), batchTime_(clock.now()), options_(options), router_(market) {
    // websocketpp's own logs would show request addresses, tokens included.
    server_.clear_access_channels(websocketpp::log::alevel::all);
    server_.clear_error_channels(websocketpp::log::elevel::all);
    // Creates the io service that every timer and post in this class runs on, so it has to come
    // before listen and stop use it.
    server_.init_asio();
    server_.set_reuse_addr(true);
    if (options_.testControls) {
        controls_.setHostility(options_.hostility);
        // Repeated paths are counted first so that each path gets a single withhold call:
        // "/quote/kline" listed twice becomes withhold("/quote/kline", 2).
        std::map<std::string, int> withheld;
        for (const std::string& path : options_.withheldPaths) ++withheld[path];
        for (const auto& [path, count] : withheld) controls_.withhold(path, count);
    }
    server_.set_max_message_size(Query::kMaxLength);
    server_.set_validate_handler([this](Hdl h) { return validate(h); });
    // The lookup alone creates the session, with its counter at 0. onMessage drops frames of a
    // connection that has no entry here.
    server_.set_open_handler([this](Hdl h) { sessions_[h]; });
    server_.set_close_handler([this](Hdl h) {
        sessions_.erase(h);
        // Also what ends a running trickle: trickleNext stops as soon as the handle is no longer
        // in this set.
        trickling_.erase(h);
    });
    server_.set_fail_handler([this](Hdl h) { sessions_.erase(h); });
    server_.set_message_handler([this](Hdl h, Server::message_ptr m) { enqueue(h, std::move(m)); });
    // A stalled gateway answers no ping, like one that hangs.
    server_.set_ping_handler([this](Hdl h, std::string) { return !controls_.stalled() && trickling_.count(h) == 0; });
}

void GatewayServer::listen(const std::string& host, std::uint16_t port) {
    asio::error_code ec;
    // make_address reads address literals and resolves no names, so "localhost" is translated by
    // hand and any other host name ends in the error below.
    asio::ip::address address = asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
    if (ec || !isLoopback(address)) throw std::runtime_error("the gateway listens on loopback addresses only");
    server_.listen(asio::ip::tcp::endpoint(address, port));
    server_.start_accept();
    schedulePoll();
}

// Reads the port back from the bound socket, which is how a caller that asked for port 0 learns
// the one it got. The error code is dropped: a failed lookup gives a default endpoint and so port
// 0.
std::uint16_t GatewayServer::port() {
    asio::error_code ec;
    return server_.get_local_endpoint(ec).port();
}

void GatewayServer::run() { server_.run(); }

void GatewayServer::stop() {
    // The timer and sessions_ belong to the loop's thread, so the work is posted there instead of
    // being done on the caller's.
    asio::post(server_.get_io_service(), [this] {
        // Cancelling hands the waiting handler an error, on which it returns without scheduling
        // another look.
        if (pollTimer_) pollTimer_->cancel();
        asio::error_code ec;
        server_.stop_listening(ec);
        for (auto& entry : sessions_) {
            websocketpp::lib::error_code ignored;
            server_.close(entry.first, websocketpp::close::status::going_away, "gateway stopping", ignored);
        }
        server_.stop();
    });
}

// Runs before the handshake is completed, so a refusal is an ordinary HTTP answer: 404 for an
// unreadable query or another path, 401 with the verdict as its body for the token. The token is
// checked against the current time here only; for later frames onMessage calls checkSignature,
// which is given no time.
bool GatewayServer::validate(Hdl hdl) {
    Server::connection_ptr con = server_.get_con_from_hdl(hdl);
    std::string error;
    const auto query = Query::parse(con->get_resource(), error);
    if (!query || query->path() != "/ws") {
        con->set_status(websocketpp::http::status_code::not_found);
        return false;
    }
    const AccessToken::Verdict verdict = tokens_.check(query->text("token"), std::time(nullptr));
    if (verdict != AccessToken::Verdict::Valid) {
        std::cerr << "gateway: refused a connection: " << verdictText(verdict) << std::endl;
        con->set_status(websocketpp::http::status_code::unauthorized);
        con->set_body(verdictText(verdict));
        return false;
    }
    return true;
}

void GatewayServer::enqueue(Hdl hdl, Server::message_ptr message) {
    waiting_.emplace_back(hdl, std::move(message));
    // With 1000 frames waiting, the 1001st makes the oldest be handled right here. That may leave
    // a new making_ behind; the turn of handleWaiting already posted goes on with it.
    while (waiting_.size() > kMaxWaitingFrames) {
        // What came before the oldest frame is answered first.
        while (making_) makeStep();
        auto [oldest, frame] = std::move(waiting_.front());
        waiting_.pop_front();
        onMessage(oldest, frame);
    }
    // One turn at most is posted at a time. A second chain would handle two frames per round of
    // the loop and leave less room for pings between them.
    if (!handling_) {
        handling_ = true;
        asio::post(server_.get_io_service(), [this] { handleWaiting(); });
    }
}

// Each turn does one thing: a step of the request being made, the next frame, or the end of the
// chain. Posting the next turn, rather than looping, lets the loop serve its sockets in between.
void GatewayServer::handleWaiting() {
    if (making_) {
        makeStep();
        asio::post(server_.get_io_service(), [this] { handleWaiting(); });
        return;
    }
    if (waiting_.empty()) {
        handling_ = false;
        // The timer handler that set pollDue_ returned without scheduling anything, so the chain
        // of looks is taken up again here; without schedulePoll the subscriptions would not be
        // looked at any more.
        if (pollDue_) {
            pollDue_ = false;
            poll();
            schedulePoll();
        }
        return;
    }
    auto [hdl, frame] = std::move(waiting_.front());
    waiting_.pop_front();
    onMessage(hdl, frame);
    asio::post(server_.get_io_service(), [this] { handleWaiting(); });
}

void GatewayServer::onMessage(Hdl hdl, Server::message_ptr message) {
    // The connection may have closed while its frame waited in the queue.
    auto it = sessions_.find(hdl);
    if (it == sessions_.end()) return;
    Session& session = it->second;
    if (message->get_opcode() != websocketpp::frame::opcode::text) {
        // No qid can be read from such a frame, nor from one that fails to parse, so both errors
        // go out under qid 0.
        replyError(hdl, session, "0", kBadQuery, "request frames must be text");
        return;
    }
    const std::string& frame = message->get_payload();
    std::string error;
    const auto query = Query::parse(frame, error);
    if (!query) {
        replyError(hdl, session, "0", kBadQuery, error);
        return;
    }
    // Control frames branch off before the recording, so the "frames" command does not list the
    // control requests themselves.
    if (options_.testControls && query->path().rfind("/_control/", 0) == 0) {
        handleControl(hdl, *query);
        return;
    }
    // Worked out before the recording because the record keeps the verdict too; frames with a bad
    // token are recorded as well.
    const bool tokenValid = tokens_.checkSignature(query->text("token")) == AccessToken::Verdict::Valid;
    if (options_.testControls) controls_.record(frame, tokenValid);
    // Read before the token is judged, so that the client can match a "bad token" error to its
    // request.
    const std::string qid = qidOf(*query);
    if (!tokenValid) {
        replyError(hdl, session, qid, kBadToken, "bad token");
        return;
    }
    handleRequest(hdl, session, *query, qid);
}

void GatewayServer::handleRequest(Hdl hdl, Session& session, const Query& query, const std::string& qid) {
    const int id = std::stoi(qid);
    // A cancel gets no reply, and one for an unknown id erases nothing.
    if (query.path() == "/cancel") {
        session.subscriptions.erase(id);
        session.withheld.erase(id);
        return;
    }
    // qid=7 with sub=1 gives 7; without sub=1, or with qid 0, the result is 0 and the request is
    // answered once and not kept. Such one-off requests do not reach takeWithheld.
    const int subscriptionId = query.text("sub") == "1" ? id : 0;
    // A withheld subscription's replies are made, as every reply, and lost on the way.
    const bool withheld = subscriptionId != 0 && controls_.takeWithheld(query.path());
    Making request{hdl, qid, query.path(), subscriptionId, withheld, nullptr};
    answering(request, session, [&] {
        request.feed = controls_.hostility() != Hostility::none && isSeriesRequest(query)
                           ? hostileFeed(controls_.hostility(), query)
                           : router_.route(query);
    });
    // Routing failed, and answering has already sent the error reply.
    if (!request.feed) return;
    // Nothing is overwritten: both callers of onMessage see to it that making_ is empty first. The
    // first step follows at once, so a feed that is ready immediately is answered in this same
    // turn.
    making_ = std::move(request);
    makeStep();
}

void GatewayServer::makeStep() {
    Making& request = *making_;
    const auto it = sessions_.find(request.hdl);
    if (it == sessions_.end()) {
        making_.reset();
        return;
    }
    Session& session = it->second;
    // Starts as true so that an exception in the work ends the request too; only a prepare that
    // returns false keeps making_ for another turn.
    bool answered = true;
    answering(request, session, [&] {
        // handling_ stays set until the request is finished, so no look comes between its steps
        // and batchTime_ is the same for all of them.
        answered = request.feed->prepare(batchTime_);
        if (!answered) return;
        const dzhyun::MSG first = request.feed->first(batchTime_);
        if (!request.withheld) reply(request.hdl, session, request.qid, first);
        if (request.subscriptionId == 0) return;
        // Replaces a feed kept under the same id, but only now that the new one has given its
        // first reply. If prepare or first throws, the earlier subscription goes on.
        session.subscriptions[request.subscriptionId] = std::move(request.feed);
        if (request.withheld)
            session.withheld.insert(request.subscriptionId);
        else
            session.withheld.erase(request.subscriptionId);
    });
    if (answered) making_.reset();
}

// A RequestError reaches the client with its own code and text; the text of any other exception
// goes to the log only, and the client gets a plain 500. The feed is reset in both cases, which is
// how handleRequest sees that routing failed.
template <class Work>
void GatewayServer::answering(Making& request, Session& session, Work work) {
    try {
        work();
    } catch (const RequestError& e) {
        request.feed.reset();
        replyError(request.hdl, session, request.qid, e.code(), e.what());
    } catch (const std::exception& e) {
        request.feed.reset();
        std::cerr << "gateway: request " << request.path << " failed: " << e.what() << std::endl;
        replyError(request.hdl, session, request.qid, 500, "internal error");
    }
}

void GatewayServer::handleControl(Hdl hdl, const Query& query) {
    const std::string command = query.path().substr(std::string("/_control/").size());
    std::string answer = "ok";
    if (command == "frames") {
        answer = controls_.recorded();
        if (query.flag("clear")) controls_.clearRecorded();
    } else if (command == "drop") {
        forOthers(hdl, [this](Hdl other) {
            websocketpp::lib::error_code ignored;
            server_.close(other, websocketpp::close::status::going_away, "dropped", ignored);
        });
    } else if (command == "delay") {
        controls_.setDelayMs(static_cast<int>(query.number("ms", 0)));
    } else if (command == "stall") {
        controls_.setStalled(true);
    } else if (command == "resume") {
        // Must come before releaseHeld: while the stall is on, send would put each reply back into
        // held_ and that loop would not end.
        controls_.setStalled(false);
        releaseHeld();
    } else if (command == "hostile") {
        const auto hostility = hostilityNamed(query.text("kind"));
        if (hostility)
            controls_.setHostility(*hostility);
        else
            answer = "unknown kind";
    } else if (command == "withhold") {
        controls_.withhold(query.text("path"), static_cast<int>(query.number("count", 1)));
    } else if (command == "malformed") {
        forOthers(hdl, [this](Hdl other) {
            // The second escape ends at the "n", which is no hex digit. A text beginning with a to
            // f or a digit would be read as part of the escape.
            transmit(other, "\xff\xffnot a reply", websocketpp::frame::opcode::binary);
        });
    } else if (command == "trickle") {
        const long long bytes = query.number("bytes", 1000000);
        const long long ms = query.number("ms", 200);
        // The test for zero and below comes before the cast, which would turn a negative number
        // into a huge size.
        if (bytes <= 0 || static_cast<std::size_t>(bytes) > TestControls::kMaxOversized || ms <= 0 ||
            ms > TestControls::kMaxDelayMs) {
            answer = "bytes or ms out of range";
        } else {
            forOthers(hdl, [&](Hdl other) { trickle(other, static_cast<std::size_t>(bytes), static_cast<int>(ms)); });
        }
    } else if (command == "oversized") {
        const long long bytes = query.number("bytes", 0);
        if (bytes <= 0 || static_cast<std::size_t>(bytes) > TestControls::kMaxOversized) {
            answer = "bytes out of range";
        } else {
            const std::string filler(static_cast<std::size_t>(bytes), 'x');
            forOthers(hdl, [this, &filler](Hdl other) { transmit(other, filler, websocketpp::frame::opcode::binary); });
        }
    } else {
        answer = "unknown control";
    }
    // Sent past send, so that the answer arrives even during a stall or a delay, and as text,
    // unlike the binary replies.
    transmit(hdl, answer, websocketpp::frame::opcode::text);
}

// Handles are weak pointers, which have no equality: two mean the same connection when neither
// orders before the other, the relation sessions_ is keyed by. They are copied out first so that f
// holds up no iteration of the map.
template <class F>
void GatewayServer::forOthers(Hdl self, F f) {
    std::vector<Hdl> others;
    for (const auto& entry : sessions_)
        if (entry.first.owner_before(self) || self.owner_before(entry.first)) others.push_back(entry.first);
    for (Hdl h : others) f(h);
}

void GatewayServer::schedulePoll() {
    // The timer fires once and each look schedules the next when it is done, so looks never
    // overlap and lie pollMs plus their own work apart. The timer replaced here has already fired.
    pollTimer_ = std::make_unique<asio::steady_timer>(server_.get_io_service());
    pollTimer_->expires_after(std::chrono::milliseconds(options_.pollMs));
    pollTimer_->async_wait([this](const asio::error_code& ec) {
        if (ec) return;
        // Requests that came in go first, as they did when a read's requests were handled at
        // once: the look at the subscriptions waits until they are answered.
        if (handling_) {
            pollDue_ = true;
            return;
        }
        poll();
        schedulePoll();
    });
}

// Moves the batch on, then makes two passes over each session to send the feeds that order rows
// first. The iterators are live during push, which therefore must not add or remove sessions or
// subscriptions.
void GatewayServer::poll() {
    batchTime_ = clock_.now();
    for (auto& [hdl, session] : sessions_) {
        for (auto& [id, feed] : session.subscriptions)
            if (feed->ordersRows()) push(hdl, session, id, *feed);
        for (auto& [id, feed] : session.subscriptions)
            if (!feed->ordersRows()) push(hdl, session, id, *feed);
    }
}

void GatewayServer::push(Hdl hdl, Session& session, int id, Feed& feed) {
    try {
        // next is called for a withheld subscription too, so its feed moves on as others do. A
        // feed that throws is logged and kept, and gets another try at the next look.
        auto msg = feed.next(batchTime_);
        if (msg && session.withheld.count(id) == 0) reply(hdl, session, std::to_string(id), *msg);
    } catch (const std::exception& e) {
        std::cerr << "gateway: push of " << id << " failed: " << e.what() << std::endl;
    }
}

void GatewayServer::reply(Hdl hdl, Session& session, const std::string& qid, const dzhyun::MSG& msg) {
    dzhyun::UAResponse response;
    response.set_qid(qid);
    response.set_err(0);
    // The counter is shared by first replies, pushes and errors of one connection, starting at 1.
    // A withheld reply takes no number, as it does not get this far.
    response.set_counter(++session.counter);
    response.set_data(msg.SerializeAsString());
    send(hdl, response.SerializeAsString());
}

void GatewayServer::replyError(Hdl hdl, Session& session, const std::string& qid, int code,
                               const std::string& text) {
    dzhyun::UAResponse response;
    response.set_qid(qid);
    response.set_err(code);
    response.set_counter(++session.counter);
    // On an error the data field holds plain text, not a serialized MSG, so err has to be read
    // first.
    response.set_data(text);
    send(hdl, response.SerializeAsString());
}

void GatewayServer::send(Hdl hdl, std::string bytes) {
    if (trickling_.count(hdl) != 0) {
        // Behind the frame that never completes: it would never arrive.
    } else if (controls_.stalled()) {
        held_.emplace_back(hdl, std::move(bytes));
    } else if (controls_.delayMs() > 0) {
        auto timer = std::make_shared<asio::steady_timer>(server_.get_io_service());
        timer->expires_after(std::chrono::milliseconds(controls_.delayMs()));
        // The handler holds a share of its own timer, which would otherwise be destroyed, and the
        // wait cancelled, on return from send.
        timer->async_wait([this, timer, hdl, bytes = std::move(bytes)](const asio::error_code& ec) {
            if (!ec) transmit(hdl, bytes, websocketpp::frame::opcode::binary);
        });
    } else {
        transmit(hdl, bytes, websocketpp::frame::opcode::binary);
    }
}

void GatewayServer::releaseHeld() {
    while (!held_.empty()) {
        auto [hdl, bytes] = std::move(held_.front());
        held_.pop_front();
        // Goes through send again, so a delay still applies and replies to a trickling connection
        // are dropped.
        send(hdl, std::move(bytes));
    }
}

void GatewayServer::trickle(Hdl hdl, std::size_t frameBytes, int intervalMs) {
    // Marked before anything is written: from here on send drops this connection's replies, so the
    // library's output can drain.
    trickling_.insert(hdl);
    std::string head = {static_cast<char>(0x82), static_cast<char>(127)};
    // The length goes out as eight bytes, highest first: 1000000 is 0xF4240 and gives 00 00 00 00
    // 00 0F 42 40. The 127 before it announces this long form.
    for (int shift = 56; shift >= 0; shift -= 8) head += static_cast<char>((frameBytes >> shift) & 0xff);
    trickleNext(hdl, std::make_shared<asio::steady_timer>(server_.get_io_service()), intervalMs, std::move(head),
                frameBytes);
}

void GatewayServer::trickleNext(Hdl hdl, std::shared_ptr<asio::steady_timer> timer, int intervalMs, std::string head,
                                std::size_t left) {
    websocketpp::lib::error_code ec;
    const Server::connection_ptr con = server_.get_con_from_hdl(hdl, ec);
    // Ends the chain when the connection has gone, has been closed, or has been sent all its
    // bytes.
    if (ec || trickling_.count(hdl) == 0 || left == 0) return;
    // Written beside the library, so only once its own writes are done.
    const bool started = head.empty();
    if (started || con->get_buffered_amount() == 0) {
        const std::string bytes = started ? std::string(1, 'x') : head;
        asio::error_code writeError;
        asio::write(con->get_raw_socket(), asio::buffer(bytes), writeError);
        if (writeError) return;
        if (started) --left;
        // An empty head is the sign that the frame has begun. Until then the function only comes
        // back every 10 ms to see whether the library's buffer has emptied.
        head.clear();
    }
    timer->expires_after(std::chrono::milliseconds(started ? intervalMs : 10));
    timer->async_wait([this, hdl, timer, intervalMs, head = std::move(head), left](const asio::error_code& waitError) {
        if (!waitError) trickleNext(hdl, timer, intervalMs, head, left);
    });
}

void GatewayServer::transmit(Hdl hdl, const std::string& bytes, websocketpp::frame::opcode::value op) {
    websocketpp::lib::error_code ec;
    server_.send(hdl, bytes, op, ec);  // a connection that has gone is not an error here
}

}  // namespace qvgateway
