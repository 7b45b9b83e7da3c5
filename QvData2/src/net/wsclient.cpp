#include "net/wsclient.h"

#include "module_log.h"
#include "net/received_bytes.h"

#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_client.hpp>

#include <pthread.h>

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qvdata {

namespace {

using ws_client = websocketpp::client<websocketpp::config::asio_client>;
using wss_client = websocketpp::client<websocketpp::config::asio_tls_client>;

// Trusts the given authorities (the system's own when ca_file is empty) and verifies the
// peer; the host check is set on each connection's stream.
std::shared_ptr<asio::ssl::context> make_tls_context(const std::string& ca_file) {
    auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
    try {
        context->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                             asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                             asio::ssl::context::no_tlsv1_1);
        context->set_verify_mode(asio::ssl::verify_peer);
        if (ca_file.empty()) {
            context->set_default_verify_paths();
        } else {
            context->load_verify_file(ca_file);
        }
    } catch (const std::exception& e) {
        // Nothing trusted: the handshake fails and the connection reports failed.
        QVLOG_ERROR("> TLS set-up failed (" << ca_file << "): " << e.what());
        context->set_verify_callback([](bool, asio::ssl::verify_context&) { return false; });
    }
    return context;
}

constexpr std::chrono::milliseconds kLaterConnectWait{200};
// How long the endpoint's destruction lets closing handshakes and socket shutdowns run.
constexpr std::chrono::milliseconds kClosingGrace{300};

// Runs a caller's callback; nothing it throws may reach the I/O thread's run loop.
template <typename Callback, typename... Args>
void run_guarded(const Callback& callback, Args&&... args) {
    if (!callback) return;
    try {
        callback(std::forward<Args>(args)...);
    } catch (...) {
        QVLOG_ERROR("> Unknow Error.");
    }
}

}  // namespace

std::string without_token_values(const std::string& text) {
    static const std::string kKey = "token=";
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (auto found = text.find(kKey); found != std::string::npos; found = text.find(kKey, pos)) {
        const auto valueStart = found + kKey.size();
        out.append(text, pos, valueStart - pos);
        pos = text.find('&', valueStart);
        if (pos == std::string::npos) return out;
    }
    out.append(text, pos, std::string::npos);
    return out;
}

// ---- connection_metadata ----

connection_metadata::connection_metadata(int id, std::weak_ptr<void> hdl, std::string uri, bool tls)
    : m_id(id), m_hdl(std::move(hdl)), m_uri(std::move(uri)), m_tls(tls) {}

bool connection_metadata::wait_while_connecting(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_wait_mutex);
    return m_status_changed.wait_for(lock, limit,
                                     [this] { return get_status() != ws_status::connecting; });
}

void connection_metadata::set_status(std::uint16_t status) {
    m_status.store(status);
    // Taken after the store so a waiter that checked the old value is already waiting.
    std::lock_guard<std::mutex> lock(m_wait_mutex);
    m_status_changed.notify_all();
}

std::string connection_metadata::loggable_uri() const {
    return without_token_values(m_uri);
}

void connection_metadata::forget(std::uint16_t closeCode) {
    m_forget_close_code.store(closeCode);
    m_forgotten.store(true);
}

void connection_metadata::heard() { m_last_heard.store(std::chrono::steady_clock::now().time_since_epoch().count()); }

std::chrono::steady_clock::duration connection_metadata::silence(std::chrono::steady_clock::time_point now) const {
    return now - std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(m_last_heard.load()));
}

void connection_metadata::on_open(const std::function<void(std::uint16_t)>& close_now, const ws_event_callback& onOpen) {
    // Before the status, so that the heartbeat never sees an open connection with no time.
    heard();
    set_status(ws_status::open);
    QVLOG_INFO("> Connection[" << m_id << "] Opened: " << loggable_uri());
    if (m_forgotten.load()) {
        // Its owner closed it while the handshake was under way, when the library could not
        // close it yet; nobody would ever close it otherwise.
        close_now(m_forget_close_code.load());
        return;
    }
    run_guarded(onOpen);
}

void connection_metadata::on_fail(const ws_event_callback& onFail) {
    set_status(ws_status::failed);
    // Every attempt during an outage fails: the owner logs the outage, once.
    QVLOG_DEBUG("> Connection[" << m_id << "] Fail: " << loggable_uri());
    run_guarded(onFail);
}

void connection_metadata::on_close(const ws_event_callback& onClose) {
    set_status(ws_status::closed);
    QVLOG_INFO("> Connection[" << m_id << "] Closed");
    run_guarded(onClose);
}

