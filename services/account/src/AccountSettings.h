// What the account stand-in reads at start: the "account" section of settings.json, and the
// menu tree of "test.json" beside it.
#pragma once

#include <cstdint>
#include <string>

namespace qvaccount {

struct AccountSettings {
    std::string host;
    std::uint16_t port = 0;
    // The raw JSON of the "menu" member of test.json in the settings file's folder; empty when
    // that file is missing, refused or has no menu.
    std::string menuJson;
    // Why test.json was refused (read as the program reads a stored file: a FIFO or anything but
    // a regular file, or a file past the bound, without waiting); empty when read or missing.
    std::string menuRefused;

    // Throws std::runtime_error naming the missing or bad entry.
    static AccountSettings load(const std::string& path);
};

}  // namespace qvaccount
