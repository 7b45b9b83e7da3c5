// Pinyin initials (HZ2PY) and the generated PinYin.txt.
#include "qv_build_paths.h"
#include "cache/HZ2PY.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using qvdata::HZ2PY;

namespace {

std::vector<std::string> readings(const std::u16string& text, int* lengthOut = nullptr) {
    int length = -1, count = -1;
    const auto buffer = HZ2PY::instance().getInitials(text.c_str(), length, count);
    EXPECT_EQ(length, static_cast<int>(text.size()));
    std::vector<std::string> strings;
    for (int k = 0; k < count; ++k) {
        const char* s = buffer.get() + static_cast<std::size_t>(k) * (length + 1);
        EXPECT_EQ(s[length], '\0') << "string " << k;
        strings.emplace_back(s, length);
    }
    if (lengthOut) *lengthOut = length;
    return strings;
}

std::string initialsOf(char16_t unit) {
    const HZ2PY::Initials found = HZ2PY::instance().lookup(unit);
    EXPECT_EQ(found.character, unit);
    EXPECT_GE(found.count, 0);
    EXPECT_LE(found.count, 4);
    EXPECT_EQ(found.initials[4], '\0');
    return std::string(found.initials, found.count);
}

}  // namespace

TEST(HZ2PY, InstanceIsSingle) {
    EXPECT_EQ(&HZ2PY::instance(), &HZ2PY::instance());
}

TEST(HZ2PY, TableEntries) {
    EXPECT_EQ(initialsOf(0x4E00), "y");   // 一 yi
    EXPECT_EQ(initialsOf(0x4E01), "dz");  // 丁 ding, zheng
    EXPECT_EQ(initialsOf(0x4E07), "wm");  // 万 wan, mo
    EXPECT_EQ(initialsOf(0x884C), "xh");  // 行 xing, hang, heng
    EXPECT_EQ(initialsOf(0x957F), "zc");  // 长 zhang, chang (in the data's order)
    EXPECT_EQ(initialsOf(0x4E2D), "z");   // 中
    EXPECT_EQ(initialsOf(0x56FD), "g");   // 国
    EXPECT_EQ(initialsOf(0x94F6), "y");   // 银
    EXPECT_EQ(initialsOf(0x9FA5), "y");   // 龥, the last of the range
}

TEST(HZ2PY, TableEntriesAreDistinctLowerCaseLetters) {
    int withoutReading = 0;
    for (char32_t c = 0x4E00; c <= 0x9FA5; ++c) {
        const HZ2PY::Initials found = HZ2PY::instance().lookup(static_cast<char16_t>(c));
        if (found.count == 0) {
            ++withoutReading;
            continue;
        }
        for (int i = 0; i < found.count; ++i) {
            ASSERT_GE(found.initials[i], 'a') << std::hex << static_cast<unsigned>(c);
            ASSERT_LE(found.initials[i], 'z') << std::hex << static_cast<unsigned>(c);
            for (int m = 0; m < i; ++m) ASSERT_NE(found.initials[m], found.initials[i]);
        }
        for (int i = found.count; i < 5; ++i) ASSERT_EQ(found.initials[i], '\0');
    }
    // Debian's go-pinyin data lacks a handful of code points of the range (10 at writing).
    EXPECT_LE(withoutReading, 20);
}

TEST(HZ2PY, CodePointWithoutReadingReadsAsX) {
    // U+5159 is one of the code points go-pinyin has no reading for.
    EXPECT_EQ(initialsOf(0x5159), "");
    EXPECT_EQ(readings(u"\u5159"), std::vector<std::string>{"x"});
}

TEST(HZ2PY, FullWidthAsciiAndOthers) {
    EXPECT_EQ(initialsOf(0xFF21), "A");
    EXPECT_EQ(initialsOf(0xFF10), "0");
    EXPECT_EQ(initialsOf(0xFF41), "a");
    EXPECT_EQ(initialsOf(0xFF0C), ",");
    EXPECT_EQ(initialsOf(0xFF00), " ");
    EXPECT_EQ(initialsOf(0xFF5A), "z");
    EXPECT_EQ(initialsOf(0xFF5B), "");
    EXPECT_EQ(initialsOf(u' '), " ");
    EXPECT_EQ(initialsOf(u'z'), "z");
    EXPECT_EQ(initialsOf(u'{'), "");  // 123, past z
    EXPECT_EQ(initialsOf(31), "");
    EXPECT_EQ(initialsOf(0x3001), "");
    EXPECT_EQ(initialsOf(0x4DFF), "");
    EXPECT_EQ(initialsOf(0x9FA6), "");

    EXPECT_EQ(readings(u"\uFF21\uFF22"), std::vector<std::string>{"AB"});
    EXPECT_EQ(readings(u"\uFF0C"), std::vector<std::string>{","});
    EXPECT_EQ(readings(u"\u3001"), std::vector<std::string>{"x"});
}

