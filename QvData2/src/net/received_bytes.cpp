#include "net/received_bytes.h"

#include <cstddef>

// The kernel's own declaration: the C library's copy of the structure lacks the byte counts.
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace qvdata {

std::optional<std::uint64_t> receivedBytes(int socket) {
    tcp_info info{};
    socklen_t size = sizeof(info);
    if (socket < 0 || getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return std::nullopt;
    // An older kernel fills less of the structure than this one declares.
    if (size < offsetof(tcp_info, tcpi_bytes_received) + sizeof(info.tcpi_bytes_received)) return std::nullopt;
    return info.tcpi_bytes_received;
}

}  // namespace qvdata
