// The content types of the quote lists: made by name, the ranking and sector lists by their whole
// name, and the lite quotation taking the page's linkages into its properties; the services the
// quote lists install are gone after their release.
#include <gtest/gtest.h>

#include "frame/components/content_factory.h"
#include "frame/components/placeholder_content.h"
#include "frame/components/watch_list_store.h"
#include "quote_doubles.h"
#include "quotes/block/block_list_component.h"
#include "quotes/block/block_top_list.h"
#include "quotes/lite/lite_quotation_component.h"
#include "quotes/mystock/my_stock_component.h"
#include "quotes/quote_content_types.h"
#include "quotes/rank/rank_list_component.h"
#include "quotes/relation/relation_block_component.h"
#include "quotes/stocklist/stock_list_component.h"
#include "quotes/recent/recent_browse_component.h"
#include "test_support/content_doubles.h"

namespace {

using namespace quote_doubles;

// Initialising this pointer registers the session during static initialisation, before the tests
// run. GoogleTest takes ownership of the environment and deletes it, so nothing here may.
const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new ContentSession(registerQuoteContentTypes));

// Makes a new object on each call. A juce::var holding an object shares it when copied, so one
// common object would carry properties from case to case.
juce::var object() { return juce::var(new juce::DynamicObject()); }

}  // namespace

TEST(QuoteTypes, ListsAreMadeByTheirNames) {
    // The manager takes this cache and is itself installed by pointer. Both are locals, which is
    // why the test ends by installing null: the pointer must not outlive this frame.
    MemoryRecentCache cache;
    CRecentBrowseDataMgr recent(cache);
    RecentBrowseList::install(&recent);
    // Only the null test reads madeAs; the class to expect comes from typeNameOf further down. A
    // suffix is accepted for some lists (BlockList_1) and refused for others (RankList_2,
    // RelationBlock_1).
    const struct {
        const char* name;
        const char* madeAs;  // null: nothing is made
    } cases[] = {
        {"ReportList_block", "ReportList"},
        {"RecentBrowseList", "RecentBrowseList"},
        {"MyStockList", "MyStockList"},
        {"MyStockList_lite", "MyStockList"},
        {"BlockList_1", "BlockList"},
        {"RankList", "RankList"},
        {"RankList_2", nullptr},
        {"RelationBlock_1", nullptr},
        {"RelationBlock", "RelationBlock"},
        {"BlockTopList", "BlockTopList"},
        {"LiteQuotationComponent", "LiteQuotationComponent"},
    };
    for (const auto& c : cases) {
        ContentRequest request{c.name};
        const auto made = ContentFactory::getInstance().create(request);
        if (c.madeAs == nullptr) {
            EXPECT_EQ(made, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(made, nullptr) << c.name;
        // The component keeps the whole requested name, suffix included: MyStockList_lite stays
        // that and is not cut to MyStockList.
        EXPECT_EQ(made->getComponentName(), c.name);
        // The null check alone would let a PlaceholderContent through, so that type is ruled out
        // separately.
        EXPECT_EQ(dynamic_cast<const PlaceholderContent*>(made.get()), nullptr) << c.name;
        // The suffix is dropped here, so MyStockList and MyStockList_lite share one branch. The
        // last else stands for the lite quotation: a new type in the table needs its own branch
        // before it.
        const auto type = ContentFactory::typeNameOf(c.name);
        if (type == "MyStockList")
            EXPECT_NE(dynamic_cast<MyStockComponent*>(made.get()), nullptr) << c.name;
        else if (type == "RecentBrowseList")
            EXPECT_NE(dynamic_cast<CRecentBrowseComponent*>(made.get()), nullptr) << c.name;
        else if (type == "ReportList")
            EXPECT_NE(dynamic_cast<StockListComponent*>(made.get()), nullptr) << c.name;
        else if (type == "BlockList")
            EXPECT_NE(dynamic_cast<CBlockListComponent*>(made.get()), nullptr) << c.name;
        else if (type == "BlockTopList")
            EXPECT_NE(dynamic_cast<BlockTopListComponnet*>(made.get()), nullptr) << c.name;
        else if (type == "RankList")
            EXPECT_NE(dynamic_cast<RankList::CRankListComponent*>(made.get()), nullptr) << c.name;
        else if (type == "RelationBlock")
            EXPECT_NE(dynamic_cast<CRelationBlockComponent*>(made.get()), nullptr) << c.name;
        else
            EXPECT_NE(dynamic_cast<CLiteQuotationComponent*>(made.get()), nullptr) << c.name;
    }
    RecentBrowseList::install(nullptr);
}

TEST(QuoteTypes, TheLiteQuotationTakesThePageLinkages) {
    // A typeLinkage of -1 and an empty sourceLinkage each mean "not given" and write no property,
    // while 0 is a real value and is written. Each one is taken independently of the other.
    const struct {
        int typeLinkage;
        const char* sourceLinkage;
        const char* expected;  // the JSON of the properties afterwards
    } cases[] = {
        {2, "__default", R"({"typeLinkage": 2, "SourceLinkage": "__default"})"},
        {0, "", R"({"typeLinkage": 0})"},
        {-1, "", "{}"},
        {-1, "x", R"({"SourceLinkage": "x"})"},
    };
    for (const auto& c : cases) {
        ContentRequest request{"LiteQuotationComponent", object(), {}, {}, c.typeLinkage, c.sourceLinkage};
        ContentFactory::getInstance().takePageLinkages(request);
        // The second argument puts the JSON on one line. The text is compared exactly, so
        // typeLinkage also has to come before SourceLinkage.
        EXPECT_EQ(juce::JSON::toString(request.properties, true), c.expected) << c.typeLinkage << c.sourceLinkage;
    }

    // The same linkages as in the first case above, so only the type name can account for the
    // empty properties.
    ContentRequest list{"ReportList", object(), {}, {}, 2, "__default"};
    ContentFactory::getInstance().takePageLinkages(list);
    EXPECT_EQ(juce::JSON::toString(list.properties, true), "{}") << "the quote table takes none";
}

TEST(QuoteTypes, ReleasedServicesCanNoLongerBeReached) {
    // At shutdown the list and the store are deleted: nothing may still find them installed.
    installQuoteListServices(nullptr);
    // Both must be found first; otherwise the null checks below would pass even if nothing had
    // been installed.
    ASSERT_NE(WatchListStore::installed(), nullptr);
    ASSERT_NE(RecentBrowseList::installed(), nullptr);
    releaseQuoteListServices();
    EXPECT_EQ(WatchListStore::installed(), nullptr);
    EXPECT_EQ(RecentBrowseList::installed(), nullptr);
}