void connection_metadata::on_message(std::string payload, const ws_message_callback& onMessage) {
    heard();
    run_guarded(onMessage, std::move(payload));
    // Again once handled: the time a long frame takes on this thread is no silence of the peer.
    heard();
}

void connection_metadata::on_pong() {
    heard();
    QVLOG_DEBUG("> Connection[" << m_id << "] pong - heartbeat");
}

void connection_metadata::on_received(std::uint64_t bytes, std::chrono::steady_clock::time_point now) {
    if (m_received_at != std::chrono::steady_clock::time_point{} && bytes > m_received) {
        const std::chrono::duration<double> span = now - m_received_at;
        if (static_cast<double>(bytes - m_received) >= static_cast<double>(kLiveBytesPerSecond) * span.count()) heard();
    }
    m_received = bytes;
    m_received_at = now;
}

// ---- websocket_endpoint ----

struct websocket_endpoint::library {
    asio::io_context io;
    ws_client plain;
    wss_client tls;
    ws_client::timer_ptr ping_timer;  // guarded by the endpoint's list lock
};

namespace {

// What the connection's socket has received so far (see receivedBytes); nothing once the library
// has let the connection go.
template <class Client>
std::optional<std::uint64_t> received_bytes(Client& client, const std::weak_ptr<void>& hdl) {
    websocketpp::lib::error_code ec;
    const auto con = client.get_con_from_hdl(hdl, ec);
    if (ec || !con) return std::nullopt;
    if constexpr (std::is_same_v<Client, wss_client>) {
        return receivedBytes(con->get_socket().lowest_layer().native_handle());
    } else {
        return receivedBytes(con->get_raw_socket().native_handle());
    }
}

template <class Client>
void set_up(Client& client, asio::io_context& io) {
    client.clear_access_channels(websocketpp::log::alevel::all);
    client.clear_error_channels(websocketpp::log::elevel::all);
    client.set_max_message_size(websocket_endpoint::kMaxMessageBytes);
    client.init_asio(&io);
    client.start_perpetual();
}

}  // namespace

websocket_endpoint::websocket_endpoint(ws_endpoint_options options)
    : m_options(std::move(options)), m_library(std::make_unique<library>()) {
    set_up(m_library->plain, m_library->io);
    set_up(m_library->tls, m_library->io);
    m_library->tls.set_tls_init_handler(
        [ca_file = m_options.tls_ca_file](websocketpp::connection_hdl) { return make_tls_context(ca_file); });
    {
        std::lock_guard<std::mutex> lock(m_list_mutex);
        schedule_ping();
    }
    std::promise<void> loopEnded;
    m_loop_ended = loopEnded.get_future();
    m_thread = std::make_shared<std::thread>([this, loopEnded = std::move(loopEnded)]() mutable {
        if (!m_options.thread_name.empty()) ::pthread_setname_np(::pthread_self(), m_options.thread_name.c_str());
        m_library->io.run();
        loopEnded.set_value();
    });
}

websocket_endpoint::~websocket_endpoint() {
    // The library's connections are not safe to close from this thread while the I/O thread
    // handles their frames: the shutdown runs there. Open connections get their closing
    // handshake; those still in their opening handshake are dropped, since waiting for a
    // server that is slow to answer would hold the program's end for seconds.
    on_io_thread([this] {
        try {
            m_library->plain.stop_perpetual();
            m_library->tls.stop_perpetual();
            std::vector<std::shared_ptr<connection_metadata>> open;
            std::vector<std::shared_ptr<connection_metadata>> connecting;
            {
                std::lock_guard<std::mutex> lock(m_list_mutex);
                m_stopping = true;
                if (m_library->ping_timer) m_library->ping_timer->cancel();
                for (const auto& entry : m_connection_list) {
                    // Set before the status is read, so a handshake finishing meanwhile still
                    // closes.
                    entry.second->forget(websocketpp::close::status::going_away);
                    const auto status = entry.second->get_status();
                    if (status == ws_status::open) open.push_back(entry.second);
                    if (status == ws_status::connecting) connecting.push_back(entry.second);
                }
            }
            for (const auto& meta : open) close_connection(*meta, websocketpp::close::status::going_away, "");
            for (const auto& meta : connecting) drop_connection(*meta);
        } catch (...) {
            QVLOG_ERROR("> Unknow Error.");
        }
    });
    // A peer that answers neither the closing handshake nor the socket's shutdown is not
    // waited for beyond the grace: the loop is stopped with its work unfinished.
    if (m_loop_ended.wait_for(kClosingGrace) != std::future_status::ready) {
        QVLOG_WARN("> Connections still closing after " << kClosingGrace.count() << " ms: left unfinished");
        m_library->io.stop();
    }
    if (m_thread && m_thread->joinable()) m_thread->join();
}

