// Quote delivery through the module's exports on loopback, each measurement beside its
// reference in the same run:
//  - QuoteRoundTrip: on an open gateway connection, subscribing one security until its first
//    Dyna records reach the receiver. The request layer holds every request for its 60 ms
//    window (so that equal requests made within it leave as one frame); the round trip less
//    the window stands beside a bare websocketpp text-frame echo of the frame the module
//    sends (query, request id and token), through a server of the gateway stand-in's
//    transport, sent after as long a quiet time (medians of the iterations). The stand-in
//    works out each answer from its simulated market, which a bare echo does not: the
//    processor time its thread spends beyond what the echo server's spends is reported and
//    set aside in module_us, the module's own share, which stands beside the echo.
//  - IdleWakeups: how often the module's threads wake while nothing happens, before any
//    request and with one live subscription the gateway does not push again.
//  - SustainedDelivery: 5,000 securities subscribed while a pusher sends ready-made quote
//    frames as fast as the socket takes them; quotes per second reaching the receivers and
//    the CPU the module spends, beside the pusher's own send rate.
//  - SustainedDelivery_Gateway: up to 5,000 real securities of the simulated market (all its
//    stocks, indices and blocks, when it has fewer) subscribed while the gateway stand-in
//    pushes them on every short poll of a fast replayed session; quotes
//    per second reaching the receivers and the CPU the module spends, beside the rows the
//    gateway sent on the connection in the same time.
#include "GatewayServer.h"
#include "Market.h"
#include "Query.h"
#include "QvData2/Qvdata.h"
#include "request/DZHYUNRequest.h"
#include "request/DZHYUNRequestImpl.h"
#include "request/query_builders.h"
#include "net/gateway_link.h"
#include "net/gateway_token.h"
#include "wall_clock.h"
#include "Router.h"
#include "uaresponse.pb.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>
#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_no_tls.hpp>
#include <websocketpp/config/asio_no_tls_client.hpp>
#include <websocketpp/server.hpp>

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Upper bound of every wait for the network.
constexpr auto kWait = 15s;

using WsServer = websocketpp::server<websocketpp::config::asio>;
using WsClient = websocketpp::client<websocketpp::config::asio_client>;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

double cpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

clockid_t cpuClockOf(std::thread& thread) {
    clockid_t clock = CLOCK_THREAD_CPUTIME_ID;
    pthread_getcpuclockid(thread.native_handle(), &clock);
    return clock;
}

template <class Endpoint>
void silence(Endpoint& endpoint) {
    endpoint.clear_access_channels(websocketpp::log::alevel::all);
    endpoint.clear_error_channels(websocketpp::log::elevel::all);
}

