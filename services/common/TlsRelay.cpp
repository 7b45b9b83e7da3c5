#include "TlsRelay.h"

#include "Loopback.h"
#include "platform/stored_file.h"

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <array>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qvservice {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// One relayed connection: the TLS side towards the client, the plain side towards the
// stand-in. Each direction reads again only once the other side has taken what it read.
struct Link : std::enable_shared_from_this<Link> {
    Link(asio::io_context& io, asio::ssl::context& tls) : client(io, tls), server(io) {}

    void close() {
        asio::error_code ignored;
        client.lowest_layer().close(ignored);
        server.close(ignored);
    }

    template <class From, class To>
    static void relay(const std::shared_ptr<Link>& link, From& from, To& to, std::array<char, kChunk>& buffer) {
        from.async_read_some(asio::buffer(buffer), [link, &from, &to, &buffer](const asio::error_code& ec, std::size_t n) {
            if (ec) return link->close();
            asio::async_write(to, asio::buffer(buffer.data(), n),
                              [link, &from, &to, &buffer](const asio::error_code& error, std::size_t) {
                                  if (error) return link->close();
                                  relay(link, from, to, buffer);
                              });
        });
    }

    asio::ssl::stream<asio::ip::tcp::socket> client;
    asio::ip::tcp::socket server;
    std::array<char, kChunk> toServer{};
    std::array<char, kChunk> toClient{};
};

// Far above a certificate chain or a key.
constexpr std::size_t kMaxPemBytes = 1 << 20;

// The PEM text of a certificate or key file, read as every stored file is: anything but a regular
// file (a FIFO would hold the start) is refused without waiting.
std::string pemFile(const std::string& file) {
    std::string text;
    const auto read = platform::readStoredFile(file, kMaxPemBytes, text);
    if (!read.ok()) throw std::runtime_error(file + ": " + read.reason);
    return text;
}

}  // namespace

struct TlsRelay::State {
    State(const std::string& certificateFile, const std::string& privateKeyFile, std::uint16_t targetPort)
        : tls(asio::ssl::context::tls_server),
          target(asio::ip::make_address("127.0.0.1"), targetPort),
          acceptor(io) {
        tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                        asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
        tls.use_certificate_chain(asio::buffer(pemFile(certificateFile)));
        tls.use_private_key(asio::buffer(pemFile(privateKeyFile)), asio::ssl::context::pem);
    }

    void accept() {
        auto link = std::make_shared<Link>(io, tls);
        acceptor.async_accept(link->client.lowest_layer(), [this, link](const asio::error_code& ec) {
            if (ec) return;
            {
                std::lock_guard<std::mutex> lock(linksMutex);
                links.push_back(link);
            }
            link->client.async_handshake(asio::ssl::stream_base::server, [this, link](const asio::error_code& error) {
                if (error) return link->close();
                link->server.async_connect(target, [link](const asio::error_code& refused) {
                    if (refused) return link->close();
                    Link::relay(link, link->client, link->server, link->toServer);
                    Link::relay(link, link->server, link->client, link->toClient);
                });
            });
            accept();
        });
    }

    asio::io_context io;
    asio::ssl::context tls;
    const asio::ip::tcp::endpoint target;
    asio::ip::tcp::acceptor acceptor;
    std::mutex linksMutex;
    std::vector<std::weak_ptr<Link>> links;
    std::thread thread;
};

TlsRelay::TlsRelay(const std::string& host, std::uint16_t port, const std::string& certificateFile,
                   const std::string& privateKeyFile, std::uint16_t targetPort) {
    if (!isLoopbackHost(host)) throw std::runtime_error("the TLS front listens on loopback addresses only");
    try {
        state_ = std::make_unique<State>(certificateFile, privateKeyFile, targetPort);
    } catch (const std::system_error& e) {
        throw std::runtime_error("TLS certificate " + certificateFile + " or key " + privateKeyFile +
                                 " cannot be used: " + e.what());
    }
    const asio::ip::tcp::endpoint local(asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host), port);
    state_->acceptor.open(local.protocol());
    state_->acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    state_->acceptor.bind(local);
    state_->acceptor.listen();
    state_->accept();
    state_->thread = std::thread([state = state_.get()] { state->io.run(); });
}

TlsRelay::~TlsRelay() {
    asio::post(state_->io, [state = state_.get()] {
        asio::error_code ignored;
        state->acceptor.close(ignored);
        std::lock_guard<std::mutex> lock(state->linksMutex);
        for (const auto& weak : state->links)
            if (const auto link = weak.lock()) link->close();
    });
    state_->thread.join();
}

std::uint16_t TlsRelay::port() const { return state_->acceptor.local_endpoint().port(); }

}  // namespace qvservice
