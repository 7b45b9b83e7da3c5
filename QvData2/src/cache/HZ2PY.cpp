/*
 * Turns UTF-16 text into strings of initials, one letter per unit. lookup gives the possible
 * letters of a unit, and getInitials lists their combinations, up to kMaxStrings.
 */
#include "cache/HZ2PY.h"

#include "cache/HZ2PY_table.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace qvdata {

HZ2PY& HZ2PY::instance() {
    static HZ2PY converter;
    return converter;
}

HZ2PY::Initials HZ2PY::lookup(char16_t unit) const {
    Initials result;
    result.character = unit;
    if (unit >= detail::kHz2pyFirst && unit <= detail::kHz2pyLast) {
        // Each unit owns four bytes of the table, and a zero byte ends a shorter entry.
        const char* entry = detail::kHz2pyInitials + (unit - detail::kHz2pyFirst) * 4;
        std::int8_t count = 0;
        while (count < 4 && entry[count] != 0) {
            result.initials[count] = entry[count];
            ++count;
        }
        result.count = count;
    } else if (unit >= 0xFF00 && unit <= 0xFF5A) {
        // Full-width forms map to ASCII: 0xFF21 gives 0x21 + 0x20 = 0x41, the letter A.
        result.initials[0] = static_cast<char>((unit & 0xFF) + 0x20);
        result.count = 1;
    } else if (unit >= 32 && unit <= 122) {
        result.initials[0] = static_cast<char>(unit);
        result.count = 1;
    }
    return result;
}

std::unique_ptr<char[]> HZ2PY::getInitials(const char16_t* text, int& length, int& count) const {
    std::size_t units = 0;
    if (text != nullptr) {
        while (text[units] != 0) ++units;
    }

    // Per unit: its letters (the first r of them are used) and its weight w, the number of
    // consecutive strings that share one letter of it.
    struct Unit {
        char letters[4];
        int r;
        int w;
    };
    std::vector<Unit> table(units);
    int product = 1;
    bool capped = false;
    for (std::size_t j = 0; j < units; ++j) {
        const Initials found = lookup(text[j]);
        Unit& unit = table[j];
        if (found.count == 0) {
            // A unit without initials still takes one place, so every string is as long as the
            // text.
            unit.letters[0] = 'x';
            unit.r = 1;
        } else {
            std::memcpy(unit.letters, found.initials, 4);
            unit.r = found.count;
            // Dividing avoids overflow in the product. With a limit of 100, a product of 40 and 3
            // letters, 40 > 33 sets the cap.
            if (capped || product > kMaxStrings / unit.r) {
                capped = true;  // this unit and every later one: first initial only
                unit.r = 1;
            }
        }
        product *= unit.r;
    }
    // Weights work like digits of a mixed-radix number. Letter counts 2, 1, 3 give product 6 and
    // weights 3, 3, 1, so string 4 takes the second letter of the first unit (4 / 3 % 2 = 1) and
    // of the third (4 % 3 = 1).
    int weight = product;
    for (Unit& unit : table) {
        weight /= unit.r;
        unit.w = weight;
    }

    length = static_cast<int>(units);
    count = product;
    const std::size_t stride = units + 1;
    // String k starts at k * (length + 1). Null or empty text yields one empty string, with count
    // 1.
    auto buffer = std::make_unique<char[]>(stride * static_cast<std::size_t>(product));
    for (int k = 0; k < product; ++k) {
        char* out = buffer.get() + static_cast<std::size_t>(k) * stride;
        for (std::size_t j = 0; j < units; ++j) {
            const Unit& unit = table[j];
            out[j] = unit.r == 1 ? unit.letters[0] : unit.letters[(k / unit.w) % unit.r];
        }
        out[units] = 0;
    }
    return buffer;
}

}  // namespace qvdata
