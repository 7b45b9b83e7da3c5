// A listener on 127.0.0.1 that accepts every connection and never answers on it: an opening
// handshake sent to it stays in flight until the client gives up. Its own thread accepts.
#pragma once

#include <asio.hpp>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

class SilentServer {
public:
    SilentServer() : m_acceptor(m_io, {asio::ip::make_address("127.0.0.1"), 0}) {
        acceptNext();
        m_thread = std::thread([this] { m_io.run(); });
    }
    ~SilentServer() {
        m_io.stop();
        m_thread.join();
    }

    std::uint16_t port() const { return m_acceptor.local_endpoint().port(); }
    std::string uri() const { return "ws://127.0.0.1:" + std::to_string(port()) + "/ws"; }

    std::atomic<int> accepted{0};

private:
    void acceptNext() {
        m_acceptor.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
            if (ec) return;
            m_held.push_back(std::move(socket));
            ++accepted;
            acceptNext();
        });
    }

    asio::io_context m_io;
    asio::ip::tcp::acceptor m_acceptor;
    std::vector<asio::ip::tcp::socket> m_held;  // on the server's thread only
    std::thread m_thread;
};

}  // namespace qvtest
