#include "FormPostServer.h"

#include "Loopback.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <stdexcept>
#include <utility>

namespace qvservice {

namespace {

using asio::ip::tcp;

constexpr std::size_t kMaxHeadBytes = 8 * 1024;

const char* reasonOf(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 411: return "Length Required";
        case 413: return "Payload Too Large";
        default: return "Error";
    }
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

struct RequestHead {
    std::string method;
    std::string path;
    bool hasLength = false;
    bool lengthValid = true;
    std::size_t length = 0;
};

// Parses "METHOD PATH HTTP/x.y" and the headers; false when the request line is malformed.
bool parseHead(const std::string& head, RequestHead& out) {
    std::size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const auto firstBlank = requestLine.find(' ');
    const auto secondBlank = requestLine.find(' ', firstBlank == std::string::npos ? 0 : firstBlank + 1);
    if (firstBlank == std::string::npos || secondBlank == std::string::npos) return false;
    out.method = requestLine.substr(0, firstBlank);
    out.path = requestLine.substr(firstBlank + 1, secondBlank - firstBlank - 1);
    if (requestLine.compare(secondBlank + 1, 5, "HTTP/") != 0 || out.path.empty()) return false;
    while (lineEnd != std::string::npos) {
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const auto colon = line.find(':');
        if (colon == std::string::npos || lowerCase(trimmed(line.substr(0, colon))) != "content-length") continue;
        const std::string value = trimmed(line.substr(colon + 1));
        out.hasLength = true;
        out.lengthValid = !value.empty() && value.size() <= 12 &&
                          std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); });
        out.length = out.lengthValid ? static_cast<std::size_t>(std::stoull(value)) : 0;
    }
    return true;
}

}  // namespace

std::string statusJson(int code, const std::string& message) {
    return R"({"code":)" + std::to_string(code) + R"(,"msg":")" + message + R"("})";
}

// One connection: read the head, check it, read the body, answer, close.
class FormPostServer::Session : public std::enable_shared_from_this<Session> {
public:
    Session(FormPostServer& server, tcp::socket socket)
        : server_(server), socket_(std::move(socket)), timer_(socket_.get_executor()) {}

    void start() {
        timer_.expires_after(server_.options_.requestTimeout);
        timer_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
            if (!ec) self->closeSocket();
        });
        asio::async_read_until(socket_, asio::dynamic_buffer(buffer_, kMaxHeadBytes), "\r\n\r\n",
                               [self = shared_from_this()](const asio::error_code& ec, std::size_t headSize) {
                                   self->onHead(ec, headSize);
                               });
    }

private:
    void onHead(const asio::error_code& ec, std::size_t headSize) {
        if (ec == asio::error::not_found) return answer(400, statusJson(400, "request head too large"));
        if (ec) return closeSocket();
        RequestHead head;
        if (!parseHead(buffer_.substr(0, headSize), head)) return answer(400, statusJson(400, "malformed request"));
        buffer_.erase(0, headSize);
        path_ = head.path;
        if (head.method == "GET" && server_.options_.pages) {
            if (const auto page = server_.options_.pages(head.path))
                return answer(page->status, page->body, page->contentType);
        }
        if (!server_.serves_(head.path)) return answer(404, statusJson(404, "not found"));
        if (head.method != "POST") return answer(405, statusJson(405, "only POST is served"));
        if (!head.hasLength) return answer(411, statusJson(411, "Content-Length required"));
        if (!head.lengthValid) return answer(400, statusJson(400, "bad Content-Length"));
        if (head.length > server_.options_.maxBodyBytes) return answer(413, statusJson(413, "body too large"));
        if (buffer_.size() > head.length) return answer(400, statusJson(400, "more bytes than Content-Length"));
        const std::size_t missing = head.length - buffer_.size();
        asio::async_read(socket_, asio::dynamic_buffer(buffer_), asio::transfer_exactly(missing),
                         [self = shared_from_this()](const asio::error_code& e, std::size_t) { self->onBody(e); });
    }

    void onBody(const asio::error_code& ec) {
        if (ec) return closeSocket();
        const FormAnswer reply = server_.handler_(path_, buffer_);
        server_.record({path_, buffer_, reply.status});
        if (reply.silent) return;  // the request time-out closes the connection
        if (reply.delay.count() <= 0) return answer(reply.status, reply.body, reply.contentType, reply.cutAfter);
        delay_.expires_after(reply.delay);
        delay_.async_wait([self = shared_from_this(), reply](const asio::error_code& e) {
            if (!e) self->answer(reply.status, reply.body, reply.contentType, reply.cutAfter);
        });
    }

    void answer(int status, const std::string& body,
                const std::string& contentType = "application/json; charset=utf-8",
                std::optional<std::size_t> cutAfter = std::nullopt) {
        std::cout << server_.options_.name << ": " << (path_.empty() ? "-" : path_) << " " << status << std::endl;
        response_ = "HTTP/1.0 " + std::to_string(status) + " " + reasonOf(status) +
                    "\r\nContent-Type: " + contentType + "\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                    body.substr(0, cutAfter.value_or(body.size()));
        asio::async_write(socket_, asio::buffer(response_),
                          [self = shared_from_this()](const asio::error_code&, std::size_t) { self->closeSocket(); });
    }

    void closeSocket() {
        asio::error_code ignored;
        timer_.cancel();
        delay_.cancel();
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }

    FormPostServer& server_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    asio::steady_timer delay_{socket_.get_executor()};
    std::string buffer_;
    std::string path_;
    std::string response_;
};

FormPostServer::FormPostServer(FormPostOptions options, Serves serves, Handler handler)
    : options_(std::move(options)), serves_(std::move(serves)), handler_(std::move(handler)) {
    if (!isLoopbackHost(options_.host)) {
        throw std::runtime_error(options_.name + " host must be a loopback address: " + options_.host);
    }
    const std::string host = options_.host == "localhost" ? "127.0.0.1" : options_.host;
    asio::error_code ec;
    const tcp::endpoint endpoint(asio::ip::make_address(host, ec), options_.port);
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(options_.port) + ": " +
                                 ec.message());
    }
    port_ = acceptor_.local_endpoint().port();
}

void FormPostServer::start() {
    accept();
    thread_ = std::thread([this] { io_.run(); });
}

FormPostServer::~FormPostServer() { stop(); }

std::string FormPostServer::linkHost() const {
    const std::string host = options_.host == "localhost" ? "127.0.0.1" : options_.host;
    return host.find(':') == std::string::npos ? host : "[" + host + "]";
}

void FormPostServer::stop() {
    io_.stop();
    if (thread_.joinable()) thread_.join();
}

std::vector<ReceivedPost> FormPostServer::received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {received_.begin(), received_.end()};
}

void FormPostServer::record(ReceivedPost post) {
    if (!options_.keepPosts) return;
    std::lock_guard<std::mutex> lock(mutex_);
    received_.push_back(std::move(post));
    if (received_.size() > kKeptPosts) received_.pop_front();
}

void FormPostServer::accept() {
    acceptor_.async_accept([this](const asio::error_code& ec, tcp::socket socket) {
        if (!ec) std::make_shared<Session>(*this, std::move(socket))->start();
        if (ec != asio::error::operation_aborted) accept();
    });
}

}  // namespace qvservice
