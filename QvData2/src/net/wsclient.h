// WebSocket client layer of the data module: an endpoint with its own I/O thread, on which
// its connections are opened, plain ("ws://") or over TLS with the server's certificate
// verified ("wss://"). The gateway and the push server have an endpoint each, so that a
// flood on one never holds back the other's reads and pings. Each connection gets a small integer
// id and a status that any thread may poll; the caller's callbacks run on the I/O thread.
// Every open connection is pinged periodically; one from which nothing has come for too long (no
// whole frame, no pong, nor the bytes of a frame still arriving at a useful rate) is ended as
// closed, like one the peer dropped.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace qvdata {

// A whole message as it came; the payload is the callee's to keep.
using ws_message_callback = std::function<void(std::string payload)>;
using ws_event_callback = std::function<void()>;

// Connection status as get_status reports it.
struct ws_status {
    static constexpr std::uint16_t connecting = 0;  // handshake not finished
    static constexpr std::uint16_t open = 1;
    static constexpr std::uint16_t failed = 2;      // could not be established
    static constexpr std::uint16_t closed = 3;      // was open, closed by either side
    static constexpr std::uint16_t unknown = 4;     // no connection with that id
};

// The text with the value of every "token=" parameter removed, as this layer logs frames
// and addresses.
std::string without_token_values(const std::string& text);

// How an endpoint looks after its connections.
struct ws_endpoint_options {
    // Every open connection is pinged this often. One that has brought nothing for longer than
    // silence_limit is ended at the next ping's turn: a peer that hangs with its socket open, or
    // trickles the bytes of a frame a few at a time, is noticed within silence_limit +
    // ping_interval. Heard are a whole frame, a pong, and the bytes that reached the socket
    // between two pings' turns when they came at kLiveBytesPerSecond or more: one busy sending
    // frames never counts as silent, however late its pongs, nor one whose long frame comes over
    // a slow link taking longer than silence_limit.
    std::chrono::milliseconds ping_interval{2000};
    std::chrono::milliseconds silence_limit{6000};
    // The certificate authorities TLS connections trust (a PEM file); the system's own
    // when empty. The server's certificate must also name the host of the address.
    std::string tls_ca_file;
    // The name of the endpoint's I/O thread (at most 15 bytes), which a look at the process's
    // threads (a debugger, top, a test timing the connection's frames) tells from the others.
    std::string thread_name;
};

// One connection made by websocket_endpoint::connect. Shared between the endpoint's list
// and the library's handlers, so it lives until the library drops those handlers.
class connection_metadata {
public:
    // hdl: the library's handle of the connection.
    connection_metadata(int id, std::weak_ptr<void> hdl, std::string uri, bool tls);
    connection_metadata(const connection_metadata&) = delete;
    connection_metadata& operator=(const connection_metadata&) = delete;

    int get_id() const { return m_id; }
    std::weak_ptr<void> get_hdl() const { return m_hdl; }
    bool is_tls() const { return m_tls; }
    std::uint16_t get_status() const { return m_status.load(); }

    // Waits until the status leaves connecting, at most limit. Returns true when it has.
    bool wait_while_connecting(std::chrono::milliseconds limit);

    // A frame's bytes arriving slower than this (8 kbit/s) are no sign of life: a link too slow
    // for any use, or a peer holding the connection open with a byte now and then.
    static constexpr std::uint64_t kLiveBytesPerSecond = 1024;

    // The owner no longer wants the connection; closeCode is used when it opens later.
    void forget(std::uint16_t closeCode);

    // Library event handlers, run on the I/O thread. Each sets the status first, then runs
    // the caller's callback (when not empty); an exception escaping a callback is logged.
    // A forgotten connection that opens is closed at once (close_now, with the code given
    // to forget), without running onOpen.
    void on_open(const std::function<void(std::uint16_t code)>& close_now, const ws_event_callback& onOpen);
    void on_fail(const ws_event_callback& onFail);
    void on_close(const ws_event_callback& onClose);
    void on_message(std::string payload, const ws_message_callback& onMessage);
    void on_pong();
    // At a ping's turn, on the I/O thread: the bytes the socket has received so far. Those that
    // came since the last turn are heard when they came at kLiveBytesPerSecond or more.
    void on_received(std::uint64_t bytes, std::chrono::steady_clock::time_point now);
    // How long nothing has come from the peer (since the connection opened, its last frame,
    // its last pong, or the last bytes that came at a useful rate).
    std::chrono::steady_clock::duration silence(std::chrono::steady_clock::time_point now) const;

private:
    void set_status(std::uint16_t status);
    // The address with host, port and path, token values removed: what may be logged of it.
    std::string loggable_uri() const;
    void heard();

