// The push channel and the module's push subscription, against the push-server stand-in on
// loopback.
#include <gtest/gtest.h>

#include "silent_server.h"
#include "text_sink.h"

#include "cache_fixture.h"
#include "net/maker_services.h"
#include "net/push_channel.h"
#include "platform/settings.h"
#include "PushServer.h"

#include <chrono>
#include <condition_variable>
#include <future>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using qvdata::PushChannel;
using qvdata::PushServerAddress;
using qvpush::PushServer;
using qvpush::PushServerOptions;

using qvtest::eventually;
using qvtest::kWait;
using qvtest::TextSink;

PushChannel::Timing fastTiming() { return {20ms, 200ms}; }

TEST(PushAddress, QueryValuesAreFormEncodedSoNoValueAddsAKey) {
    struct Case {
        std::string catId, sToken, token, query;
    };
    const std::vector<Case> cases = {
        {"68", "abc", "xyz", "catid=68&s_token=abc&token=xyz"},
        {"68", "a&token=evil", "b c", "catid=68&s_token=a%26token%3Devil&token=b+c"},
        {"6/8", "\xC3\xA9", "", "catid=6%2F8&s_token=%C3%A9&token="},
    };
    for (const auto& c : cases) EXPECT_EQ(qvdata::pushQuery(c.catId, c.sToken, c.token), c.query) << c.query;

    EXPECT_EQ(qvdata::pushAddress({"127.0.0.1", 9508}, "q=1"), "ws://127.0.0.1:9508/tuisong?q=1");
    EXPECT_EQ(qvdata::pushAddress({"::1", 19508}, "q=1"), "ws://[::1]:19508/tuisong?q=1");
}

TEST(PushAddress, HostFlagSelectsFirstOrSecondHostOfTheSettings) {
    qvtest::TempDir dir("qv-push-settings");
    struct Case {
        std::string json;
        int flag;
        PushServerAddress expected;
        bool valid;
    };
    const std::vector<Case> cases = {
        {R"({"push":{"hosts":["h1","h2"],"port":9508}})", 0, {"h1", 9508}, true},
        {R"({"push":{"hosts":["h1","h2"],"port":9508}})", 1, {"h2", 9508}, true},
        {R"({"push":{"hosts":["h1","h2"],"port":9508}})", 7, {"h2", 9508}, true},
        {R"({"push":{"hosts":["h1"],"port":9508}})", 1, {"", 9508}, false},
        {R"({"push":{"hosts":["h1","h2"]}})", 0, {"h1", 0}, false},
    };
    for (const auto& c : cases) {
        const auto file = dir.path() / "settings.json";
        std::ofstream(file) << c.json;
        platform::Settings settings;
        ASSERT_TRUE(settings.load(file));
        const PushServerAddress address = PushServerAddress::fromSettings(settings, c.flag);
        EXPECT_EQ(address.host, c.expected.host) << c.json << " flag " << c.flag;
        EXPECT_EQ(address.port, c.expected.port) << c.json;
        EXPECT_EQ(address.valid(), c.valid) << c.json << " flag " << c.flag;
    }
}

class PushChannelTest : public ::testing::Test {
protected:
    std::unique_ptr<PushServer> startServer(PushServerOptions options = {}) {
        options.port = port_;
        auto server = std::make_unique<PushServer>(options);
        port_ = server->port();
        return server;
    }
    PushServerAddress address() const { return {"127.0.0.1", port_}; }
    std::unique_ptr<PushChannel> makeChannel(PushChannel::Timing timing = fastTiming()) {
        return std::make_unique<PushChannel>(
            endpoint_, address(), [this](const std::string& text) { sink_.recv(text); }, timing);
    }
    bool subscribed(PushServer& server, const std::vector<std::string>& categories) {
        return eventually([&] { return server.subscriberCategories() == categories; });
    }
    bool refusedAtLeast(PushServer& server, std::uint64_t count) {
        return eventually([&] { return server.handshakes().refused >= count; });
    }
    // Lets the channels go on for a number of their own connection attempts: a channel whose
    // empty tokens every server refuses tries once after the start delay and then once every
    // reconnect interval; this returns once the server has refused it that many times.
    bool attemptsPass(PushServer& server, std::uint64_t attempts) {
        const auto before = server.handshakes().refused;
        PushChannel refused(endpoint_, address(), [](const std::string&) {}, fastTiming());
        refused.open(qvdata::pushQuery("0", "", ""));
        return refusedAtLeast(server, before + attempts);
    }

