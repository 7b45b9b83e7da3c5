/*
 * Fetches an address by HTTP GET over plain TCP or TLS and follows redirects, under one deadline
 * and an optional cancel for the whole chain. The address is parsed first; then each hop gets its
 * own io_context and socket, connects, shakes hands for https, and trades one request for one
 * answer. These steps start asynchronous operations whose handlers set a local done flag, and run
 * the context on the calling thread until the flag, the deadline or the cancel ends the wait.
 * Failures travel up as false plus an error text.
 */
#include "platform/http_get.h"

#include "http_cancel_scope.h"
#include "http_head.h"

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <algorithm>
#include <cctype>
#include <memory>

namespace platform {

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

struct Address {
    bool tls = false;
    std::string host;
    std::string port;
    std::string target;
};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::optional<Address> parseAddress(const std::string& address) {
    const auto schemeEnd = address.find("://");
    // Host and target are copied unchanged into the request, where a blank or line break would end
    // the field early.
    if (schemeEnd == std::string::npos || address.find_first_of("\r\n \t") != std::string::npos)
        return std::nullopt;
    const auto scheme = lower(address.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    Address out;
    out.tls = scheme == "https";
    const auto rest = address.substr(schemeEnd + 3);
    const auto pathStart = rest.find_first_of("/?#");
    auto authority = rest.substr(0, pathStart);
    out.target = pathStart == std::string::npos ? "/" : rest.substr(pathStart);
    // The target is not empty here: it is "/" or starts with the character that ended the
    // authority.
    if (out.target[0] != '/')
        out.target = "/" + out.target;
    if (const auto hash = out.target.find('#'); hash != std::string::npos)
        out.target.erase(hash);
    if (authority.find('@') != std::string::npos)
        return std::nullopt;
    const auto colon = authority.rfind(':');
    if (colon != std::string::npos && authority.find(']') == std::string::npos) {
        out.port = authority.substr(colon + 1);
        authority.erase(colon);
        if (out.port.empty() || !std::all_of(out.port.begin(), out.port.end(), ::isdigit))
            return std::nullopt;
    } else {
        out.port = out.tls ? "443" : "80";
    }
    out.host = authority;
    if (out.host.empty())
        return std::nullopt;
    return out;
}

// Status stays 0 until a status line has been read, so a failed fetch with status 0 got no usable
// answer.
struct Answer {
    int status = 0;
    std::optional<std::size_t> contentLength;
    std::string location;
    std::string body;
};

// Reads the head of an answer: its status and the headers the download needs.
bool readHead(const std::string& head, Answer& answer) {
    if (head.compare(0, 5, "HTTP/") != 0)
        return false;
    const auto space = head.find(' ');
    // The three digits after the first space must exist: in "HTTP/1.1 200" the space is at 8, so
    // at least 12 characters are needed.
    if (space == std::string::npos || head.size() < space + 4)
        return false;
    const auto code = head.substr(space + 1, 3);
    // With a leading zero refused, the status lies between 100 and 999.
    if (!std::all_of(code.begin(), code.end(), ::isdigit) || code[0] == '0')
        return false;
    answer.status = std::stoi(code);
    const detail::DeclaredLength declared = detail::declaredLength(head);
    answer.contentLength = declared.bytes;
    detail::forEachHeadField(head, [&](const std::string& name, const std::string& value) {
        if (name == "location")
            answer.location = value;
    });
    // The status is already stored when a bad Content-Length refuses the head, so the caller can
    // still report it.
    return declared.valid;
}

// Runs the exchange's handlers until done, the deadline or the cancel; false with the error when
// not done.
bool runUntilDone(asio::io_context& io, Clock::time_point deadline, const bool& done, const HttpCancel* cancel,
                  std::string& error) {
    // A context that ran out of work or was stopped stays stopped, and the next step's run would
    // return at once. The restart also wipes the stop of an earlier cancel, which is why the
    // cancel is looked at after it.
    io.restart();
    // A cancel after this look stops the context, so that run_until returns at once.
    if (cancel == nullptr || !cancel->cancelled())
        io.run_until(deadline);
    // A finished operation counts even if the deadline or cancel came at the same moment. On
    // false, pending handlers may still refer to the caller's locals, so the context must not be
    // run again; fetchOnce leaves and destroys it.
    if (done)
        return true;
    error = cancel != nullptr && cancel->cancelled() ? "cancelled" : "timed out";
    return false;
}

// One request and its answer over a connected stream, all before the deadline.
template <typename Stream>
bool exchange(asio::io_context& io, Stream& stream, const Address& address, Clock::time_point deadline,
              std::size_t maxBody, const HttpCancel* cancel, Answer& answer, std::string& error) {
    // Asking with HTTP/1.0 keeps servers from using chunked coding, which is not decoded here; the
    // body ends when the connection closes.
    std::string request = "GET " + address.target + " HTTP/1.0\r\nHost: " + address.host + ":" + address.port +
                          "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    std::string received;
    bool done = false;
    asio::error_code failure;
    bool tooLarge = false;
    std::size_t headSize = 0;

    const auto fail = [&](const asio::error_code& ec) {
        failure = ec;
        done = true;
    };
    // The body runs to the end of the connection; a buffer filled up to its limit is too much.
    const auto readBody = [&] {
        // The buffer already holds the head and perhaps the start of the body, so the limit covers
        // both. The extra byte tells a full body from one too large: with a head of 200 and
        // maxBody 1000 the limit is 1201, which a body of 1000 does not reach and one of 1001
        // fills.
        const auto limit = headSize + maxBody + 1;
        asio::async_read(stream, asio::dynamic_buffer(received, limit), [&, limit](const asio::error_code& ec, std::size_t) {
            // Some servers drop the connection without closing TLS first, so that counts as an end
            // too; a declared length is still compared with the body afterwards.
            const bool ended = ec == asio::error::eof || ec == asio::ssl::error::stream_truncated;
            if (!ec || received.size() >= limit)
                tooLarge = true;
            else if (!ended)
                failure = ec;
            done = true;
        });
    };
    asio::async_write(stream, asio::buffer(request), [&](const asio::error_code& ec, std::size_t) {
        if (ec)
            return fail(ec);
        // This may read past the blank line. The size passed on counts only up to and including
        // it, and the surplus stays in received as the start of the body.
        asio::async_read_until(stream, asio::dynamic_buffer(received), "\r\n\r\n",
                               [&](const asio::error_code& e, std::size_t size) {
                                   if (e)
                                       return fail(e);
                                   headSize = size;
                                   if (!readHead(received.substr(0, size), answer)) {
                                       error = "invalid response";
                                       done = true;
                                       return;
                                   }
                                   // An announced length above the limit ends the exchange before
                                   // more of the body is read.
                                   if (answer.contentLength && *answer.contentLength > maxBody) {
                                       tooLarge = true;
                                       done = true;
                                       return;
                                   }
                                   readBody();
                               });
    });
    if (!runUntilDone(io, deadline, done, cancel, error))
        return false;
    // The handler's only direct use of error is for an invalid head, so error must be empty when
    // exchange is called.
    if (!error.empty())
        return false;
    if (tooLarge) {
        error = "body larger than allowed";
        return false;
    }
    if (failure) {
        error = failure.message();
        return false;
    }
    answer.body = received.substr(headSize);
    if (answer.contentLength && answer.body.size() != *answer.contentLength) {
        error = "body shorter than announced";
        return false;
    }
    return true;
}

bool connect(asio::io_context& io, tcp::socket& socket, const Address& address, Clock::time_point deadline,
             const HttpCancel* cancel, std::string& error) {
    tcp::resolver resolver(io);
    bool done = false;
    asio::error_code failure;
    resolver.async_resolve(address.host, address.port, [&](const asio::error_code& ec, tcp::resolver::results_type found) {
        if (ec) {
            failure = ec;
            done = true;
            return;
        }
        // Tries the resolved endpoints in turn until one accepts; on failure the error is that of
        // the last attempt.
        asio::async_connect(socket, found, [&](const asio::error_code& e, const tcp::endpoint&) {
            failure = e;
            done = true;
        });
    });
    if (!runUntilDone(io, deadline, done, cancel, error))
        return false;
    if (failure) {
        error = failure.message();
        return false;
    }
    return true;
}

bool fetchOnce(const Address& address, Clock::time_point deadline, std::size_t maxBody, HttpCancel* cancel,
               Answer& answer, std::string& error) {
    // The context is declared first and so destroyed last, after the cancel scope, the socket and
    // the TLS stream that use it.
    asio::io_context io;
    const HttpCancelScope scope(cancel, io);
    tcp::socket socket(io);
    if (!connect(io, socket, address, deadline, cancel, error))
        return false;
    if (!address.tls)
        return exchange(io, socket, address, deadline, maxBody, cancel, answer, error);

    asio::ssl::context context(asio::ssl::context::tls_client);
    context.set_default_verify_paths();
    context.set_verify_mode(asio::ssl::verify_peer);
    asio::ssl::stream<tcp::socket&> tls(socket, context);
    // The certificate must be valid for the host asked for, not just signed by a known authority.
    // This and the server name below must be set before the handshake, as the name lets a server
    // with several hosts choose its certificate.
    tls.set_verify_callback(asio::ssl::host_name_verification(address.host));
    SSL_set_tlsext_host_name(tls.native_handle(), address.host.c_str());
    bool done = false;
    asio::error_code failure;
    tls.async_handshake(asio::ssl::stream_base::client, [&](const asio::error_code& ec) {
        failure = ec;
        done = true;
    });
    if (!runUntilDone(io, deadline, done, cancel, error))
        return false;
    if (failure) {
        error = failure.message();
        return false;
    }
    return exchange(io, tls, address, deadline, maxBody, cancel, answer, error);
}

// The address a redirect leads to: absolute, or a path on the same host.
std::string redirectTarget(const Address& from, const std::string& location) {
    if (!location.empty() && location[0] == '/' && (location.size() < 2 || location[1] != '/'))
        return std::string(from.tls ? "https" : "http") + "://" + from.host + ":" + from.port + location;
    return location;
}

}  // namespace

bool isHttpAddress(const std::string& address) { return parseAddress(address).has_value(); }

HttpGetResult httpGet(const std::string& address, const HttpGetOptions& options) {
    HttpGetResult result;
    // Taken once, so redirects share the timeout rather than each starting a new one.
    const auto deadline = Clock::now() + options.timeout;
    auto current = parseAddress(address);
    for (int redirects = 0;; ++redirects) {
        if (!current) {
            result.error = "not an http or https address";
            return result;
        }
        Answer answer;
        if (!fetchOnce(*current, deadline, options.maxBodyBytes, options.cancel, answer, result.error)) {
            result.status = answer.status;
            return result;
        }
        result.status = answer.status;
        result.contentLength = answer.contentLength;
        const bool redirect = answer.status == 301 || answer.status == 302 || answer.status == 303 ||
                              answer.status == 307 || answer.status == 308;
        if (!redirect) {
            // Only 200 is a success; another final status sets an error but still hands over the
            // body.
            result.ok = answer.status == 200;
            if (!result.ok)
                result.error = "status " + std::to_string(answer.status);
            result.body = std::move(answer.body);
            return result;
        }
        // With maxRedirects 2, up to three requests are made, and a third redirect is the error;
        // with 0 the first one is.
        if (redirects >= options.maxRedirects) {
            result.error = "too many redirects";
            return result;
        }
        current = parseAddress(redirectTarget(*current, answer.location));
    }
}

}  // namespace platform
