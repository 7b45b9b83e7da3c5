/*
 * Turns GBK names into short pinyin codes and supplies small text operations. The code builder
 * walks the bytes, maps level-1 characters through an ordered range table and treats three words
 * apart, because the table knows one reading per character. Upper-casing and searching step over
 * two-byte characters whole, so a second byte in the ASCII range is neither changed nor taken for
 * the start of a match. The functions share constants but keep no state between calls.
 */
#include "text_helpers.h"

#include <array>
#include <cstdint>

namespace formula {
namespace {

bool isLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// First two-byte code of each initial letter among the GB2312 level-1 characters, which
// are ordered by pinyin; a letter's range runs up to the start of the next.
struct InitialRange {
    unsigned first;
    char letter;
};
constexpr std::array<InitialRange, 23> kInitialRanges = {{
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
}};

// 0 for a code below the first range.
char initialOf(unsigned code) {
    char letter = 0;
    for (const InitialRange& range : kInitialRanges) {
        // The table must stay in ascending order: the last range starting at or below the code
        // wins. 0xB0C4 still gives A, 0xB0C5 gives B.
        if (code < range.first) break;
        letter = range.letter;
    }
    return letter;
}

constexpr std::string_view kChongqing = "\xD6\xD8\xC7\xEC";  // 重庆
constexpr std::string_view kXizang = "\xCE\xF7\xB2\xD8";     // 西藏
constexpr std::string_view kBank = "\xD2\xF8\xD0\xD0";       // 银行

}  // namespace

std::string pinyinInitials(std::string_view gbk) {
    if (const auto nul = gbk.find('\0'); nul != std::string_view::npos) gbk = gbk.substr(0, nul);

    std::string out;
    std::size_t i = 0;
    // By the table these names would begin with Z and X followed by C for 藏, so the whole word is
    // matched first and its four bytes are skipped.
    if (gbk.substr(0, 4) == kChongqing) {
        out = "CQ";
        i = 4;
    } else if (gbk.substr(0, 4) == kXizang) {
        out = "XZ";
        i = 4;
    }

    while (i < gbk.size() && out.size() < kMaxInitials) {
        const unsigned char b = static_cast<unsigned char>(gbk[i]);
        if (b >= 0x80) {
            // A two-byte step never passes the end of the text.
            if (i + 1 >= gbk.size()) break;
            const unsigned char t = static_cast<unsigned char>(gbk[i + 1]);
            if (b >= 0xB0 && b <= 0xD7) {
                const char letter = initialOf(b * 256u + t);
                if (letter == 0) break;
                out += letter;
                // The table would give X for 行 (0xD0D0). H is added here instead, and this step
                // plus the common one below skips all four bytes.
                if (letter == 'Y' && gbk.substr(i, 4) == kBank) {
                    out += 'H';
                    i += 2;
                }
            } else if (b == 0xA3) {
                if (t >= 0xB0 && t <= 0xB9) out += static_cast<char>('0' + (t - 0xB0));
                else if (t >= 0xC1 && t <= 0xDA) out += static_cast<char>('A' + (t - 0xC1));
            } else if (b == 0xA2) {
                if (t >= 0xC5 && t <= 0xCD) out += static_cast<char>('1' + (t - 0xC5));
            } else if (b < 0xD8) {
                ++i;  // punctuation and other lead bytes: one byte at a time
                continue;
            }
            // Lead bytes from 0xD8 up arrive here without having added a letter, so those
            // characters are dropped whole.
            i += 2;
            continue;
        }
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z')) out += static_cast<char>(b);
        else if (b >= 'a' && b <= 'z') out += static_cast<char>(b - 'a' + 'A');
        ++i;
    }
    // 银行 adds two letters in one pass, so a code of six letters can grow to eight before the loop
    // condition is tested again.
    if (out.size() > kMaxInitials) out.resize(kMaxInitials);
    return out;
}

std::vector<std::string> splitText(std::string_view text, std::string_view separator) {
    // An empty separator would be found at start each time and the loop would not advance.
    if (separator.empty()) return {std::string(text)};
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) break;
        pieces.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

int signalIndex(std::string_view word) {
    if (word == "EXITLONG") return 1;
    if (word == "ENTERSHORT") return 2;
    if (word == "EXITSHORT") return 3;
    return 0;
}

std::string upperCaseGbk(std::string_view gbk) {
    std::string out(gbk);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(out[i]);
        if (isLeadByte(b)) {
            // Skips the second byte, which may equal an ASCII lower-case letter.
            ++i;
        } else if (b >= 'a' && b <= 'z') {
            out[i] = static_cast<char>(b - 'a' + 'A');
        }
    }
    return out;
}

bool containsGbk(std::string_view text, std::string_view needle) {
    // Adding on the left avoids unsigned wrap-around when needle is longer than text. An empty
    // needle matches at once, even in an empty text.
    for (std::size_t i = 0; i + needle.size() <= text.size();) {
        if (text.compare(i, needle.size(), needle) == 0) return true;
        i += isLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    }
    return false;
}

}  // namespace formula
