#include "quotes/quote_content_types.h"

#include "app/components/content_factory.h"

namespace {

// The lite quotation reads the page's type linkage as "typeLinkage" (unless it is none) and its
// source linkage (unless it is empty).
void liteQuotationLinkages(juce::var& properties, int typeLinkage, const juce::String& sourceLinkage) {
    if (typeLinkage != -1)
        ContentType::setProperty(properties, "typeLinkage", typeLinkage);
    if (sourceLinkage.isNotEmpty())
        ContentType::setProperty(properties, "SourceLinkage", sourceLinkage);
}

}  // namespace

void registerQuoteContentTypes() {
    auto& factory = ContentFactory::getInstance();
    for (const char* type : {"ReportList", "RecentBrowseList", "MyStockList", "BlockList"})
        factory.registerType(type, ContentType());
    for (const char* type : {"RankList", "RelationBlock", "BlockTopList"})
        factory.registerType(type, ContentType().matchingWholeName());
    factory.registerType("LiteQuotationComponent", ContentType().takingLinkages(liteQuotationLinkages));
}
