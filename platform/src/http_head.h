// The fields of an HTTP response head, read alike by the platform's HTTP clients. Internal to the
// platform library.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <optional>
#include <string>

namespace platform::detail {

// Calls take(name, value) for each field of the head after its status line, in order: the name in
// lower case, the value without the blanks around it. A line without a colon is passed over.
template <class Take>
void forEachHeadField(const std::string& head, Take take) {
    std::size_t lineStart = head.find("\r\n");
    while (lineStart != std::string::npos) {
        lineStart += 2;
        const std::size_t lineEnd = head.find("\r\n", lineStart);
        const std::string line =
            head.substr(lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart);
        lineStart = lineEnd;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        value.erase(value.find_last_not_of(" \t") + 1);
        take(name, value);
    }
}

// The body's length a response head declares: valid false when a Content-Length is no whole
// number or two of them differ, which no reading of the body can make sound; bytes empty when the
// head declares none (the body then ends with the connection).
struct DeclaredLength {
    bool valid = true;
    std::optional<std::size_t> bytes;
};

inline DeclaredLength declaredLength(const std::string& head) {
    DeclaredLength declared;
    forEachHeadField(head, [&](const std::string& name, const std::string& value) {
        if (name != "content-length")
            return;
        const bool digits = !value.empty() && value.size() <= 18 &&
                            std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
        const std::size_t bytes = digits ? static_cast<std::size_t>(std::stoull(value)) : 0;
        if (!digits || (declared.bytes && *declared.bytes != bytes))
            declared.valid = false;
        declared.bytes = bytes;
    });
    return declared;
}

}  // namespace platform::detail
