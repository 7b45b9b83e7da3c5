#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <websocketpp/config/asio_no_tls.hpp>
#include <websocketpp/server.hpp>

#include "AccessToken.h"
#include "Feed.h"
#include "Market.h"
#include "Query.h"
#include "Router.h"
#include "TestControls.h"

namespace qvgateway {

// The WebSocket gateway: admits connections on "/ws?token=...", answers
// request frames with UAResponse replies and pushes subscriptions again when
// their data changes. Everything runs on the one thread that calls run().
//
// The market moves on in batches, as a vendor's server takes its ticks: each
// look at the subscriptions (every pollMs) takes the market at that moment, and
// every reply until the next look, the first replies of new requests included,
// answers from that same moment. In each batch the pushes of the feeds that
// sort their rows go out first, so that a client learns of a new order before
// the quotes that made it.
//
// Request frames are handled one per turn of the thread's loop, in the order they came, so
// that a ping arriving behind a long run of requests is answered between them, as a server
// that does its work away from its sockets answers it; a look at the subscriptions that falls due
// meanwhile waits until they are all answered. A first reply that is long to make (an index's
// whole daily history) is made in steps, one per turn (Feed::prepare), the frames behind it
// waiting for it, so that pings are answered meanwhile too.
class GatewayServer {
public:
    struct Options {
        bool testControls = false;
        int pollMs = 1000;  // how often subscriptions are looked at
        // With the test controls: how series requests are answered from the start.
        Hostility hostility = Hostility::none;
        // With the test controls: the first subscriptions of these paths go unanswered, one of
        // its path for each entry.
        std::vector<std::string> withheldPaths;
    };

    GatewayServer(AccessToken tokens, const qvmarket::Market& market, qvmarket::MarketClock clock,
                  Options options);

    // Binds a loopback address; port 0 takes a free port. Throws on failure.
    void listen(const std::string& host, std::uint16_t port);
    std::uint16_t port();
    // Serves until stop().
    void run();
    // Safe from any thread.
    void stop();

private:
    using Server = websocketpp::server<websocketpp::config::asio>;
    using Hdl = websocketpp::connection_hdl;

    struct Session {
        std::uint32_t counter = 0;
        std::map<int, std::unique_ptr<Feed>> subscriptions;
        // Subscriptions that get no reply (test control "withhold").
        std::set<int> withheld;
    };

    // A request whose first reply is being made: its connection, qid, path (for the log), its
    // id when it subscribes (else 0), whether its replies are withheld, and its feed.
    struct Making {
        Hdl hdl;
        std::string qid;
        std::string path;
        int subscriptionId = 0;
        bool withheld = false;
        std::unique_ptr<Feed> feed;
    };

    bool validate(Hdl hdl);
    // Queues the frame; once more than kMaxWaitingFrames wait, the oldest are handled at once,
    // which holds the reading of further frames back.
    void enqueue(Hdl hdl, Server::message_ptr message);
    // Handles the oldest waiting frame and comes back for the next on the loop's next turn.
    void handleWaiting();
    void onMessage(Hdl hdl, Server::message_ptr message);
    void handleRequest(Hdl hdl, Session& session, const Query& query, const std::string& qid);
    // One step of making_: its reply goes out, and a subscription is kept, once its feed is
    // prepared; a request whose connection has gone is dropped.
    void makeStep();
    // Runs work for the request; a failure it throws is answered as an error reply, and the
    // request's feed dropped.
    template <class Work>
    void answering(Making& request, Session& session, Work work);
    void handleControl(Hdl hdl, const Query& query);
    void poll();
    void push(Hdl hdl, Session& session, int id, Feed& feed);
    void schedulePoll();

    void reply(Hdl hdl, Session& session, const std::string& qid, const dzhyun::MSG& msg);
    void replyError(Hdl hdl, Session& session, const std::string& qid, int code, const std::string& text);
    void send(Hdl hdl, std::string bytes);
    void transmit(Hdl hdl, const std::string& bytes, websocketpp::frame::opcode::value op);
    void releaseHeld();
    // Starts the trickle on the connection: no reply or pong goes to it any more; once its
    // last frame has left, the head of a binary frame of frameBytes goes out, then one byte of
    // it every intervalMs, until the connection ends.
    void trickle(Hdl hdl, std::size_t frameBytes, int intervalMs);
    void trickleNext(Hdl hdl, std::shared_ptr<asio::steady_timer> timer, int intervalMs, std::string head,
                     std::size_t left);
    template <class F>
    void forOthers(Hdl self, F f);

    AccessToken tokens_;
    qvmarket::MarketClock clock_;
    // The market moment of the current batch.
    qvmarket::Time batchTime_;
    Options options_;
    Router router_;
    Server server_;
    std::map<Hdl, Session, std::owner_less<Hdl>> sessions_;
    std::unique_ptr<asio::steady_timer> pollTimer_;
    TestControls controls_;
    std::deque<std::pair<Hdl, std::string>> held_;
    std::set<Hdl, std::owner_less<Hdl>> trickling_;
    static constexpr std::size_t kMaxWaitingFrames = 1000;
    std::deque<std::pair<Hdl, Server::message_ptr>> waiting_;
    bool handling_ = false;  // a turn of handleWaiting is posted
    std::optional<Making> making_;  // the frames waiting come after it
    bool pollDue_ = false;   // the look at the subscriptions waits for the requests
};

}  // namespace qvgateway
