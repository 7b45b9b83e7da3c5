/*
 * Splits a form text at "&" and "=" and decodes the pieces into a map. The split comes before the
 * decoding, so an encoded "%26" or "%3D" stays part of its key or value. One bad escape refuses
 * the whole text.
 */
#include "FormFields.h"

namespace qvservice {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> decodePart(const std::string& text, std::size_t begin, std::size_t end) {
    std::string out;
    out.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie before end, so an escape cannot reach into the next piece:
            // "%4&1" is refused.
            if (i + 2 >= end) return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            // "%41" gives 4 * 16 + 1 = 65, the letter "A".
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::optional<std::map<std::string, std::string>> decodeForm(const std::string& text) {
    std::map<std::string, std::string> fields;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('&', pos);
        if (end == std::string::npos) end = text.size();
        if (end > pos) {
            std::size_t eq = text.find('=', pos);
            // An "=" past end belongs to a later piece: in "a&b=1" the key "a" gets an empty
            // value.
            if (eq == std::string::npos || eq > end) eq = end;
            auto key = decodePart(text, pos, eq);
            auto value = eq < end ? decodePart(text, eq + 1, end) : std::optional<std::string>(std::string());
            if (!key || !value) return std::nullopt;
            fields[*key] = std::move(*value);
        }
        // After the last piece pos is size + 1, which ends the loop.
        pos = end + 1;
    }
    return fields;
}

}  // namespace qvservice