TEST(HZ2PY, ZhongGuoYinHang) {
    const auto strings = readings(u"中国银行");
    EXPECT_EQ(strings, (std::vector<std::string>{"zgyx", "zgyh"}));
}

TEST(HZ2PY, FirstUnitVariesSlowest) {
    // 长 (z, c) then 丁 (d, z) then 行 (x, h).
    EXPECT_EQ(readings(u"长丁行"), (std::vector<std::string>{"zdx", "zdh", "zzx", "zzh", "cdx",
                                                             "cdh", "czx", "czh"}));
}

TEST(HZ2PY, MixedAsciiAndChinese) {
    EXPECT_EQ(readings(u"ST长城"), (std::vector<std::string>{"STzc", "STcc"}));
    EXPECT_EQ(readings(u"A股、行1"), (std::vector<std::string>{"Agxx1", "Agxh1"}));
    EXPECT_EQ(readings(u"600000"), std::vector<std::string>{"600000"});
}

TEST(HZ2PY, EmptyText) {
    int length = -1, count = -1;
    const auto buffer = HZ2PY::instance().getInitials(u"", length, count);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(count, 1);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer[0], '\0');
}

TEST(HZ2PY, CountIsCapped) {
    // 行 has two initials: 12 of them would give 4096 strings, the cap; 20 would give a million.
    std::u16string text(20, u'行');
    int length = 0;
    const auto strings = readings(text, &length);
    EXPECT_EQ(HZ2PY::kMaxStrings, 4096);
    ASSERT_EQ(strings.size(), 4096u);
    EXPECT_EQ(length, 20);
    // The first 12 units are enumerated (first unit slowest), the rest keep their first initial.
    EXPECT_EQ(strings.front(), std::string(20, 'x'));
    EXPECT_EQ(strings[1], std::string(11, 'x') + "h" + std::string(8, 'x'));
    EXPECT_EQ(strings.back(), std::string(12, 'h') + std::string(8, 'x'));

    // Far beyond int: 4^40 readings would overflow the product.
    std::u16string wide(40, 0);
    for (auto& unit : wide) unit = 0x64D6;  // 擖: more than four initials in the data, cut to four
    int wideLength = 0, wideCount = 0;
    const auto buffer = HZ2PY::instance().getInitials(wide.c_str(), wideLength, wideCount);
    EXPECT_EQ(wideLength, 40);
    EXPECT_EQ(wideCount, 4096);  // 4^6
    EXPECT_EQ(buffer[4095 * 41 + 40], '\0');
}

TEST(HZ2PY, CapKeepsLaterUnitsAtFirstInitial) {
    // 11 units of 行 give 2048; 长 (two initials) makes 4096; the next 行 stays at x.
    std::u16string text(11, u'行');
    text += u"长行";
    const auto strings = readings(text);
    ASSERT_EQ(strings.size(), 4096u);
    EXPECT_EQ(strings[0], std::string(11, 'x') + "zx");
    EXPECT_EQ(strings[1], std::string(11, 'x') + "cx");
    for (const auto& s : strings) EXPECT_EQ(s.back(), 'x');
}

TEST(Pinyin, TextFileHasOneReadingPerCharacter) {
    std::ifstream in(QV_PINYIN_TXT, std::ios::binary);
    ASSERT_TRUE(in) << "cannot open " << QV_PINYIN_TXT;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(content.size(), 3u);
    EXPECT_NE(content.compare(0, 3, "\xEF\xBB\xBF"), 0) << "no BOM";
    EXPECT_EQ(content.back(), '\n');
    EXPECT_EQ(content.find('\r'), std::string::npos);

    std::size_t lines = 0;
    bool foundXing = false;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = content.substr(start, end - start);
        start = end + 1;
        ++lines;
        // One character of U+4E00..U+9FA5 is three UTF-8 bytes, the first E4..E9.
        ASSERT_GE(line.size(), 5u) << line;
        const auto lead = static_cast<unsigned char>(line[0]);
        ASSERT_TRUE(lead >= 0xE4 && lead <= 0xE9) << line;
        ASSERT_EQ(static_cast<unsigned char>(line[1]) & 0xC0, 0x80) << line;
        ASSERT_EQ(static_cast<unsigned char>(line[2]) & 0xC0, 0x80) << line;
        ASSERT_EQ(line[3], ' ') << line;
        for (std::size_t i = 4; i < line.size(); ++i) ASSERT_TRUE(line[i] >= 'a' && line[i] <= 'z') << line;
        if (line == "行 xing") foundXing = true;
    }
    EXPECT_TRUE(foundXing);
    EXPECT_GE(lines, 20880u);
    EXPECT_LE(lines, 20902u);
}
