#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace qvgateway {

// One request frame: "<path>?<key>=<value>&..." with percent-encoded values.
class Query {
public:
    static constexpr std::size_t kMaxLength = 8192;
    static constexpr std::size_t kMaxKeys = 64;

    // Parses a frame; on failure returns nothing and sets `error`.
    static std::optional<Query> parse(const std::string& frame, std::string& error);

    const std::string& path() const { return path_; }
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    // The decoded value of `key`, empty when absent.
    std::string text(const std::string& key) const;
    // The value of `key` as a whole number, or `fallback` when absent or not a number.
    long long number(const std::string& key, long long fallback) const;
    bool flag(const std::string& key) const;  // "true" or "1"

private:
    std::string path_;
    std::map<std::string, std::string> values_;
};

}  // namespace qvgateway