    std::uint16_t port_ = 0;
    qvdata::websocket_endpoint endpoint_;
    TextSink sink_;
};

TEST_F(PushChannelTest, EveryPushedTextArrivesExactlyAndInOrder) {
    auto server = startServer();
    auto channel = makeChannel();
    channel->open(qvdata::pushQuery("68", "s", "t"));
    ASSERT_TRUE(subscribed(*server, {"68"}));

    const std::vector<std::string> texts = {
        R"({"type":1,"no_read":"3","gonggao_read":"0"})",
        "\xE9\x80\x9A\xE7\x9F\xA5\nsecond line\r\n",
        std::string(200000, 'x'),
        "",
    };
    for (const auto& text : texts) EXPECT_EQ(server->broadcast(text), 1);
    ASSERT_TRUE(sink_.waitForCount(texts.size()));
    EXPECT_EQ(sink_.texts(), texts);
}

TEST_F(PushChannelTest, OpeningWithNewTokensReplacesTheRefusedConnection) {
    PushServerOptions options;
    options.requiredSToken = "s&2";
    options.requiredToken = "t 2=x";
    auto server = startServer(options);
    auto channel = makeChannel();

    channel->open(qvdata::pushQuery("68", "s1", "t1"));
    ASSERT_TRUE(refusedAtLeast(*server, 2)) << "the refused query is retried";
    EXPECT_TRUE(server->subscriberCategories().empty());

    channel->open(qvdata::pushQuery("69", "s&2", "t 2=x"));
    ASSERT_TRUE(subscribed(*server, {"69"}));
    ASSERT_TRUE(attemptsPass(*server, 4));
    EXPECT_EQ(server->subscriberCategories(), std::vector<std::string>{"69"});
    EXPECT_EQ(server->handshakes().opened, 1u) << "one connection, kept";
    server->broadcast("after");
    ASSERT_TRUE(sink_.waitForCount(1));
    EXPECT_EQ(sink_.texts(), std::vector<std::string>{"after"});
}

TEST_F(PushChannelTest, ReconnectsWhenTheServerComesBack) {
    auto server = startServer();
    auto channel = makeChannel();
    channel->open(qvdata::pushQuery("68", "s", "t"));
    ASSERT_TRUE(subscribed(*server, {"68"}));

    server.reset();
    {
        // Some attempts fail: the server is gone, then one in its place refuses the tokens.
        PushServerOptions refusing;
        refusing.requiredToken = "another";
        auto stranger = startServer(refusing);
        ASSERT_TRUE(refusedAtLeast(*stranger, 2));
    }
    server = startServer();
    ASSERT_TRUE(subscribed(*server, {"68"}));
    server->broadcast("back");
    ASSERT_TRUE(sink_.waitForCount(1));
    EXPECT_EQ(sink_.texts(), std::vector<std::string>{"back"});
}

TEST_F(PushChannelTest, CloseEndsPromptlyWhateverTheChannelIsWaitingFor) {
    struct Case {
        const char* name;
        PushChannel::Timing timing;
        bool refused;  // the server refuses the tokens
    };
    const std::vector<Case> cases = {
        {"in the start delay", {30s, 30s}, false},
        {"between reconnects", {10ms, 30s}, true},
        {"while connected", {10ms, 30s}, false},
    };
    for (const auto& c : cases) {
        PushServerOptions options;
        if (c.refused) options.requiredToken = "another";
        auto server = startServer(options);
        auto channel = makeChannel(c.timing);
        channel->open(qvdata::pushQuery("68", "s", "t"));
        if (c.refused) {
            ASSERT_TRUE(refusedAtLeast(*server, 1)) << c.name;
        } else if (c.timing.startDelay < 1s) {
            ASSERT_TRUE(subscribed(*server, {"68"})) << c.name;
        }

        // Every wait of the channel is 30 s long: a close that waited one out would take that
        // long; the bound is far below it and far above a close on a loaded machine.
        const auto started = std::chrono::steady_clock::now();
        channel->close();
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << c.name;
        EXPECT_TRUE(subscribed(*server, {})) << c.name;
        EXPECT_EQ(server->broadcast("late"), 0) << c.name;
    }
    EXPECT_TRUE(sink_.texts().empty());
}

