// The data module as a program of its own uses it: libQvData2.so through its public headers
// alone, against the gateway stand-in run as a process of its own. The gateway stopped by
// SIGTERM and started again on the same port: every subscription made before the stop delivers
// again once it is back, and the module's end, with conversions under way, leaves nothing
// running on what it frees. A subscription whose replies the gateway loses: its receiver is
// told once the time-out has passed and it is asked for again, whole.
#include "QvData2/Qvdata.h"

#include "cache_fixture.h"
#include "platform/process.h"
#include "qv_build_paths.h"
#include "text_sink.h"

#include <gtest/gtest.h>

#include <asio.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using qvtest::eventually;
using namespace std::chrono_literals;

asio::ip::tcp::endpoint loopback(int port) {
    return {asio::ip::address_v4::loopback(), static_cast<std::uint16_t>(port)};
}

// Whether something takes connections on the loopback port.
bool listening(int port) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    asio::error_code ec;
    socket.connect(loopback(port), ec);
    return !ec;
}

// The run folder of this process: the module reads settings.json from the current folder once
// a process, so every test of the program shares it and the gateway's port named there.
class RunFolder {
public:
    static RunFolder& instance() {
        static RunFolder folder;
        return folder;
    }
    int port() const { return port_; }
    std::filesystem::path settings() const { return dir_.path() / "settings.json"; }

private:
    RunFolder() {
        asio::io_context io;
        port_ = asio::ip::tcp::acceptor(io, loopback(0)).local_endpoint().port();
        std::ofstream(settings()) << R"({"gateway": {"host": "127.0.0.1", "port": )" << port_
                                  << R"(, "clientId": "5f3e2a71", "appId": "9c0d4b7e1f2a3c5d6e7f8091a2b3c4d5",)"
                                  << R"( "signingKey": "QvLocalKey01"}})";
        std::filesystem::permissions(settings(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        std::filesystem::current_path(dir_.path());
    }

    qvtest::TempDir dir_{"qv-exports-only"};
    int port_ = 0;
};

// The gateway stand-in as a process on the run folder's port, replaying a trading day a minute
// a second from 09:30, so that the subscriptions' data keeps changing.
class GatewayProcess {
public:
    ~GatewayProcess() { stop(); }

    // extra: further arguments of the stand-in.
    bool start(const std::vector<std::string>& extra = {}) {
        const auto& folder = RunFolder::instance();
        std::vector<std::string> args{QV_GATEWAY_SERVICE, "--settings", folder.settings().string(), "--port",
                                      std::to_string(folder.port()), "--replay", "20240315", "--speed", "60"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string error;
        process_ = platform::ChildProcess::start(args, {}, &error);
        if (!process_) {
            ADD_FAILURE() << "the gateway stand-in did not start: " << error;
            return false;
        }
        return eventually([&] { return listening(folder.port()) || !process_->isRunning(); }) &&
               process_->isRunning();
    }
    // SIGTERM, and the process waited for.
    void stop() {
        if (process_) process_->end(10s);
        process_.reset();
    }

private:
    std::unique_ptr<platform::ChildProcess> process_;
};

// Records what reaches it: per kind, the deliveries with records in them and the most
// records one brought, and in order the words "late", "resent" and "records" (a delivery with
// records).
class Receiver : public Quote_recv_callback {
public:
    void recv(int, unsigned short kind, int, const char* data, int bytes) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (data == nullptr || bytes <= 0) return;
        ++filled_[kind];
        most_[kind] = std::max(most_[kind], bytes);
        heard_.push_back("records");
    }
    void resent(int) override {
        std::lock_guard<std::mutex> lock(mutex_);
        heard_.push_back("resent");
    }
    void firstReplyLate(int) override {
        std::lock_guard<std::mutex> lock(mutex_);
        heard_.push_back("late");
    }
    int filled(unsigned short kind) const {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = filled_.find(kind);
        return found == filled_.end() ? 0 : found->second;
    }
    // The most bytes of records of the kind one delivery brought.
    int most(unsigned short kind) const {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = most_.find(kind);
        return found == most_.end() ? 0 : found->second;
    }
    std::vector<std::string> heard() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return heard_;
    }
    std::size_t count(const std::string& word) const {
        const auto all = heard();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), word));
    }

private:
    mutable std::mutex mutex_;
    std::map<unsigned short, int> filled_;
    std::map<unsigned short, int> most_;
    std::vector<std::string> heard_;
};

// Holds the response worker in its first delivery until let go.
class HoldingReceiver : public Quote_recv_callback {
public:
    void recv(int, unsigned short, int, const char*, int) override { hold.holdOnce(); }
    qvtest::HoldOnce hold;
};

// How many times the status was reported.
std::size_t reported(qvtest::StatusRecorder& recorder, unsigned short status) {
    const auto statuses = recorder.statuses();
    return static_cast<std::size_t>(std::count(statuses.begin(), statuses.end(), status));
}

// One subscription of the test: how it is made and the kind of record it delivers.
struct Live {
    const char* name;
    std::function<int(std::weak_ptr<Quote_recv_callback>)> subscribe;
    unsigned short kind;
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
    int qid = 0;
};

