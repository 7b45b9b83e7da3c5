// The pinyin-initials table of HZ2PY, generated at build time by tools/gen_pinyin.py
// (<build>/QvData2/generated/hz2py_table.cpp). Internal to the data module.
#pragma once

namespace qvdata {
namespace detail {

constexpr char16_t kHz2pyFirst = 0x4E00;
constexpr char16_t kHz2pyLast = 0x9FA5;
constexpr int kHz2pyEntries = kHz2pyLast - kHz2pyFirst + 1;  // 20,902

// Entry of code point c at offset (c - kHz2pyFirst) * 4: its different initial letters in
// order of first appearance (at most four), padded with zero bytes; four zero bytes for a
// code point without readings.
extern const char kHz2pyInitials[kHz2pyEntries * 4 + 1];

}  // namespace detail
}  // namespace qvdata
