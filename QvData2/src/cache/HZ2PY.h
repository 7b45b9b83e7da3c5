// Pinyin initials of Chinese text, so that the keyboard search finds a security by the
// first letters of its name. Readings cover U+4E00..U+9FA5 (generated at build time from
// Debian's go-pinyin data by tools/gen_pinyin.py; the few code points of the range that
// data lacks have no initial and read as "x").
#pragma once

#include "cache/noncopyable.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qvdata {

class HZ2PY : noncopyable {
public:
    // The initials of one character: up to four different letters, in order of first appearance.
    struct Initials {
        std::uint16_t character = 0;
        std::int8_t count = 0;
        char initials[5] = {};
    };

    // Most strings getInitials gives for one text (see there).
    static constexpr int kMaxStrings = 4096;

    static HZ2PY& instance();
    virtual ~HZ2PY() = default;

    Initials lookup(char16_t unit) const;

    // Every string of initials the zero-terminated text can be read as: count strings of
    // length letters, each followed by a zero byte (string k starts at k * (length + 1)).
    // A unit without an initial gives the letter 'x'. An empty text gives one empty string.
    // The first unit varies slowest. Cap: count never exceeds kMaxStrings (4096). Units are
    // taken in text order; a unit whose initials would push the count past the cap, and
    // every unit after it, contributes only its first initial (so the first string is
    // always the one of every unit's first initial). Length is always the unit count.
    std::unique_ptr<char[]> getInitials(const char16_t* text, int& length, int& count) const;

private:
    HZ2PY() = default;
};

}  // namespace qvdata
