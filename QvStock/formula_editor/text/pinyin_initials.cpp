/*
 * Builds a pinyin key from GBK bytes in one pass, taking either one byte or a pair at each step. A
 * pair is first looked up by its area-position code among the level-one boundaries, then by index
 * in the generated level-two table, and is otherwise copied. The key is never longer than the
 * input.
 */
#include "formula_editor/text/pinyin_initials.h"

#include "formula_editor/text/level_two_initials.h"

namespace formula_text {
namespace {

// The level-one characters are ordered by pinyin: each letter starts at an area-position code.
struct Boundary {
    int code;
    char letter;
};

// Must stay in ascending order of code, because levelOneInitial stops at the first boundary beyond
// its argument. Code 1650 passes 1601 and 1637, stops at 1833 and gives 'B'.
constexpr Boundary kLevelOneBoundaries[] = {
    {1601, 'A'}, {1637, 'B'}, {1833, 'C'}, {2078, 'D'}, {2274, 'E'}, {2302, 'F'}, {2433, 'G'}, {2594, 'H'},
    {2787, 'J'}, {3106, 'K'}, {3212, 'L'}, {3472, 'M'}, {3635, 'N'}, {3722, 'O'}, {3730, 'P'}, {3858, 'Q'},
    {4027, 'R'}, {4086, 'S'}, {4390, 'T'}, {4558, 'W'}, {4684, 'X'}, {4925, 'Y'}, {5249, 'Z'},
};
constexpr int kLevelOneFirst = 1601;
constexpr int kLevelOneLast = 5589;

char levelOneInitial(int code) {
    char letter = 'A';
    for (const Boundary& b : kLevelOneBoundaries) {
        if (b.code > code)
            break;
        letter = b.letter;
    }
    return letter;
}

}  // namespace

std::string gbkToPinyinInitials(std::string_view gbk) {
    std::string key;
    key.reserve(gbk.size());
    for (std::size_t i = 0; i < gbk.size();) {
        const int b1 = static_cast<unsigned char>(gbk[i]);
        const int b2 = i + 1 < gbk.size() ? static_cast<unsigned char>(gbk[i + 1]) : 0;
        // The 0 put in for a missing second byte sends a lone lead byte here. A pair whose second
        // byte is below 161 still comes through whole, since that byte is copied alone in the next
        // round.
        if (b1 <= 160 || b2 < 161) {
            key += gbk[i];
            ++i;
            continue;
        }
        // Bytes 0xB0 0xA1 give 17600 + 161 - 16160 = 1601, the first level-one code; 0xD8 0xA1
        // gives 20304 + 161 - 20465 = 0, the first level-two entry.
        const int areaPosition = b1 * 100 + b2 - 16160;
        const int levelTwoIndex = b1 * 94 + b2 - 20465;
        if (areaPosition >= kLevelOneFirst && areaPosition <= kLevelOneLast) {
            key += levelOneInitial(areaPosition);
        } else if (levelTwoIndex >= 0 && levelTwoIndex < detail::kLevelTwoCount) {
            key += detail::kLevelTwoInitials[levelTwoIndex];
        } else {
            key += gbk[i];
            key += gbk[i + 1];
        }
        i += 2;
    }
    return key;
}

}  // namespace formula_text