// A one-shot flag one thread raises and another waits for.
class Signal {
public:
    void raise() {
        std::lock_guard<std::mutex> lock(mutex_);
        raised_ = true;
        changed_.notify_all();
    }
    bool wait(std::chrono::milliseconds limit = kWait) {
        std::unique_lock<std::mutex> lock(mutex_);
        const bool got = changed_.wait_for(lock, limit, [this] { return raised_; });
        raised_ = false;
        return got;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};

qvdata::GatewayCredentials benchCredentials() { return {"3b8d0f52", "a1b2c3d4e5f60718293a4b5c6d7e8f90", "QvBenchKey07"}; }

qvdata::GatewaySettings loopbackGateway(int port) {
    qvdata::GatewaySettings settings;
    settings.host = "127.0.0.1";
    settings.port = port;
    settings.credentials = benchCredentials();
    return settings;
}

// The module set up in a scratch folder (it writes its log and cache into the current
// one) and talking to the gateway on the given port; torn down and cleaned away at the end.
class ModuleSession {
public:
    explicit ModuleSession(int gatewayPort)
        : previous_(std::filesystem::current_path()),
          folder_(std::filesystem::temp_directory_path() / ("qv-delivery-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
        qvdata::DZHYUNRequest::instance().useGateway(loopbackGateway(gatewayPort));
        Qvdata_init(0);
    }
    ~ModuleSession() {
        Qvdata_fini();
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ModuleSession(const ModuleSession&) = delete;
    ModuleSession& operator=(const ModuleSession&) = delete;

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

qvmarket::MarketClock sessionClock(const qvmarket::Market& market) {
    const auto dates = market.tradeDates(20240315, 1);
    return qvmarket::MarketClock::replay(dates.empty() ? 20240315 : dates.back(), 1030, 1);
}

// ---- round trip ---------------------------------------------------------------------------

// The gateway stand-in on a free loopback port, serving on its own thread. It looks at its
// subscriptions every pollMs and pushes those whose data changed.
class LocalGateway {
public:
    LocalGateway(const qvmarket::Market& market, qvmarket::MarketClock clock, int pollMs)
        : server_(tokens(), market, clock, options(pollMs)) {
        server_.listen("127.0.0.1", 0);
        port_ = server_.port();
        thread_ = std::thread([this] { server_.run(); });
    }
    // Subscriptions are answered at once and not pushed again during the run, so every
    // delivery is the answer to a request.
    explicit LocalGateway(const qvmarket::Market& market) : LocalGateway(market, sessionClock(market), 3600 * 1000) {}
    ~LocalGateway() {
        server_.stop();
        thread_.join();
    }
    LocalGateway(const LocalGateway&) = delete;
    LocalGateway& operator=(const LocalGateway&) = delete;

    int port() const { return port_; }
    // CPU seconds the gateway's thread has used so far.
    double threadCpuSeconds() { return cpuSeconds(cpuClockOf(thread_)); }

private:
    static qvgateway::AccessToken tokens() {
        const auto c = benchCredentials();
        return qvgateway::AccessToken(c.clientId, c.appId, c.signingKey);
    }
    static qvgateway::GatewayServer::Options options(int pollMs) {
        qvgateway::GatewayServer::Options o;
        o.pollMs = pollMs;
        return o;
    }

    qvgateway::GatewayServer server_;
    int port_ = 0;
    std::thread thread_;
};

// Raises its signal at the first delivery of Dyna records.
class FirstQuote : public Quote_recv_callback {
public:
    void recv(int, unsigned short kind, int, const char* data, int bytes) override {
        if (kind == 5 && data && bytes > 0) arrived.raise();
    }
    Signal arrived;
};

// A round trip and the CPU seconds the gateway's thread used during it.
struct RoundTrip {
    double seconds = 0;
    double gatewayCpu = 0;
};

// Subscribes the code until its first quote arrives; unsubscribes afterwards. Nothing when
// no quote came in time.
std::optional<RoundTrip> quoteRoundTrip(const std::string& code, const std::shared_ptr<FirstQuote>& receiver,
                                        LocalGateway& gateway) {
    const double gatewayBefore = gateway.threadCpuSeconds();
    const auto start = Clock::now();
    const int qid = Qvdata_subscribeDynaWithOrder(code, "", false, receiver);
    const bool arrived = receiver->arrived.wait();
    const double took = secondsSince(start);
    const double gatewayCpu = gateway.threadCpuSeconds() - gatewayBefore;
    Qvdata_unsubscribe(qid, receiver);
    if (!arrived) return std::nullopt;
    return RoundTrip{took, gatewayCpu};
}

// A websocketpp server echoing every text frame and a websocketpp client talking to it, each
// on its own I/O thread, as the module's connection is.
class EchoPair {
public:
    EchoPair() {
        silence(server_);
        server_.init_asio();
        server_.set_reuse_addr(true);
        server_.set_message_handler([this](websocketpp::connection_hdl hdl, WsServer::message_ptr message) {
            websocketpp::lib::error_code ignored;
            server_.send(hdl, message->get_payload(), message->get_opcode(), ignored);
        });
        server_.listen(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        server_.start_accept();
        asio::error_code ec;
        const int port = server_.get_local_endpoint(ec).port();
        serverThread_ = std::thread([this] { server_.run(); });

        silence(client_);
        client_.init_asio();
        client_.start_perpetual();
        clientThread_ = std::thread([this] { client_.run(); });
        websocketpp::lib::error_code error;
        const auto connection = client_.get_connection("ws://127.0.0.1:" + std::to_string(port) + "/echo", error);
        connection->set_open_handler([this](websocketpp::connection_hdl) { echoed_.raise(); });
        connection->set_message_handler([this](websocketpp::connection_hdl, WsClient::message_ptr) { echoed_.raise(); });
        hdl_ = connection->get_handle();
        client_.connect(connection);
        open_ = echoed_.wait();
    }
    ~EchoPair() {
        websocketpp::lib::error_code ignored;
        if (open_) client_.close(hdl_, websocketpp::close::status::normal, "", ignored);
        client_.stop_perpetual();
        clientThread_.join();
        asio::post(server_.get_io_service(), [this] {
            asio::error_code unused;
            server_.stop_listening(unused);
            server_.stop();
        });
        serverThread_.join();
    }
    EchoPair(const EchoPair&) = delete;
    EchoPair& operator=(const EchoPair&) = delete;

    bool open() const { return open_; }
    // CPU seconds the server's thread has used so far.
    double serverCpuSeconds() { return cpuSeconds(cpuClockOf(serverThread_)); }

    // Seconds from sending the text to its echo; nothing when no echo came in time.
    std::optional<double> roundTrip(const std::string& text) {
        const auto start = Clock::now();
        websocketpp::lib::error_code error;
        client_.send(hdl_, text, websocketpp::frame::opcode::text, error);
        if (error || !echoed_.wait()) return std::nullopt;
        return secondsSince(start);
    }

private:
    WsServer server_;
    WsClient client_;
    std::thread serverThread_;
    std::thread clientThread_;
    websocketpp::connection_hdl hdl_;
    Signal echoed_;
    bool open_ = false;
};

// The module talking to a gateway that answers each subscription once and pushes nothing
// later, and a stock of its market.
struct AnsweringGateway {
    const qvmarket::Market market;
    LocalGateway gateway{market};
    ModuleSession module{gateway.port()};
    const std::string stock = market.codes("SH", qvmarket::kTypeStock).at(0);
};

void BM_QuoteRoundTrip(benchmark::State& state) {
    static benchsupport::FailureLatch failure;
    if (failure.failedBefore(state)) return;
    AnsweringGateway session;
    EchoPair echo;
    const std::string& code = session.stock;
    // The echo carries a frame as long as the one the module sends: the query, a request id
    // of two digits (as the timed ones have) and a token of the gateway's form.
    const std::string token = qvdata::GatewayToken(benchCredentials())
                                  .current(static_cast<std::uint64_t>(qvdata::secondsSinceEpoch()));
    const std::string echoText(qvdata::GatewayLink::frame(qvdata::query::dyna(code, "", false).query, 10, token).size(),
                               'q');
    auto receiver = std::make_shared<FirstQuote>();
    // The first subscription opens the gateway connection; only later ones are timed.
    if (!echo.open() || !quoteRoundTrip(code, receiver, session.gateway))
        return failure.fail(state, "no quote or echo from the loopback servers");
    std::vector<double> quotes;
    std::vector<double> gatewayCpu;
    std::vector<double> echoes;
    std::vector<double> echoServerCpu;
    std::string failed;
    for (auto _ : state) {
        const auto quote = failed.empty() ? quoteRoundTrip(code, receiver, session.gateway) : std::nullopt;
        if (!quote) {
            if (failed.empty()) failed = "a quote did not arrive in time";
            state.SetIterationTime(0);
            continue;
        }
        state.SetIterationTime(quote->seconds);
        quotes.push_back(quote->seconds);
        gatewayCpu.push_back(quote->gatewayCpu);
        // The echo after as long a quiet time as the request's window, so that its threads
        // wake from the same sleep as the request's do.
        std::this_thread::sleep_for(qvdata::DZHYUNRequestImpl::kJoinDelay);
        const double serverBefore = echo.serverCpuSeconds();
        const auto echoed = echo.roundTrip(echoText);
        echoServerCpu.push_back(echo.serverCpuSeconds() - serverBefore);
        if (!echoed) failed = "an echo did not arrive in time";
        echoes.push_back(echoed.value_or(0));
    }
    if (!failed.empty()) return failure.fail(state, failed);
    // Medians: on a shared machine a few round trips wait for a processor far longer than
    // the rest, and would decide a mean.
    const double window = std::chrono::duration<double, std::micro>(qvdata::DZHYUNRequestImpl::kJoinDelay).count();
    const double quoteUs = median(quotes) * 1e6;
    const double echoUs = median(echoes) * 1e6;
    const double gatewayWorkUs = std::max(0.0, (median(gatewayCpu) - median(echoServerCpu)) * 1e6);
    const double moduleUs = quoteUs - window - gatewayWorkUs;
    state.counters["quote_us"] = quoteUs;
    state.counters["quote_less_window_us"] = quoteUs - window;
    state.counters["echo_us"] = echoUs;
    state.counters["less_window_per_echo"] = (quoteUs - window) / echoUs;
    state.counters["gateway_work_us"] = gatewayWorkUs;
    state.counters["module_us"] = moduleUs;
    state.counters["module_per_echo"] = moduleUs / echoUs;
}
BENCHMARK(BM_QuoteRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);

// ---- idle wake-ups ---------------------------------------------------------------------------

// How often the process's threads other than the calling one have gone to sleep or been put
// off the CPU so far: once for each time they woke.
std::uint64_t wakeupsOfOtherThreads() {
    const std::string self = std::to_string(::gettid());
    std::uint64_t total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (task.path().filename() == self) continue;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::stoull(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

constexpr auto kIdleFor = 3000ms;

// Wake-ups per second of the module's threads (the gateway's thread included, idle too: it
// pushes nothing) while the program does nothing. Argument 0: the module set up, before any
// request; 1: with one live subscription, answered once.
void BM_IdleWakeups(benchmark::State& state) {
    static benchsupport::FailureLatch failure;
    if (failure.failedBefore(state)) return;
    const AnsweringGateway session;
    auto receiver = std::make_shared<FirstQuote>();
    int qid = 0;
    if (state.range(0) == 1) {
        qid = Qvdata_subscribeDynaWithOrder(session.stock, "", false, receiver);
        if (!receiver->arrived.wait()) return failure.fail(state, "the subscription was not answered");
    }
    std::uint64_t wakeups = 0;
    double seconds = 0;
    for (auto _ : state) {
        const std::uint64_t before = wakeupsOfOtherThreads();
        const auto start = Clock::now();
        std::this_thread::sleep_for(kIdleFor);
        wakeups += wakeupsOfOtherThreads() - before;
        const double took = secondsSince(start);
        state.SetIterationTime(took);
        seconds += took;
    }
    if (qid != 0) Qvdata_unsubscribe(qid, receiver);
    state.counters["wakeups_per_s"] = static_cast<double>(wakeups) / seconds;
}
BENCHMARK(BM_IdleWakeups)->ArgName("live_subscriptions")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// ---- sustained delivery ---------------------------------------------------------------------

// What a push burst sent: quote rows, and seconds until the last byte left for the socket.
struct PushReport {
    std::uint64_t rows = 0;
    double seconds = 0;
};

// Stands in for the gateway with ready-made replies: each subscription is answered at once
// with a row for every code it asks for, and on push() the same encoded frames go out round
// after round as fast as the socket takes them. The market simulation stays out of the
// measurement; what is measured is the module. It lists fewer than 5,000 securities, so the
// rows take their figures from its stocks in turn (through the gateway's own router, with
// the requested fields) and carry the requested codes. Serves one connection on one thread,
// accepting any token.
class QuotePusher {
public:
    explicit QuotePusher(const qvmarket::Market& market)
        : router_(market), clock_(sessionClock(market)), stocks_(market.codes("SH", qvmarket::kTypeStock)) {
        silence(server_);
        server_.init_asio();
        timer_ = std::make_unique<asio::steady_timer>(server_.get_io_service());
        server_.set_reuse_addr(true);
        server_.set_max_message_size(qvgateway::Query::kMaxLength);
        server_.set_open_handler([this](websocketpp::connection_hdl hdl) { hdl_ = hdl; });
        server_.set_message_handler([this](websocketpp::connection_hdl hdl, WsServer::message_ptr message) {
            onRequest(hdl, message->get_payload());
        });
        server_.listen(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        server_.start_accept();
        asio::error_code ec;
        port_ = server_.get_local_endpoint(ec).port();
        thread_ = std::thread([this] { server_.run(); });
    }
    ~QuotePusher() {
        asio::post(server_.get_io_service(), [this] {
            asio::error_code ignored;
            server_.stop_listening(ignored);
            server_.stop();
        });
        thread_.join();
    }
    QuotePusher(const QuotePusher&) = delete;
    QuotePusher& operator=(const QuotePusher&) = delete;

    int port() const { return port_; }
    std::size_t subscriptions() const { return subscriptions_.load(); }
    // CPU seconds the pusher's thread has used so far.
    double threadCpuSeconds() { return cpuSeconds(cpuClockOf(thread_)); }

    // Pushes for the duration, then waits until everything has left for the socket.
    PushReport push(std::chrono::milliseconds duration) {
        std::promise<PushReport> done;
        auto report = done.get_future();
        asio::post(server_.get_io_service(), [this, duration, &done] {
            burst_ = Burst{Clock::now(), Clock::now() + duration, {}, &done};
            pump();
        });
        return report.get();
    }

private:
    // websocketpp takes frames without bound; more than this waiting in its queue means the
    // socket is not taking them.
    static constexpr std::size_t kHighWater = 1 << 20;
    static constexpr auto kRetry = 50us;

    struct Frame {
        int qid = 0;
        std::string bytes;
        int rows = 0;
    };
    struct Burst {
        Clock::time_point start;
        Clock::time_point end;
        PushReport report;
        std::promise<PushReport>* done = nullptr;
    };

    void onRequest(websocketpp::connection_hdl hdl, const std::string& text) {
        std::string error;
        const auto query = qvgateway::Query::parse(text, error);
        if (!query) return;
        const int qid = static_cast<int>(query->number("qid", 0));
        if (query->path() == "/cancel") {
            frames_.erase(std::remove_if(frames_.begin(), frames_.end(), [qid](const Frame& f) { return f.qid == qid; }),
                          frames_.end());
            subscriptions_ = frames_.size();
            return;
        }
        frames_.push_back(encode(*query, qid));
        subscriptions_ = frames_.size();
        send(hdl, frames_.back().bytes);
    }

    Frame encode(const qvgateway::Query& query, int qid) {
        const std::vector<std::string> codes = splitCodes(query.text("obj"));
        dzhyun::MSG msg = router_.route(modelQuery(codes.size(), query.text("field")))->first(clock_.now());
        for (int i = 0; i < msg.repdatastkdata_size(); ++i)
            msg.mutable_repdatastkdata(i)->set_obj(codes[static_cast<std::size_t>(i)]);
        dzhyun::UAResponse response;
        response.set_qid(std::to_string(qid));
        response.set_err(0);
        response.set_counter(static_cast<std::uint32_t>(frames_.size() + 1));
        response.set_data(msg.SerializeAsString());
        return Frame{qid, response.SerializeAsString(), msg.repdatastkdata_size()};
    }

    static std::vector<std::string> splitCodes(const std::string& text) {
        std::vector<std::string> codes;
        for (std::size_t pos = 0; pos < text.size();) {
            const std::size_t end = std::min(text.find(',', pos), text.size());
            codes.push_back(text.substr(pos, end - pos));
            pos = end + 1;
        }
        return codes;
    }

    // A quote request for count of the market's stocks, the next ones after those the
    // previous request used.
    qvgateway::Query modelQuery(std::size_t count, const std::string& fields) {
        std::string text = "/stkdata?obj=";
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) text += ',';
            text += stocks_[nextStock_++ % stocks_.size()];
        }
        std::string error;
        return *qvgateway::Query::parse(text + "&field=" + fields, error);
    }

    void send(websocketpp::connection_hdl hdl, const std::string& bytes) {
        websocketpp::lib::error_code ignored;
        server_.send(hdl, bytes, websocketpp::frame::opcode::binary, ignored);
    }

    std::size_t buffered() {
        websocketpp::lib::error_code error;
        const auto connection = server_.get_con_from_hdl(hdl_, error);
        return error ? 0 : connection->get_buffered_amount();
    }

    // Sends round after round while the socket keeps up, and looks again shortly when it
    // does not; once the time is up, waits for the queue to drain.
    void pump() {
        while (!frames_.empty() && Clock::now() < burst_.end && buffered() < kHighWater) {
            const Frame& frame = frames_[next_++ % frames_.size()];
            send(hdl_, frame.bytes);
            burst_.report.rows += static_cast<std::uint64_t>(frame.rows);
        }
        if (Clock::now() >= burst_.end && buffered() == 0) {
            burst_.report.seconds = secondsSince(burst_.start);
            burst_.done->set_value(burst_.report);
            return;
        }
        timer_->expires_after(kRetry);
        timer_->async_wait([this](const asio::error_code& ec) {
            if (!ec) pump();
        });
    }

    qvgateway::Router router_;
    qvmarket::MarketClock clock_;
    const std::vector<std::string> stocks_;
    std::size_t nextStock_ = 0;
    WsServer server_;
    std::unique_ptr<asio::steady_timer> timer_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<std::size_t> subscriptions_{0};
    // Used on the server's thread only.
    websocketpp::connection_hdl hdl_;
    std::vector<Frame> frames_;
    std::size_t next_ = 0;
    Burst burst_;
};

// Counts the quote rows delivered and wakes a waiter once a goal is reached.
class QuoteCounter : public Quote_recv_callback {
public:
    void recv(int, unsigned short kind, int, const char* data, int bytes) override {
        if (kind != 5 || !data || bytes <= 0) return;
        const std::uint64_t rows = static_cast<std::uint64_t>(bytes) / sizeof(Dyna);
        if (rows_.fetch_add(rows) + rows >= goal_.load()) reached_.raise();
    }
    std::uint64_t rows() const { return rows_.load(); }
    // Waits until rows() reaches the goal; false when it did not in time. Between waits no
    // goal is set, so the deliveries being measured do not wake anybody.
    bool waitFor(std::uint64_t goal) {
        goal_ = goal;
        bool reached = true;
        while (reached && rows() < goal) reached = reached_.wait();
        goal_ = kNoGoal;
        return reached;
    }

private:
    std::atomic<std::uint64_t> rows_{0};
    static constexpr std::uint64_t kNoGoal = ~std::uint64_t{0};
    std::atomic<std::uint64_t> goal_{kNoGoal};
    Signal reached_;
};

constexpr std::size_t kSecurities = 5000;
constexpr std::size_t kCodesPerSubscription = 100;
constexpr auto kPushFor = 1000ms;

// kSecurities codes, half of them in Shanghai ("SH600000" on), half in Shenzhen ("SZ000001" on).
std::vector<std::string> securityCodes() {
    std::vector<std::string> codes;
    for (std::size_t i = 0; i < kSecurities / 2; ++i) {
        codes.push_back("SH" + std::to_string(600000 + i));
        const std::string number = std::to_string(1 + i);
        codes.push_back("SZ" + std::string(6 - number.size(), '0') + number);
    }
    return codes;
}

// Subscribes the codes in batches, as a quote list does page by page; returns the ids.
std::vector<int> subscribeAll(const std::vector<std::string>& codes, const std::shared_ptr<QuoteCounter>& receiver) {
    std::vector<int> qids;
    for (std::size_t i = 0; i < codes.size(); i += kCodesPerSubscription) {
        std::string batch;
        for (std::size_t k = i; k < std::min(codes.size(), i + kCodesPerSubscription); ++k)
            batch += (batch.empty() ? "" : ",") + codes[k];
        qids.push_back(Qvdata_subscribeDynaWithOrder(batch, "", false, receiver));
    }
    return qids;
}

// CPU seconds of the process less the pusher's thread and the calling (waiting) thread: what
// the module's own threads used.
double moduleCpuSeconds(QuotePusher& pusher) {
    return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - pusher.threadCpuSeconds() - cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

void BM_SustainedDelivery(benchmark::State& state) {
    static benchsupport::FailureLatch failure;
    if (failure.failedBefore(state)) return;
    const qvmarket::Market market;
    QuotePusher pusher(market);
    ModuleSession module(pusher.port());
    const std::vector<std::string> codes = securityCodes();
    auto receiver = std::make_shared<QuoteCounter>();
    const std::vector<int> qids = subscribeAll(codes, receiver);
    if (!receiver->waitFor(codes.size()) || pusher.subscriptions() != qids.size())
        return failure.fail(state, "the subscriptions were not answered");
    std::uint64_t sentRows = 0;
    double pushSeconds = 0;
    double deliverSeconds = 0;
    double moduleCpu = 0;
    std::string failed;
    for (auto _ : state) {
        if (!failed.empty()) {
            state.SetIterationTime(0);
            continue;
        }
        const std::uint64_t before = receiver->rows();
        const double cpuBefore = moduleCpuSeconds(pusher);
        const auto start = Clock::now();
        const PushReport sent = pusher.push(kPushFor);
        if (!receiver->waitFor(before + sent.rows)) {
            failed = "the module fell behind by more than the wait limit";
            state.SetIterationTime(0);
            continue;
        }
        const double took = secondsSince(start);
        state.SetIterationTime(took);
        moduleCpu += moduleCpuSeconds(pusher) - cpuBefore;
        sentRows += sent.rows;
        pushSeconds += sent.seconds;
        deliverSeconds += took;
    }
    for (const int qid : qids) Qvdata_unsubscribe(qid, receiver);
    if (!failed.empty()) return failure.fail(state, failed);
    const double delivered = static_cast<double>(sentRows) / deliverSeconds;
    const double pushed = static_cast<double>(sentRows) / pushSeconds;
    state.counters["quotes_per_s"] = delivered;
    state.counters["pusher_quotes_per_s"] = pushed;
    state.counters["delivered_per_pushed"] = delivered / pushed;
    state.counters["module_cores"] = moduleCpu / deliverSeconds;
    state.counters["module_ns_per_quote"] = moduleCpu / static_cast<double>(sentRows) * 1e9;
}
BENCHMARK(BM_SustainedDelivery)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- sustained delivery from the gateway ----------------------------------------------------

// Follows what the gateway sends on one connection, the handshake response and then
// WebSocket frames, and adds up the quote rows of the binary frames whose request id it was
// told about. A reply's request id is the first field of its UAResponse, so the first bytes
// of each payload are all it looks at; the gateway's frames are neither masked nor split.
class ReplyRowCounter {
public:
    explicit ReplyRowCounter(std::function<std::uint64_t(int)> rowsOf) : rowsOf_(std::move(rowsOf)) {}

    std::uint64_t rows() const { return rows_; }

    void feed(const char* data, std::size_t size) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size;) {
            if (stage_ == Stage::Handshake) {
                tail_ = (tail_ << 8) | bytes[i++];
                if (tail_ == kHeadersEnd) stage_ = Stage::Header;
            } else if (stage_ == Stage::Header) {
                header_.push_back(bytes[i++]);
                if (header_.size() == headerLength()) startPayload();
            } else {
                const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, size - i));
                const std::size_t keep = std::min(take, kPrefix - prefix_.size());
                prefix_.insert(prefix_.end(), bytes + i, bytes + i + keep);
                i += take;
                remaining_ -= take;
                if (remaining_ == 0) endFrame();
            }
        }
    }

private:
    enum class Stage { Handshake, Header, Payload };
    static constexpr std::uint32_t kHeadersEnd = 0x0d0a0d0a;  // "\r\n\r\n"
    static constexpr std::uint8_t kBinary = 0x2;
    // Field 1 (tag 0x0a), its length and at most ten decimal digits.
    static constexpr std::size_t kPrefix = 12;

    std::size_t headerLength() const {
        if (header_.size() < 2) return 2;
        const std::uint8_t length = header_[1] & 0x7f;
        return 2 + (length == 126 ? 2 : length == 127 ? 8 : 0) + ((header_[1] & 0x80) ? 4 : 0);
    }

    void startPayload() {
        const std::uint8_t length = header_[1] & 0x7f;
        std::uint64_t payload = length;
        if (length >= 126) {
            payload = 0;
            for (std::size_t k = 2; k < (length == 126 ? 4u : 10u); ++k) payload = (payload << 8) | header_[k];
        }
        remaining_ = payload;
        prefix_.clear();
        stage_ = Stage::Payload;
        if (remaining_ == 0) endFrame();
    }

    void endFrame() {
        if ((header_[0] & 0x0f) == kBinary && prefix_.size() >= 2 && prefix_[0] == 0x0a && prefix_[1] <= 10 &&
            prefix_.size() >= 2u + prefix_[1]) {
            long long qid = 0;
            bool digits = prefix_[1] > 0;
            for (std::size_t k = 2; k < 2u + prefix_[1]; ++k) {
                digits = digits && prefix_[k] >= '0' && prefix_[k] <= '9';
                qid = qid * 10 + (prefix_[k] - '0');
            }
            if (digits && qid <= 0x7fffffffLL) rows_ += rowsOf_(static_cast<int>(qid));
        }
        header_.clear();
        stage_ = Stage::Header;
    }

    const std::function<std::uint64_t(int)> rowsOf_;
    Stage stage_ = Stage::Handshake;
    std::uint32_t tail_ = 0;
    std::vector<std::uint8_t> header_;
    std::vector<std::uint8_t> prefix_;
    std::uint64_t remaining_ = 0;
    std::atomic<std::uint64_t> rows_{0};
};

// A loopback relay between the module and the gateway, on its own thread: bytes pass as
// they come, each direction reading again only once the other side has taken what it read,
// so a slow reader holds the gateway back just as on a direct connection. On the way it
// counts the quote rows the gateway sends, for the request ids it was told about.
class CountingRelay {
public:
    explicit CountingRelay(int gatewayPort)
        : gateway_(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(gatewayPort)),
          acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        accept();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~CountingRelay() {
        asio::post(io_, [this] {
            asio::error_code ignored;
            acceptor_.close(ignored);
            std::lock_guard<std::mutex> lock(linksMutex_);
            for (const auto& link : links_) link->close();
        });
        thread_.join();
    }
    CountingRelay(const CountingRelay&) = delete;
    CountingRelay& operator=(const CountingRelay&) = delete;

    int port() const { return acceptor_.local_endpoint().port(); }
    double threadCpuSeconds() { return cpuSeconds(cpuClockOf(thread_)); }

    // Replies to qid carry this many quote rows.
    void expect(int qid, std::uint64_t rows) {
        std::lock_guard<std::mutex> lock(mutex_);
        rowsPerReply_[qid] = rows;
    }
    // Quote rows the gateway has sent so far, on every connection.
    std::uint64_t rows() const {
        std::lock_guard<std::mutex> lock(linksMutex_);
        std::uint64_t total = 0;
        for (const auto& link : links_) total += link->counter.rows();
        return total;
    }

private:
    static constexpr std::size_t kChunk = 64 * 1024;

    struct Link : std::enable_shared_from_this<Link> {
        Link(asio::io_context& io, std::function<std::uint64_t(int)> rowsOf)
            : module(io), gateway(io), counter(std::move(rowsOf)) {}
        void close() {
            asio::error_code ignored;
            module.close(ignored);
            gateway.close(ignored);
        }
        asio::ip::tcp::socket module;
        asio::ip::tcp::socket gateway;
        ReplyRowCounter counter;
        std::array<char, kChunk> toGateway{};
        std::array<char, kChunk> toModule{};
    };
    using LinkPtr = std::shared_ptr<Link>;

    std::uint64_t rowsPerReply(int qid) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = rowsPerReply_.find(qid);
        return it == rowsPerReply_.end() ? 0 : it->second;
    }

    void accept() {
        auto link = std::make_shared<Link>(io_, [this](int qid) { return rowsPerReply(qid); });
        acceptor_.async_accept(link->module, [this, link](const asio::error_code& ec) {
            if (ec) return;
            {
                std::lock_guard<std::mutex> lock(linksMutex_);
                links_.push_back(link);
            }
            link->gateway.async_connect(gateway_, [link](const asio::error_code& error) {
                if (error) {
                    link->close();
                    return;
                }
                relay(link, link->module, link->gateway, link->toGateway, false);
                relay(link, link->gateway, link->module, link->toModule, true);
            });
            accept();
        });
    }

    static void relay(const LinkPtr& link, asio::ip::tcp::socket& from, asio::ip::tcp::socket& to,
                      std::array<char, kChunk>& buffer, bool count) {
        from.async_read_some(asio::buffer(buffer), [link, &from, &to, &buffer, count](const asio::error_code& ec,
                                                                                      std::size_t size) {
            if (ec) {
                link->close();
                return;
            }
            if (count) link->counter.feed(buffer.data(), size);
            asio::async_write(to, asio::buffer(buffer.data(), size),
                              [link, &from, &to, &buffer, count](const asio::error_code& error, std::size_t) {
                                  if (error) {
                                      link->close();
                                      return;
                                  }
                                  relay(link, from, to, buffer, count);
                              });
        });
    }

    asio::io_context io_;
    const asio::ip::tcp::endpoint gateway_;
    asio::ip::tcp::acceptor acceptor_;
    mutable std::mutex linksMutex_;
    std::vector<LinkPtr> links_;
    std::mutex mutex_;
    std::unordered_map<int, std::uint64_t> rowsPerReply_;
    std::thread thread_;
};

// The gateway polls as often as makes sense for a quote screen, and its clock replays a
// session fast enough (ten simulated minutes a second) that every security's quote changes
// between two polls, so each poll pushes every subscription again.
constexpr int kGatewayPollMs = 20;
constexpr double kReplaySpeed = 600;
constexpr int kReplayFromHhmm = 931;
constexpr auto kMeasureFor = 3000ms;
constexpr auto kSettleFor = 500ms;

qvmarket::MarketClock fastSessionClock(const qvmarket::Market& market) {
    const auto dates = market.tradeDates(20240315, 1);
    return qvmarket::MarketClock::replay(dates.empty() ? 20240315 : dates.back(), kReplayFromHhmm, kReplaySpeed);
}

// Up to kSecurities codes of the market: its stocks, then its indices, then its blocks.
std::vector<std::string> marketCodes(const qvmarket::Market& market) {
    std::vector<std::string> codes;
    const auto take = [&codes](const std::vector<std::string>& more) {
        for (const std::string& code : more)
            if (codes.size() < kSecurities) codes.push_back(code);
    };
    for (const int type : {qvmarket::kTypeStock, qvmarket::kTypeIndex}) {
        take(market.codes("SH", type));
        take(market.codes("SZ", type));
    }
    take(market.codes("B$", qvmarket::kTypeBlock));
    return codes;
}

// CPU seconds of the process less the gateway's and the relay's threads and the calling
// (sleeping) thread: what the module's own threads used.
double moduleCpuSeconds(LocalGateway& gateway, CountingRelay& relay) {
    return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - gateway.threadCpuSeconds() - relay.threadCpuSeconds() -
           cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

void BM_SustainedDelivery_Gateway(benchmark::State& state) {
    static benchsupport::FailureLatch failure;
    if (failure.failedBefore(state)) return;
    const qvmarket::Market market;
    LocalGateway gateway(market, fastSessionClock(market), kGatewayPollMs);
    CountingRelay relay(gateway.port());
    ModuleSession module(relay.port());
    const std::vector<std::string> codes = marketCodes(market);
    auto receiver = std::make_shared<QuoteCounter>();
    const std::vector<int> qids = subscribeAll(codes, receiver);
    for (std::size_t i = 0; i < qids.size(); ++i)
        relay.expect(qids[i], std::min(kCodesPerSubscription, codes.size() - i * kCodesPerSubscription));
    if (!receiver->waitFor(codes.size())) return failure.fail(state, "the subscriptions were not answered");
    // The answers leave the gateway together with its first pushes; measuring starts once
    // that burst has been taken in.
    std::this_thread::sleep_for(kSettleFor);
    std::uint64_t deliveredRows = 0;
    std::uint64_t pushedRows = 0;
    double measuredSeconds = 0;
    double moduleCpu = 0;
    double gatewayCpu = 0;
    // Rows the gateway had sent and the receivers not yet had at the end of the last window;
    // both counts include the answers to the subscriptions.
    std::uint64_t lagRows = 0;
    for (auto _ : state) {
        const std::uint64_t deliveredBefore = receiver->rows();
        const std::uint64_t pushedBefore = relay.rows();
        const double gatewayCpuBefore = gateway.threadCpuSeconds();
        const double cpuBefore = moduleCpuSeconds(gateway, relay);
        const auto start = Clock::now();
        std::this_thread::sleep_for(kMeasureFor);
        const double cpuAfter = moduleCpuSeconds(gateway, relay);
        const double gatewayCpuAfter = gateway.threadCpuSeconds();
        // Delivered first: a row counted there has passed the relay before, so the difference
        // never comes out negative.
        const std::uint64_t deliveredAfter = receiver->rows();
        const std::uint64_t pushedAfter = relay.rows();
        const double took = secondsSince(start);
        state.SetIterationTime(took);
        moduleCpu += cpuAfter - cpuBefore;
        gatewayCpu += gatewayCpuAfter - gatewayCpuBefore;
        deliveredRows += deliveredAfter - deliveredBefore;
        pushedRows += pushedAfter - pushedBefore;
        measuredSeconds += took;
        lagRows = pushedAfter - deliveredAfter;
    }
    for (const int qid : qids) Qvdata_unsubscribe(qid, receiver);
    if (pushedRows == 0) return failure.fail(state, "the gateway pushed nothing");
    state.counters["securities"] = static_cast<double>(codes.size());
    state.counters["quotes_per_s"] = static_cast<double>(deliveredRows) / measuredSeconds;
    state.counters["gateway_quotes_per_s"] = static_cast<double>(pushedRows) / measuredSeconds;
    state.counters["delivered_per_pushed"] = static_cast<double>(deliveredRows) / static_cast<double>(pushedRows);
    state.counters["lag_quotes"] = static_cast<double>(lagRows);
    state.counters["module_cores"] = moduleCpu / measuredSeconds;
    state.counters["module_ns_per_quote"] = moduleCpu / static_cast<double>(deliveredRows) * 1e9;
    state.counters["gateway_cores"] = gatewayCpu / measuredSeconds;
}
BENCHMARK(BM_SustainedDelivery_Gateway)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
