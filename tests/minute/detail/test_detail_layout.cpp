// The detail panel's layout file: two lists of item labels; a file that cannot be read gives
// nothing and is set aside.
#include <gtest/gtest.h>

#include <filesystem>

#include "qv_build_paths.h"
#include "look/settings/damaged_files.h"
#include "minute/detail/detail_layout.h"

namespace {

// Goes through fromUTF8 because the plain juce::String constructor expects ASCII, and most
// expected labels are Chinese.
std::vector<juce::String> labels(std::initializer_list<const char*> texts) {
    std::vector<juce::String> out;
    for (const char* text : texts)
        out.push_back(juce::String::fromUTF8(text));
    return out;
}

class DetailLayout : public ::testing::Test {
protected:
    // A folder under a name not yet in use keeps the tests off each other's files. takeUnshown
    // hands out the pending reports and clears them, so draining it here makes the later counts
    // cover this test alone.
    void SetUp() override {
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("qv_detail_layout", "");
        ASSERT_TRUE(folder.createDirectory().wasOk());
        damaged_files::takeUnshown();
    }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File file() const { return folder.getChildFile("StockInfoDetailLayout.xml"); }
    DetailItemLists readText(const juce::String& text) {
        EXPECT_TRUE(file().replaceWithText(text));
        return readDetailLayout(file());
    }

    juce::File folder;
};

TEST_F(DetailLayout, ReadsTheStockAndTheIndexListInDocumentOrder) {
    const auto lists = readText(juce::String::fromUTF8(
        u8"<L><Stock><I text=\"最新\"/><I text=\"均价\" other=\"x\"/>text is dropped<I/></Stock>"
        u8"<Index><Row text=\"上涨家数\"><Child text=\"ignored\"/></Row></Index></L>"));
    EXPECT_EQ(lists.stockItems, labels({u8"最新", u8"均价", ""}));
    EXPECT_EQ(lists.indexItems, labels({u8"上涨家数"}));
    EXPECT_TRUE(file().existsAsFile());
    EXPECT_TRUE(damaged_files::takeUnshown().empty());
}

// Each gives two empty lists (the panel draws its frame), is set aside as it was and told.
TEST_F(DetailLayout, AFileThatCannotBeReadIsSetAsideAndTold) {
    const juce::File fixtures(QV_SOURCE_DIR "/tests/fixtures/damaged");
    const auto deep = folder.getChildFile("deep.xml");
    // No <I> is closed either, so expecting the depth as the reason means the limit of 64 is met
    // before the missing end tags are.
    ASSERT_TRUE(deep.replaceWithText("<L><Stock>" + juce::String::repeatedString("<I>", 200000)));
    const auto huge = folder.getChildFile("huge.xml");  // 100 MB without content
    ASSERT_TRUE(huge.create().wasOk());
    // 100u << 20 is 104,857,600 bytes, a hundred times the limit; resizing gets there without a
    // buffer of that size.
    std::filesystem::resize_file(huge.getFullPathName().toStdString(), 100u << 20);
    const struct {
        juce::File fixture;
        const char* reasonHas;
    } cases[] = {
        {fixtures.getChildFile("layout_three_groups.xml"), "holds 3 groups, not two"},
        {fixtures.getChildFile("layout_cut_off.xml"), "not valid XML"},
        {fixtures.getChildFile("set_empty.xml"), "the file is empty"},
        {deep, "nested deeper than 64"},
        {huge, "more than the 1048576 bytes allowed"},
    };
    const auto aside = file().getSiblingFile(file().getFileName() + ".damaged");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture.getFileName());
        // Otherwise the file set aside in the round before could pass for this one's.
        aside.deleteFile();
        // Moving spares a second 100 MB file but leaves nothing at the old path, so further down
        // only the size can be compared; copied fixtures stay for a byte comparison. juce::File
        // compares paths, so c.fixture == huge still holds after the move.
        ASSERT_TRUE(c.fixture == huge ? huge.moveFileTo(file()) : c.fixture.copyFileTo(file()));
        const auto lists = readDetailLayout(file());
        EXPECT_TRUE(lists.stockItems.empty());
        EXPECT_TRUE(lists.indexItems.empty());
        EXPECT_FALSE(file().exists());
        if (c.fixture == huge)
            EXPECT_EQ(aside.getSize(), 100 << 20);
        else
            EXPECT_TRUE(aside.hasIdenticalContentTo(c.fixture));
        const auto told = damaged_files::takeUnshown();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].reason.contains(c.reasonHas)) << told[0].reason;
    }
}

TEST_F(DetailLayout, AMissingFileGivesEmptyListsAndTheShippedFileHasBoth) {
    const auto missing = readDetailLayout(folder.getChildFile("no/such/layout.xml"));
    EXPECT_TRUE(missing.stockItems.empty());
    EXPECT_TRUE(missing.indexItems.empty());

    const auto shipped =
        readDetailLayout(juce::File(QV_SOURCE_DIR).getChildFile("data/CommodityProperty/StockInfoDetailLayout.xml"));
    // The grid puts two items in a row, and an odd last one would fall below the panel's area.
    EXPECT_EQ(shipped.stockItems.size() % 2, 0u);
    EXPECT_GE(shipped.stockItems.size(), 20u);
    const auto& index = shipped.indexItems;
    EXPECT_NE(std::find(index.begin(), index.end(), juce::String::fromUTF8(u8"上涨家数")), index.end());
    EXPECT_NE(std::find(index.begin(), index.end(), juce::String::fromUTF8(u8"下跌家数")), index.end());
    for (const char* bookOrLimit : {u8"内盘", u8"外盘", u8"涨停", u8"跌停"})
        EXPECT_EQ(std::find(index.begin(), index.end(), juce::String::fromUTF8(bookOrLimit)), index.end());
    // Covers both reads above: a missing file is not reported as a damaged one.
    EXPECT_TRUE(damaged_files::takeUnshown().empty());
}

}  // namespace
