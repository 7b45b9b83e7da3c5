/*
 * Independent helpers that work on their arguments and keep no state between calls: they map block
 * paths, format times, join and split texts, move text in and out of fixed-size record fields,
 * escape LIKE patterns and convert UTF-8 to UTF-16. Texts are handled as bytes, so the functions
 * that cut or convert them watch the UTF-8 character boundaries themselves.
 */
#include "text_util.h"

#include <cstring>
#include <ctime>

namespace qvdata {

const char* const kCustomIndustryBlocks = "股票/zov自定义/行业板块";
const char* const kCustomConceptBlocks = "股票/zov自定义/热门概念";
const char* const kRegionBlocks = "股票/地区板块";

// The comparison is exact, so a path with a trailing slash gets no prefix. The result ends in a
// slash, ready for a member name.
std::string customBlockPrefix(const std::string& blockPath) {
    if (blockPath == kCustomIndustryBlocks) return "股票/zov自定义/指数板块/行业板块/";
    if (blockPath == kCustomConceptBlocks) return "股票/zov自定义/指数板块/热门概念/";
    return {};
}

std::string formatLocalTime(std::int64_t seconds, const std::string& pattern) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return {};
    char buffer[256];
    // strftime returns 0 when the text and its NUL do not fit the buffer, whose contents are then
    // unspecified; taking n as the length turns that into an empty string.
    const auto n = std::strftime(buffer, sizeof buffer, pattern.c_str(), &local);
    return std::string(buffer, n);
}

std::string joinTexts(const std::vector<std::string>& texts, const std::string& separator) {
    std::string result;
    for (const auto& text : texts) {
        // The test is on the result, not the position: "", "a", "", "b" joined with "," gives
        // "a,,b", so leading empty texts vanish while later ones keep their separator.
        if (result.empty()) {
            result = text;
        } else {
            result += separator;
            result += text;
        }
    }
    return result;
}

// With "," as separator, ",a,,b," gives "", "a" and "b". With no separators the whole text is one
// piece, and an empty text gives none.
std::vector<std::string> splitText(const std::string& text, const std::string& separators) {
    std::vector<std::string> pieces;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto end = text.find_first_of(separators, pos);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(pos));
            break;
        }
        pieces.push_back(text.substr(pos, end - pos));
        pos = text.find_first_not_of(separators, end);
        if (pos == std::string::npos) break;
    }
    return pieces;
}

std::string textOrEmpty(const char* text) { return text ? std::string(text) : std::string(); }

namespace {

// Length of the longest prefix of text, at most limit bytes, that ends on a character boundary.
std::size_t utf8Prefix(std::string_view text, std::size_t limit) {
    // Returning here also guarantees that text[cut] below is inside the text. For three 3-byte
    // characters and a limit of 7, cut steps from 7 back to 6 and two whole characters remain.
    if (text.size() <= limit) return text.size();
    std::size_t cut = limit;
    // Step back over continuation bytes to the lead byte of the character at the cut.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace

void copyText(char* field, std::size_t size, std::string_view text) {
    // Without this, size - 1 would wrap round to a huge limit.
    if (size == 0) return;
    const auto n = utf8Prefix(text, size - 1);
    std::memcpy(field, text.data(), n);
    // n is at most size - 1, so at least one NUL is written, and no bytes of an earlier value stay
    // in the field.
    std::memset(field + n, 0, size - n);
}

std::string fieldText(const char* field, std::size_t size) {
    const void* end = std::memchr(field, 0, size);
    return std::string(field, end ? static_cast<const char*>(end) - field : size);
}

std::string escapeLike(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Bytes of multi-byte UTF-8 characters are all 0x80 or above, so none is mistaken for one
        // of these three.
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// On false, out keeps the characters converted before the bad one.
bool utf8ToUtf16(const std::string& text, std::u16string& out) {
    out.clear();
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        char32_t cp;
        std::size_t len;
        if (b0 < 0x80) { cp = b0; len = 1; }
        else if ((b0 & 0xE0) == 0xC0) { cp = b0 & 0x1F; len = 2; }
        else if ((b0 & 0xF0) == 0xE0) { cp = b0 & 0x0F; len = 3; }
        else if ((b0 & 0xF8) == 0xF0) { cp = b0 & 0x07; len = 4; }
        else return false;
        if (i + len > text.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Indexed by sequence length: the smallest code point that needs that many bytes. C0 80
        // decodes to 0, below 0x80, and is refused as overlong.
        static const char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (cp >= 0x10000) {
            // U+1F600 becomes 0xF600 here; its upper bits give 0xD83D and its lower ten bits
            // 0xDE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return true;
}

}  // namespace qvdata
