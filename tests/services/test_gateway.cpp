// The gateway stand-in, exercised over real WebSocket connections on loopback.
#include <gtest/gtest.h>

#include <openssl/hmac.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_no_tls_client.hpp>

#include "AccessToken.h"
#include "GatewayServer.h"
#include "PackedNumber.h"
#include "SeriesFeeds.h"
#include "Settings.h"
#include "TableWriter.h"
#include "msg.pb.h"
#include "uaresponse.pb.h"
#include "platform/percent_encoding.h"

namespace {

using namespace std::chrono_literals;
// Upper bound of every wait: a sanitizer build on two busy cores answers a ranking of two whole
// market segments in well over 30 s.
constexpr auto kWait = 90s;

// The gateway is built with these three values and good tokens are signed with them; the bad
// tokens below differ from them in one part at a time.
const char* kClientId = "5f3e2a71";
const char* kAppId = "9c0d4b7e1f2a3c5d6e7f8091a2b3c4d5";
const char* kKey = "QvLocalKey01";

// ---- test-local decoding of the gateway's number forms --------------------

double decode(std::int64_t v, double* divisorOut = nullptr) {
    // Packed numbers are not negative, since the sign has its place in the control byte. NaN
    // compares unequal to everything, so a bad value fails whatever comparison it reaches.
    if (v < 0) return std::nan("");
    // Indexed by the low four bits of the control byte: 0 means two decimals, 1 one decimal, 2
    // none, and 3 to 9 that many decimals.
    static const double divisors[] = {100, 10, 1, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1};
    // The control byte sits above the low 16 bits of the mantissa. For 135732, which is 0x021234,
    // it is 0x02: divisor 1 and a positive number, so the value is 0x1234, or 4660.
    const int control = static_cast<int>((v >> 16) & 0xFF);
    const int scale = control & 0x0F;
    const double d = scale <= 10 ? divisors[scale] : 1;
    // The mantissa is split around the control byte. 123.456 with three decimals is 123456, stored
    // as 1 above the control byte and 57920 below it; 1 * 65536 + 57920 gives 123456 back, and the
    // divisor 1000 restores the decimals.
    const std::int64_t mantissa = ((v >> 24) << 16) | (v & 0xFFFF);
    if (divisorOut) *divisorOut = d;
    const double r = static_cast<double>(mantissa) / d;
    // A 1 in the high four bits marks a negative number. 1053236 is 0x101234: scale 0 divides 4660
    // by 100, and the sign makes it -46.6.
    return (control >> 4) == 1 ? -r : r;
}

// Values of a column of a table by name: 'i' decoded, 'x' delta-decoded.
std::vector<double> numbers(const dzhyun::Table& t, const std::string& name) {
    for (int k = 0; k < t.info_size(); ++k) {
        if (t.info(k).name() != name) continue;
        // The column descriptions and the column data run in parallel, so the index found by name
        // also selects the values.
        const dzhyun::CData& c = t.data(k);
        std::vector<double> out;
        if (t.info(k).type() == 'i') {
            for (auto v : c.ivalues()) out.push_back(decode(v));
        } else if (t.info(k).type() == 'x' && c.xvalues_size() > 0) {
            // The first value is a packed number and the later ones are plain differences counted
            // in its smallest unit. With 10.00 at two decimals, d is 100 and base 1000; a
            // difference of 5 gives 1005, which is 10.05.
            double d = 1;
            const double first = decode(c.xvalues(0), &d);
            // Adding 0.5 and taking the floor brings the product back to a whole number even when
            // it falls just below one. The running sum is then kept in integers, so no rounding
            // error builds up along the column and tests may compare the results exactly.
            long long base = static_cast<long long>(std::floor(first * d + 0.5));
            // A ratio of 0, which is also what an unset field reads as, counts as 1; otherwise the
            // differences would vanish.
            const long long ratio = t.info(k).ratio() == 0 ? 1 : t.info(k).ratio();
            out.push_back(first);
            for (int r = 1; r < c.xvalues_size(); ++r) {
                base += c.xvalues(r) * ratio;
                out.push_back(static_cast<double>(base) / d);
            }
        }
        return out;
    }
    // An absent column gives an empty list, just as one of another type does, so callers that go
    // on to index must check the size first.
    return {};
}

std::vector<std::string> texts(const dzhyun::Table& t, const std::string& name) {
    for (int k = 0; k < t.info_size(); ++k)
        if (t.info(k).name() == name) return {t.data(k).svalues().begin(), t.data(k).svalues().end()};
    return {};
}

// The pointer leads into the message the table belongs to and is valid only as long as that
// message. It is null when there is no such column or it has too few tables, so callers check it
// before use.
const dzhyun::Table* nested(const dzhyun::Table& t, const std::string& name, int index = 0) {
    for (int k = 0; k < t.info_size(); ++k)
        if (t.info(k).name() == name && t.data(k).tvalues_size() > index) return &t.data(k).tvalues(index);
    return nullptr;
}

std::string hmacToken(const std::string& client, const std::string& app, const std::string& key,
                      long long expiry) {
    // Computed here with OpenSSL so that AccessToken is compared with an independent result. The
    // signed text joins the app, the expiry and the key; the client stands in the token but not in
    // this text.
    const std::string text = app + "_" + std::to_string(expiry) + "_" + key;
    // SHA-1 gives 20 bytes, hence 40 hex digits. With a client of 8 characters, an expiry of 10
    // digits and two colons a token has 60 characters.
    unsigned char digest[20];
    unsigned int n = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &n);
    std::string token = client + ":" + std::to_string(expiry) + ":";
    char hex[3];
    for (unsigned i = 0; i < n; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", digest[i]);
        token += hex;
    }
    return token;
}

// The expiry goes by the machine's real time and not by the replayed market time, because that is
// what the gateway judges its tokens against.
std::string goodToken() { return hmacToken(kClientId, kAppId, kKey, std::time(nullptr) + 3600); }

std::string percentEncode(const std::string& s) { return platform::percentEncode(s, "/"); }

// ---- settings -------------------------------------------------------------

TEST(GatewaySettings, ReadsTheGatewayObjectAndNamesWhatIsWrong) {
    const std::string dir = ::testing::TempDir();
    struct Case {
        const char* name;
        std::string text;
        const char* errorHas;  // empty: loads
    };
    // The shared members come without braces, so a case can put its own in front of them inside
    // the same object.
    const std::string gateway = R"("host": "127.0.0.1", "port": 18080, "clientId": "c", "appId": "a", "signingKey": "k")";
    const Case cases[] = {
        {"plain", "{\"gateway\": {" + gateway + "}}", ""},
        {"tls", "{\"gateway\": {\"scheme\": \"wss\", \"certificate\": \"c.pem\", \"privateKey\": \"k.pem\", " + gateway + "}}", ""},
        {"tls without its files", "{\"gateway\": {\"scheme\": \"wss\", " + gateway + "}}", "settings lack gateway.certificate"},
        {"nested", std::string(100000, '[') + std::string(100000, ']'), "JSON nested deeper than"},
        {"broken", "{\"gateway\": ", "line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Named after this process: the same test may run at once in another build folder.
        const std::string file = dir + "/qv-gateway-settings-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(&c - cases) + ".json";
        // The temporary stream closes at the end of the statement, so load finds the whole text.
        std::ofstream(file) << c.text;
        try {
            const auto settings = qvgateway::Settings::load(file);
            // Reaching this line means the file loaded, so a case that expects an error fails
            // here. The handler makes the opposite check: an error in a case that should load
            // fails on its empty errorHas.
            EXPECT_STREQ(c.errorHas, "");
            EXPECT_EQ(settings.port, 18080);
            EXPECT_EQ(settings.tls(), std::string(c.name) == "tls");
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.errorHas), std::string::npos) << e.what();
            EXPECT_NE(std::string(c.errorHas), "") << e.what();
            // The two cases with JSON that cannot be read must name the file in their message; the
            // one about a lacking member is not held to that.
            if (std::string(c.name) != "tls without its files") {
                EXPECT_NE(std::string(e.what()).find(file), std::string::npos);
            }
        }
        std::remove(file.c_str());
    }
}

// ---- packed numbers and tables -------------------------------------------

TEST(PackedNumber, RoundTripsThroughTheDecoder) {
    struct Case {
        double value;
        int decimals;
    } cases[] = {{4660, 0}, {-46.6, 2}, {123.456, 3}, {-123.456, 3}, {19.99, 2}, {199.9, 1},
                 {0, 2},    {1.5e13, 2}, {1700000000, 0}, {0.000123, 6}, {-0.004, 2}};
    // The expected value is the input rounded to the decimals asked for, so -0.004 with two
    // decimals must come back as zero. The tolerance grows with the value, because a double near
    // 1.5e13 cannot hold an absolute error of 1e-9.
    for (const Case& c : cases) {
        const std::int64_t packed = qvgateway::packNumber(c.value, c.decimals);
        EXPECT_GE(packed, 0) << c.value;
        EXPECT_NEAR(decode(packed), std::round(c.value * std::pow(10, c.decimals)) / std::pow(10, c.decimals),
                    1e-9 * std::max(1.0, std::fabs(c.value)))
            << c.value << " with " << c.decimals << " decimals";
    }
}

TEST(PackedNumber, UsesTheGatewaysControlByte) {
    EXPECT_EQ(qvgateway::packInteger(4660), 135732);          // control 0x02
    EXPECT_EQ(qvgateway::packNumber(-46.6, 2), 1053236);      // control 0x10
    // The same layout written out by hand: 123456 has 1 above its low 16 bits, and control 0x03
    // stands for three decimals.
    EXPECT_EQ(qvgateway::packNumber(123.456, 3), (std::int64_t{1} << 24) | (0x03 << 16) | (123456 & 0xFFFF));
    // The packed form has no pattern for NaN, so it goes out as a plain 0.
    EXPECT_EQ(qvgateway::packNumber(std::nan(""), 2), qvgateway::packInteger(0));
    EXPECT_EQ(qvgateway::packInteger(-5), qvgateway::packNumber(-5, 0));
}

TEST(PackedNumber, DropsDecimalsOfHugeValuesAndSaturatesBeyondTheMantissa) {
    // Two decimals would need a mantissa of about 9.9e17, while 55 bits end near 3.6e16. The
    // number itself, about 9.9e15, fits once the decimals are dropped.
    const double huge = 9.87654321e15;  // does not fit with two decimals, does without
    EXPECT_EQ(decode(qvgateway::packNumber(huge, 2)), std::round(huge));
    // 39 bits above the control byte and 16 below it make 55, which leaves the sign bit of the
    // 64-bit integer clear. A double cannot hold this number exactly, but decode converts the same
    // integer in the same way, so the exact comparisons below hold.
    const double maxMantissa = static_cast<double>((std::int64_t{1} << 55) - 1);
    EXPECT_EQ(decode(qvgateway::packNumber(1e20, 2)), maxMantissa);
    EXPECT_EQ(decode(qvgateway::packInteger(-(std::int64_t{1} << 60))), -maxMantissa);
}

