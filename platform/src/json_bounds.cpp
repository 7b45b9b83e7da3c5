#include "platform/json_bounds.h"

namespace platform::json {

bool withinBounds(std::string_view text, const Bounds& bounds, std::string* error) {
    if (text.size() > bounds.maxBytes) {
        if (error)
            *error = "JSON text of " + std::to_string(text.size()) + " bytes is larger than the " +
                     std::to_string(bounds.maxBytes) + " bytes allowed";
        return false;
    }
    int depth = 0;
    char quote = 0;  // the quote of the string being read, 0 outside strings
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == '\\') {
                ++i;  // the escaped character never ends the string
            } else if (c == quote) {
                quote = 0;
            }
            continue;
        }
        switch (c) {
            case '"':
            case '\'': quote = c; break;
            case '[':
            case '{':
                if (++depth > bounds.maxDepth) {
                    if (error)
                        *error = "JSON nested deeper than " + std::to_string(bounds.maxDepth) + " levels at byte " +
                                 std::to_string(i);
                    return false;
                }
                break;
            case ']':
            case '}':
                // A closing bracket without its opening one ends every parser's reading there.
                if (--depth < 0) return true;
                break;
            default: break;
        }
    }
    return true;
}

}  // namespace platform::json
