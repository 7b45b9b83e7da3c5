// Pinyin initials of GBK text: level-one characters by their area-position boundaries, level-two
// characters from the generated table, everything else copied as it is.
#include "editor_test_support.h"

#include "formula_editor/text/pinyin_initials.h"

namespace {

std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (const int v : values)
        text += static_cast<char>(v);
    return text;
}

// The GBK pair of a GB2312 area-position code.
std::string areaPosition(int code) { return bytes({code / 100 + 160, code % 100 + 160}); }

TEST(PinyinInitials, ReplaceGb2312CharactersByTheirInitial) {
    const struct {
        const char* what;
        std::string gbk;
        std::string key;
    } cases[] = {
        {"ASCII unchanged", "MA5 cross", "MA5 cross"},
        {"empty", "", ""},
        {"first level-one character 1601", areaPosition(1601), "A"},
        {"last A 1636", areaPosition(1636), "A"},
        {"first B 1637", areaPosition(1637), "B"},
        {"boundary 5249", areaPosition(5249), "Z"},
        {"last level-one character 5589", areaPosition(5589), "Z"},
        {"level two: first", bytes({0xD8, 0xA1}), "C"},     // 亍
        {"level two: second", bytes({0xD8, 0xA2}), "J"},    // 丌
        {"level two: middle", gbk(u8"鼗"), "T"},
        {"level two: last", bytes({0xF7, 0xFE}), "Z"},      // 齄
        {"a Chinese name", gbk(u8"收盘价MA"), "SPJMA"},
        {"lone lead byte at the end", bytes({'A', 0xB0}), bytes({'A', 0xB0})},
        {"lead byte below 161", bytes({0x81, 0x40, 'X'}), bytes({0x81, 0x40, 'X'})},
        {"second byte below 161", bytes({0xB0, 0x40}), bytes({0xB0, 0x40})},
        {"pair outside both levels", bytes({0xAA, 0xA1, 0xD7, 0xFA}), bytes({0xAA, 0xA1, 0xD7, 0xFA})},
        {"full-width letter", gbk(u8"Ａ"), gbk(u8"Ａ")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formula_text::gbkToPinyinInitials(c.gbk), c.key) << c.what;
}

}  // namespace
