/*
 * Connects to the program's local socket and carries texts over it, one packet each.
 * connectFromEnvironment hands the open descriptor to a HostChannel, which owns it and closes it
 * when destroyed. send puts the header before the text; receive takes the header off again without
 * reporting its fields.
 */
#include "host_channel.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace browser_host {

std::unique_ptr<HostChannel> HostChannel::connectFromEnvironment(std::string& error) {
    const char* path = std::getenv("QV_COPYDATA_CHANNEL");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, since strcpy also writes the closing zero.
    if (path == nullptr || *path == '\0' || std::strlen(path) >= sizeof(address.sun_path)) {
        error = "QV_COPYDATA_CHANNEL does not name a channel";
        return nullptr;
    }
    std::strcpy(address.sun_path, path);
    // SOCK_SEQPACKET keeps packet boundaries, so no length field is needed. SOCK_CLOEXEC keeps the
    // descriptor out of programs this process executes.
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        error = std::string("cannot reach the channel: ") + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<HostChannel>(new HostChannel(fd));
}

HostChannel::~HostChannel() { ::close(fd_); }

bool HostChannel::send(std::int32_t id, std::int64_t window, const std::string& text) {
    if (text.size() > kMaxText) return false;
    std::string packet;
    packet.reserve(kHeaderSize + text.size());
    auto idBits = static_cast<std::uint32_t>(id);
    // The lowest byte goes first whatever the machine's byte order: id 258 is sent as 02 01 00 00.
    for (int i = 0; i < 4; ++i, idBits >>= 8) packet.push_back(static_cast<char>(idBits & 0xFF));
    auto windowBits = static_cast<std::uint64_t>(window);
    for (int i = 0; i < 8; ++i, windowBits >>= 8) packet.push_back(static_cast<char>(windowBits & 0xFF));
    packet += text;
    ssize_t sent;
    do {
        // With MSG_NOSIGNAL a closed far end makes the call fail instead of raising SIGPIPE, which
        // would end the process by default.
        sent = ::send(fd_, packet.data(), packet.size(), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(packet.size());
}

std::optional<std::string> HostChannel::receive(bool& ended) {
    // The extra byte shows up packets that are too long: cut to the buffer, they still count one
    // byte over the limit and are dropped below.
    std::vector<char> buffer(kHeaderSize + kMaxText + 1);
    const auto received = ::recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT);
    // ended is only ever set, not cleared, so the caller must start it as false. A packet of the
    // wrong size gives nothing but leaves ended alone.
    if (received == 0 || (received < 0 && errno != EAGAIN && errno != EINTR)) ended = true;
    if (received < static_cast<ssize_t>(kHeaderSize) || received > static_cast<ssize_t>(kHeaderSize + kMaxText))
        return std::nullopt;
    return std::string(buffer.data() + kHeaderSize, static_cast<std::size_t>(received) - kHeaderSize);
}

}  // namespace browser_host
