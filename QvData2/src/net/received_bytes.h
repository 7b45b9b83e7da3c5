// How many bytes a TCP socket has received from its peer.
#pragma once

#include <cstdint>
#include <optional>

namespace qvdata {

// The bytes the socket (a file descriptor) has received since it was opened, those not read yet
// included: the kernel's count (Linux's TCP_INFO), which moves with every byte of a frame still
// arriving. Nothing when it cannot be told.
std::optional<std::uint64_t> receivedBytes(int socket);

}  // namespace qvdata
