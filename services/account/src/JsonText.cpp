/*
 * Finds a member by scanning the text in place, without building a tree or checking the JSON as a
 * whole. memberText walks the top-level pairs of name and value, while the helpers take a position
 * and give back the next one, npos marking a string or value cut short. Escaping is left to the
 * platform's jsonString.
 */
#include "JsonText.h"

#include "platform/json_text.h"


namespace qvaccount {

namespace {

// Skips blanks from pos; the position of the next other character.
std::size_t skipBlanks(const std::string& text, std::size_t pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n')) ++pos;
    return pos;
}

// End (one past) of the string that starts with the quote at pos; npos when it does not end.
std::size_t stringEnd(const std::string& text, std::size_t pos) {
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            // Steps over the escaped character, so that \" does not end the string.
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return std::string::npos;
}

// End (one past) of the value that starts at pos; npos when it does not end.
std::size_t valueEnd(const std::string& text, std::size_t pos) {
    if (pos >= text.size()) return std::string::npos;
    if (text[pos] == '"') return stringEnd(text, pos);
    if (text[pos] != '{' && text[pos] != '[') {
        std::size_t i = pos;
        while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' && text[i] != ' ' &&
               text[i] != '\r' && text[i] != '\n' && text[i] != '\t')
            ++i;
        // A number or word may end with the text; a delimiter right at pos gives back pos itself,
        // which memberText refuses as an empty value.
        return i;
    }
    int depth = 0;
    for (std::size_t i = pos; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            i = stringEnd(text, i);
            if (i == std::string::npos) return i;
            // The loop's ++i then lands just past the string, whose brackets must not count
            // towards depth.
            --i;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) return i + 1;
        }
    }
    return std::string::npos;
}

}  // namespace

std::string jsonString(const std::string& text) { return platform::jsonString(text); }

std::optional<std::string> memberText(const std::string& json, const std::string& key) {
    std::size_t pos = skipBlanks(json, 0);
    if (pos >= json.size() || json[pos] != '{') return std::nullopt;
    pos = skipBlanks(json, pos + 1);
    while (pos < json.size() && json[pos] == '"') {
        const std::size_t nameEnd = stringEnd(json, pos);
        if (nameEnd == std::string::npos) return std::nullopt;
        // Drops both quotes: in {"menu":1} pos is 1 and nameEnd 7, so 4 characters from 2. Escapes
        // stay undecoded, so key is compared with the name as written.
        const std::string name = json.substr(pos + 1, nameEnd - pos - 2);
        pos = skipBlanks(json, nameEnd);
        if (pos >= json.size() || json[pos] != ':') return std::nullopt;
        const std::size_t start = skipBlanks(json, pos + 1);
        const std::size_t end = valueEnd(json, start);
        if (end == std::string::npos || end == start) return std::nullopt;
        // The first of duplicate names wins, and nothing after it is looked at.
        if (name == key) return json.substr(start, end - start);
        pos = skipBlanks(json, end);
        if (pos < json.size() && json[pos] == ',') pos = skipBlanks(json, pos + 1);
    }
    return std::nullopt;
}

}  // namespace qvaccount
