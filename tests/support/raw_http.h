// Plain HTTP exchanges for tests: sends the given bytes to a loopback port and reads the
// answer until the server closes, within a time limit.
#pragma once

#include <asio.hpp>

#include <chrono>
#include <cstdint>
#include <string>

namespace qvtest {

struct RawAnswer {
    int status = 0;     // 0 when no status line came back
    std::string head;   // the head, without the blank line that ends it
    std::string body;   // everything after the head
};

inline RawAnswer rawHttp(std::uint16_t port, const std::string& request,
                         std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    std::string received;
    asio::steady_timer deadline(io, limit);
    deadline.async_wait([&](const asio::error_code& ec) {
        if (!ec) socket.close();
    });
    socket.async_connect({asio::ip::make_address("127.0.0.1"), port}, [&](const asio::error_code& ec) {
        if (ec) {
            deadline.cancel();
            return;
        }
        asio::async_write(socket, asio::buffer(request), [&](const asio::error_code& e, std::size_t) {
            if (e) {
                deadline.cancel();
                return;
            }
            asio::async_read(socket, asio::dynamic_buffer(received),
                             [&](const asio::error_code&, std::size_t) { deadline.cancel(); });
        });
    });
    io.run();
    RawAnswer answer;
    const auto headEnd = received.find("\r\n\r\n");
    if (received.compare(0, 5, "HTTP/") == 0 && received.size() > 12) answer.status = std::stoi(received.substr(9, 3));
    if (headEnd != std::string::npos) {
        answer.head = received.substr(0, headEnd);
        answer.body = received.substr(headEnd + 4);
    }
    return answer;
}

// A form post as the module's client sends it.
inline std::string formPost(const std::string& path, const std::string& body) {
    return "POST " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nContent-Type: application/x-www-form-urlencoded\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace qvtest