    const int m_id;
    const std::weak_ptr<void> m_hdl;
    const std::string m_uri;
    const bool m_tls;
    std::atomic<std::uint16_t> m_status{ws_status::connecting};
    std::atomic<bool> m_forgotten{false};
    std::atomic<std::uint16_t> m_forget_close_code{0};
    std::atomic<std::chrono::steady_clock::rep> m_last_heard{0};  // steady clock ticks
    // The socket's count at the last ping's turn, and when; on the I/O thread only.
    std::uint64_t m_received = 0;
    std::chrono::steady_clock::time_point m_received_at{};
    std::mutex m_wait_mutex;
    std::condition_variable m_status_changed;
};

class websocket_endpoint {
public:
    // Largest inbound message accepted; a longer one fails the connection (close code 1009)
    // before any of it is stored.
    static constexpr std::size_t kMaxMessageBytes = 32000000;
    static constexpr int kNormalClosure = 1000;

    // Starts the I/O thread and the heartbeat, which pings every open connection once per
    // ping interval and ends the silent ones.
    explicit websocket_endpoint(ws_endpoint_options options = {});
    // Closes every open connection (code 1001) and drops those still in their opening
    // handshake (their callers see them fail); returns once the closing handshakes have
    // finished, or after a short grace (300 ms) at the latest.
    ~websocket_endpoint();
    websocket_endpoint(const websocket_endpoint&) = delete;
    websocket_endpoint& operator=(const websocket_endpoint&) = delete;

    // Opens a connection to uri ("ws://..." or "wss://...") and returns its id (1, 2, 3 ...,
    // never reused), or -1 when no connection can be made for the address (no id is used
    // up). A TLS connection whose server certificate does not verify, or does not name the
    // host, fails before anything is sent on it. Until a connection of this endpoint has
    // opened, waits until this one opens or fails; afterwards returns within about 200 ms,
    // and the outcome shows in get_status and the callbacks. Must not be called from a
    // callback (the I/O thread).
    int connect(const std::string& uri, const ws_message_callback& onMessage,
                const ws_event_callback& onFail, const ws_event_callback& onClose,
                const ws_event_callback& onOpen);

    // Forgets the id at once and has the I/O thread close the connection (when the library
    // still can); returns without waiting for that. May be called from a callback.
    void close(int id, int code = kNormalClosure, const std::string& reason = {});

    // Sends message as one text frame: 0 accepted, -1 unknown id, -2 refused by the library.
    int send(int id, const std::string& message);

    // The connection's ws_status, or ws_status::unknown.
    std::uint16_t get_status(int id);

    // Any thread, for the end: drops every connection still in its opening handshake (their
    // callers see them fail), and every connect() from now on returns at once: -1 when called
    // after this, the id otherwise (a handshake it started meanwhile is dropped at the
    // endpoint's destruction). A server slow to answer a handshake never holds the end.
    void stop_connecting();

private:
    // The library's clients (plain and TLS), their I/O context and the heartbeat timer; kept
    // out of this header so that its users do not compile the library.
    struct library;

    template <class Client>
    std::shared_ptr<connection_metadata> start_connection(Client& client, bool tls, const std::string& uri,
                                                          const ws_message_callback& onMessage,
                                                          const ws_event_callback& onFail,
                                                          const ws_event_callback& onClose,
                                                          const ws_event_callback& onOpen);
    // Runs action with the client the connection belongs to.
    template <class Action>
    void with_client(const connection_metadata& meta, Action&& action);
    // Runs work on the I/O thread: at once when called there, else queued to it. The library's
    // close is not safe against that thread handling the same connection's frames.
    template <class Work>
    void on_io_thread(Work&& work);
    // Starts the closing handshake; on the I/O thread only.
    void close_connection(const connection_metadata& meta, int code, const std::string& reason);
    // Drops the connection without a closing handshake (its peer is not answering, or it has
    // not opened yet); the close or fail handler runs as for any other end. On the I/O
    // thread only.
    void drop_connection(const connection_metadata& meta);
    void schedule_ping();
    void on_ping_timer(const std::error_code& ec);

    const ws_endpoint_options m_options;
    const std::unique_ptr<library> m_library;
    std::shared_ptr<std::thread> m_thread;
    std::future<void> m_loop_ended;  // ready once the I/O thread's loop has returned
    std::map<int, std::shared_ptr<connection_metadata>> m_connection_list;
    std::mutex m_list_mutex;  // guards the list, the next id and the heartbeat timer
    int m_next_id = 1;
    bool m_stopping = false;
    std::atomic<bool> m_opened_once{false};
    std::atomic<bool> m_connecting_stopped{false};
};

}  // namespace qvdata
