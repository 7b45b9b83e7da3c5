/*
 * Checks the edge cases of the text helpers: joining, splitting, time formatting, fixed-size char
 * fields, wildcard escaping and UTF-16 conversion. The tests share no state, though the time test
 * depends on the process time zone. The field tests cover both directions: copying in leaves room
 * for a NUL, while reading out also accepts a field filled to its last byte.
 */
#include "text_util.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qvdata {
namespace {

TEST(JoinTexts, LeadingEmptyTextsLeaveNoSeparator) {
    EXPECT_EQ(joinTexts({}, ","), "");
    EXPECT_EQ(joinTexts({"a", "b"}, ","), "a,b");
    // Separators start only after the first non-empty text: the two leading empties vanish, the
    // later one still shows as ",,".
    EXPECT_EQ(joinTexts({"", "", "a", "", "b"}, ","), "a,,b");
}

TEST(SplitText, SkipsRunsOfSeparators) {
    using V = std::vector<std::string>;
    EXPECT_EQ(splitText("", ","), V{});
    EXPECT_EQ(splitText("a,,b,", ","), (V{"a", "b"}));
    // A leading separator yields an empty first part, while the doubled and trailing ones above
    // yield none.
    EXPECT_EQ(splitText(",a", ","), (V{"", "a"}));
    EXPECT_EQ(splitText("a;b,c", ",;"), (V{"a", "b", "c"}));
}

TEST(FormatLocalTime, WritesChinaTime) {
    // Tests run with TZ=Asia/Shanghai: 1500000000 is 2017-07-14 10:40:00 there.
    EXPECT_EQ(formatLocalTime(1500000000, "%Y%m%d%H%M%S"), "20170714104000");
}

TEST(CopyText, NeverSplitsAUtf8Character) {
    struct Case {
        std::string text;
        std::size_t field;
        std::string expected;
    };
    const Case cases[] = {
        {"SH600000", 16, "SH600000"},
        {"0123456789ABCDEF", 16, "0123456789ABCDE"},           // 15 bytes and the NUL
        {"中国银行股份有限公司", 16, "中国银行股"},             // 15 bytes: five whole characters
        {"ab中国", 6, "ab中"},                                  // 5 bytes: 国 does not fit whole
        {"ab中国", 5, "ab"},                                    // 4 bytes: 中 does not fit whole
        {"a中", 3, "a"},
        {"", 4, ""},
    };
    for (const auto& c : cases) {
        // Filled with 'z' so the loop below can tell zeroed padding from bytes left untouched.
        std::vector<char> field(c.field, 'z');
        copyText(field.data(), field.size(), c.text);
        EXPECT_EQ(std::string(field.data()), c.expected) << c.text;
        for (std::size_t i = c.expected.size(); i < field.size(); ++i) EXPECT_EQ(field[i], 0) << c.text;
    }
}

TEST(CopyText, FortyByteNameKeepsWholeCharactersWithinThirtyOne) {
    const std::string name(40, 'n');
    char field[32];
    copyText(field, name);
    EXPECT_EQ(std::strlen(field), 31u);
}

TEST(FieldText, StopsAtNulOrFieldEnd) {
    const char withNul[8] = {'a', 'b', 0, 'c', 0, 0, 0, 0};
    const char full[4] = {'w', 'x', 'y', 'z'};
    EXPECT_EQ(fieldText(withNul), "ab");
    EXPECT_EQ(fieldText(full), "wxyz");
}

TEST(EscapeLike, EscapesWildcardsAndTheEscape) {
    EXPECT_EQ(escapeLike("a%b_c\\d"), "a\\%b\\_c\\\\d");
    EXPECT_EQ(escapeLike("股票/地区板块"), "股票/地区板块");
}

TEST(Utf8ToUtf16, ConvertsAndRejectsBadInput) {
    std::u16string out;
    ASSERT_TRUE(utf8ToUtf16("中A", out));
    EXPECT_EQ(out, u"中A");
    ASSERT_TRUE(utf8ToUtf16("\xF0\x9F\x98\x80", out));
    // Above U+FFFF, so one character takes a surrogate pair.
    EXPECT_EQ(out.size(), 2u);
    // In order: a three-byte character cut short, an overlong '/', a byte UTF-8 never uses, and
    // the encoded surrogate U+D800.
    for (const char* bad : {"\xE4\xB8", "\xC0\xAF", "\xFF", "\xED\xA0\x80"}) EXPECT_FALSE(utf8ToUtf16(bad, out)) << bad;
}

}  // namespace
}  // namespace qvdata
