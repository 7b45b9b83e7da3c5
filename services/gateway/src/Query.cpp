/*
 * Splits a request frame into a path and its key/value pairs, then answers typed lookups on them.
 * Query::parse does the checking and is the one place an error text is set; the getters report no
 * errors and give an empty text, the fallback or false instead. Values are percent-decoded, while
 * keys are kept as written.
 */
#include "Query.h"

#include <cerrno>
#include <cstdlib>

namespace qvgateway {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only %XX is decoded, so a plus sign stays a plus sign. "%41" gives 4 * 16 + 1 = 65, the letter
// A; a percent sign without two hex digits after it fails the whole value.
bool percentDecode(const std::string& in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out.push_back(in[i]);
            continue;
        }
        if (i + 2 >= in.size()) return false;
        const int hi = hexDigit(in[i + 1]);
        const int lo = hexDigit(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

}  // namespace

std::optional<Query> Query::parse(const std::string& frame, std::string& error) {
    if (frame.size() > kMaxLength) {
        error = "query too long";
        return std::nullopt;
    }
    Query q;
    const std::size_t mark = frame.find('?');
    q.path_ = frame.substr(0, mark);
    if (q.path_.empty() || q.path_.front() != '/') {
        error = "query has no path";
        return std::nullopt;
    }
    std::size_t pos = mark == std::string::npos ? frame.size() : mark + 1;
    while (pos < frame.size()) {
        std::size_t end = frame.find('&', pos);
        if (end == std::string::npos) end = frame.size();
        const std::string pair = frame.substr(pos, end - pos);
        pos = end + 1;
        if (pair.empty()) continue;
        // Counts the distinct keys held so far: once there are 64, a further non-empty pair is
        // refused even if it repeats a key.
        if (q.values_.size() >= kMaxKeys) {
            error = "too many query keys";
            return std::nullopt;
        }
        const std::size_t eq = pair.find('=');
        const std::string key = pair.substr(0, eq);
        std::string value;
        if (key.empty() || !percentDecode(eq == std::string::npos ? "" : pair.substr(eq + 1), value)) {
            error = "malformed query key or value";
            return std::nullopt;
        }
        // A repeated key keeps its last value.
        q.values_[key] = value;
    }
    return q;
}

std::string Query::text(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

long long Query::number(const std::string& key, long long fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end() || it->second.empty()) return fallback;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(it->second.c_str(), &end, 10);
    // A number out of range sets errno, and "12x" leaves end short of the terminator; both give
    // the fallback.
    if (errno != 0 || *end != '\0') return fallback;
    return v;
}

bool Query::flag(const std::string& key) const {
    const std::string v = text(key);
    return v == "true" || v == "1";
}

}  // namespace qvgateway