template <class Work>
void websocket_endpoint::on_io_thread(Work&& work) {
    if (std::this_thread::get_id() == m_thread->get_id()) {
        work();
    } else {
        asio::post(m_library->io, std::forward<Work>(work));
    }
}

void websocket_endpoint::close_connection(const connection_metadata& meta, int code, const std::string& reason) {
    // One that failed or closed has nothing left to close.
    const auto status = meta.get_status();
    if (status == ws_status::failed || status == ws_status::closed) return;
    with_client(meta, [&](auto& client) {
        websocketpp::lib::error_code ec;
        client.close(meta.get_hdl(), static_cast<websocketpp::close::status::value>(code), reason, ec);
        if (ec) QVLOG_ERROR("> Error initiating close: " << ec.message());
    });
}

void websocket_endpoint::drop_connection(const connection_metadata& meta) {
    with_client(meta, [&](auto& client) {
        websocketpp::lib::error_code ec;
        const auto con = client.get_con_from_hdl(meta.get_hdl(), ec);
        if (!ec) con->terminate(websocketpp::error::make_error_code(websocketpp::error::general));
    });
}

template <class Action>
void websocket_endpoint::with_client(const connection_metadata& meta, Action&& action) {
    if (meta.is_tls()) {
        action(m_library->tls);
    } else {
        action(m_library->plain);
    }
}

void websocket_endpoint::schedule_ping() {
    m_library->ping_timer = m_library->plain.set_timer(
        static_cast<long>(m_options.ping_interval.count()),
        [this](const websocketpp::lib::error_code& ec) { on_ping_timer(ec); });
}

void websocket_endpoint::on_ping_timer(const std::error_code& ec) {
    if (ec) {
        // The timer cancelled when the endpoint stops: part of every normal close.
        if (ec == websocketpp::transport::error::operation_aborted || ec == std::errc::operation_canceled)
            QVLOG_INFO("> ping timer stopped");
        else
            QVLOG_WARN("> Error/Warn " << ec.message() << "[" << ec.value() << "] ");
        return;
    }
    std::vector<std::shared_ptr<connection_metadata>> silent;
    {
        std::lock_guard<std::mutex> lock(m_list_mutex);
        if (m_stopping) return;
        const auto now = std::chrono::steady_clock::now();
        for (const auto& entry : m_connection_list) {
            if (entry.second->get_status() != ws_status::open) continue;
            with_client(*entry.second, [&](auto& client) {
                if (const auto bytes = received_bytes(client, entry.second->get_hdl()))
                    entry.second->on_received(*bytes, now);
            });
            if (entry.second->silence(now) > m_options.silence_limit) {
                silent.push_back(entry.second);
                continue;
            }
            with_client(*entry.second, [&](auto& client) {
                websocketpp::lib::error_code pingError;
                client.ping(entry.second->get_hdl(), "", pingError);
                if (pingError) QVLOG_ERROR("> Error ping " << entry.first << ": " << pingError.message());
            });
        }
        schedule_ping();
    }
    // Ended outside the list lock: the close handler runs the owner's callback, which may call
    // back into the endpoint.
    for (const auto& meta : silent) {
        const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(meta->silence(std::chrono::steady_clock::now()));
        QVLOG_WARN("> Connection[" << meta->get_id() << "] nothing heard for " << quiet.count()
                                   << " ms: the connection is lost");
        drop_connection(*meta);
    }
}

