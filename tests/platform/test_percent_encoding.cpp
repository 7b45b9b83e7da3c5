// Percent-encoding of address parts and form values: what stays, what is encoded, and that a
// hostile value cannot add a key, a path step or a fragment.
#include <gtest/gtest.h>

#include <string>

#include "platform/percent_encoding.h"

namespace {

TEST(PercentEncoding, KeepsUnreservedAndGivenCharactersAndEncodesEveryOtherByte) {
    const struct {
        std::string text;
        std::string alsoKept;
        std::string expected;
    } cases[] = {
        {"AZaz09-._~", "", "AZaz09-._~"},
        {"SH600000&sub=1#x?y%+ ", "", "SH600000%26sub%3D1%23x%3Fy%25%2B%20"},
        {"/a/b,c$d", "", "%2Fa%2Fb%2Cc%24d"},
        {"/a/b,c$d", "/,$", "/a/b,c$d"},
        {"\xE4\xB8\xAD", "", "%E4%B8%AD"},  // UTF-8 byte by byte, upper-case digits
        {std::string("a\0b", 3), "", "a%00b"},
        {"\r\n\x7F\xFF", "", "%0D%0A%7F%FF"},
        {"", "/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(platform::percentEncode(c.text, c.alsoKept), c.expected);
    }
}

TEST(PercentEncoding, FormValuesWriteASpaceAsPlus) {
    EXPECT_EQ(platform::formEncode("x y+z"), "x+y%2Bz");
    EXPECT_EQ(platform::formEncode("a/b"), "a%2Fb");
}

}  // namespace
