/*
 * Finds the byte offset of the first malformed UTF-8 sequence by decoding one character at a time.
 * Well-formed text gives its own size, so a caller compares the result with size(); empty text
 * gives 0 and counts as valid.
 */
#include "platform/utf8.h"

namespace platform {

std::size_t firstInvalidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        unsigned long code = 0, least = 0;
        if (lead >= 0xc2 && lead <= 0xdf) {
            extra = 1, code = lead & 0x1fu, least = 0x80;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            extra = 2, code = lead & 0x0fu, least = 0x800;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            extra = 3, code = lead & 0x07u, least = 0x10000;
        } else {
            return i;
        }
        // The bytes left include the lead, so they must exceed extra: a three-byte lead with two
        // bytes left stops here, before the loop could read past the end.
        if (text.size() - i <= static_cast<std::size_t>(extra))
            return i;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xc0u) != 0x80u)
                return i;
            code = (code << 6) | (next & 0x3fu);
        }
        // least catches overlong forms: e0 80 80 decodes to 0, below 0x800.
        if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return i;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return text.size();
}

}  // namespace platform