template <class Client>
std::shared_ptr<connection_metadata> websocket_endpoint::start_connection(
    Client& client, bool tls, const std::string& uri, const ws_message_callback& onMessage,
    const ws_event_callback& onFail, const ws_event_callback& onClose, const ws_event_callback& onOpen) {
    websocketpp::lib::error_code ec;
    const auto con = client.get_connection(uri, ec);
    if (ec) {
        QVLOG_ERROR("> Connect initialization error: " << ec.message());
        return nullptr;
    }
    if constexpr (std::is_same_v<Client, wss_client>) {
        // The library makes the TLS stream before it knows the address: the host the
        // certificate must name is set on the stream now.
        con->get_socket().set_verify_callback(asio::ssl::host_name_verification(con->get_host()));
    }
    std::lock_guard<std::mutex> lock(m_list_mutex);
    const int id = m_next_id++;
    auto meta = std::make_shared<connection_metadata>(id, con->get_handle(), uri, tls);
    m_connection_list[id] = meta;

    // The handlers hold the connection's record, never the connection itself. closeNow is
    // called only from those handlers, so on the I/O thread.
    const websocketpp::connection_hdl hdl = con->get_handle();
    auto closeNow = [&client, hdl](std::uint16_t code) {
        websocketpp::lib::error_code ignored;
        client.close(hdl, static_cast<websocketpp::close::status::value>(code), "", ignored);
    };
    con->set_open_handler([meta, closeNow, onOpen](websocketpp::connection_hdl) { meta->on_open(closeNow, onOpen); });
    con->set_fail_handler([meta, onFail](websocketpp::connection_hdl) { meta->on_fail(onFail); });
    con->set_close_handler([meta, onClose](websocketpp::connection_hdl) { meta->on_close(onClose); });
    con->set_message_handler([meta, onMessage](websocketpp::connection_hdl, typename Client::message_ptr msg) {
        // Handed over, not copied: a frame may be as large as the largest message.
        meta->on_message(std::move(msg->get_raw_payload()), onMessage);
    });
    con->set_pong_handler([meta](websocketpp::connection_hdl, std::string) { meta->on_pong(); });
    client.connect(con);
    return meta;
}

int websocket_endpoint::connect(const std::string& uri, const ws_message_callback& onMessage,
                                const ws_event_callback& onFail, const ws_event_callback& onClose,
                                const ws_event_callback& onOpen) {
    if (m_connecting_stopped.load()) return -1;
    const bool tls = uri.rfind("wss://", 0) == 0;
    const auto meta = tls ? start_connection(m_library->tls, true, uri, onMessage, onFail, onClose, onOpen)
                          : start_connection(m_library->plain, false, uri, onMessage, onFail, onClose, onOpen);
    if (!meta) return -1;

    // The first connection is awaited until its outcome is known (the library's own time
    // limits bound it); once one has opened, the caller learns the outcome later.
    while (!meta->wait_while_connecting(kLaterConnectWait)) {
        if (m_opened_once.load() || m_connecting_stopped.load()) break;
    }
    if (meta->get_status() == ws_status::open) m_opened_once.store(true);
    return meta->get_id();
}

void websocket_endpoint::close(int id, int code, const std::string& reason) {
    std::shared_ptr<connection_metadata> meta;
    {
        std::lock_guard<std::mutex> lock(m_list_mutex);
        const auto found = m_connection_list.find(id);
        if (found == m_connection_list.end()) {
            QVLOG_INFO("> No connection found with id " << id);
            return;
        }
        meta = found->second;
        m_connection_list.erase(found);
    }
    // Forgotten before the close is asked for: a connection still in its handshake, which
    // the library cannot close yet, then closes itself when it opens.
    meta->forget(static_cast<std::uint16_t>(code));
    on_io_thread([this, meta, code, reason] { close_connection(*meta, code, reason); });
}

int websocket_endpoint::send(int id, const std::string& message) {
    std::lock_guard<std::mutex> lock(m_list_mutex);
    const auto found = m_connection_list.find(id);
    if (found == m_connection_list.end()) {
        QVLOG_INFO("> No connection found with id " << id);
        return -1;
    }
    websocketpp::lib::error_code ec;
    with_client(*found->second, [&](auto& client) {
        client.send(found->second->get_hdl(), message, websocketpp::frame::opcode::text, ec);
    });
    if (ec) {
        QVLOG_ERROR("> Error sending message: " << ec.message() << " |"
                                                << without_token_values(message) << "|");
        return -2;
    }
    return 0;
}

void websocket_endpoint::stop_connecting() {
    m_connecting_stopped.store(true);
    std::vector<std::shared_ptr<connection_metadata>> connecting;
    {
        std::lock_guard<std::mutex> lock(m_list_mutex);
        for (const auto& entry : m_connection_list)
            if (entry.second->get_status() == ws_status::connecting) connecting.push_back(entry.second);
    }
    on_io_thread([this, connecting] {
        for (const auto& meta : connecting) drop_connection(*meta);
    });
}

std::uint16_t websocket_endpoint::get_status(int id) {
    std::lock_guard<std::mutex> lock(m_list_mutex);
    const auto found = m_connection_list.find(id);
    if (found == m_connection_list.end()) {
        QVLOG_INFO("> No connection found with id " << id);
        return ws_status::unknown;
    }
    return found->second->get_status();
}

}  // namespace qvdata
