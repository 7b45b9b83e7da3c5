// The pinyin initials of the level-two GB2312 characters, generated at build time by
// tools/gen_pinyin.py from Debian's pinyin readings.
#pragma once

namespace formula_text::detail {

constexpr int kLevelTwoCount = 3008;

// Entry k belongs to the character of GBK bytes (0xD8 + k / 94, 0xA1 + k % 94): an upper-case
// letter, or "[" for a character without readings.
extern const char kLevelTwoInitials[kLevelTwoCount + 1];

}  // namespace formula_text::detail
