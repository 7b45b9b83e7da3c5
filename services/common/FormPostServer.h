// HTTP/1.0 server for form posts, shared by the stand-ins of the maker's HTTP services: one
// request per connection, the answer closes it. A post to a served path goes to the handler;
// other paths get 404, other methods 405, a post without Content-Length 411, a body over the
// bound 413, a malformed request 400. Each answer is written to standard output as the server's
// name, the path and the status; bodies are never written anywhere.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// After a standard header: asio decides whether it allocates aligned blocks with aligned_alloc
// by a macro of the standard library's, so a file that read asio first would decide otherwise
// than the others (operator new in one file, free in another).
#include <asio.hpp>

namespace qvservice {

struct FormAnswer {
    int status = 200;  // HTTP status
    std::string body;  // JSON
    std::chrono::milliseconds delay{0};  // the answer is sent this much later
    bool silent = false;  // no answer: the connection stays open until the request time-out
    // The answer ends after this many bytes of its body, its head still declaring the whole body,
    // and the connection closes: a reply cut short. Nothing: the whole body.
    std::optional<std::size_t> cutAfter;
    std::string contentType = "application/json; charset=utf-8";
};

struct FormPostOptions {
    std::string name = "service";    // first word of every line on standard output
    std::string host = "127.0.0.1";  // must be a loopback address
    std::uint16_t port = 0;          // 0 takes a free port
    std::size_t maxBodyBytes = 64 * 1024;
    std::chrono::milliseconds requestTimeout{10000};  // for one whole request and answer
    bool keepPosts = true;  // keep the last posts for received() (tests); off in the programs
    // Answers GET requests for the paths it knows; any other request goes on as a post would.
    std::function<std::optional<FormAnswer>(const std::string& path)> pages;
};

// A post the server answered, as it arrived.
struct ReceivedPost {
    std::string path;
    std::string body;
    int status = 0;
};

// The JSON body of an answer that carries only a code and a message.
std::string statusJson(int code, const std::string& message);

class FormPostServer {
public:
    static constexpr std::size_t kKeptPosts = 100;

    // Whether a path is served, and the answer to a post to a served path. Called on the
    // server's thread, one request at a time.
    using Serves = std::function<bool(const std::string& path)>;
    using Handler = std::function<FormAnswer(const std::string& path, const std::string& body)>;

    // Listens (connections wait until start). Throws std::runtime_error when the host is not
    // a loopback address or the port cannot be bound.
    FormPostServer(FormPostOptions options, Serves serves, Handler handler);
    ~FormPostServer();
    FormPostServer(const FormPostServer&) = delete;
    FormPostServer& operator=(const FormPostServer&) = delete;

    std::uint16_t port() const { return port_; }
    // The host as links name it ("127.0.0.1", "[::1]").
    std::string linkHost() const;

    // The last kKeptPosts answered posts to served paths, oldest first (none without keepPosts).
    std::vector<ReceivedPost> received() const;

    // Serves on a thread of its own from now on. Once only.
    void start();
    // Stops accepting, drops open connections and ends the server thread.
    void stop();

private:
    class Session;

    void accept();
    void record(ReceivedPost post);

    const FormPostOptions options_;
    const Serves serves_;
    const Handler handler_;
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_{io_};
    std::uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;  // guards received_
    std::deque<ReceivedPost> received_;
};

}  // namespace qvservice
