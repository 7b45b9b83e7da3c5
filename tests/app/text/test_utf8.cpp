// The program's readers of UTF-8 texts: a NUL-terminated text, a text of known length (a reply's
// bytes, not terminated, possibly followed by others), and a record's fixed-size field.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "look/text/utf8.h"

namespace {

TEST(Utf8Texts, ATextOfKnownLengthIsReadWholeAndNoFurther) {
    // Two replies back to back in one buffer, neither terminated.
    const std::string buffer = "浦发银行SH600000";
    const std::string_view name(buffer.data(), 12);
    const std::string_view code(buffer.data() + 12, 8);
    EXPECT_EQ(utf8(name), juce::String(juce::CharPointer_UTF8("\xe6\xb5\xa6\xe5\x8f\x91\xe9\x93\xb6\xe8\xa1\x8c")));
    EXPECT_EQ(utf8(name).length(), 4);
    EXPECT_EQ(utf8(code), "SH600000");
    EXPECT_EQ(utf8(std::string_view()), juce::String());
    EXPECT_EQ(utf8("上证指数"), utf8(std::string("上证指数")));
}

TEST(Utf8Texts, AFieldEndsAtItsFirstNulOrItsSize) {
    const struct {
        const char* what;
        std::string bytes;  // the field's whole content
        const char* shown;
    } cases[] = {
        {"terminated", std::string("SH600000\0\0\0\0\0\0\0\0", 16), "SH600000"},
        {"full, no NUL", "SH600000", "SH600000"},
        {"a name", std::string("平安银行\0\0\0\0", 16), "平安银行"},
        {"stops at the first NUL", std::string("SZ\0" "000001", 9), "SZ"},
        {"empty", std::string(8, '\0'), ""},
    };
    for (const auto& c : cases) {
        // Followed by bytes that are not the field's, as a record's next field would be.
        const std::string record = c.bytes + "XYZ";
        EXPECT_EQ(utf8Field(record.data(), c.bytes.size()), utf8(c.shown)) << c.what;
    }
}

}  // namespace
