// Blocking HTTP/1.0 form post, for the worker threads of the data module and of the account
// service client.
#pragma once

#include "platform/http_cancel.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// application/x-www-form-urlencoded body: "key=value" pairs joined with "&". Keys and values keep
// A-Z a-z 0-9 - . _ ~, turn a space into "+" and every other byte into %XX (upper-case hex), so a
// value holding "&" or "=" can never add or override a field.
std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& fields);

// The largest response head and body a post takes: far above what the services answer (a few
// KiB), so that a service that streams cannot fill the memory before the time-out.
constexpr std::size_t kMaxReplyHeadBytes = 64 * 1024;
constexpr std::size_t kMaxReplyBodyBytes = 8 * 1024 * 1024;

// Posts body to http://host:port/path as one HTTP/1.0 request and blocks until the answer is
// complete or timeout has passed over the whole exchange. The body is complete at its
// Content-Length when the head declares one, else when the service closes the connection.
// Returns 0 on success with reply = the response body (left as it was when the body is empty),
// -2 "Invalid response" (also for a status code that is not three digits from 100 up, and a
// Content-Length that is no whole number or declared twice with two values), -3 an error while
// reading the body (a body longer than kMaxReplyBodyBytes included: "Response body longer than N
// bytes", and a connection closed before the body reached its Content-Length: "Response body cut
// short: N of the M bytes of its Content-Length"), -4 a failure while
// resolving, connecting, sending or reading the response head (the time-out, a head longer than
// kMaxReplyHeadBytes: "Response head longer than N bytes", and a host, port or path holding CR or
// LF, included), or the HTTP status when it is not 200. On failure reply holds the failure's
// text. Never throws; shares nothing between calls but cancel, which may end it sooner: -4 with
// "Request cancelled".
int httpFormPost(const std::string& host, const std::string& port, const std::string& path,
                 const std::string& body, std::string& reply,
                 std::chrono::milliseconds timeout = std::chrono::seconds(15), HttpCancel* cancel = nullptr);

}  // namespace platform
