// JSON strings written by hand: what is escaped, what is kept, and that a hostile text cannot
// end the string or add a member.
#include <gtest/gtest.h>

#include <string>

#include "platform/json_text.h"

namespace {

TEST(JsonText, EscapesQuotesBackslashesAndControlCharactersOnly) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"", R"("")"},
        {"SH600000", R"("SH600000")"},
        {"a\"b\\c\n", R"("a\"b\\c\u000a")"},
        {"\",\"x\":\"", R"("\",\"x\":\"")"},
        {std::string("a\0b", 3), R"("a\u0000b")"},
        {"\x1f\x7f", "\"\\u001f\x7f\""},
        {"浦发银行", "\"浦发银行\""},
        {"/\t", R"("/\u0009")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(platform::jsonString(c.text), c.expected);
        std::string appended = "x";
        platform::appendJsonString(appended, c.text);
        EXPECT_EQ(appended, "x" + c.expected);
    }
}

}  // namespace
