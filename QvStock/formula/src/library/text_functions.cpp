// Functions on texts: the security's code and name, comparing, measuring, trimming, cutting
// and searching texts, numbers to text and back, and the note of an indicator. Texts are GBK:
// positions and lengths count bytes, as STRLEN does, and a cut never splits a two-byte
// character: one that a range would cut is left out, so a result is never longer than asked.
#include "formula/formula.h"
#include "formula/formula_lookup.h"
#include "formula/gbk_text.h"
#include "library_support.h"
#include "text_helpers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace formula::library {
namespace {

enum TextFunctionId : std::uint32_t {
    kStkLabelN = 45311,
    kMarketLabel = 45312,
    kStkLabel = 45313,
    kStkName = 45314,
    kInBlock = 45315,
    kStrCmp = 45316,
    kStrNCmp = 45317,
    kStrLen = 45318,
    kStkCount = 45319,
    kTplDataCount = 45320,
    kBlkName = 45321,
    kMarketName = 45322,
    kStkInBlock = 45323,
    kStkNameEx = 45324,
    kStkFromBlk = 45325,
    kLTrim = 45326,
    kRTrim = 45327,
    kLowerStr = 45328,
    kUpperStr = 45329,
    kStrLeft = 45330,
    kStrRight = 45331,
    kStrMid = 45332,
    kNumToStr = 45333,
    kStrToNum = 45334,
    kStrFind = 45335,
    kF10Find = 45344,
    kF10Text = 45345,
    kSelfString = 45360,
    kGetAppMainDir = 65302,
    kIndiNote = 65304,
};

bool isLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// True when byte position at of text starts a character (or is the end of the text).
bool onBoundary(std::string_view text, std::size_t at) {
    std::size_t i = 0;
    while (i < at) i += isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    return i == at;
}

// The whole characters of text that lie inside the bytes [from, to).
std::string wholeCharacters(std::string_view text, std::size_t from, std::size_t to) {
    to = std::min(to, text.size());
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t i = 0;
    bool started = false;
    while (i < to) {
        const std::size_t width = isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        if (!started && i >= from) {
            begin = i;
            started = true;
        }
        if (i + width > to) break;
        i += width;
        if (started) end = i;
    }
    return started && end > begin ? std::string(text.substr(begin, end - begin)) : std::string();
}

void securityCode(FunctionCall& call) {
    call.returnText(fixedText(call.securityInfo().code, sizeof call.securityInfo().code));
}

void securityName(FunctionCall& call) {
    call.returnText(fixedText(call.securityInfo().name, sizeof call.securityInfo().name));
}

// Facts this client does not keep: markets, blocks, outside texts.
void emptyText(FunctionCall& call) { call.returnText({}); }

int comparisonSign(int v) { return (v > 0) - (v < 0); }

void strCmp(FunctionCall& call) {
    const std::string& a = call.text(0);
    const std::string& b = call.text(1);
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y) return call.returnValue(x < y ? -1 : 1);
    }
    call.returnValue(a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1));
}

// -1, 0 or 1 as the C library's strncmp orders the first N bytes; N below 1 compares nothing.
void strNCmp(FunctionCall& call) {
    const int n = std::max(truncToInt(call.constant(2)), 0);
    call.returnValue(comparisonSign(std::strncmp(call.text(0).c_str(), call.text(1).c_str(), static_cast<std::size_t>(n))));
}

void strLen(FunctionCall& call) { call.returnValue(static_cast<double>(call.text(0).size())); }

bool isBlank(char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; }

void leftTrim(FunctionCall& call) {
    const std::string& s = call.text(0);
    const auto first = std::find_if_not(s.begin(), s.end(), isBlank);
    call.returnText(std::string(first, s.end()));
}

void rightTrim(FunctionCall& call) {
    const std::string& s = call.text(0);
    const auto last = std::find_if_not(s.rbegin(), s.rend(), isBlank).base();
    call.returnText(std::string(s.begin(), last));
}

// Letters change case; the bytes of two-byte characters stay as they are, since their
// second byte may look like an ASCII letter.
void lowerCase(FunctionCall& call) {
    std::string s = call.text(0);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (isLeadByte(b) && i + 1 < s.size()) {
            ++i;
        } else {
            s[i] = static_cast<char>(std::tolower(b));
        }
    }
    call.returnText(std::move(s));
}

void upperCase(FunctionCall& call) { call.returnText(upperCaseGbk(call.text(0))); }