TEST(TableWriter, WritesEveryColumnKindReadably) {
    dzhyun::MSG msg;
    // payload sets up the message around a table of the given name and returns that table. The
    // writer fills it in place, so the message must outlive both.
    dzhyun::Table& t = qvgateway::TableWriter::payload(msg, "QuoteKlineSingle");
    qvgateway::TableWriter w(t);
    w.deltas("ShouPanJia", {10.00, 10.05, 9.95, 12.34}, 2);
    w.deltas("ShiJian", {1700000000, 1700000060, 1700000120}, 0);
    w.numbers("ZuoShou", {8.5, -1.25}, 2);
    w.texts("Obj", {"SH600000"});
    // Asks for two tables in one column and names the second, so that the lookup by index below
    // has something to tell apart.
    w.tables("Data", 2)[1]->set_name("second");

    ASSERT_EQ(msg.id(), dzhyun::MSG::IDTbl);
    const dzhyun::Table& inner = msg.tbl().data(0).tvalues(0);
    EXPECT_EQ(inner.name(), "QuoteKlineSingle");
    // Exact comparison works because the decoder divides a whole number by a power of ten, as in
    // 1005 / 100, and that gives the same double as the literal 10.05.
    EXPECT_EQ(numbers(inner, "ShouPanJia"), (std::vector<double>{10.00, 10.05, 9.95, 12.34}));
    EXPECT_EQ(numbers(inner, "ShiJian"), (std::vector<double>{1700000000, 1700000060, 1700000120}));
    EXPECT_EQ(numbers(inner, "ZuoShou"), (std::vector<double>{8.5, -1.25}));
    EXPECT_EQ(texts(inner, "Obj"), std::vector<std::string>{"SH600000"});
    ASSERT_NE(nested(inner, "Data", 1), nullptr);
    EXPECT_EQ(nested(inner, "Data", 1)->name(), "second");
    // A column's data also carries its own position, which must match its place in the list.
    for (int k = 0; k < inner.data_size(); ++k) EXPECT_EQ(inner.data(k).index(), k);
}

// ---- access tokens --------------------------------------------------------

TEST(AccessToken, JudgesTokens) {
    const qvgateway::AccessToken tokens(kClientId, kAppId, kKey);
    // The time is passed into check and make, so the outcome does not hang on when the test runs.
    const long long now = 1500000000;
    const std::string good = hmacToken(kClientId, kAppId, kKey, now + 3600);
    std::string tampered = good;
    // Swaps the last hex digit for another one, which keeps length and form right and leaves the
    // signature as the sole fault.
    tampered.back() = tampered.back() == '0' ? '1' : '0';
    // The digest of the good token under a later expiry: the digest the checker keeps from
    // the good token must not pass for another expiry.
    const std::string movedExpiry =
        std::string(kClientId) + ":" + std::to_string(now + 7200) + good.substr(good.rfind(':'));
    using V = qvgateway::AccessToken::Verdict;
    // The order matters. The good token comes first so that its digest has been seen before the
    // same digest is tried under another expiry, and it comes again afterwards to show that the
    // refusal did not spoil it. A digest one digit short is a bad signature, while a missing
    // digest, an expiry that is not a number or a far too long token is malformed.
    const std::pair<std::string, V> cases[] = {
        {good, V::Valid},
        {movedExpiry, V::BadSignature},
        {good, V::Valid},
        {hmacToken(kClientId, kAppId, kKey, now - 1), V::Expired},
        {hmacToken(kClientId, kAppId, "OtherKey0001", now + 3600), V::BadSignature},
        {hmacToken("00000000", kAppId, kKey, now + 3600), V::BadSignature},
        {hmacToken(kClientId, "0123456789abcdef0123456789abcdef", kKey, now + 3600), V::BadSignature},
        {tampered, V::BadSignature},
        {good.substr(0, good.size() - 1), V::BadSignature},
        {"", V::Malformed},
        {std::string(kClientId) + ":12x4:abcd", V::Malformed},
        {std::string(kClientId) + ":1500003600", V::Malformed},
        {good + std::string(200, 'a'), V::Malformed},
    };
    for (const auto& [token, verdict] : cases) EXPECT_EQ(tokens.check(token, now), verdict) << token;
    EXPECT_EQ(good.size(), 60u);
    // make must give the very text of the independent computation, and not merely something that
    // check accepts.
    EXPECT_EQ(tokens.make(now + 3600), good);
}

// ---- a gateway on loopback and a WebSocket client ---------------------------

class Gateway {
public:
    // Port 0 lets the system pick a free port, so tests can run side by side. The port is read
    // before the thread starts and does not change afterwards.
    Gateway(bool testControls, qvmarket::MarketClock clock, int pollMs = 100)
        : server_(qvgateway::AccessToken(kClientId, kAppId, kKey), market_, clock, options(testControls, pollMs)) {
        server_.listen("127.0.0.1", 0);
        port_ = server_.port();
        thread_ = std::thread([this] { server_.run(); });
    }
    // stop has to come before join, since the thread stays in run() until then. Both come before
    // the members go, because destroying a thread that is still joinable ends the program.
    ~Gateway() {
        server_.stop();
        thread_.join();
    }
    std::uint16_t port() const { return port_; }
    // Tests work out their expected values from the very market the server answers from.
    const qvmarket::Market& market() const { return market_; }

private:
    // Static because it is called while the members are still being initialised.
    static qvgateway::GatewayServer::Options options(bool testControls, int pollMs) {
        qvgateway::GatewayServer::Options o;
        o.testControls = testControls;
        o.pollMs = pollMs;
        return o;
    }

    // Declared before the server because members are built in this order and destroyed in reverse:
    // the market must exist when it is handed to the server and must outlast it.
    qvmarket::Market market_{20240101};
    qvgateway::GatewayServer server_;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

// One received item: a binary frame with a reply, a text frame with a control's answer (both flags
// false), or a pong with its payload. The arrival time lets a test tell one batch of pushes from
// the next.
struct Frame {
    bool binary = false;
    bool pong = false;
    std::string payload;
    std::chrono::steady_clock::time_point arrived;
};

// A blocking client for the tests. The library runs on its own thread, where the handlers queue
// what arrives and record the state under mutex_, then signal cv_. The test's thread waits on that
// signal and takes frames out by qid or kind, so replies may be asked for in another order than
// they came.
class Client {
public:
    using Ws = websocketpp::client<websocketpp::config::asio_client>;

    Client() {
        ws_.clear_access_channels(websocketpp::log::alevel::all);
        ws_.clear_error_channels(websocketpp::log::elevel::all);
        ws_.init_asio();
        // Without this run() would return at once, since no connection exists yet when the thread
        // starts.
        ws_.start_perpetual();
        thread_ = std::thread([this] { ws_.run(); });
    }
    // Lets the loop end, starts the closing handshake if the connection still exists, and waits
    // for it before stopping the library and joining its thread. A client that failed to connect
    // or was closed by the server is not Open, so it does not wait.
    ~Client() {
        ws_.stop_perpetual();
        if (!con_.expired()) {
            websocketpp::lib::error_code ec;
            ws_.close(con_, websocketpp::close::status::normal, "", ec);
        }
        waitUntil([this] { return state_ != State::Open; });
        ws_.stop();
        thread_.join();
    }

    // Opens "/ws?token=..." (or `resource`); returns true when the handshake succeeded.
    bool connect(std::uint16_t port, const std::string& resource) {
        websocketpp::lib::error_code ec;
        auto con = ws_.get_connection("ws://127.0.0.1:" + std::to_string(port) + resource, ec);
        if (ec) return false;
        // 128 MiB. A message above the limit makes the library close the connection, so it is set
        // well above the large replies and the oversized frame the tests ask for.
        con->set_max_message_size(128u << 20);
        con->set_open_handler([this](websocketpp::connection_hdl) { setState(State::Open); });
        // The handler finds its connection through the handle: holding the connection would
        // keep it alive for ever.
        con->set_fail_handler([this](websocketpp::connection_hdl hdl) {
            websocketpp::lib::error_code ec;
            const auto failed = ws_.get_con_from_hdl(hdl, ec);
            std::lock_guard<std::mutex> lock(mutex_);
            // A refused handshake leaves its HTTP status here, such as 401 for a bad token; 0
            // means that the connection could not be found any more.
            httpStatus_ = ec ? 0 : failed->get_response_code();
            // Set directly and not through setState, which would lock mutex_ a second time on the
            // same thread.
            state_ = State::Failed;
            cv_.notify_all();
        });
        con->set_close_handler([this](websocketpp::connection_hdl) { setState(State::Closed); });
        con->set_message_handler([this](websocketpp::connection_hdl, Ws::message_ptr m) {
            std::lock_guard<std::mutex> lock(mutex_);
            frames_.push_back({m->get_opcode() == websocketpp::frame::opcode::binary, false, m->get_payload(),
                               std::chrono::steady_clock::now()});
            cv_.notify_all();
        });
        con->set_pong_handler([this](websocketpp::connection_hdl, std::string payload) {
            std::lock_guard<std::mutex> lock(mutex_);
            frames_.push_back({false, true, payload, std::chrono::steady_clock::now()});
            cv_.notify_all();
        });
        // The handle is a weak reference, so keeping it does not keep the connection alive; the
        // destructor can therefore ask whether it has expired.
        con_ = con->get_handle();
        ws_.connect(con);
        // The handshake runs on the library's thread, so this waits until a handler has moved the
        // state on. If none does within kWait the state is still Connecting and the result is
        // false.
        waitUntil([this] { return state_ != State::Connecting; });
        return state_ == State::Open;
    }

    // Set only by a failed handshake. After a successful one it stays 0 and does not become 101.
    int httpStatus() {
        std::lock_guard<std::mutex> lock(mutex_);
        return httpStatus_;
    }
    // Waits for the close and returns false if it does not come within kWait.
    bool closed() {
        return waitUntil([this] { return state_ == State::Closed; });
    }

    void send(const std::string& text) {
        websocketpp::lib::error_code ec;
        ws_.send(con_, text, websocketpp::frame::opcode::text, ec);
        // A fatal assertion in a helper leaves the helper and not the calling test, which goes on
        // and is marked as failed.
        ASSERT_FALSE(ec) << ec.message();
    }
    void ping(const std::string& payload) {
        websocketpp::lib::error_code ec;
        ws_.ping(con_, payload, ec);
        ASSERT_FALSE(ec) << ec.message();
    }
    // Waits until n frames received are not yet taken.
    bool holds(std::size_t n) {
        return waitUntil([&] { return frames_.size() >= n; });
    }
    // Frames received and not yet taken: replies' qids (errors too), "pong" for pongs.
    std::vector<std::string> arrivals() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out;
        // Text frames and binary frames that do not parse are left out, so the list can be shorter
        // than the queue. Nothing is taken from the queue.
        for (const Frame& f : frames_) {
            dzhyun::UAResponse probe;
            if (f.pong) out.push_back("pong");
            else if (f.binary && probe.ParseFromString(f.payload)) out.push_back(probe.qid());
        }
        return out;
    }
    // Sends a request with qid and a valid token.
    void request(const std::string& query, int qid) {
        // The token is made anew for each request, since the gateway judges the token of every
        // frame and not just that of the handshake. The query must already contain a "?", because
        // the rest is joined with "&".
        send(query + "&qid=" + std::to_string(qid) + "&token=" + goodToken());
    }

