// The host's end of its channel to the program: the local socket named in QV_COPYDATA_CHANNEL.
// Every message is one packet: the id (32 bits, signed), a window handle (64 bits, signed), both
// little-endian, then the text in UTF-8 (at most 64 KiB).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace browser_host {

constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kMaxText = 64 * 1024;

class HostChannel {
public:
    // Null, with the reason in error, when the variable is unset or the socket cannot be reached.
    static std::unique_ptr<HostChannel> connectFromEnvironment(std::string& error);
    ~HostChannel();
    HostChannel(const HostChannel&) = delete;
    HostChannel& operator=(const HostChannel&) = delete;

    int fd() const noexcept { return fd_; }
    // False when the text is too long or the program has gone.
    bool send(std::int32_t id, std::int64_t window, const std::string& text);
    // The text of the next packet; nothing when none is waiting. ended is set once the program's
    // end has closed.
    std::optional<std::string> receive(bool& ended);

private:
    explicit HostChannel(int fd) : fd_(fd) {}
    const int fd_;
};

}  // namespace browser_host
