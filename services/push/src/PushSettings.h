// The "push" section of settings.json as the push server reads it.
#pragma once

#include <cstdint>
#include <string>

namespace qvpush {

struct PushSettings {
    std::string host;  // the first of "push.hosts"
    std::uint16_t port = 0;

    // Throws std::runtime_error naming the missing or bad entry.
    static PushSettings load(const std::string& path);
};

}  // namespace qvpush
