// A small HTTP client for downloads (the landing page's pictures): one GET over http, or https
// through OpenSSL with the peer's certificate and host name checked, following redirects.
// Blocking; for worker threads. Shares nothing between calls.
#pragma once

#include "platform/http_cancel.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace platform {

struct HttpGetOptions {
    // Over the whole download, redirects included.
    std::chrono::milliseconds timeout{8000};
    int maxRedirects = 5;
    // A body larger than this fails the download (also when the server announces it).
    std::size_t maxBodyBytes = 16 * 1024 * 1024;
    // When given, ends the download at once when cancelled (error "cancelled").
    HttpCancel* cancel = nullptr;
};

struct HttpGetResult {
    bool ok = false;
    // Of the last answer; 0 when none came.
    int status = 0;
    // The Content-Length the last answer announced, when it did.
    std::optional<std::size_t> contentLength;
    std::string body;
    // Why it failed.
    std::string error;
};

// The address's scheme is http or https (any case) and a host follows.
bool isHttpAddress(const std::string& address);

// GETs the address. ok only for a final status 200 with the whole body. Addresses of other
// schemes, redirects to them, more redirects than allowed, a body above the limit, the time-out
// and the cancel fail.
HttpGetResult httpGet(const std::string& address, const HttpGetOptions& options = {});

}  // namespace platform
