// Blocking HTTP/1.0 form post, used by the module's own worker threads.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace qvdata {

// application/x-www-form-urlencoded body: keys and values percent-encoded, joined with & and =.
std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& fields);

// Posts body to http://host:port/path. Returns 0 on success with reply = the response body
// (left as it was when the body is empty), -2 "Invalid response", -3 an error while reading
// the body, -4 a failure while resolving, connecting, sending or reading the response head
// (the time-out included), or the HTTP status when it is not 200.
int httpFormPost(const std::string& host, const std::string& port, const std::string& path,
                 const std::string& body, std::string& reply,
                 std::chrono::milliseconds timeout = std::chrono::seconds(15));

}  // namespace qvdata
