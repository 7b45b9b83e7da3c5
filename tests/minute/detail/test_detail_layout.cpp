// The detail panel's layout file: two lists of item labels, or nothing for a file of another shape.
#include <gtest/gtest.h>

#include "minute/detail/detail_layout.h"

namespace {

std::vector<juce::String> labels(std::initializer_list<const char*> texts) {
    std::vector<juce::String> out;
    for (const char* text : texts)
        out.push_back(juce::String::fromUTF8(text));
    return out;
}

TEST(DetailLayout, ReadsTheStockAndTheIndexListInDocumentOrder) {
    const auto lists = parseDetailLayout(juce::String::fromUTF8(
        u8"<L><Stock><I text=\"最新\"/><I text=\"均价\" other=\"x\"/>text is dropped<I/></Stock>"
        u8"<Index><Row text=\"上涨家数\"><Child text=\"ignored\"/></Row></Index></L>"));
    EXPECT_EQ(lists.stockItems, labels({u8"最新", u8"均价", ""}));
    EXPECT_EQ(lists.indexItems, labels({u8"上涨家数"}));
}

TEST(DetailLayout, WrongShapesGiveEmptyLists) {
    const char* const texts[] = {
        "<L><Stock><I text=\"a\"/></Stock></L>",                            // one group
        "<L><A><I text=\"a\"/></A><B/><C><I text=\"c\"/></C></L>",           // three groups
        "<L><A><I text=\"a\"/></A><B><I text=\"b\"/>",                        // not closed
        "not xml at all",
        "",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const auto lists = parseDetailLayout(text);
        EXPECT_TRUE(lists.stockItems.empty());
        EXPECT_TRUE(lists.indexItems.empty());
    }
}

TEST(DetailLayout, AMissingFileGivesEmptyListsAndTheShippedFileHasBoth) {
    const auto missing = readDetailLayout(juce::File::getCurrentWorkingDirectory().getChildFile("no/such/layout.xml"));
    EXPECT_TRUE(missing.stockItems.empty());
    EXPECT_TRUE(missing.indexItems.empty());

    const auto shipped =
        readDetailLayout(juce::File(QV_SOURCE_DIR).getChildFile("data/CommodityProperty/StockInfoDetailLayout.xml"));
    EXPECT_EQ(shipped.stockItems.size() % 2, 0u);
    EXPECT_GE(shipped.stockItems.size(), 20u);
    const auto& index = shipped.indexItems;
    EXPECT_NE(std::find(index.begin(), index.end(), juce::String::fromUTF8(u8"上涨家数")), index.end());
    EXPECT_NE(std::find(index.begin(), index.end(), juce::String::fromUTF8(u8"下跌家数")), index.end());
    for (const char* bookOrLimit : {u8"内盘", u8"外盘", u8"涨停", u8"跌停"})
        EXPECT_EQ(std::find(index.begin(), index.end(), juce::String::fromUTF8(bookOrLimit)), index.end());
}

}  // namespace
