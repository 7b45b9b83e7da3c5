/*
 * Accepts HTTP connections on loopback addresses and answers one request on each through a shared
 * WebSite. The constructor binds every endpoint first and only then starts one accept thread per
 * listener. acceptLoop gives each connection a detached thread, where serve reads the head, checks
 * the length, reads the body, asks the site and writes the answer. Those threads hold the WebSite
 * by shared_ptr and use nothing else of the server, so they can outlive it.
 */
#include "WebServer.h"

#include "Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>

namespace qvweb {

namespace {

// Limits each wait for bytes, not the whole request: every recv starts the time anew.
constexpr int kReadTimeoutSeconds = 10;

const char* reasonOf(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 413: return "Payload Too Large";
        default: return "Error";
    }
}

// send may take only part of the data, so the loop goes on from what is done. MSG_NOSIGNAL turns a
// client that has gone into an error return, where SIGPIPE would by default end the process.
void writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const auto written = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (written <= 0) return;
        done += static_cast<std::size_t>(written);
    }
}

void respond(int fd, const Response& response) {
    writeAll(fd, "HTTP/1.1 " + std::to_string(response.status) + " " + reasonOf(response.status) +
                     "\r\nContent-Type: " + response.contentType + "\r\nContent-Length: " +
                     std::to_string(response.body.size()) + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" +
                     response.body);
}

// The Content-Length of a request head; 0 when absent, -1 when it does not read.
long contentLength(const std::string& head) {
    // The search begins at the first line break, which passes over the request line.
    std::size_t at = 0;
    while ((at = head.find("\r\n", at)) != std::string::npos) {
        at += 2;
        const auto end = head.find("\r\n", at);
        const auto line = head.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name != "content-length") continue;
        const auto value = line.substr(line.find_first_not_of(' ', colon + 1));
        // Nine digits at most keep stol from overflowing; a sign or a trailing blank gives -1,
        // which serve answers with 400.
        if (value.empty() || value.size() > 9 || !std::all_of(value.begin(), value.end(), ::isdigit)) return -1;
        return std::stol(value);
    }
    return 0;
}

void serve(int fd, const std::shared_ptr<WebSite>& site) {
    timeval limit{kReadTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    std::string data;
    char buffer[4096];
    std::size_t headEnd;
    // The size is tested only while the blank line is missing, so the data may pass the limit by
    // up to one buffer.
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (data.size() > WebServer::kMaxHeadBytes) return respond(fd, {400, "text/plain", "head too large"});
        const auto got = ::recv(fd, buffer, sizeof(buffer), 0);
        if (got <= 0) return;
        data.append(buffer, static_cast<std::size_t>(got));
    }
    const auto head = data.substr(0, headEnd);
    const auto lineEnd = head.find("\r\n");
    const auto requestLine = head.substr(0, lineEnd);
    const auto blank1 = requestLine.find(' ');
    const auto blank2 = requestLine.find(' ', blank1 == std::string::npos ? 0 : blank1 + 1);
    const long length = contentLength(head);
    if (blank1 == std::string::npos || blank2 == std::string::npos || length < 0)
        return respond(fd, {400, "text/plain", "malformed request"});
    if (static_cast<std::size_t>(length) > WebServer::kMaxBodyBytes) return respond(fd, {413, "text/plain", "body too large"});
    Request request;
    request.method = requestLine.substr(0, blank1);
    // "GET /drive?route=/x HTTP/1.1" gives the method "GET", the path "/drive" and the query
    // "route=/x".
    const auto target = requestLine.substr(blank1 + 1, blank2 - blank1 - 1);
    const auto question = target.find('?');
    request.path = target.substr(0, question);
    request.query = question == std::string::npos ? "" : target.substr(question + 1);
    // Part of the body may have arrived with the head; the 4 skips the blank line's bytes.
    request.body = data.substr(headEnd + 4);
    while (request.body.size() < static_cast<std::size_t>(length)) {
        const auto got = ::recv(fd, buffer, sizeof(buffer), 0);
        if (got <= 0) return;
        request.body.append(buffer, static_cast<std::size_t>(got));
    }
    // At least length bytes are there by now, so this only cuts off what came after the body.
    request.body.resize(static_cast<std::size_t>(length));
    const auto response = site->answer(request);
    std::cout << "web: " << request.method << " " << request.path << " " << response.status << std::endl;
    respond(fd, response);
}

}  // namespace

WebServer::WebServer(const std::vector<Endpoint>& endpoints, std::shared_ptr<WebSite> siteToServe)
    : site(std::move(siteToServe)) {
    for (const auto& endpoint : endpoints) {
        if (!qvservice::isLoopbackHost(endpoint.host))
            throw std::runtime_error("web host must be a loopback address: " + endpoint.host);
        // inet_pton reads numeric addresses only, not names.
        const std::string host = endpoint.host == "localhost" ? "127.0.0.1" : endpoint.host;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(endpoint.port);
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        if (fd < 0 || inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 64) != 0) {
            // Taken before close, which may change errno.
            const std::string why = std::strerror(errno);
            if (fd >= 0) ::close(fd);
            // The destructor does not run for a constructor that throws, so the listeners opened
            // so far are closed here.
            stop();
            throw std::runtime_error("cannot listen on " + endpoint.host + ":" + std::to_string(endpoint.port) + ": " + why);
        }
        // For port 0 the system has picked a port, which is read back here for endpoints().
        socklen_t size = sizeof(address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        bound.push_back({endpoint.host, ntohs(address.sin_port)});
        listeners.push_back(fd);
    }
    for (const int fd : listeners) threads.emplace_back([this, fd] { acceptLoop(fd); });
}

WebServer::~WebServer() { stop(); }

void WebServer::acceptLoop(int listener) {
    while (!stopping) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        std::thread([fd, site = site] {
            serve(fd, site);
            ::close(fd);
        }).detach();
    }
}

void WebServer::stop() {
    stopping = true;
    // Wakes the threads blocked in accept, which then fails and ends their loop; without this the
    // joins below could wait forever.
    for (const int fd : listeners) ::shutdown(fd, SHUT_RDWR);
    for (auto& thread : threads)
        if (thread.joinable()) thread.join();
    // Closed only after the joins, as a freed descriptor number could be reused while a thread
    // still accepts on it. The emptied lists let the destructor call stop again without effect.
    for (const int fd : listeners) ::close(fd);
    listeners.clear();
    threads.clear();
}

}  // namespace qvweb
