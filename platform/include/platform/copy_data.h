// Copy-data messages: how a child program we started (the browser host) hands a window of ours a
// numbered text. Each child gets a channel of its own, a local socket in our private folder that
// accepts connections from that one process only; the child finds it through the environment
// variable kChannelVariable.
//
// On the channel every message is one packet (SOCK_SEQPACKET): the identifier (32 bits, signed),
// the sender's handle (64 bits, signed), both little-endian, then the payload bytes (UTF-8 text,
// at most kMaxCopyDataPayload bytes).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

struct CopyData {
    std::int32_t id = 0;          // chosen by the sender
    std::int64_t senderHandle = 0;  // the sender's window, as it names it
    std::string payload;
};

constexpr const char* kChannelVariable = "QV_COPYDATA_CHANNEL";
constexpr std::size_t kCopyDataHeaderSize = 12;
constexpr std::size_t kMaxCopyDataPayload = 64 * 1024;

// The text command that a window receives for a copy-data message.
constexpr int kCopyDataCommand = 74;

std::string encodeCopyData(const CopyData& message);
// Nothing for a packet shorter than the header or with more than kMaxCopyDataPayload payload bytes.
std::optional<CopyData> decodeCopyData(const char* bytes, std::size_t size);

// The text of the command for a message: "ID!" id "|Text!" payload "|CEF_HWND!" handle "|", the
// numbers in signed decimal, the payload as it came up to its first zero byte ("|" and "!" in it
// are not escaped). Empty for a message without payload bytes: such a message is not passed on.
std::string copyDataCommandText(const CopyData& message);

// The receiving end of one child's channel. Connections from any process other than that child
// are refused (logged, closed, nothing delivered).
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

private:
    struct Impl;
    explicit CopyDataChannel(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
