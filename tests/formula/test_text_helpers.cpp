#include "text_helpers.h"

#include "gbk.h"

#include <gtest/gtest.h>

using namespace formula;

TEST(PinyinInitials, Cases) {
    const struct {
        std::string name;
        const char* initials;
    } cases[] = {
        {gbk("中国"), "ZG"},
        {gbk("工商银行"), "GSYH"},
        {gbk("重庆路桥"), "CQLQ"},
        {gbk("在重庆"), "ZZQ"},
        {gbk("西藏药业"), "XZYY"},
        {gbk("大西藏"), "DXC"},
        {gbk("Ma均线k9"), "MAJXK9"},
        {gbk("ＡＢ１２"), "AB12"},
        {gbk("ａｂ"), ""},
        {gbk("⑴⑵"), "12"},
        {"\xD8\xA2" + gbk("中"), "Z"},              // a level-2 character gives nothing
        {gbk("中华人民共和国万岁"), "ZHRMGHG"},     // seven at most
        {gbk("中华人民共和银行"), "ZHRMGHY"},       // a YH pair at the seventh keeps its Y
        {gbk("中") + "\xB0\xA0" + gbk("国"), "Z"},  // a code below the table ends the initials
        {gbk("中") + std::string(1, '\0') + gbk("国"), "Z"},
        {gbk("中") + "\xB0", "Z"},                   // a lead byte at the end
    };
    for (const auto& c : cases) EXPECT_EQ(pinyinInitials(c.name), c.initials) << c.initials;
}

TEST(SplitText, KeepsEmptyPieces) {
    using V = std::vector<std::string>;
    EXPECT_EQ(splitText("a,b", ","), (V{"a", "b"}));
    EXPECT_EQ(splitText("a,b,", ","), (V{"a", "b", ""}));
    EXPECT_EQ(splitText(",,", ","), (V{"", "", ""}));
    EXPECT_EQ(splitText("", ","), (V{""}));
    EXPECT_EQ(splitText("a::b", "::"), (V{"a", "b"}));
    EXPECT_EQ(splitText("ab", ""), (V{"ab"}));
}

TEST(TextHelpers, HexDigitsAndSignals) {
    const std::pair<char, int> hex[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'f', 15}, {'g', 0}, {' ', 0}};
    for (const auto& [c, v] : hex) EXPECT_EQ(hexDigitValue(c), v) << c;
    const std::pair<const char*, int> signals[] = {
        {"ENTERLONG", 0}, {"EXITLONG", 1}, {"ENTERSHORT", 2}, {"EXITSHORT", 3}, {"exitlong", 0}, {"", 0}};
    for (const auto& [word, v] : signals) EXPECT_EQ(signalIndex(word), v) << word;
}

// A GBK character may have an ASCII letter as its second byte: 0x81 0x61 and 0x81 0x41.
TEST(TextHelpers, CaseAndSearchRespectCharacters) {
    EXPECT_EQ(upperCaseGbk("ma\x81\x61x"), "MA\x81\x61X");
    EXPECT_TRUE(containsGbk("MA\x81\x41" "B", "\x81\x41"));
    EXPECT_FALSE(containsGbk("\x81\x41" "B", "AB"));
    EXPECT_TRUE(containsGbk("X\x81\x41" "AB", "AB"));
}