class GatewayRestart : public ::testing::Test {
protected:
    void SetUp() override { RunFolder::instance(); }
    // The gateway with the further arguments, and the module.
    void start(const std::vector<std::string>& gatewayArguments = {}) {
        ASSERT_TRUE(gateway_.start(gatewayArguments));
        Qvdata_init(0);
        started_ = true;
        Qvdata_regConnStatusCallback(status_);
    }
    void TearDown() override {
        if (started_ && !ended_) Qvdata_fini();
    }

    // Stops the gateway, holds its port while the module tries it in vain at least once, and
    // starts it again there.
    void restartGateway() {
        gateway_.stop();
        ASSERT_TRUE(eventually([&] { return reported(*status_, Quote_conn_callback::Closed) >= 1; }))
            << "the loss was not reported";
        {
            asio::io_context io;
            asio::ip::tcp::acceptor port(io, loopback(RunFolder::instance().port()));
            port.non_blocking(true);
            ASSERT_TRUE(eventually([&] {
                asio::error_code ec;
                port.accept(ec);
                return !ec;
            })) << "the module did not try the port again";
        }
        ASSERT_TRUE(gateway_.start());
        ASSERT_TRUE(eventually([&] { return reported(*status_, Quote_conn_callback::Open) >= 1; }))
            << "the return was not reported";
    }

    GatewayProcess gateway_;
    std::shared_ptr<qvtest::StatusRecorder> status_ = std::make_shared<qvtest::StatusRecorder>();
    bool started_ = false;
    bool ended_ = false;
};

const std::string kCodes = "SH600000,SZ000001,SH000001,SZ399001";

TEST_F(GatewayRestart, EverySubscriptionDeliversAgainAndTheEndWaitsForTheConversions) {
    start();
    std::vector<Live> live = {
        {"quote", [](auto cb) { return Qvdata_subscribeDynaWithOrder(kCodes, "", false, cb); }, RequestKind::DynaQuote},
        {"minutes", [](auto cb) { return Qvdata_subscribeMin("SH600000", 0, 1, cb); }, RequestKind::MinuteBars},
        {"k-line", [](auto cb) { return Qvdata_subscribeKline("SH600000", 0, 0, cb, 200); }, RequestKind::KlineBars},
        {"ticks", [](auto cb) { return Qvdata_subscribeTick("SH600000", cb, 50); }, RequestKind::Ticks},
        {"book", [](auto cb) { return Qvdata_subscribe5Order("SH600000", cb); }, RequestKind::FiveLevel},
    };
    for (auto& l : live) {
        l.qid = l.subscribe(l.receiver);
        ASSERT_GT(l.qid, 0) << l.name;
    }
    for (const auto& l : live) ASSERT_TRUE(eventually([&] { return l.receiver->filled(l.kind) > 0; })) << l.name;

    std::vector<int> before;
    for (const auto& l : live) before.push_back(l.receiver->filled(l.kind));
    restartGateway();
    for (std::size_t i = 0; i < live.size(); ++i) {
        SCOPED_TRACE(live[i].name);
        EXPECT_TRUE(eventually([&] { return live[i].receiver->filled(live[i].kind) > before[i]; }))
            << "no delivery since the gateway came back";
        EXPECT_GE(live[i].receiver->count("resent"), 1u);
    }

    // The end, the quote ended first, while the worker converts ten days of minutes and
    // thousands of bars of several securities: it holds the first delivery until the end has
    // begun, with the rest still to convert behind it.
    Qvdata_unsubscribe(live[0].qid, live[0].receiver);
    auto held = std::make_shared<HoldingReceiver>();
    for (const char* code : {"SH600000", "SZ000001", "SH000001", "SZ399001"}) {
        ASSERT_GT(Qvdata_subscribeMin(code, 0, 10, held), 0);
        ASSERT_GT(Qvdata_subscribeKline(code, 0, 0, held, 10000), 0);
    }
    ASSERT_TRUE(held->hold.waitHeld());
    std::thread end([&] { Qvdata_fini(); });
    held->hold.release();
    end.join();
    ended_ = true;
}

// The gateway loses every reply of the first K-line subscription: once the time a one-shot
// request is given (30 s) has passed, the receiver is told, and the subscription, sent again,
// brings every bar asked for, where a push would bring one or two.
TEST_F(GatewayRestart, ASubscriptionWhoseFirstReplyNeverComesIsToldAndAskedAgain) {
    start({"--test-controls", "--withhold", "/quote/kline"});
    constexpr int kBars = 40;
    auto receiver = std::make_shared<Receiver>();
    ASSERT_GT(Qvdata_subscribeKline("SH600000", 0, 0, receiver, kBars), 0);
    ASSERT_TRUE(eventually([&] { return receiver->filled(RequestKind::KlineBars) > 0; }, 90s))
        << "no bars came";
    const auto heard = receiver->heard();
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 3),
              (std::vector<std::string>{"late", "resent", "records"}));
    EXPECT_EQ(receiver->most(RequestKind::KlineBars), kBars * static_cast<int>(sizeof(_KLINEDATA)));
}

}  // namespace