// The module's subscription: the push channel wired to a stand-in of the response side.
class MakerServicesPushTest : public PushChannelTest {
protected:
    MakerServicesPushTest() {
        server_ = startServer();
        qvdata::MakerServices::Wiring wiring;
        // A new endpoint each time, as the module's wiring makes them: the close stops the old one's
        // connecting for good.
        wiring.endpoint = [] { return std::make_shared<qvdata::websocket_endpoint>(); };
        wiring.pushServer = [this] { return address(); };
        wiring.marketing = [] { return qvdata::MarketingTargets{}; };
        wiring.onPushMessage = [this](const std::string& text) {
            std::lock_guard<std::mutex> lock(receiverMutex_);
            if (const auto alive = receiver_.lock()) alive->recv(text);
        };
        wiring.setPushReceiver = [this](const std::weak_ptr<Halvor_recv_callback>& receiver) {
            std::lock_guard<std::mutex> lock(receiverMutex_);
            receiver_ = receiver;
        };
        wiring.pushTiming = fastTiming();
        services_ = std::make_unique<qvdata::MakerServices>(wiring);
    }

    std::unique_ptr<PushServer> server_;
    std::mutex receiverMutex_;
    std::weak_ptr<Halvor_recv_callback> receiver_;
    std::unique_ptr<qvdata::MakerServices> services_;
};

TEST_F(MakerServicesPushTest, SecondSubscriptionKeepsOneConnectionAndTheNewReceiver) {
    auto first = std::make_shared<TextSink>();
    auto second = std::make_shared<TextSink>();
    services_->subscribePush("68", "s1", "t1", first);
    ASSERT_TRUE(subscribed(*server_, {"68"}));
    server_->broadcast("one");
    ASSERT_TRUE(first->waitForCount(1));

    services_->subscribePush("69", "s2", "t2", second);
    ASSERT_TRUE(subscribed(*server_, {"69"}));
    server_->broadcast("two");
    ASSERT_TRUE(second->waitForCount(1));
    EXPECT_EQ(first->texts(), std::vector<std::string>{"one"});
    EXPECT_EQ(second->texts(), std::vector<std::string>{"two"});
}

// A new login while the push server holds the last login's connection without ever answering
// its handshake: the new subscription takes the old one's place at once and goes on, the way the
// module's end drops such a handshake. The library gives an unanswered handshake up only after
// 5 s, so a subscription that returns only then waited for it; the wait is capped below.
TEST_F(MakerServicesPushTest, ANewSubscriptionNeverWaitsForTheOldConnectionsHandshake) {
    qvtest::SilentServer silent;
    port_ = silent.port();
    auto first = std::make_shared<TextSink>();
    services_->subscribePush("68", "s1", "t1", first);
    ASSERT_TRUE(eventually([&] { return silent.accepted == 1; }));

    auto second = std::make_shared<TextSink>();
    auto subscribing = std::async(std::launch::async, [&] { services_->subscribePush("69", "s2", "t2", second); });
    EXPECT_TRUE(eventually([&] { return subscribing.wait_for(0s) == std::future_status::ready; }, 4s))
        << "the new subscription waited for the old connection's handshake";
    subscribing.get();
    EXPECT_TRUE(eventually([&] { return silent.accepted == 2; })) << "the new subscription connects";

    // A server that answers, for the next login: its texts reach that login's receiver alone.
    port_ = server_->port();
    auto third = std::make_shared<TextSink>();
    services_->subscribePush("70", "s3", "t3", third);
    ASSERT_TRUE(subscribed(*server_, {"70"}));
    server_->broadcast("three");
    ASSERT_TRUE(third->waitForCount(1));
    EXPECT_TRUE(first->texts().empty());
    EXPECT_TRUE(second->texts().empty());
}

TEST_F(MakerServicesPushTest, AfterCloseASubscriptionDoesNothingUntilOpenedAgain) {
    auto receiver = std::make_shared<TextSink>();
    services_->subscribePush("68", "s", "t", receiver);
    ASSERT_TRUE(subscribed(*server_, {"68"}));

    services_->close();
    EXPECT_TRUE(subscribed(*server_, {}));
    services_->subscribePush("70", "s", "t", receiver);
    ASSERT_TRUE(attemptsPass(*server_, 3));
    EXPECT_TRUE(server_->subscriberCategories().empty());
    EXPECT_EQ(server_->handshakes().opened, 1u) << "no connection tried";
    EXPECT_EQ(server_->broadcast("nobody"), 0);

    services_->open();
    services_->subscribePush("71", "s", "t", receiver);
    EXPECT_TRUE(subscribed(*server_, {"71"}));
}

}  // namespace
