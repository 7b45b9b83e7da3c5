// Text helpers shared by the layers of the data module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvdata {

// Block-path constants (UTF-8).
extern const char* const kCustomIndustryBlocks;  // "股票/zov自定义/行业板块"
extern const char* const kCustomConceptBlocks;   // "股票/zov自定义/热门概念"
extern const char* const kRegionBlocks;          // "股票/地区板块"
// Path prefix of the member blocks of a custom block path; empty for any other path.
std::string customBlockPrefix(const std::string& blockPath);

// seconds since 1970 (UTC) written in local time with a strftime pattern.
std::string formatLocalTime(std::int64_t seconds, const std::string& pattern);

// Joins left to right; while the result is empty the next text replaces it.
std::string joinTexts(const std::vector<std::string>& texts, const std::string& separator);

// Splits at any of the separator characters; no empty piece for runs or a trailing run,
// one leading empty piece when the text starts with a separator.
std::vector<std::string> splitText(const std::string& text, const std::string& separators);

std::string textOrEmpty(const char* text);

// Copies text into a record field of size bytes: at most size - 1 bytes, cut before a
// UTF-8 character that would not fit whole, NUL-terminated and zero-filled.
void copyText(char* field, std::size_t size, std::string_view text);
template <std::size_t N>
void copyText(char (&field)[N], std::string_view text) {
    copyText(field, N, text);
}

// The text of a record field: its bytes up to the first NUL or the end of the field.
std::string fieldText(const char* field, std::size_t size);
template <std::size_t N>
std::string fieldText(const char (&field)[N]) {
    return fieldText(field, N);
}

// Escapes the LIKE wildcards % and _ (and the escape character itself) with a backslash,
// for patterns used with ESCAPE '\'.
std::string escapeLike(const std::string& text);

// UTF-8 to UTF-16; false when the text is not valid UTF-8.
bool utf8ToUtf16(const std::string& text, std::u16string& out);

}  // namespace qvdata
