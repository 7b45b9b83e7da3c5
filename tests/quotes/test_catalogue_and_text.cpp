// The column catalogue's sets and look-ups and the pinyin initials.
#include <gtest/gtest.h>

#include "qv_build_paths.h"
#include "quotes/model/quotation_title_mgr.h"
#include "quotes/text/pinyin_table.h"
#include "fifo_in_place.h"
#include "look/text/utf8.h"

namespace {

// The order is checked only at the points where it matters: which sets end in the key GuPiao, and
// where set 5 repeats a title. Elsewhere only the number of columns counts.
TEST(ColumnCatalogue, SetsHoldTheirColumnsInOrder) {
    const auto* titles = CQuotationTitleMgr::getInstance();
    const int expectedCounts[] = {27, 15, 15, 23, 6, 36, 5, 8};
    for (int set = 0; set < CQuotationTitleMgr::setCount; ++set) {
        std::vector<QuoteColumnDef> columns;
        titles->getColumnsOfSet(set, columns);
        EXPECT_EQ(static_cast<int>(columns.size()), expectedCounts[set]) << set;
        // back() on an empty vector is undefined, so the empty test has to come first.
        const bool hidesCode = !columns.empty() && columns.back().key == "GuPiao";
        EXPECT_EQ(hidesCode, set == 0 || set == 2) << set;
    }
    std::vector<juce::String> set5;
    titles->getTitlesOfSet(5, set5);
    // One title stands at two places of set 5, so a title alone does not identify a column
    // position there.
    EXPECT_EQ(set5[27], utf8("委比"));
    EXPECT_EQ(set5[31], utf8("委比"));
    std::vector<juce::String> none;
    // Both calls share one vector, so either an index past the end or a negative one would show up
    // if it added titles.
    titles->getTitlesOfSet(8, none);
    titles->getTitlesOfSet(-1, none);
    EXPECT_TRUE(none.empty());
}

TEST(ColumnCatalogue, LookUps) {
    const auto* titles = CQuotationTitleMgr::getInstance();
    EXPECT_EQ(titles->getDefinitions().size(), 51u);
    const struct {
        const char* title;
        int justification;
    } cases[] = {{"", 36}, {"总成交额", 36}, {"代码", 33}, {"最新", 34}, {"序号", 36}};
    for (const auto& c : cases)
        EXPECT_EQ(titles->getTitleJustification(utf8(c.title)), c.justification) << c.title;

    std::vector<juce::String> keys;
    // A title without a key is dropped and leaves no gap: three titles give two keys. Positions in
    // the result therefore need not match those in the request.
    titles->getKeysOfTitles({utf8("最新"), utf8("现价"), utf8("总成交额")}, keys);
    EXPECT_EQ(keys, (std::vector<juce::String>{"ZuiXin", "XianJia"}));

    // The count is needed as well as the key check, which would pass unnoticed if no column
    // flashed at all.
    int flashing = 0;
    for (const auto& def : titles->getDefinitions())
        if (def.flashOnChange) {
            ++flashing;
            EXPECT_EQ(def.key, "ZuiXin");
        }
    EXPECT_EQ(flashing, 1);
    std::vector<QuoteColumnDef> columns;
    // The unknown key is skipped and the order asked for is kept. KaiPanJai must be spelt exactly
    // as the catalogue has it.
    titles->getColumnsOfKeys({"XuHao", "nothing", "KaiPanJai"}, columns);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].maximumWidth, 50);
    EXPECT_EQ(columns[0].propertyFlags, 17);
    EXPECT_EQ(columns[1].title, utf8("开盘价"));
}

class PinyinFile : public ::testing::Test {
protected:
    // Each call overwrites the same temporary file, so a test that needs two tables at once must
    // not rely on the file still holding the first text.
    PinyinTable tableOf(const char* text) {
        file.getFile().replaceWithText(utf8(text), false, false, "\n");
        return PinyinTable(file.getFile());
    }
    juce::TemporaryFile file{".txt"};
};

TEST_F(PinyinFile, InitialsOfMixedTexts) {
    const auto table = tableOf("中 zhong\n中 chong\n国 guo\n行  hang\n银 yin\n一\n");
    EXPECT_EQ(table.toInitials(utf8("ST 中国")), "STcg") << "the later line of a character wins";
    EXPECT_EQ(table.toInitials(utf8("行")), "") << "two spaces leave an empty pinyin";
    EXPECT_EQ(table.toInitials(utf8("*Ａ9银，")), utf8("*Ａ9y")) << "punctuation and unlisted characters vanish";
    EXPECT_EQ(PinyinTable(juce::File()).toInitials(utf8("中国A1")), "A1") << "without a file only ASCII letters and digits";
    // A FIFO in the file's place is refused without waiting for a writer: no table.
    const auto fifo = file.getFile().getSiblingFile(file.getFile().getFileNameWithoutExtension() + "_fifo.txt");
    const auto fifoPath = fifo.getFullPathName().toStdString();
    // This must stop the test on failure: having no file also gives "A1", so the check below would
    // prove nothing without a real FIFO.
    ASSERT_TRUE(fifo_in_place::make(fifoPath));
    // The table is built inside the lambda so that opening the FIFO happens under the helper's
    // guard against waiting.
    const auto initials = [&] { return PinyinTable(fifo).toInitials(utf8("中国A1")); };
    EXPECT_EQ(fifo_in_place::readWithoutWaiting(fifoPath, initials), "A1");
    fifo.deleteFile();
}

TEST(PinyinTextFile, TheBuiltFileHasOneCharacterAndItsPinyinPerLine) {
    const juce::File built(QV_PINYIN_TXT);
    ASSERT_TRUE(built.existsAsFile());
    juce::StringArray lines;
    built.readLines(lines);
    lines.removeEmptyStrings();
    ASSERT_GT(lines.size(), 20000);
    for (const auto& line : lines) {
        // Each space ends a token, so a doubled space yields three fields and fails here, the very
        // case that gives an empty pinyin above.
        const auto fields = juce::StringArray::fromTokens(line, " ", "");
        ASSERT_EQ(fields.size(), 2) << line;
        ASSERT_EQ(fields[0].length(), 1) << line;
        // containsOnly is true for an empty string, hence the separate test for emptiness.
        ASSERT_TRUE(fields[1].isNotEmpty() && fields[1].containsOnly("abcdefghijklmnopqrstuvwxyz")) << line;
    }
    const PinyinTable table(built);
    EXPECT_EQ(table.toInitials(utf8("浦发银行")), "pfyx");
}

}  // namespace