    // The next frame that `match` accepts (earlier frames stay queued), waiting at most kWait.
    std::optional<Frame> next(const std::function<bool(const Frame&)>& match) {
        // match runs while mutex_ is held, so it must not call a method of this client that locks
        // it. The search starts again from the oldest frame after each signal, and the frame found
        // is copied and removed in the same step.
        std::optional<Frame> found;
        waitUntil([&] {
            for (auto it = frames_.begin(); it != frames_.end(); ++it) {
                if (match(*it)) {
                    found = *it;
                    frames_.erase(it);
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    // The next reply for `qid`.
    std::optional<dzhyun::UAResponse> reply(int qid) {
        dzhyun::UAResponse r;
        const auto f = next([&](const Frame& f) {
            dzhyun::UAResponse probe;
            // Replies are told apart by their qid as text. Error replies match as well, so callers
            // look at err() themselves.
            return f.binary && probe.ParseFromString(f.payload) && probe.qid() == std::to_string(qid);
        });
        if (!f) return std::nullopt;
        r.ParseFromString(f->payload);
        return r;
    }
    // The payload of the next successful reply for `qid`.
    std::optional<dzhyun::MSG> msg(int qid) {
        const auto r = reply(qid);
        dzhyun::MSG m;
        // An error reply, a payload that does not parse and a timeout all give nullopt. The reply
        // has left the queue in any case, so its error text cannot be fetched afterwards.
        if (!r || r->err() != 0 || !m.ParseFromString(r->data())) return std::nullopt;
        return m;
    }
    std::optional<std::string> text() {
        // The answers to control frames are the text frames; they carry no qid and are therefore
        // taken in order of arrival.
        const auto f = next([](const Frame& f) { return !f.binary && !f.pong; });
        return f ? std::optional<std::string>(f->payload) : std::nullopt;
    }
    // Replies for `qid` already received and not yet taken.
    int queued(int qid) {
        // Counts what is here at this moment and does not wait, so a 0 means something only after
        // another reply has shown how far the gateway has come.
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (const Frame& f : frames_) {
            dzhyun::UAResponse probe;
            if (f.binary && probe.ParseFromString(f.payload) && probe.qid() == std::to_string(qid)) ++n;
        }
        return n;
    }

private:
    // Connecting becomes Open or Failed, and Open becomes Closed.
    enum class State { Connecting, Open, Failed, Closed };

    void setState(State s) {
        std::lock_guard<std::mutex> lock(mutex_);
        state_ = s;
        cv_.notify_all();
    }
    template <class P>
    bool waitUntil(P p) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The lock is released while waiting, which lets the handlers deliver. The result is the
        // predicate's value at the end, so it is false exactly when the time ran out unmet.
        return cv_.wait_for(lock, kWait, p);
    }

    Ws ws_;
    std::thread thread_;
    websocketpp::connection_hdl con_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Frame> frames_;
    State state_ = State::Connecting;
    int httpStatus_ = 0;
};

// A trading day of the simulated market and a replay clock inside its session.
int tradingDay(const qvmarket::Market& market) {
    const auto dates = market.tradeDates(20240315, 1);
    return dates.empty() ? 20240315 : dates.back();
}

class GatewayTest : public ::testing::Test {
protected:
    static qvmarket::MarketClock clock() {
        // A market of its own, made with the same argument as the gateway's, because the clock is
        // needed before the gateway member exists.
        const qvmarket::Market m(20240101);
        // The replay starts at 10:30 and runs 60 market seconds to a real one. At the default poll
        // of 100 ms the market moves 6 seconds between polls, so subscriptions have news to push
        // within a short test.
        return qvmarket::MarketClock::replay(tradingDay(m), 1030, 60);
    }
    Gateway gateway{true, clock()};
};

// ---- handshake ------------------------------------------------------------

TEST_F(GatewayTest, AdmitsOnlyValidTokens) {
    const long long now = std::time(nullptr);
    struct Case {
        std::string resource;
        bool admitted;
        int status;
    } cases[] = {
        {"/ws?token=" + goodToken(), true, 101},
        {"/ws?token=" + hmacToken(kClientId, kAppId, kKey, now - 10), false, 401},
        {"/ws?token=" + hmacToken(kClientId, kAppId, "WrongKey0001", now + 3600), false, 401},
        {"/ws?token=", false, 401},
        {"/ws", false, 401},
        {"/other?token=" + goodToken(), false, 404},
    };
    for (const Case& c : cases) {
        // A new client for each case, since its state covers a single connection.
        Client client;
        EXPECT_EQ(client.connect(gateway.port(), c.resource), c.admitted) << c.resource;
        // The client records a status for refused handshakes alone, so the 101 of the admitted
        // case is not compared.
        if (!c.admitted) {
            EXPECT_EQ(client.httpStatus(), c.status) << c.resource;
        }
    }
}

TEST_F(GatewayTest, AnswersFramesWithBadTokensOrQueriesWithErrors) {
    Client client;
    // The connection itself is admitted with a good token, so the 401 answers below come from the
    // token of the single frame.
    ASSERT_TRUE(client.connect(gateway.port(), "/ws?token=" + goodToken()));
    const std::string stock = gateway.market().codes("SH", qvmarket::kTypeStock).at(0);
    struct Case {
        std::string frame;
        // The qid the error is expected under. The frame with "%ZZ" asks for 17 but expects 0: its
        // query cannot be decoded, so there is no qid to answer to.
        int qid;
        int err;
    } cases[] = {
        {"/stkdata?obj=" + stock + "&field=ZuiXinJia&output=pb&qid=11&token=" +
             hmacToken(kClientId, kAppId, "WrongKey0001", std::time(nullptr) + 3600), 11, 401},
        {"/stkdata?obj=" + stock + "&field=ZuiXinJia&output=pb&qid=13", 13, 401},
        {"/no/such/path?output=pb&qid=15&token=" + goodToken(), 15, 404},
        {"/stkdata?obj=SH%ZZ&qid=17&token=" + goodToken(), 0, 400},
        {"/quote/kline?obj=" + stock + "&period=7min&split=0&start=-10&qid=19&token=" + goodToken(), 19, 400},
        {"/quote/min?obj=XX999999&prefix=0&days=1&sub=1&qid=20&token=" + goodToken(), 20, 404},
        {"/stkdata?gql=block=" + percentEncode("市场/沪深市场/上证A股 or block=市场/沪深市场/无此市场") +
             "&field=ZuiXinJia&output=pb&qid=21&token=" + goodToken(), 21, 404},
    };
    for (const Case& c : cases) {
        client.send(c.frame);
        const auto r = client.reply(c.qid);
        ASSERT_TRUE(r) << c.frame;
        EXPECT_EQ(r->err(), c.err) << c.frame;
        // The payload of an error reply is its text, which must not be empty.
        EXPECT_FALSE(r->data().empty());
    }
}

// ---- market segments and unions of blocks -------------------------------------

TEST(GatewayMarketSegments, HoldEverySecurityOfTheirMarketAndBoard) {
    const qvmarket::Market m(20240101);
    // The stocks of both exchanges in one list, out of which each case picks its expected members
    // by the code alone and without looking at the market's own blocks.
    std::vector<std::string> all = m.codes("SH", qvmarket::kTypeStock);
    const auto sz = m.codes("SZ", qvmarket::kTypeStock);
    all.insert(all.end(), sz.begin(), sz.end());
    const auto indices = m.codes("SH", qvmarket::kTypeIndex);
    const auto szIndices = m.codes("SZ", qvmarket::kTypeIndex);
    const auto startsWith = [](const std::string& code, std::initializer_list<const char*> prefixes) {
        // rfind with position 0 can match at the start only, so it works as a test for the prefix.
        return std::any_of(prefixes.begin(), prefixes.end(),
                           [&code](const char* p) { return code.rfind(p, 0) == 0; });
    };
    const struct {
        const char* path;
        std::function<bool(const std::string&)> holds;  // by the code's exchange and number
    } cases[] = {
        {"市场/沪深市场/上证A股", [&](const std::string& c) { return startsWith(c, {"SH60", "SH68"}); }},
        {"市场/沪深市场/深证A股", [&](const std::string& c) { return startsWith(c, {"SZ00", "SZ30"}); }},
        {"市场/沪深市场/上证B股", [&](const std::string& c) { return startsWith(c, {"SH90"}); }},
        {"市场/沪深市场/深证B股", [&](const std::string& c) { return startsWith(c, {"SZ20"}); }},
        {"股票/市场分类/全部A股", [&](const std::string& c) { return startsWith(c, {"SH60", "SH68", "SZ00", "SZ30"}); }},
        {"股票/市场分类/上证A股", [&](const std::string& c) { return startsWith(c, {"SH60", "SH68"}); }},
        {"股票/市场分类/深证A股", [&](const std::string& c) { return startsWith(c, {"SZ00", "SZ30"}); }},
        {"股票/市场分类/上证B股", [&](const std::string& c) { return startsWith(c, {"SH90"}); }},
        {"股票/市场分类/深证B股", [&](const std::string& c) { return startsWith(c, {"SZ20"}); }},
        {"股票/市场分类/中小企业板", [&](const std::string& c) { return startsWith(c, {"SZ002"}); }},
        {"股票/市场分类/创业板", [&](const std::string& c) { return startsWith(c, {"SZ300"}); }},
    };
    for (const auto& c : cases) {
        const auto block = m.block(c.path);
        ASSERT_TRUE(block) << c.path;
        std::vector<std::string> expected;
        std::copy_if(all.begin(), all.end(), std::back_inserter(expected), c.holds);
        // The comparison below includes the order, so a block must hold its members sorted by code
        // and without repeats.
        std::sort(expected.begin(), expected.end());
        // Guards the comparison: if the market had no security of a board, an empty block would
        // pass unnoticed.
        ASSERT_FALSE(expected.empty()) << c.path;
        EXPECT_EQ(block->members, expected) << c.path;
    }
    const struct {
        const char* path;
        std::vector<std::string> expected;
    } indexCases[] = {
        {"市场/沪深市场/上证指数", indices},
        {"市场/沪深市场/深证指数", szIndices},
    };
    for (const auto& c : indexCases) {
        const auto block = m.block(c.path);
        ASSERT_TRUE(block) << c.path;
        auto expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(block->members, expected) << c.path;
    }
    // The joint block must have as many members as both exchanges have indices.
    EXPECT_EQ(m.block("市场/沪深市场/沪深指数")->members.size(), indices.size() + szIndices.size());
}

TEST(GatewayMarketSegments, ABlockUnionHoldsTheMembersOfBoth) {
    const qvmarket::Market m(20240101);
    const auto sh = m.block("市场/沪深市场/上证A股");
    const auto sz = m.block("市场/沪深市场/深证A股");
    // A union is written as one path text with " or block=" between its parts, just as it stands
    // after "block=" in a query.
    const auto both = m.block("市场/沪深市场/上证A股 or block=市场/沪深市场/深证A股");
    ASSERT_TRUE(sh && sz && both);
    EXPECT_EQ(both->members, m.block("股票/市场分类/全部A股")->members);
    EXPECT_EQ(both->members.size(), sh->members.size() + sz->members.size());

    // Blocks that share members count each once; a folder joins as its blocks.
    const auto industry = m.blocks(qvmarket::BlockKind::Industry).at(0).path;
    // The members of the industry block are already among the A shares, so the union must not grow
    // by them; a plain joining of the lists would count them twice.
    const auto overlap = m.block(industry + " or block=股票/市场分类/全部A股");
    ASSERT_TRUE(overlap);
    EXPECT_EQ(overlap->members.size(), both->members.size());
    const auto folders = m.block("股票/zov自定义/行业板块 or block=股票/zov自定义/热门概念");
    ASSERT_TRUE(folders);
    // A folder's members are its blocks and not the securities inside them, so the size is the
    // number of blocks in both folders.
    EXPECT_EQ(folders->members.size(), m.blocks(qvmarket::BlockKind::Industry).size() +
                                           m.blocks(qvmarket::BlockKind::Concept).size());
    // One unknown part makes the whole union fail, instead of giving the members of the part that
    // is known.
    EXPECT_FALSE(m.block("市场/沪深市场/上证A股 or block=没有这个板块"));
}

// ---- one request per query path ---------------------------------------------

struct PathCase {
    std::string name;
    // A function and not a text, because stock codes and block paths come from the market. The qid
    // and the token are left out, since Client::request adds them.
    std::function<std::string(const qvmarket::Market&)> query;
    // Gets the payload already decoded. A fatal assertion inside ends just this function, which is
    // the last step of the test.
    std::function<void(const dzhyun::MSG&, const qvmarket::Market&)> check;
};

// Printed as the case's name with every other character than a letter or digit made "_",
// which is also how ctest names the case.
void PrintTo(const PathCase& c, std::ostream* os) {
    // gtest finds this function through the argument's namespace. "code table" is printed as
    // "code_table".
    std::string n = c.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    *os << n;
}

// The end_time text of a moment: the gateway reads it in the machine's local time zone.
std::string localEndTime(qvmarket::Time t) {
    const std::time_t tt = static_cast<std::time_t>(t);
    // localtime_r fills a tm of the caller's own, where localtime would share one between threads.
    // Because the text is local time on both sides, the moment survives the trip in any time zone.
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// at(0) throws if the market has no stock, so a test stops there instead of reading past the end.
std::string firstStock(const qvmarket::Market& m) { return m.codes("SH", qvmarket::kTypeStock).at(0); }
std::string industryPath(const qvmarket::Market& m) { return m.blocks(qvmarket::BlockKind::Industry).at(0).path; }
// Starts with "&field=" so that it can follow the list of objects directly.
const std::string kDynaFields =
    "&field=ZhongWenJianCheng,ShiJian,ZuiXinJia,KaiPanJia,ZuiGaoJia,ZuiDiJia,ZuoShou,JunJia,ZhangDie,ZhangFu,"
    "ZhenFu,ChengJiaoLiang,ChengJiaoE,ZongShiZhi,LiuTongShiZhi,FenZhongZhangFu5,LingZhangGu";

// Checks how the fields of a quote agree with each other, not their exact values, because the
// replayed market moves on between the request and the check.
void expectSaneQuote(const dzhyun::StkData& row) {
    const double last = decode(row.zuixinjia());
    EXPECT_GT(last, 0);
    EXPECT_GE(last, decode(row.zuidijia()));
    EXPECT_LE(last, decode(row.zuigaojia()));
    // Last price, previous close and change are rounded separately, so the difference may be off
    // by one hundredth; the extra thousandth covers the arithmetic in doubles.
    EXPECT_NEAR(decode(row.zhangdie()), last - decode(row.zuoshou()), 0.011);
    EXPECT_GT(decode(row.chengjiaoliang()), 0);
    EXPECT_FALSE(row.zhongwenjiancheng().empty());
}

// One row per kind of request: its name, the query built from the market, and the check of the
// decoded reply. Most checks begin with a fatal look at the message id, since the id tells which
// field of the message is filled.
const PathCase kPathCases[] = {
    {"code table",
     [](const qvmarket::Market&) { return "/market/static?market=SH&type=1&output=pb"; },
     [](const dzhyun::MSG& msg, const qvmarket::Market& m) {
         ASSERT_EQ(msg.id(), dzhyun::MSG::IDStatic);
         ASSERT_EQ(static_cast<std::size_t>(msg.repdatastatic_size()), m.codes("SH", qvmarket::kTypeStock).size());
         const auto& row = msg.repdatastatic(0);
         EXPECT_EQ(row.obj().substr(0, 2), "SH");
         EXPECT_EQ(decode(row.leixing()), qvmarket::kTypeStock);
         EXPECT_GT(decode(row.zuoshou()), 0);
         EXPECT_GT(decode(row.zhangting()), decode(row.zuoshou()));
         // The number of trading periods is sent as a value of its own and must agree with the
         // length of the list.
         ASSERT_EQ(decode(row.tradetimenum()), row.tradetimes_size());
         // Times of day are numbers in hhmm form, so 930 is half past nine.
         EXPECT_EQ(decode(row.tradetimes(0).starttime()), 930);
     }},
    {"block list",
     [](const qvmarket::Market&) {
         return "/stkdata?gql=block=" + percentEncode("股票/zov自定义/行业板块") +
                "&field=ChengJiaoLiangDanWei,ZhongWenJianCheng,LeiXingMingCheng&output=pb";
     },
     [](const dzhyun::MSG& msg, const qvmarket::Market&) {
         ASSERT_EQ(msg.id(), dzhyun::MSG::IDStkData);
         ASSERT_GT(msg.repdatastkdata_size(), 0);
         // The rows of a folder are blocks, whose codes start with "B$" where securities have
         // their exchange.
         EXPECT_EQ(msg.repdatastkdata(0).obj().substr(0, 2), "B$");
         EXPECT_FALSE(msg.repdatastkdata(0).zhongwenjiancheng().empty());
     }},
    {"region blocks",
     [](const qvmarket::Market&) { return "/block/prop?find=" + percentEncode("股票/地区板块") + "&output=pb"; },
     [](const dzhyun::MSG& msg, const qvmarket::Market&) {
         ASSERT_EQ(msg.id(), dzhyun::MSG::IDBlockPropOutput);
         ASSERT_EQ(msg.repdatablockpropoutput_size(), 1);
         ASSERT_GT(msg.repdatablockpropoutput(0).name_size(), 0);
         EXPECT_EQ(msg.repdatablockpropoutput(0).name(0).rfind("股票/地区板块/", 0), 0u);
     }},
    {"block members",
     [](const qvmarket::Market& m) { return "/block/obj?gql=block=" + percentEncode(industryPath(m)) + "&output=pb"; },
     [](const dzhyun::MSG& msg, const qvmarket::Market& m) {
         ASSERT_EQ(msg.id(), dzhyun::MSG::IDBlockObjOutput);
         // The whole list is compared, so the reply must keep the order in which the market holds
         // the members.
         const auto members = m.blocks(qvmarket::BlockKind::Industry).at(0).members;
         ASSERT_EQ(msg.repdatablockobjoutput_size(), 1);
         EXPECT_EQ(std::vector<std::string>(msg.repdatablockobjoutput(0).obj().begin(),
                                            msg.repdatablockobjoutput(0).obj().end()),
                   members);
     }},
    {"trade calendar",
     [](const qvmarket::Market& m) {
         return "/market/calendar?market=SH&enddate=" + std::to_string(tradingDay(m)) + "&start=-5&output=pb";
     },
     [](const dzhyun::MSG& msg, const qvmarket::Market& m) {
         ASSERT_EQ(msg.id(), dzhyun::MSG::IDMarketTradeDate);
         const auto& e = msg.repdatamarkettradedate(0);
         EXPECT_EQ(e.market(), "SH");
         // start=-5 counts back from the end date and includes it, so the fifth entry is the end
         // date itself.
         ASSERT_EQ(e.tradedate_size(), 5);
         EXPECT_EQ(e.tradedate(4), std::to_string(tradingDay(m)));
         // Dates are texts of the form yyyymmdd, which sort like the dates they stand for; the
         // oldest comes first.
         EXPECT_LT(e.tradedate(0), e.tradedate(1));
     }},
    {"block securities ordered",
     [](const qvmarket::Market& m) {
         return "/stkdata?gql=block=" + percentEncode(industryPath(m)) +
                "&orderby=ZhangFu&desc=true&field=LeiXing,ZiLeiXing,ChengJiaoLiangDanWei,ZhongWenJianCheng,"
                "LeiXingMingCheng,ZhangFu&output=pb";
     },
     [](const dzhyun::MSG& msg, const qvmarket::Market&) {
         ASSERT_EQ(msg.id(), dzhyun::MSG::IDStkData);
         // At least two rows, so that the loop has a pair to compare.
         ASSERT_GT(msg.repdatastkdata_size(), 1);
         for (int i = 1; i < msg.repdatastkdata_size(); ++i)
             EXPECT_GE(decode(msg.repdatastkdata(i - 1).zhangfu()), decode(msg.repdatastkdata(i).zhangfu()));
         EXPECT_EQ(decode(msg.repdatastkdata(0).leixing()), qvmarket::kTypeStock);
         EXPECT_FALSE(msg.repdatastkdata(0).leixingmingcheng().empty());
     }},
    {"ranking by market",
     [](const qvmarket::Market&) { return "/quote/sort/range?market=SH&field=ZhangFu&desc=false&count=10&sub=1&output=pb"; },
     [](const dzhyun::MSG& msg, const qvmarket::Market&) {
         ASSERT_EQ(msg.id(), dzhyun::MSG::IDPaiXu);
         ASSERT_EQ(msg.repdatapaixu_size(), 10);
         for (int i = 1; i < 10; ++i)
             EXPECT_LE(decode(msg.repdatapaixu(i - 1).value()), decode(msg.repdatapaixu(i).value()));
     }},
    {"ranking by block",
     [](const qvmarket::Market& m) {
         return "/quote/sort/range?block=" + percentEncode(industryPath(m)) +
                "&field=ChengJiaoE&desc=true&count=3&sub=1&output=pb";
     },
     [](const dzhyun::MSG& msg, const qvmarket::Market& m) {
         ASSERT_EQ(msg.id(), dzhyun::MSG::IDPaiXu);
         ASSERT_GT(msg.repdatapaixu_size(), 0);
         const auto members = m.blocks(qvmarket::BlockKind::Industry).at(0).members;
         // The block is the only selection here, so the leading row has to be one of its members.
         EXPECT_NE(std::find(members.begin(), members.end(), msg.repdatapaixu(0).obj()), members.end());
     }},
    {"block statistics",
     [](const qvmarket::Market& m) {
         return "/blockstat?gql=block=" + percentEncode(m.constituentPath("SH000001")) +
                "&field=ZongShiZhi,LiuTongShiZhi,ZhangDiePing,ChengJiaoE,LingZhangGu,ZiJinJingE&sub=1&mode=2&output=pb";
     },
     [](const dzhyun::MSG& msg, const qvmarket::Market&) {
         ASSERT_EQ(msg.id(), dzhyun::MSG::IDTongJiApp);
         const auto& s = msg.repdatatongjiapp(0);
         EXPECT_GT(decode(s.chengjiaoe()), 0);
         EXPECT_GT(decode(s.zongshizhi()), decode(s.liutongshizhi()) * 0.5);
         const auto& z = s.zhangdieping();
         // The members that rose, fell and stayed level are counted apart; at least one of the
         // three counts must be above zero.
         EXPECT_GT(decode(z.shangzhangjiashu()) + decode(z.xiadiejiashu()) + decode(z.pingpanjiashu()), 0);
         EXPECT_FALSE(s.lingzhanggu().obj().empty());
     }},
    {"ranking of two market segments",
     [](const qvmarket::Market&) {
         return "/stkdata?gql=block=" + percentEncode("市场/沪深市场/上证A股 or block=市场/沪深市场/深证A股") +
                "&orderby=LiangBi&desc=true&start=0&count=10&field=ZhongWenJianCheng,ZuiXinJia,ZhangFu,LiangBi,WeiBi,"
                "ChengJiaoE,FenZhongZhangFu1,FenZhongZhangFu5&sub=1&mode=2&output=pb";
     },
     [](const dzhyun::MSG& msg, const qvmarket::Market&) {
         ASSERT_EQ(msg.id(), dzhyun::MSG::IDStkData);
         // The query asks for ten rows out of two whole segments, so fewer would mean that the
         // union or the paging lost rows.
         ASSERT_EQ(msg.repdatastkdata_size(), 10);
         for (int i = 1; i < 10; ++i)
             EXPECT_GE(decode(msg.repdatastkdata(i - 1).liangbi()), decode(msg.repdatastkdata(i).liangbi()));
         EXPECT_GT(decode(msg.repdatastkdata(0).liangbi()), 0) << "the ranked value is in the reply";
     }},
    {"block ranking quotes",
     [](const qvmarket::Market& m) {
         return "/stkdata?gql=block=" + percentEncode(industryPath(m)) +
                "&orderby=ZhangFu&desc=true&start=0&count=5&field=ZhongWenJianCheng,ZuiXinJia,ZhangFu,ZuoShou,ZhenFu,"
                "LingZhangGu,ZiJinJingE&sub=1&mode=2&output=pb";
     },
     [](const dzhyun::MSG& msg, const qvmarket::Market&) {
         ASSERT_EQ(msg.id(), dzhyun::MSG::IDStkData);
         // count is an upper limit, and an industry block may have fewer members.
         EXPECT_LE(msg.repdatastkdata_size(), 5);
         ASSERT_GT(msg.repdatastkdata_size(), 0);
         EXPECT_GT(decode(msg.repdatastkdata(0).zuixinjia()), 0);
     }},
    {"dynamic quotes",
     [](const qvmarket::Market& m) {
         return "/stkdata?obj=" + firstStock(m) + ",SH000001" + kDynaFields + "&sub=1&output=pb";
     },
     [](const dzhyun::MSG& msg, const qvmarket::Market& m) {
         ASSERT_EQ(msg.id(), dzhyun::MSG::IDStkData);
         ASSERT_EQ(msg.repdatastkdata_size(), 2);
         // Rows come in the order of the obj list and not sorted by code.
         EXPECT_EQ(msg.repdatastkdata(0).obj(), firstStock(m));
         EXPECT_EQ(msg.repdatastkdata(1).obj(), "SH000001");
         for (const auto& row : msg.repdatastkdata()) expectSaneQuote(row);
         // Market values come in units of 10,000.
         const auto q = m.quote(firstStock(m), qvmarket::chinaTime(tradingDay(m), 1030));
         ASSERT_TRUE(q);
         // The expected value is the market's at 10:30 sharp, while the replay has moved on by the
         // time of the reply. The ratio may therefore differ from 1 by up to 5 percent.
         EXPECT_NEAR(decode(msg.repdatastkdata(0).zongshizhi()) / (q->totalValue / 1e4), 1.0, 0.05);
     }},
    {"five-level book",
     [](const qvmarket::Market& m) {
         std::string f = "&field=ShiJian,ZuoShou";
         // Four sides of five levels each give twenty field names, such as WeiTuoMaiRuJia1 to
         // WeiTuoMaiRuJia5.
         for (const char* side : {"WeiTuoMaiRuJia", "WeiTuoMaiRuLiang", "WeiTuoMaiChuJia", "WeiTuoMaiChuLiang"})
             for (int i = 1; i <= 5; ++i) f += std::string(",") + side + std::to_string(i);
         return "/stkdata?obj=" + firstStock(m) + f + ",WeiBi,WeiCha,ZhangTing,DieTing&sub=1&output=pb";
     },
     [](const dzhyun::MSG& msg, const qvmarket::Market&) {
         ASSERT_EQ(msg.repdatastkdata_size(), 1);
         const auto& r = msg.repdatastkdata(0);
         // Buying prices fall from level to level, selling prices rise, and the best buying price
         // stays below the best selling price.
         EXPECT_GT(decode(r.weituomairujia1()), decode(r.weituomairujia2()));
         EXPECT_LT(decode(r.weituomaichujia1()), decode(r.weituomaichujia2()));
         EXPECT_LT(decode(r.weituomairujia1()), decode(r.weituomaichujia1()));
         EXPECT_GT(decode(r.weituomairuliang1()), 0);
         EXPECT_GT(decode(r.zhangting()), decode(r.dieting()));
     }},
    {"financial figures",
     [](const qvmarket::Market& m) {
         return "/stkdata?obj=" + firstStock(m) +
                "&field=MeiGuShouYi,MeiGuJingZiChan,ZongZiChan,ZongFuZhai,ZiChanFuZhaiLv,TouZiShouYi,ZongGuBen,"
                "LiuTongAGu&output=pb";
     },
     [](const dzhyun::MSG& msg, const qvmarket::Market&) {
         ASSERT_EQ(msg.repdatastkdata_size(), 1);
         const auto& r = msg.repdatastkdata(0);
         EXPECT_GT(decode(r.zongzichan()), decode(r.zongfuzhai()));
         // The ratio is sent as a percentage, so it is compared with 100 * debt / assets. One
         // point of tolerance leaves room for the rounding of the three figures.
         EXPECT_NEAR(decode(r.zichanfuzhailv()), 100 * decode(r.zongfuzhai()) / decode(r.zongzichan()), 1.0);
         EXPECT_GE(decode(r.zongguben()), decode(r.liutongagu()));
         EXPECT_TRUE(r.has_meigujingzichan());
     }},
    {"minutes of two days",
     [](const qvmarket::Market& m) { return "/quote/min?obj=" + firstStock(m) + "&prefix=0&days=2&sub=1&output=pb"; },
     [](const dzhyun::MSG& msg, const qvmarket::Market& m) {
         ASSERT_EQ(msg.id(), dzhyun::MSG::IDTbl);
         const dzhyun::Table& t = msg.tbl().data(0).tvalues(0);
         EXPECT_EQ(t.name(), "QuoteMinSingle");
         EXPECT_EQ(texts(t, "Obj"), std::vector<std::string>{firstStock(m)});
         EXPECT_EQ(numbers(t, "RiQi"), std::vector<double>{static_cast<double>(tradingDay(m))});
         ASSERT_EQ(numbers(t, "ZuoShou").size(), 1u);
         EXPECT_GT(numbers(t, "ZuoShou")[0], 0);
         const dzhyun::Table* periods = nested(t, "JiaoYiShiJianDuan");
         ASSERT_NE(periods, nullptr);
         // Two sessions, starting at 9:30 and 13:00.
         EXPECT_EQ(numbers(*periods, "KaiShiShiJian"), (std::vector<double>{930, 1300}));
         const dzhyun::Table* bars = nested(t, "Data");
         ASSERT_NE(bars, nullptr);
         const auto times = numbers(*bars, "ShiJian");
         ASSERT_GT(times.size(), 30u);  // an hour into the session
         EXPECT_EQ(numbers(*bars, "ChengJiaoJia").size(), times.size());
         // No minute from the future: the replay runs from 10:30 at 60 simulated seconds a real
         // one and takes two and a half real minutes to reach the afternoon session.
         EXPECT_LE(times.back(), qvmarket::chinaTime(tradingDay(m), 1130));
         const dzhyun::Table* history = nested(t, "LiShiFenShi");
         ASSERT_NE(history, nullptr);
         const dzhyun::Table* earlier = nested(*history, "Rows");
         ASSERT_NE(earlier, nullptr);
         // A finished day has 240 minutes, two hours in each session. The current day is still
         // under way, so it is checked against a lower bound instead.
         EXPECT_EQ(numbers(*earlier, "ShiJian").size(), 240u);
         // The earlier day must end before the current one begins, which shows that the two were
         // not mixed.
         EXPECT_LT(numbers(*earlier, "ShiJian").back(), times.front());
     }},
    {"minutes of a past day",
     [](const qvmarket::Market& m) {
         // The dates come oldest first, so the first of two is the trading day before the current
         // one.
         const auto dates = m.tradeDates(tradingDay(m), 2);
         return "/quote/history/min?obj=" + firstStock(m) + "&date=" + std::to_string(dates.at(0)) + "&output=pb";
     },
     [](const dzhyun::MSG& msg, const qvmarket::Market& m) {
         ASSERT_EQ(msg.id(), dzhyun::MSG::IDTbl);
         const dzhyun::Table& t = msg.tbl().data(0).tvalues(0);
         EXPECT_EQ(t.name(), "QuoteHistoryMinSingle");
         // The columns are checked by position as well as by name, and the check then reads them
         // by index. A new column placed in front of these would break it.
         ASSERT_GE(t.info_size(), 3);
         EXPECT_EQ(t.info(0).name(), "Obj");
         EXPECT_EQ(t.info(1).name(), "ZuoShou");
         EXPECT_EQ(t.info(2).name(), "Data");
         const dzhyun::Table& d = t.data(2).tvalues(0);
         ASSERT_GE(d.info_size(), 4);
         EXPECT_EQ(d.info(0).name(), "Rows");
         EXPECT_EQ(d.info(1).name(), "RiQi");
         EXPECT_EQ(d.info(3).name(), "JiaoYiShiJianDuan");
         EXPECT_EQ(numbers(d, "RiQi"), std::vector<double>{static_cast<double>(m.tradeDates(tradingDay(m), 2).at(0))});
         EXPECT_EQ(numbers(d.data(0).tvalues(0), "ChengJiaoJia").size(), 240u);
     }},
    {"ticks",
     [](const qvmarket::Market& m) { return "/quote/tick?obj=" + firstStock(m) + "&start=-50&sub=1&output=pb"; },
     [](const dzhyun::MSG& msg, const qvmarket::Market& m) {
         ASSERT_EQ(msg.id(), dzhyun::MSG::IDQuoteTickSingle);
         const auto& e = msg.repdataquoteticksingle(0);
         EXPECT_EQ(e.obj(), firstStock(m));
         ASSERT_EQ(e.data_size(), 50);
         for (int i = 1; i < e.data_size(); ++i) {
             EXPECT_LE(decode(e.data(i - 1).shijian()), decode(e.data(i).shijian()));
             // The volume rises strictly from trade to trade, as a running total of the day does,
             // while dancichengjiaoliang below belongs to the single trade. Times may repeat, so
             // they are allowed to be equal.
             EXPECT_LT(decode(e.data(i - 1).chengjiaoliang()), decode(e.data(i).chengjiaoliang()));
         }
         const double direction = decode(e.data(0).maimaifangxiang());
         EXPECT_TRUE(direction == 0 || direction == 1);
         EXPECT_GT(decode(e.data(0).dancichengjiaoliang()), 0);
     }},
    {"ticks before a time",
     [](const qvmarket::Market& m) {
         return "/quote/tick?obj=" + firstStock(m) + "&start=-20&end_time=" +
                localEndTime(qvmarket::chinaTime(tradingDay(m), 1000)) + "&output=pb";
     },
     [](const dzhyun::MSG& msg, const qvmarket::Market& m) {
         ASSERT_EQ(msg.id(), dzhyun::MSG::IDQuoteTickSingle);
         const auto& e = msg.repdataquoteticksingle(0);
         ASSERT_EQ(e.data_size(), 20);
         // The clock already stands past 10:30, so the limit must come from end_time; the next
         // check makes sure that the ticks belong to this day's session.
         EXPECT_LE(decode(e.data(19).shijian()), qvmarket::chinaTime(tradingDay(m), 1000));
         EXPECT_GT(decode(e.data(19).shijian()), qvmarket::chinaTime(tradingDay(m), 930));
     }},
    {"day bars",
     [](const qvmarket::Market& m) {
         return "/quote/kline?obj=" + firstStock(m) + "&period=1day&split=1&start=-100&sub=1&output=pb";
     },
     [](const dzhyun::MSG& msg, const qvmarket::Market& m) {
         ASSERT_EQ(msg.id(), dzhyun::MSG::IDTbl);
         const dzhyun::Table& t = msg.tbl().data(0).tvalues(0);
         EXPECT_EQ(t.name(), "QuoteKlineSingle");
         EXPECT_EQ(texts(t, "Obj"), std::vector<std::string>{firstStock(m)});
         const dzhyun::Table* b = nested(t, "Data");
         ASSERT_NE(b, nullptr);
         ASSERT_EQ(b->info(0).type(), 'x');  // the row count comes from the first column
         const auto times = numbers(*b, "ShiJian");
         const auto high = numbers(*b, "ZuiGaoJia"), low = numbers(*b, "ZuiDiJia");
         const auto close = numbers(*b, "ShouPanJia");
         // Bars come oldest first, and the full count asked for must be there, since a hundred
         // trading days lie behind the current one.
         ASSERT_EQ(times.size(), 100u);
         ASSERT_EQ(close.size(), 100u);
         for (std::size_t i = 0; i < times.size(); ++i) {
             if (i > 0) {
                 EXPECT_LT(times[i - 1], times[i]);
             }
             EXPECT_LE(low[i], close[i]);
             EXPECT_GE(high[i], close[i]);
         }
         EXPECT_GT(numbers(*b, "ChengJiaoBiShu").at(0), 0);
     }},
    {"minute bars before a time",
     [](const qvmarket::Market& m) {
         return "/quote/kline?obj=" + firstStock(m) + "&end_time=" +
                localEndTime(qvmarket::chinaTime(tradingDay(m), 1000)) +
                "&period=5min&split=0&start=-78&output=pb";
     },
     [](const dzhyun::MSG& msg, const qvmarket::Market& m) {
         const dzhyun::Table* b = nested(msg.tbl().data(0).tvalues(0), "Data");
         ASSERT_NE(b, nullptr);
         const auto times = numbers(*b, "ShiJian");
         // A day of 240 minutes has 48 bars of five minutes, so 78 bars up to 10:00 reach back
         // over more than one day.
         ASSERT_EQ(times.size(), 78u);
         EXPECT_LE(times.back(), qvmarket::chinaTime(tradingDay(m), 1000));
     }},
    {"market news",
     [](const qvmarket::Market&) { return "/quick/news?start=1&count=8&output=pb"; },
     [](const dzhyun::MSG& msg, const qvmarket::Market&) {
         ASSERT_EQ(msg.id(), dzhyun::MSG::IDMobileNews);
         ASSERT_GT(msg.repdatamobilenews_size(), 0);
         EXPECT_LE(msg.repdatamobilenews_size(), 8);
         EXPECT_FALSE(msg.repdatamobilenews(0).title().empty());
         // The id is text but must read as a positive number; stoll throws if it does not start
         // with one.
         EXPECT_GT(std::stoll(msg.repdatamobilenews(0).id()), 0);
     }},
    {"security news",
     [](const qvmarket::Market& m) { return "/stock/news?obj=" + firstStock(m) + "&start=1&count=1000&output=pb"; },
     [](const dzhyun::MSG& msg, const qvmarket::Market& m) {
         ASSERT_EQ(msg.id(), dzhyun::MSG::IDStockNews);
         // News of a security comes in the same field as market news and is told apart by the
         // message id and the stock code.
         for (const auto& n : msg.repdatamobilenews()) EXPECT_EQ(n.stockcode(), firstStock(m));
     }},
};

// Every case gets a gateway and a connection of its own, so no case sees subscriptions left by
// another.
class EveryPath : public GatewayTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(EveryPath, AnswersWithAPlausibleReply) {
    Client client;
    ASSERT_TRUE(client.connect(gateway.port(), "/ws?token=" + goodToken()));
    const PathCase& c = GetParam();
    client.request(c.query(gateway.market()), 7);
    const auto reply = client.reply(7);
    ASSERT_TRUE(reply);
    // On an error the payload is the error's text, which is printed with the failure.
    ASSERT_EQ(reply->err(), 0) << reply->data();
    dzhyun::MSG msg;
    ASSERT_TRUE(msg.ParseFromString(reply->data()));
    c.check(msg, gateway.market());
}

INSTANTIATE_TEST_SUITE_P(Gateway, EveryPath, ::testing::ValuesIn(kPathCases));

// ---- subscriptions --------------------------------------------------------

TEST_F(GatewayTest, PushesSubscriptionsUntilCancelled) {
    Client client;
    ASSERT_TRUE(client.connect(gateway.port(), "/ws?token=" + goodToken()));
    const std::string stock = firstStock(gateway.market());
    client.request("/stkdata?obj=" + stock + kDynaFields + "&sub=1&output=pb", 2);
    client.request("/quote/min?obj=" + stock + "&prefix=0&days=1&sub=1&output=pb", 4);
    client.request("/quote/tick?obj=" + stock + "&start=-5&sub=1&output=pb", 6);
    // These three take the first replies out of the queue, so whatever comes later under the same
    // qids is a push.
    ASSERT_TRUE(client.msg(2));
    ASSERT_TRUE(client.msg(4));
    ASSERT_TRUE(client.msg(6));

    // Quotes come again as whole rows, later and different.
    const auto push = client.msg(2);
    ASSERT_TRUE(push);
    ASSERT_EQ(push->repdatastkdata_size(), 1);
    expectSaneQuote(push->repdatastkdata(0));
    // Minutes come again in message form, from the first minute that changed.
    const auto minutes = client.msg(4);
    ASSERT_TRUE(minutes);
    // The first reply to this subscription is a table, while its pushes use another message type;
    // a client has to understand both.
    ASSERT_EQ(minutes->id(), dzhyun::MSG::IDQuoteMinSingle);
    ASSERT_GT(minutes->repdataquoteminsingle(0).data_size(), 0);
    // The previous close belongs to the first reply and is not repeated in a push.
    EXPECT_FALSE(minutes->repdataquoteminsingle(0).has_zuoshou());
    // Ticks come again with the new trades only.
    const auto ticks = client.msg(6);
    ASSERT_TRUE(ticks);
    ASSERT_GT(ticks->repdataquoteticksingle(0).data_size(), 0);

    // After the cancel frame, pushes of the other subscription go on and none of the cancelled one comes.
    client.send("/cancel?sub=0&qid=2&token=" + goodToken());
    client.request("/quick/news?start=1&count=1&output=pb", 9);
    ASSERT_TRUE(client.msg(9));  // the cancel has been handled before this reply
    while (client.queued(2) > 0) ASSERT_TRUE(client.reply(2));
    // Waiting for three more minute pushes gives the cancelled subscription several polls in which
    // it could wrongly speak up.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(client.msg(4));
    EXPECT_EQ(client.queued(2), 0);
}

// ---- minute pushes ----------------------------------------------------------

struct Minute {
    // The stamp is kept as a double because that is what the column decoder returns.
    double time = 0;
    double price = 0;
    double volume = 0;
};

// The minutes of a subscription's first reply (the table form).
std::vector<Minute> minutesOfReply(const dzhyun::MSG& msg) {
    const dzhyun::Table* bars = nested(msg.tbl().data(0).tvalues(0), "Data");
    if (!bars) return {};
    const auto times = numbers(*bars, "ShiJian"), prices = numbers(*bars, "ChengJiaoJia");
    const auto volumes = numbers(*bars, "ChengJiaoLiang");
    std::vector<Minute> out;
    // at() throws if the price or volume column is shorter than the column of times.
    for (std::size_t i = 0; i < times.size(); ++i) out.push_back({times[i], prices.at(i), volumes.at(i)});
    return out;
}

// The minutes of a push (the message form).
std::vector<Minute> minutesOfPush(const dzhyun::MSG& msg) {
    std::vector<Minute> out;
    // In this form a bar is a message with its own packed fields, so the values are decoded one by
    // one and not as delta columns.
    for (const auto& bar : msg.repdataquoteminsingle(0).data())
        out.push_back({decode(bar.shijian()), decode(bar.chengjiaojia()), decode(bar.chengjiaoliang())});
    return out;
}

// A push joins the day as the client's intraday model joins it: the held minute of the push's
// first stamp and every minute after it are replaced; a push of a stamp not held is appended.
void joinPush(std::vector<Minute>& day, const std::vector<Minute>& push) {
    // The push must not be empty, since its first stamp is read here. With 10:41 and 10:42 held, a
    // push of 10:42 and 10:43 drops the old 10:42 and leaves three bars. If the stamp is not held,
    // the search ends at the end of the list, nothing is erased and the push is appended.
    const auto from = std::find_if(day.begin(), day.end(), [&](const Minute& m) { return m.time == push.front().time; });
    day.erase(from, day.end());
    day.insert(day.end(), push.begin(), push.end());
}

// A minute pushed again while it is being traded keeps its stamp, so the client's day, joined
// from the first reply and every push, holds one bar per minute: the minutes a fresh reply
// holds. Only the call auction's minute, pushed before the open under its own time, stays
// ahead of them (the intraday chart shows it until the day's first minute comes).
TEST(GatewayMinutePushes, AMinuteUnderWayKeepsOneStampOnEveryPush) {
    const qvmarket::Market market(20240101);
    const int date = tradingDay(market);
    const std::string stock = firstStock(market);
    const struct {
        const char* name;
        std::vector<int> moments;  // hhmmss, the first for the first reply
    } cases[] = {
        {"a minute pushed twice while under way", {104210, 104225, 104250, 104305, 104359}},
        {"the call auction and the open", {92600, 92930, 93000, 93020, 93050, 93110}},
        {"through the lunch break", {112940, 113000, 113030, 130020, 130130}},
        {"through the close", {145920, 145950, 150000, 150010, 153000}},
    };
    // 104210 splits into 1042 and 10, which is 10:42:10.
    const auto at = [&](int hhmmss) { return qvmarket::chinaTime(date, hhmmss / 100, hhmmss % 100); };
    const double opening = static_cast<double>(qvmarket::chinaTime(date, 930));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The feed is driven directly, without a server or a running clock, so each moment in the
        // case is hit exactly.
        qvgateway::MinuteFeed feed(market, stock, 1);
        std::vector<Minute> day = minutesOfReply(feed.first(at(c.moments.front())));
        ASSERT_FALSE(day.empty());
        int pushes = 0;
        for (std::size_t k = 1; k < c.moments.size(); ++k) {
            const auto push = feed.next(at(c.moments[k]));
            // The feed returns nothing when there is nothing new to send, for instance when no
            // trade took place between two moments.
            if (!push) continue;
            ++pushes;
            const auto minutes = minutesOfPush(*push);
            ASSERT_FALSE(minutes.empty());
            joinPush(day, minutes);
        }
        // Without at least one push the comparison below would say nothing about joining.
        EXPECT_GT(pushes, 0);

        qvgateway::MinuteFeed fresh(market, stock, 1);
        // The measure is what a client gets that asks for the first time at the last moment: the
        // whole day in one piece.
        const auto expected = minutesOfReply(fresh.first(at(c.moments.back())));
        if (!expected.empty() && expected.front().time > opening) {
            // Drops the bars up to and including 9:30, which a client that was there before the
            // open holds and a fresh one does not. It applies only if the fresh day itself starts
            // after 9:30.
            day.erase(day.begin(), std::find_if(day.begin(), day.end(), [&](const Minute& m) { return m.time > opening; }));
        }
        ASSERT_EQ(day.size(), expected.size());
        for (std::size_t i = 0; i < day.size(); ++i) {
            EXPECT_EQ(day[i].time, expected[i].time) << i;
            EXPECT_EQ(day[i].price, expected[i].price) << i;
            EXPECT_EQ(day[i].volume, expected[i].volume) << i;
        }
    }
}

// A list sorted by the gateway and the quotes of its rows, as a quote list shows them: the order
// of each batch goes out ahead of the quotes of that batch, and quotes asked for after an order
// came answer from the order's batch, so that the rows the order places stand in that order.
TEST(GatewaySortedLists, AnOrderComesAheadOfItsBatchsQuotesAndAgreesWithThem) {
    const qvmarket::Market m(20240101);
    // A batch a second, 60 market seconds: the quotes of a sorted page move within every batch.
    Gateway gateway(false, qvmarket::MarketClock::replay(tradingDay(m), 1030, 60), 1000);
    Client client;
    ASSERT_TRUE(client.connect(gateway.port(), "/ws?token=" + goodToken()));
    // No sub here, so this text gives a single page; the subscription adds "&sub=1" to it.
    const std::string sorted = "/stkdata?gql=block=" + percentEncode("市场/沪深市场/上证A股") +
                               "&orderby=ZhangFu&desc=true&start=0&count=20&field=ZhangFu&output=pb";
    const auto rises = [](const dzhyun::MSG& msg) {
        std::map<std::string, double> byCode;
        for (const auto& row : msg.repdatastkdata()) byCode[row.obj()] = decode(row.zhangfu());
        return byCode;
    };
    const auto codesOf = [](const dzhyun::MSG& msg) {
        std::string codes;
        for (const auto& row : msg.repdatastkdata()) codes += (codes.empty() ? "" : ",") + row.obj();
        return codes;
    };

    // The first page's codes once; then their quotes and the list, the quotes with the lower qid.
    client.request(sorted, 7);
    // Waited for first, because the quotes requested next need the codes of this page.
    const auto first = client.msg(7);
    ASSERT_TRUE(first && first->repdatastkdata_size() == 20);
    // The quotes are subscribed before the list and under the lower qid. A gateway that pushed in
    // the order of subscription or of qid would send them first and fail the check below.
    client.request("/stkdata?obj=" + codesOf(*first) + "&field=ZhangFu&sub=1&output=pb", 9);
    client.request(sorted + "&sub=1", 11);
    // Takes the two first replies, so that the loop below sees pushes alone.
    ASSERT_TRUE(client.msg(9) && client.msg(11));

    struct Push {
        int qid;
        std::chrono::steady_clock::time_point arrived;
    };
    std::vector<Push> pushes;
    for (int i = 0; i < 4; ++i) {
        dzhyun::UAResponse r;
        // The match parses into r itself. The search stops at the first frame accepted, so r still
        // holds that frame's reply afterwards.
        const auto f = client.next([&r](const Frame& f) {
            return f.binary && r.ParseFromString(f.payload) && (r.qid() == "9" || r.qid() == "11");
        });
        ASSERT_TRUE(f);
        pushes.push_back({std::stoi(r.qid()), f->arrived});
    }
    int orderThenQuotes = 0;
    for (std::size_t i = 1; i < pushes.size(); ++i) {
        // Batches are 1000 ms apart and the frames of one batch follow each other closely, so a
        // gap above 300 ms means that the next batch has begun. There quotes may well be followed
        // by an order.
        if (pushes[i].arrived - pushes[i - 1].arrived > 300ms) continue;  // the next batch
        EXPECT_FALSE(pushes[i - 1].qid == 9 && pushes[i].qid == 11) << "quotes went out before their batch's order";
        // The comparison counts as 0 or 1. Pushes in the order 11, 9, 11, 9 give 2, provided that
        // the middle gap is skipped.
        orderThenQuotes += pushes[i - 1].qid == 11 && pushes[i].qid == 9;
    }
    // Makes sure that at least one batch was seen with both parts; otherwise the check above might
    // not have looked at anything.
    EXPECT_GT(orderThenQuotes, 0);

    // Quotes asked for well inside a batch, after its order came: the values the order stood on.
    while (client.queued(11) > 0) ASSERT_TRUE(client.reply(11));
    const auto order = client.msg(11);
    ASSERT_TRUE(order);
    // Moves the request about a third into the batch of one second, away from the moment at which
    // the next one is made.
    std::this_thread::sleep_for(300ms);
    client.request("/stkdata?obj=" + codesOf(*order) + "&field=ZhangFu&sub=1&output=pb", 13);
    // The whole reply is taken and not just its payload, because its counter is needed to tell
    // which orders were sent before it.
    const auto reply = client.reply(13);
    ASSERT_TRUE(reply && reply->err() == 0);
    dzhyun::MSG quotes;
    ASSERT_TRUE(quotes.ParseFromString(reply->data()));
    // Should a new batch have begun meanwhile, its order came before this reply.
    auto latest = *order;
    while (client.queued(11) > 0) {
        const auto newer = client.reply(11);
        ASSERT_TRUE(newer);
        // A lower counter means that the order went out ahead of the quotes, so it is the one they
        // must agree with. Orders sent later are read but not used.
        if (newer->counter() < reply->counter()) latest.ParseFromString(newer->data());
    }
    const auto asked = rises(quotes), stood = rises(latest);
    int compared = 0;
    for (const auto& [code, rise] : asked) {
        const auto at = stood.find(code);
        // If a newer order replaced the first, some of the codes asked for may have left its page;
        // there is nothing to compare them with.
        if (at == stood.end()) continue;
        ++compared;
        // Exact equality is right here, because the same batch value packed the same way decodes
        // to the same double.
        EXPECT_EQ(rise, at->second) << code;
    }
    EXPECT_GT(compared, 0);
}

// A forward-adjusted page that ends before an ex-date stands on today's price basis, as the
// subscription's bars do: the two agree on every bar they share.
TEST_F(GatewayTest, ForwardAdjustedPagesShareTodaysPriceBasis) {
    const qvmarket::Market& m = gateway.market();
    const qvmarket::Time today = qvmarket::chinaTime(tradingDay(m), 1600);
    std::string stock;
    qvmarket::Time beforeExDate = 0;
    for (const std::string& code : m.codes("SH", qvmarket::kTypeStock)) {
        // Unadjusted bars, since adjusting would smooth away the very jump this search looks for.
        const auto plain = m.klines(code, qvmarket::KPeriod::Day, qvmarket::Adjust::None, today, 200);
        // An ex-date shows where the previous close stated for a day differs from the close
        // actually traded the day before. The stamp kept is that of the last day before it, where
        // the page is to end.
        for (std::size_t i = 1; i < plain.size() && beforeExDate == 0; ++i)
            if (m.info(code, plain[i].time)->prevClose != plain[i - 1].close) beforeExDate = plain[i - 1].time;
        if (beforeExDate != 0) {
            stock = code;
            break;
        }
    }
    ASSERT_FALSE(stock.empty()) << "no stock with an ex-date in the last 200 days";

    Client client;
    ASSERT_TRUE(client.connect(gateway.port(), "/ws?token=" + goodToken()));
    const std::string series = "/quote/kline?obj=" + stock + "&period=1day&split=1";
    client.request(series + "&start=-200&sub=1&output=pb", 2);
    // The page ends right before the ex-date. If it were adjusted only as far as its own end, its
    // closes would lack the ex-date's correction and differ from those of the subscription.
    client.request(series + "&start=-78&end_time=" + localEndTime(beforeExDate) + "&output=pb", 3);
    const auto whole = client.msg(2), page = client.msg(3);
    ASSERT_TRUE(whole && page);
    const dzhyun::Table* wholeBars = nested(whole->tbl().data(0).tvalues(0), "Data");
    const dzhyun::Table* pageBars = nested(page->tbl().data(0).tvalues(0), "Data");
    ASSERT_TRUE(wholeBars && pageBars);
    const auto wholeTimes = numbers(*wholeBars, "ShiJian"), pageTimes = numbers(*pageBars, "ShiJian");
    const auto wholeCloses = numbers(*wholeBars, "ShouPanJia"), pageCloses = numbers(*pageBars, "ShouPanJia");
    // Proves that the page really ends where the test needs it to.
    ASSERT_EQ(pageTimes.back(), static_cast<double>(beforeExDate));
    int shared = 0;
    for (std::size_t i = 0; i < pageTimes.size(); ++i) {
        const auto at = std::find(wholeTimes.begin(), wholeTimes.end(), pageTimes[i]);
        // The page can reach further back than the 200 bars of the subscription; those bars have
        // no counterpart.
        if (at == wholeTimes.end()) continue;
        ++shared;
        EXPECT_EQ(pageCloses[i], wholeCloses[static_cast<std::size_t>(at - wholeTimes.begin())]) << i;
    }
    EXPECT_GT(shared, 0);
}

// ---- test controls ----------------------------------------------------------

// A ping behind a long run of requests is answered while the run is worked through, as a
// server that does its work away from its sockets answers it; the replies keep their order.
TEST_F(GatewayTest, AnswersAPingBehindALongRunOfRequests) {
    const qvmarket::Market& m = gateway.market();
    std::vector<std::string> codes = m.codes("SH", qvmarket::kTypeStock);
    ASSERT_GE(codes.size(), 300u);
    // A fixed number of requests, whatever the size of the market; the check above ensures that
    // there are enough codes.
    codes.resize(300);
    Client client;
    ASSERT_TRUE(client.connect(gateway.port(), "/ws?token=" + goodToken()));
    // Raised before use, so the first request has qid 101, which the order check at the end counts
    // from.
    int qid = 100;
    for (const std::string& code : codes)
        client.request("/quote/kline?obj=" + code + "&period=1min&start=-1200&output=pb", ++qid);
    client.ping("behind");
    // Waits for 301 frames, the 300 replies and the pong, without taking any, so that their order
    // can be read off the queue.
    ASSERT_TRUE(client.holds(codes.size() + 1)) << "not every reply and the pong came";
    std::vector<std::string> replies = client.arrivals();
    const auto pong = std::find(replies.begin(), replies.end(), "pong");
    ASSERT_NE(pong, replies.end());
    // The pong need only be ahead of the last reply; how far ahead depends on the speed of the
    // machine.
    EXPECT_LT(pong - replies.begin(), static_cast<std::ptrdiff_t>(codes.size())) << "the pong came after the last reply";
    replies.erase(pong);
    ASSERT_EQ(replies.size(), codes.size());
    // With the pong taken out, the replies must stand in the order in which the requests were
    // sent.
    for (std::size_t i = 0; i < replies.size(); ++i) EXPECT_EQ(replies[i], std::to_string(101 + i));
}

// Bars of an index over two or three years are long to make (each day reads every member's
// day), on a market that has made none of them yet: pings sent meanwhile, each once the one
// before is answered, are answered before the reply, which then holds every bar; the
// subscription made that way is pushed as any other.
TEST(GatewayLongReplies, PingsAreAnsweredWhileAnIndexsLongSeriesIsMade) {
    const struct {
        const char* period;
        // The same period as the query text names it and as the market takes it.
        qvmarket::KPeriod kind;
        int count;
    } cases[] = {{"1day", qvmarket::KPeriod::Day, 600},
                 {"week", qvmarket::KPeriod::Week, 120},
                 {"month", qvmarket::KPeriod::Month, 30}};
    const int day = tradingDay(qvmarket::Market(20240101));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        Gateway gateway(true, qvmarket::MarketClock::replay(day, 1030, 60));
        Client client;
        ASSERT_TRUE(client.connect(gateway.port(), "/ws?token=" + goodToken()));
        client.request(std::string("/quote/kline?obj=SH000001&period=") + c.period + "&split=0&start=-" +
                           std::to_string(c.count) + "&sub=1&output=pb",
                       2);
        int pongsBefore = 0;
        while (pongsBefore < 3) {
            client.ping("meanwhile");
            ASSERT_TRUE(client.next([](const Frame& f) { return f.pong; })) << "no pong came";
            // Once the reply is there, this ping no longer counts as answered before it. Leaving
            // the loop keeps the count below 3, which the check after it reports.
            if (client.queued(2) > 0) break;
            ++pongsBefore;
        }
        EXPECT_EQ(pongsBefore, 3) << "the reply came before the pongs";

        const auto series = client.msg(2);
        ASSERT_TRUE(series);
        const dzhyun::Table* bars = nested(series->tbl().data(0).tvalues(0), "Data");
        ASSERT_TRUE(bars);
        std::vector<double> times;
        // Asked of the gateway's market only after the reply has come: asking earlier would have
        // made the bars in advance and spoiled the timing check. Just the stamps are compared,
        // since prices move on with the replay.
        for (const qvmarket::KBar& bar : gateway.market().klines("SH000001", c.kind, qvmarket::Adjust::None,
                                                                 qvmarket::chinaTime(day, 1030), c.count))
            times.push_back(static_cast<double>(bar.time));
        EXPECT_EQ(numbers(*bars, "ShiJian"), times);
        // The first reply has been taken, so the next message under this qid is a push.
        EXPECT_TRUE(client.msg(2)) << "the subscription was not pushed";
    }
}

TEST_F(GatewayTest, ControlsRecordFramesWithoutTokens) {
    Client client;
    ASSERT_TRUE(client.connect(gateway.port(), "/ws?token=" + goodToken()));
    client.send("/_control/frames?clear=1");
    // Waiting for the answer makes sure that the record was emptied before the requests below
    // arrive.
    ASSERT_TRUE(client.text());
    client.request("/quick/news?start=1&count=8&output=pb", 3);
    client.send("/quick/news?start=1&count=8&output=pb&qid=5&token=" + std::string(kClientId) + ":1:00");
    // A refused frame is answered with an error under its qid, so both replies can be awaited and
    // both frames are in the record by then.
    ASSERT_TRUE(client.reply(3));
    ASSERT_TRUE(client.reply(5));
    client.send("/_control/frames");
    // The tokens are replaced by a verdict, so the record shows no credentials and its text can be
    // compared as a whole. The control frames themselves do not appear in it.
    EXPECT_EQ(client.text(), std::optional<std::string>("/quick/news?start=1&count=8&output=pb&qid=3&token=<valid>\n"
                                                        "/quick/news?start=1&count=8&output=pb&qid=5&token=<invalid>\n"));
}

TEST_F(GatewayTest, ControlsStallDelayAndDisturbOtherConnections) {
    // Two connections, because the controls act on the others and leave the one that gives them
    // able to go on.
    Client control, victim;
    ASSERT_TRUE(control.connect(gateway.port(), "/ws?token=" + goodToken()));
    ASSERT_TRUE(victim.connect(gateway.port(), "/ws?token=" + goodToken()));

    // Stalled replies wait for the resume, then come in order.
    control.send("/_control/stall");
    ASSERT_TRUE(control.text());
    victim.request("/quick/news?start=1&count=1&output=pb", 1);
    victim.request("/quick/news?start=1&count=2&output=pb", 3);
    control.send("/_control/frames");
    ASSERT_TRUE(control.text());  // both requests have been handled
    // Checked only after both requests were handled, so an empty queue means that the replies are
    // held back and not that they are still on their way.
    EXPECT_EQ(victim.queued(1) + victim.queued(3), 0);
    control.send("/_control/resume");
    ASSERT_TRUE(control.text());
    // Takes whichever reply comes first without asking for a qid, since the order is what is
    // tested.
    const auto first = victim.next([](const Frame& f) { return f.binary; });
    ASSERT_TRUE(first);
    dzhyun::UAResponse r;
    ASSERT_TRUE(r.ParseFromString(first->payload));
    EXPECT_EQ(r.qid(), "1");
    ASSERT_TRUE(victim.reply(3));

    // Delayed replies still arrive.
    control.send("/_control/delay?ms=200");
    ASSERT_TRUE(control.text());
    victim.request("/quick/news?start=1&count=1&output=pb", 5);
    ASSERT_TRUE(victim.reply(5));
    control.send("/_control/delay?ms=0");
    // Ends the delay before the following steps, so that it does not carry over into them.
    ASSERT_TRUE(control.text());

    // A malformed frame and an oversized one reach the other connection.
    control.send("/_control/malformed");
    ASSERT_TRUE(control.text());
    const auto bad = victim.next([](const Frame& f) { return f.binary; });
    ASSERT_TRUE(bad);
    // The frame arrives as a binary message like any reply; it is the content that does not parse.
    EXPECT_FALSE(r.ParseFromString(bad->payload));
    control.send("/_control/oversized?bytes=3000000");
    ASSERT_TRUE(control.text());
    const auto big = victim.next([](const Frame& f) { return f.binary; });
    ASSERT_TRUE(big);
    EXPECT_EQ(big->payload.size(), 3000000u);

    // Dropping closes the other connection only.
    control.send("/_control/drop");
    ASSERT_TRUE(control.text());
    EXPECT_TRUE(victim.closed());
    // The connection that gave the order still gets its replies.
    control.request("/quick/news?start=1&count=1&output=pb", 7);
    EXPECT_TRUE(control.reply(7));
}

TEST(GatewayWithoutControls, TreatsControlPathsAsUnknown) {
    // A fixed clock is enough here, as nothing in this test waits for the market to move.
    Gateway gateway(false, qvmarket::MarketClock::fixed(qvmarket::chinaTime(20240315, 1000)));
    Client client;
    ASSERT_TRUE(client.connect(gateway.port(), "/ws?token=" + goodToken()));
    // The "?x=1" is there because request() appends the qid and the token with "&"; without a
    // query the qid would not be found and the error could not be matched to 21.
    client.request("/_control/drop?x=1", 21);
    const auto r = client.reply(21);
    ASSERT_TRUE(r);
    // With the controls off the path gets the answer for an unknown path, even though the token is
    // good.
    EXPECT_EQ(r->err(), 404);
}

}  // namespace
