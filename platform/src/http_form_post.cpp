#include "platform/http_form_post.h"

#include "http_cancel_scope.h"
#include "http_head.h"
#include "platform/percent_encoding.h"

#include <asio.hpp>

#include <cstddef>
#include <exception>
#include <optional>
#include <utility>

namespace platform {

namespace {

using asio::ip::tcp;

const char kHeadEnd[] = "\r\n\r\n";
const char kInvalidRequest[] = "invalid request";
const char kInvalidResponse[] = "Invalid response";
const char kStatusNot200[] = "Response returned with status code != 200 ";
const char kTimedOut[] = "Request timed out";
const char kCancelled[] = "Request cancelled";

bool hasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

std::string buildRequest(const std::string& host, const std::string& port, const std::string& path,
                         const std::string& body) {
    std::string request;
    request.reserve(160 + host.size() + port.size() + path.size() + body.size());
    request += "POST " + path + " HTTP/1.0\r\n";
    request += "Host: " + host + ":" + port + "\r\n";
    request += "Accept: */*\r\n";
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    request += "Content-Type: application/x-www-form-urlencoded\r\n";
    request += "Connection: close\r\n\r\n";
    request += body;
    return request;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Status code of a response head, or -1 when its first line is not
// "HTTP/<version> <code>[ <reason>]". The code must be three digits from 100 up, so that no
// answer can pass for success (0) or for one of the post's own error codes.
int parseStatus(const std::string& head) {
    const std::string line = head.substr(0, head.find("\r\n"));
    const std::size_t versionEnd = line.find_first_of(" \t");
    if (versionEnd == std::string::npos || line.compare(0, 5, "HTTP/") != 0) {
        return -1;
    }
    const std::size_t codeStart = line.find_first_not_of(" \t", versionEnd);
    if (codeStart == std::string::npos || line.size() - codeStart < 3) {
        return -1;
    }
    const std::size_t codeEnd = codeStart + 3;
    for (std::size_t i = codeStart; i < codeEnd; ++i) {
        if (!isDigit(line[i])) {
            return -1;
        }
    }
    if (line[codeStart] == '0' || (codeEnd < line.size() && line[codeEnd] != ' ' && line[codeEnd] != '\t')) {
        return -1;
    }
    return std::stoi(line.substr(codeStart, 3));
}

// One post: resolve, connect, send, read the head, read the body, all under one deadline.
// Owns its I/O context, so nothing is shared with other posts.
class FormPostExchange {
public:
    FormPostExchange(std::string host, std::string port, std::string request, std::chrono::milliseconds timeout)
        : host_(std::move(host)), port_(std::move(port)), request_(std::move(request)), timeout_(timeout) {}

    // Runs the exchange to its end. Returns the post's result; reply is replaced only when
    // the exchange produced a text for it.
    int run(std::string& reply, HttpCancel* cancel) {
        const HttpCancelScope scope(cancel, io_);
        if (scope.cancelledBefore()) {
            reply = kCancelled;
            return -4;
        }
        deadline_.expires_after(timeout_);
        deadline_.async_wait([this](const asio::error_code& ec) { onDeadline(ec); });
        resolver_.async_resolve(host_, port_, [this](const asio::error_code& ec, tcp::resolver::results_type found) {
            onResolved(ec, found);
        });
        io_.run();
        if (!finished_) {
            // Stopped by the cancel before any step ended the exchange.
            reply = kCancelled;
            return -4;
        }
        if (replyText_) {
            reply = std::move(*replyText_);
        }
        return result_;
    }

private:
    void onDeadline(const asio::error_code& ec) {
        if (ec == asio::error::operation_aborted || finished_) {
            return;
        }
        timedOut_ = true;
        resolver_.cancel();
        asio::error_code ignored;
        socket_.close(ignored);
    }

    void onResolved(const asio::error_code& ec, const tcp::resolver::results_type& found) {
        if (stepFailed(ec, -4)) {
            return;
        }
        asio::async_connect(socket_, found,
                            [this](const asio::error_code& e, const tcp::endpoint&) { onConnected(e); });
    }

    void onConnected(const asio::error_code& ec) {
        if (stepFailed(ec, -4)) {
            return;
        }
        asio::async_write(socket_, asio::buffer(request_),
                          [this](const asio::error_code& e, std::size_t) { onSent(e); });
    }

    void onSent(const asio::error_code& ec) {
        if (stepFailed(ec, -4)) {
            return;
        }
        asio::async_read_until(socket_, asio::dynamic_buffer(received_, kMaxReplyHeadBytes), kHeadEnd,
                               [this](const asio::error_code& e, std::size_t headSize) { onHeadRead(e, headSize); });
    }

    void onHeadRead(const asio::error_code& ec, std::size_t headSize) {
        if (!timedOut_ && ec == asio::error::not_found) {
            finish(-4, "Response head longer than " + std::to_string(kMaxReplyHeadBytes) + " bytes");
            return;
        }
        if (stepFailed(ec, -4)) {
            return;
        }
        const int status = parseStatus(received_.substr(0, headSize));
        if (status < 0) {
            finish(-2, kInvalidResponse);
            return;
        }
        if (status != 200) {
            finish(status, kStatusNot200);
            return;
        }
        const detail::DeclaredLength declared = detail::declaredLength(received_.substr(0, headSize));
        if (!declared.valid) {
            finish(-2, kInvalidResponse);
            return;
        }
        length_ = declared.bytes;
        if (length_ && *length_ > kMaxReplyBodyBytes) {
            finish(-3, "Response body longer than " + std::to_string(kMaxReplyBodyBytes) + " bytes");
            return;
        }
        // What came in after the head is the start of the body.
        received_.erase(0, headSize);
        if (length_ && received_.size() >= *length_) {
            received_.resize(*length_);
            onBodyRead(asio::error::eof);
            return;
        }
        // A declared length is read to its end (what may follow it is no part of the body);
        // otherwise one byte past the limit tells a body that is too long from one that just fits.
        const std::size_t limit = length_ ? *length_ : kMaxReplyBodyBytes + 1;
        asio::async_read(socket_, asio::dynamic_buffer(received_, limit),
                         [this](const asio::error_code& e, std::size_t) { onBodyRead(e); });
    }

    void onBodyRead(asio::error_code ec) {
        // A body read to its declared length is whole, whether or not the connection closed.
        if (length_ && received_.size() == *length_) {
            ec = asio::error::eof;
        }
        if (timedOut_) {
            finish(-4, kTimedOut);
        } else if (received_.size() > kMaxReplyBodyBytes) {
            finish(-3, "Response body longer than " + std::to_string(kMaxReplyBodyBytes) + " bytes");
        } else if (ec != asio::error::eof) {
            finish(-3, ec.message());
        } else if (length_ && received_.size() < *length_) {
            // The connection closed before the body was whole: a reply cut short, never a body.
            finish(-3, "Response body cut short: " + std::to_string(received_.size()) + " of the " +
                           std::to_string(*length_) + " bytes of its Content-Length");
        } else if (received_.empty()) {
            finish(0, std::nullopt);
        } else {
            finish(0, std::move(received_));
        }
    }

    // Ends the exchange when the deadline has passed or the step failed; true when it did.
    bool stepFailed(const asio::error_code& ec, int code) {
        if (timedOut_) {
            finish(-4, kTimedOut);
            return true;
        }
        if (ec) {
            finish(code, ec.message());
            return true;
        }
        return false;
    }

    void finish(int result, std::optional<std::string> replyText) {
        finished_ = true;
        result_ = result;
        replyText_ = std::move(replyText);
        deadline_.cancel();
        asio::error_code ignored;
        socket_.close(ignored);
    }

    const std::string host_;
    const std::string port_;
    const std::string request_;
    const std::chrono::milliseconds timeout_;

    asio::io_context io_;
    tcp::resolver resolver_{io_};
    tcp::socket socket_{io_};
    asio::steady_timer deadline_{io_};

    std::string received_;
    // The body's length the head declares; nothing when it declares none.
    std::optional<std::size_t> length_;
    bool timedOut_ = false;
    bool finished_ = false;
    int result_ = -4;
    std::optional<std::string> replyText_;
};

}  // namespace

std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string form;
    for (const auto& [key, value] : fields) {
        if (!form.empty()) {
            form += '&';
        }
        form += formEncode(key);
        form += '=';
        form += formEncode(value);
    }
    return form;
}

int httpFormPost(const std::string& host, const std::string& port, const std::string& path,
                 const std::string& body, std::string& reply, std::chrono::milliseconds timeout,
                 HttpCancel* cancel) {
    if (hasLineBreak(host) || hasLineBreak(port) || hasLineBreak(path)) {
        reply = kInvalidRequest;
        return -4;
    }
    try {
        FormPostExchange exchange(host, port, buildRequest(host, port, path, body), timeout);
        return exchange.run(reply, cancel);
    } catch (const std::exception& e) {
        reply = e.what();
        return -4;
    }
}

}  // namespace platform
