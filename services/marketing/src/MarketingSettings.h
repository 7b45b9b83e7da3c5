// The "marketing" section of settings.json as the marketing server reads it.
#pragma once

#include <cstdint>
#include <string>

namespace qvmarketing {

struct MarketingSettings {
    std::string host;
    std::uint16_t port = 0;

    // Throws std::runtime_error naming the missing or bad entry.
    static MarketingSettings load(const std::string& path);
};

}  // namespace qvmarketing
