// The marketing posts against the marketing stand-in on loopback, and against servers that
// fail in the ways a post can fail.
#include <gtest/gtest.h>

#include "text_sink.h"

#include "MarketingApi.h"
#include "MarketingServer.h"
#include "net/marketing.h"

#include <asio.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using qvdata::MarketingPosts;
using qvdata::MarketingTargets;

using qvtest::eventually;
using qvtest::kWait;
using ReplySink = qvtest::TextSink;

MarketingTargets targetsOn(std::uint16_t port) {
    const std::string text = std::to_string(port);
    return {"127.0.0.1", text, "127.0.0.1", text};
}

// Accepts connections on a free loopback port and answers each with a fixed text after the
// request head has arrived; an empty answer keeps the connection open without a word.
class FixedAnswerServer {
public:
    explicit FixedAnswerServer(std::string answer) : answer_(std::move(answer)) {
        acceptor_.open(asio::ip::tcp::v4());
        acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true));
        acceptor_.bind({asio::ip::make_address("127.0.0.1"), 0});
        acceptor_.listen();
        accept();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~FixedAnswerServer() {
        io_.stop();
        thread_.join();
    }
    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
    // Connections whose request head came and that it holds without a word.
    int held() const { return heldCount_.load(); }

private:
    void accept() {
        acceptor_.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
            if (ec) return;
            auto peer = std::make_shared<asio::ip::tcp::socket>(std::move(socket));
            auto buffer = std::make_shared<std::string>();
            asio::async_read_until(*peer, asio::dynamic_buffer(*buffer), "\r\n\r\n",
                                   [this, peer, buffer](const asio::error_code& e, std::size_t) {
                                       if (e || answer_.empty()) {
                                           held_.push_back(peer);
                                           heldCount_.store(static_cast<int>(held_.size()));
                                           return;
                                       }
                                       asio::async_write(*peer, asio::buffer(answer_),
                                                         [peer](const asio::error_code&, std::size_t) {
                                                             asio::error_code ignored;
                                                             peer->close(ignored);
                                                         });
                                   });
            accept();
        });
    }

    const std::string answer_;
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_{io_};
    std::vector<std::shared_ptr<asio::ip::tcp::socket>> held_;
    std::atomic<int> heldCount_{0};
    std::thread thread_;
};

class MarketingPostsTest : public ::testing::Test {
protected:
    qvmarketing::MarketingServer server_{qvmarketing::MarketingServerOptions{}};
};

TEST_F(MarketingPostsTest, EachPostSendsItsPathAndAPercentEncodedForm) {
    struct Case {
        const char* name;
        std::function<void(MarketingPosts&)> post;
        std::string path;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"landing page", [](MarketingPosts& p) { p.requestLandingPage("dev 1&catid=0", "68", {}); },
         "/api/marketing/get_img", "device_id=dev+1%26catid%3D0&catid=68"},
        {"preference", [](MarketingPosts& p) { p.postLandingPagePreference("dev1", {"3", "7"}); },
         "/api/marketing/set_display", "device_id=dev1&ids=3%2C7"},
        {"no preference", [](MarketingPosts& p) { p.postLandingPagePreference("dev1", {}); },
         "/api/marketing/set_display", "device_id=dev1&ids="},
        {"read flags", [](MarketingPosts& p) { p.setRead("3|0", "u=1&no_read=9"); },
         "/api/qvsvim/set_read", "no_read=3%7C0&userid=u%3D1%26no_read%3D9"},
    };
    MarketingPosts posts(targetsOn(server_.port()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i].post(posts);
        ASSERT_TRUE(eventually([&] { return server_.received().size() == i + 1; })) << cases[i].name;
        const qvmarketing::ReceivedPost got = server_.received().back();
        EXPECT_EQ(got.path, cases[i].path) << cases[i].name;
        EXPECT_EQ(got.body, cases[i].body) << cases[i].name;
        EXPECT_EQ(got.status, 200) << cases[i].name;
    }
}

TEST_F(MarketingPostsTest, TheLandingPageReplyReachesTheReceiverOnce) {
    MarketingPosts posts(targetsOn(server_.port()));
    auto receiver = std::make_shared<ReplySink>();
    posts.requestLandingPage("dev1", "68", receiver);
    ASSERT_TRUE(receiver->waitForCount(1));
    posts.close();

    const qvmarketing::MarketingApi api("http://127.0.0.1:" + std::to_string(server_.port()));
    const std::string expected = api.answer("/api/marketing/get_img", "device_id=dev1&catid=68").body;
    EXPECT_EQ(receiver->texts(), std::vector<std::string>{expected});
    EXPECT_NE(expected.find(R"("code":10000)"), std::string::npos);
}

TEST(MarketingPostFailures, AFailedLandingRequestGivesTheReceiverOneEmptyText) {
    FixedAnswerServer notFound("HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found");
    FixedAnswerServer notHttp("hello there\r\n\r\n");
    // A body the program's JSON parser would overflow its stack on.
    const std::string hostileBody(65000, '[');
    FixedAnswerServer hostile("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(hostileBody.size()) + "\r\n\r\n" +
                              hostileBody);
    std::uint16_t refusedPort = 0;
    {
        FixedAnswerServer gone("");
        refusedPort = gone.port();
    }
    for (const std::uint16_t port : {notFound.port(), notHttp.port(), hostile.port(), refusedPort}) {
        MarketingPosts posts(targetsOn(port));
        auto receiver = std::make_shared<ReplySink>();
        posts.requestLandingPage("dev1", "68", receiver);
        ASSERT_TRUE(receiver->waitForCount(1)) << port;
        posts.close();
        EXPECT_EQ(receiver->texts(), std::vector<std::string>{""}) << port;
    }
}

TEST(MarketingPostFailures, CloseWaitsForAPostToASilentServerThenCallsNobody) {
    FixedAnswerServer silent("");
    auto receiver = std::make_shared<ReplySink>();
    {
        MarketingPosts posts(targetsOn(silent.port()), 400ms);
        posts.requestLandingPage("dev1", "68", receiver);
        EXPECT_TRUE(qvtest::eventually([&] { return silent.held() > 0; })) << "the post did not reach the server";
        // Returns once the post has ended (cancelled, or given up after 400 ms); a close that
        // hung on the silent server would end the test by its timeout.
        posts.close();
        posts.requestLandingPage("dev1", "68", receiver);  // refused once closed
    }
    EXPECT_FALSE(receiver->waitForCount(1, 300ms));
}

// The program's end closes the posts: a service that holds its answer must not keep it waiting
// for the post's time-out (an hour here, so that a close that waited would end the test by its
// timeout), and the receiver hears nothing.
TEST(MarketingPostFailures, CloseCancelsPostsThatWaitForAnAnswer) {
    FixedAnswerServer silent("");
    auto receiver = std::make_shared<ReplySink>();
    {
        MarketingPosts posts(targetsOn(silent.port()), 1h);
        posts.requestLandingPage("dev1", "68", receiver);
        posts.setRead("3", "u1");
        ASSERT_TRUE(eventually([&] { return silent.held() == 2; }));
        posts.close();
    }
    EXPECT_FALSE(receiver->waitForCount(1, 300ms));
}

TEST_F(MarketingPostsTest, AnExpiredReceiverIsSkipped) {
    MarketingPosts posts(targetsOn(server_.port()));
    auto receiver = std::make_shared<ReplySink>();
    posts.requestLandingPage("dev1", "68", receiver);
    receiver.reset();
    ASSERT_TRUE(eventually([&] { return server_.received().size() == 1; }));
    posts.close();  // the post's thread has ended without touching the receiver
}

}  // namespace