// Counts of bytes from a constant argument; negative counts are 0.
std::size_t byteCount(double n) { return static_cast<std::size_t>(std::max(truncToInt(n), 0)); }

void strLeft(FunctionCall& call) { call.returnText(wholeCharacters(call.text(0), 0, byteCount(call.constant(1)))); }

// The last N bytes.
void strRight(FunctionCall& call) {
    const std::string& s = call.text(0);
    const std::size_t n = std::min(byteCount(call.constant(1)), s.size());
    call.returnText(wholeCharacters(s, s.size() - n, s.size()));
}

// N bytes from byte I (counted from 1); with N below 1 everything from byte I on.
void strMid(FunctionCall& call) {
    const std::string& s = call.text(0);
    const std::size_t start = byteCount(truncToInt(call.constant(1)) - 1.0);
    const int n = truncToInt(call.constant(2));
    const std::size_t end = n > 0 ? start + static_cast<std::size_t>(n) : s.size();
    call.returnText(start < s.size() ? wholeCharacters(s, start, end) : std::string());
}

// The number (a constant, or a series' value at its last bar) with N decimals, N taken
// within [0, kMaxDecimals]; empty when the value is missing. The text is sized to fit.
void numToStr(FunctionCall& call) {
    constexpr int kMaxDecimals = 20;
    const double v = call.isSeries(0) ? call.series(0).lastValue() : call.constant(0);
    if (v == kMissing) return call.returnText({});
    const int decimals = std::clamp(truncToInt(call.constant(1)), 0, kMaxDecimals);
    const int length = std::snprintf(nullptr, 0, "%.*f", decimals, v);
    if (length < 0) return call.returnText({});
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), "%.*f", decimals, v);
    out.resize(static_cast<std::size_t>(length));
    call.returnText(std::move(out));
}

// The text without its commas, read as a number in the current locale; 0 when it is none.
void strToNum(FunctionCall& call) {
    std::string s = call.text(0);
    s.erase(std::remove(s.begin(), s.end(), ','), s.end());
    call.returnValue(std::strtod(s.c_str(), nullptr));
}

// 1 + the byte position of T in S searching from byte N (counted from 1); 0 when not found.
// Only matches that start a character count.
void strFind(FunctionCall& call) {
    const std::string& s = call.text(0);
    const std::string& t = call.text(1);
    std::size_t at = byteCount(truncToInt(call.constant(2)) - 1.0);
    while (at <= s.size()) {
        at = s.find(t, at);
        if (at == std::string::npos) break;
        if (onBoundary(s, at)) return call.returnValue(static_cast<double>(at + 1));
        ++at;
    }
    call.returnValue(0);
}

// The note of the indicator named NAME in the formula store.
void indicatorNote(FunctionCall& call) {
    static const std::string noIndicator = utf8ToGbk("无此指标。");
    const std::shared_ptr<CFormula> formula = defaultFormulaLookup()(upperCaseGbk(call.text(0)));
    call.returnText(formula && formula->getType() == kIndicatorType ? formula->getNote() : noIndicator);
}

}  // namespace
}  // namespace formula::library

namespace formula {

void registerTextFunctions(FunctionRegistry& registry) {
    using namespace library;
    registry.add(kStkLabel, securityCode);
    registry.add(kStkName, securityName);
    for (const std::uint32_t id : {kMarketLabel, kMarketName, kBlkName, kStkNameEx, kStkLabelN, kStkFromBlk, kF10Text,
                                   kSelfString, kGetAppMainDir})
        registry.add(id, emptyText);
    for (const std::uint32_t id : {kInBlock, kStkInBlock, kStkCount, kTplDataCount, kF10Find})
        registry.add(id, zeroValue);
    registry.add(kStrCmp, strCmp);
    registry.add(kStrNCmp, strNCmp);
    registry.add(kStrLen, strLen);
    registry.add(kLTrim, leftTrim);
    registry.add(kRTrim, rightTrim);
    registry.add(kLowerStr, lowerCase);
    registry.add(kUpperStr, upperCase);
    registry.add(kStrLeft, strLeft);
    registry.add(kStrRight, strRight);
    registry.add(kStrMid, strMid);
    registry.add(kNumToStr, numToStr);
    registry.add(kStrToNum, strToNum);
    registry.add(kStrFind, strFind);
    registry.add(kIndiNote, indicatorNote);
}

}  // namespace formula
