// Copy-data messages: how a child program we started (the browser host) and a window of ours
// hand each other numbered texts. Each child gets a channel of its own, a local socket in our
// private folder that accepts connections from that one process only; the child finds it through
// the environment variable kChannelVariable. Both directions use the child's connection.
//
// On the channel every message is one packet (SOCK_SEQPACKET): the identifier (32 bits, signed),
// the sender's handle (64 bits, signed), both little-endian, then the payload bytes (UTF-8 text,
// at most kMaxCopyDataPayload bytes).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct CopyData {
    std::int32_t id = 0;          // chosen by the sender
    std::int64_t senderHandle = 0;  // the sender's window, as it names it
    std::string payload;
};

constexpr const char* kChannelVariable = "QV_COPYDATA_CHANNEL";
constexpr std::size_t kCopyDataHeaderSize = 12;
constexpr std::size_t kMaxCopyDataPayload = 64 * 1024;
// What a channel keeps queued for its child at most (packets not yet taken).
constexpr std::size_t kMaxQueuedCopyDataBytes = 8 * 1024 * 1024;

// The text command that a window receives for a copy-data message.
constexpr int kCopyDataCommand = 74;

std::string encodeCopyData(const CopyData& message);
std::string encodeCopyData(std::int32_t id, std::int64_t senderHandle, std::string_view payload);
// Nothing for a packet shorter than the header or with more than kMaxCopyDataPayload payload bytes.
std::optional<CopyData> decodeCopyData(const char* bytes, std::size_t size);

// The text of the command for a message: "ID!" id "|Text!" payload "|CEF_HWND!" handle "|", the
// numbers in signed decimal, the payload as it came up to its first zero byte ("|" and "!" in it
// are not escaped). Empty for a message without payload bytes: such a message is not passed on.
std::string copyDataCommandText(const CopyData& message);
// Reads a command text back by its frame: "ID!" and the identifier first, "|CEF_HWND!", the handle
// and "|" last, and the payload whole in between, whatever "|", "!" or blanks it holds. Nothing
// for a text without that frame, with numbers that are not signed decimals of their width, or
// with an empty payload.
std::optional<CopyData> readCopyDataCommandText(const std::string& text);

// Our end of one child's channel. Connections from any process other than that child are refused
// (logged, closed, nothing delivered, nothing sent to them).
class CopyDataChannel {
public:
    // Called on the channel's thread with the command text of each message (never an empty one).
    using Handler = std::function<void(const std::string& commandText)>;

    // Listens at folder/name; the folder must be private (see private_folder.h). Null, with error
    // set, when it cannot, or when the name is held by something else.
    static std::unique_ptr<CopyDataChannel> open(const std::filesystem::path& folder, const std::string& name,
                                                 std::string* error = nullptr);

    // Stops the thread; no handler call runs or follows once it returns. Removes the socket.
    ~CopyDataChannel();
    CopyDataChannel(const CopyDataChannel&) = delete;
    CopyDataChannel& operator=(const CopyDataChannel&) = delete;

    // The socket's path: the value of kChannelVariable for the child.
    const std::filesystem::path& path() const;

    // Starts receiving from the child (the process started with this channel), once. Connections
    // made before the call wait until then.
    void start(pid_t child, Handler handler);

    // Any thread, never waits: queues the message for the child; the channel's thread writes it
    // on the child's connection as the child takes it (messages queued before the child connects
    // wait for it). False, and nothing queued, when the payload is over kMaxCopyDataPayload or
    // the queue holds kMaxQueuedCopyDataBytes already (a child that stopped reading). Queued
    // messages are dropped when the child's last connection ends.
    bool send(const CopyData& message);
    // The same, the payload read where it lies (copied once, into the packet).
    bool send(std::int32_t id, std::int64_t senderHandle, std::string_view payload);
    // Queues count messages in their order with one hand-off to the channel's thread, their
    // payloads written from where they lie (nothing is copied): the array and the bytes it views
    // must stay alive and unchanged while owner lives, and the channel keeps owner until it has
    // written or dropped them. Several channels may share one owner. The same limits as send.
    // Stops at the first message refused: the number queued.
    std::size_t sendAll(std::int32_t id, std::int64_t senderHandle, std::shared_ptr<const void> owner,
                        const std::string_view* payloads, std::size_t count);
    // Waits at most limit until the child has taken every queued message; false when some remain.
    bool flush(std::chrono::milliseconds limit);

private:
    struct Impl;
    explicit CopyDataChannel(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
