// The marketing stand-in, exercised with raw HTTP requests on loopback.
#include <gtest/gtest.h>

#include "MarketingApi.h"
#include "MarketingServer.h"
#include "raw_http.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using qvmarketing::MarketingServer;
using qvmarketing::MarketingServerOptions;

// Each row sends one raw request and compares the status and the whole body, so field order and
// spacing in the JSON are fixed here too. A served path that lacks a parameter still answers 200
// and reports 40001 in the JSON; requests refused earlier carry the same number as HTTP status and
// as code.
TEST(MarketingService, AnswersEachRequestWithItsStatusAndJson) {
    MarketingServerOptions options;
    // Small enough that the row with 1025 bytes exceeds the bound by exactly one.
    options.maxBodyBytes = 1024;
    MarketingServer server(options);
    // The port is known only once the server runs, so the expected picture and page links are
    // built from it afterwards.
    const std::string links = "http://127.0.0.1:" + std::to_string(server.port());
    struct Case {
        const char* name;
        std::string request;
        int status;
        std::string body;
    };
    // An empty parameter is not a missing one: no_read= with a userid is accepted, while leaving
    // userid out gives 40001. A query string after a served path makes it a different path, hence
    // the 404.
    const std::vector<Case> cases = {
        {"landing pages", qvtest::formPost("/api/marketing/get_img", "device_id=d+1&catid=68"), 200,
         R"({"code":10000,"msg":"ok","data":[{"id":"101","picurl":")" + links +
             R"(/img/landing-101.jpg","tourl":")" + links + R"(/promo/101"},{"id":"102","picurl":")" + links +
             R"(/img/landing-102.jpg","tourl":")" + links + R"(/promo/102"}]})"},
        {"landing pages without catid", qvtest::formPost("/api/marketing/get_img", "device_id=d1"), 200,
         R"({"code":40001,"msg":"device_id and catid are required"})"},
        {"display preference", qvtest::formPost("/api/marketing/set_display", "device_id=d1&ids=3%2C7"), 200,
         R"({"code":10000,"msg":"ok"})"},
        {"read flags", qvtest::formPost("/api/qvsvim/set_read", "no_read=&userid=u1"), 200, R"({"code":10000,"msg":"ok"})"},
        {"read flags without user", qvtest::formPost("/api/qvsvim/set_read", "no_read=1"), 200,
         R"({"code":40001,"msg":"userid and no_read are required"})"},
        {"broken escape", qvtest::formPost("/api/qvsvim/set_read", "no_read=%zz&userid=u1"), 400,
         R"({"code":400,"msg":"malformed form body"})"},
        {"other path", qvtest::formPost("/api/other", "a=1"), 404, R"({"code":404,"msg":"not found"})"},
        {"query on a served path", qvtest::formPost("/api/qvsvim/set_read?x=1", "a=1"), 404,
         R"({"code":404,"msg":"not found"})"},
        {"GET", "GET /api/marketing/get_img HTTP/1.0\r\n\r\n", 405, R"({"code":405,"msg":"only POST is served"})"},
        {"no length", "POST /api/marketing/get_img HTTP/1.0\r\n\r\n", 411,
         R"({"code":411,"msg":"Content-Length required"})"},
        {"body over the bound", qvtest::formPost("/api/marketing/set_display", std::string(1025, 'x')), 413,
         R"({"code":413,"msg":"body too large"})"},
        {"not HTTP", "hello\r\n\r\n", 400, R"({"code":400,"msg":"malformed request"})"},
    };
    for (const auto& c : cases) {
        const qvtest::RawAnswer answer = qvtest::rawHttp(server.port(), c.request);
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_EQ(answer.body, c.body) << c.name;
    }
}

// Only the post answered with 200 is kept; the one refused with 404 leaves no entry. The body
// stays undecoded, so %2C is still %2C and not a comma.
TEST(MarketingService, KeepsTheAnsweredPostsAsTheyArrived) {
    MarketingServer server(MarketingServerOptions{});
    const std::string body = "device_id=d1&ids=3%2C7";
    ASSERT_EQ(qvtest::rawHttp(server.port(), qvtest::formPost("/api/marketing/set_display", body)).status, 200);
    ASSERT_EQ(qvtest::rawHttp(server.port(), qvtest::formPost("/api/other", "x=1")).status, 404);
    const auto received = server.received();
    // Stops the test here on a wrong count, because the next lines index the first entry.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, "/api/marketing/set_display");
    EXPECT_EQ(received[0].body, body);
}

TEST(MarketingService, ABodyLongerThanOneReadArrivesWhole) {
    MarketingServer server(MarketingServerOptions{});
    // With the 18 characters of "userid=u1&no_read=" in front, the body is 5018 bytes. Comparing
    // all of it shows that no part was dropped or repeated while it was put together.
    const std::string body(5000, 'a');
    const std::string request = qvtest::formPost("/api/qvsvim/set_read", "userid=u1&no_read=" + body);
    ASSERT_EQ(qvtest::rawHttp(server.port(), request).status, 200);
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].body, "userid=u1&no_read=" + body);
}

TEST(MarketingService, ServesTheLandingPicturesAndTheirPages) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("qv_marketing_pictures_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The explicit length carries the string past the embedded zero byte, where construction from
    // the bare literal would end. A server that treated the picture as a C string would return a
    // shorter body.
    const std::string jpeg("\xff\xd8\xff\xe0 picture bytes \0 and more", 28);
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the first request asks for them.
    std::ofstream(folder / "landing-101.jpg", std::ios::binary) << jpeg;
    MarketingServerOptions options;
    options.picturesFolder = folder.string();
    MarketingServer server(options);
    const auto get = [&](const std::string& path) { return qvtest::rawHttp(server.port(), "GET " + path + " HTTP/1.0\r\n\r\n"); };

    const auto picture = get("/img/landing-101.jpg");
    EXPECT_EQ(picture.status, 200);
    EXPECT_EQ(picture.body, jpeg);
    // Must come before the FIFO is made, since that takes this same file name.
    EXPECT_EQ(get("/img/landing-102.jpg").status, 404) << "its file is missing";
    // A FIFO in a picture's place is refused at once: the server never waits for a writer. (One
    // that waited answers nothing within the exchange's limit, and is let go before it stops.)
    const auto fifo = folder / "landing-102.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The answer is kept and judged only after the FIFO has been opened for writing, which frees a
    // server blocked on reading it. With O_NONBLOCK that open fails at once when there is no
    // reader, so it cannot hang the test itself.
    const auto refused = get("/img/landing-102.jpg");
    ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    EXPECT_EQ(refused.status, 500);
    const auto promo = get("/promo/102");
    EXPECT_EQ(promo.status, 200);
    EXPECT_NE(promo.body.find("<html>"), std::string::npos);
    // Near misses of the served paths: a picture number that is not offered, a step out of the
    // pictures folder, a page without its number, and the root.
    for (const char* path : {"/img/landing-103.jpg", "/img/../settings.json", "/promo/", "/"})
        EXPECT_EQ(get(path).status, 404) << path;
    std::filesystem::remove_all(folder);
}

TEST(MarketingService, OnlyLoopbackHostsAreServed) {
    MarketingServerOptions options;
    options.host = "0.0.0.0";
    EXPECT_THROW(MarketingServer server(options), std::runtime_error);
}

}  // namespace
