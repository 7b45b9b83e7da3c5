// The content types of the quote lists: made by name (placeholders until the lists are built),
// the ranking and sector lists by their whole name, and the lite quotation taking the page's
// linkages into its properties.
#include <gtest/gtest.h>

#include "app/components/content_factory.h"
#include "app/components/placeholder_content.h"
#include "quotes/quote_content_types.h"
#include "test_support/content_doubles.h"

namespace {

const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new ContentSession(registerQuoteContentTypes));

juce::var object() { return juce::var(new juce::DynamicObject()); }

}  // namespace

TEST(QuoteTypes, ListsAreMadeByTheirNames) {
    const struct {
        const char* name;
        const char* madeAs;  // null: nothing is made
    } cases[] = {
        {"ReportList_block", "ReportList"}, {"RecentBrowseList", "RecentBrowseList"}, {"MyStockList", "MyStockList"},
        {"BlockList_1", "BlockList"},       {"RankList", "RankList"},                 {"RankList_2", nullptr},
        {"RelationBlock_1", nullptr},       {"BlockTopList", "BlockTopList"},         {"LiteQuotationComponent", "LiteQuotationComponent"},
    };
    for (const auto& c : cases) {
        ContentRequest request{c.name};
        const auto made = ContentFactory::getInstance().create(request);
        if (c.madeAs == nullptr) {
            EXPECT_EQ(made, nullptr) << c.name;
            continue;
        }
        const auto* placeholder = dynamic_cast<const PlaceholderContent*>(made.get());
        ASSERT_NE(placeholder, nullptr) << c.name;
        EXPECT_EQ(placeholder->getTypeName(), c.madeAs);
        EXPECT_EQ(placeholder->getComponentName(), c.name);
    }
}

TEST(QuoteTypes, TheLiteQuotationTakesThePageLinkages) {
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
        EXPECT_EQ(juce::JSON::toString(request.properties, true), c.expected) << c.typeLinkage << c.sourceLinkage;
    }

    ContentRequest list{"ReportList", object(), {}, {}, 2, "__default"};
    ContentFactory::getInstance().takePageLinkages(list);
    EXPECT_EQ(juce::JSON::toString(list.properties, true), "{}") << "the quote table takes none";
}
