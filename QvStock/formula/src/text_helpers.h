// Text helpers of the formula engine. Texts are GBK byte strings: a byte from 0x81 to 0xFE
// leads a two-byte character whose second byte may fall in the ASCII range.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formula {

// The group and the category of the system's own indicators: "Halvor指标" in GBK.
constexpr std::string_view kHalvorIndicatorGroup = "Halvor\xD6\xB8\xB1\xEA";

// Most initials a shortcut code holds.
constexpr std::size_t kMaxInitials = 7;

// The upper-case pinyin initials (快捷码) of a GBK name, at most kMaxInitials characters,
// derived from the pinyin order of the GB2312 level-1 characters. The scan stops at a NUL
// byte, at the end of the text, or at a level-1 lead byte 0xB0 with a second byte below
// 0xA1. Full-width digits and capitals and the parenthesised digits give their ASCII
// character; ASCII digits and letters are kept in upper case; everything else is dropped.
// A name beginning with 重庆 gives CQ and one beginning with 西藏 gives XZ; 银行 gives YH.
std::string pinyinInitials(std::string_view gbk);

// Cuts text at every occurrence of separator. Empty pieces are kept, and the piece after
// the last separator is always included (a text ending with the separator yields a last,
// empty piece). An empty separator gives the whole text as one piece.
std::vector<std::string> splitText(std::string_view text, std::string_view separator);

// 0 to 9 for the digits, 10 to 15 for A to F and a to f, 0 for anything else.
int hexDigitValue(char c);

// Position of a trade-signal word: EXITLONG 1, ENTERSHORT 2, EXITSHORT 3, any other 0.
int signalIndex(std::string_view word);

// ASCII letters in upper case; the bytes of two-byte characters are left as they are.
std::string upperCaseGbk(std::string_view gbk);

// True when needle occurs in text starting on a character boundary of text.
bool containsGbk(std::string_view text, std::string_view needle);

}  // namespace formula
