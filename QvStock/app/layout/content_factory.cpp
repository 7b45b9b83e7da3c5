/*
 * Turns the name of a layout leaf into a component through one fixed table of layout types.
 * layoutTypeOf is the single place where names are matched, so isLayoutType, registerType and
 * create agree on what counts as a type. Creators are stored under the bare type name and looked
 * up the same way, which lets one registration serve numbered leaves.
 */
#include "app/layout/content_factory.h"

#include "app/layout/placeholder_content.h"

namespace {

// The last value marks a type that is recognised by its type name but creates nothing, so callers
// must test for it as well as for null.
enum class Match { typeName, wholeName, nothing };

struct LayoutType {
    const char* name;
    Match match;
};

// In the order they are tried.
const LayoutType layoutTypes[] = {
    {"MinuteView", Match::typeName},       {"TimeDetailLite", Match::typeName},
    {"TimeDetail", Match::typeName},       {"PriceDetailLite", Match::typeName},
    {"PriceDetail", Match::typeName},      {"KChart", Match::typeName},
    {"CommodityTitle", Match::typeName},   {"PanKouList", Match::typeName},
    {"CommodityInfo", Match::typeName},    {"SingleStockInfo", Match::typeName},
    {"ReportList", Match::typeName},       {"RecentBrowseList", Match::typeName},
    {"RankList", Match::wholeName},        {"RelationBlock", Match::wholeName},
    {"BlockTopList", Match::wholeName},    {"MyStockList", Match::typeName},
    {"LiteQuotationComponent", Match::typeName}, {"WebBrowser", Match::typeName},
    {"QvAlgorithm", Match::nothing},       {"FinancialView", Match::typeName},
    {"SliderBar", Match::typeName},        {"MultiStockChart", Match::typeName},
    {"CombineComponent", Match::typeName}, {"BlockList", Match::typeName},
};

// The layout type a leaf of this name is, or null.
const LayoutType* layoutTypeOf(const juce::String& contentName) {
    const auto typeName = ContentFactory::typeNameOf(contentName);
    for (const auto& type : layoutTypes) {
        // "KChart_2" is compared as "KChart" and matches, while "RankList_2" is compared whole
        // with "RankList" and falls through to null. Equality, not a prefix test, keeps
        // "TimeDetailLite" apart from "TimeDetail".
        const auto& compared = type.match == Match::wholeName ? contentName : typeName;
        if (compared == type.name)
            return &type;
    }
    return nullptr;
}

}  // namespace

ContentFactory& ContentFactory::getInstance() {
    static ContentFactory factory;
    return factory;
}

juce::String ContentFactory::typeNameOf(const juce::String& contentName) {
    const int underscore = contentName.indexOfChar('_');
    // For "KChart_2" the index is 6 and the first six characters remain. Index 0 and -1 (no
    // underscore) both leave the name whole.
    return underscore >= 1 ? contentName.substring(0, underscore) : contentName;
}

bool ContentFactory::isLayoutType(const juce::String& contentName) {
    const auto* type = layoutTypeOf(contentName);
    return type != nullptr && type->match != Match::nothing;
}

bool ContentFactory::registerType(const juce::String& typeName, Creator creator) {
    JUCE_ASSERT_MESSAGE_THREAD
    const auto* type = layoutTypeOf(typeName);
    // Comparing with the table's own name refuses "KChart_2", which layoutTypeOf accepts. The
    // first creator registered for a type stays.
    if (type == nullptr || type->match == Match::nothing || typeName != type->name || !creator ||
        creators.count(typeName) > 0)
        return false;
    creators.emplace(typeName, std::move(creator));
    return true;
}

bool ContentFactory::isRegistered(const juce::String& typeName) const { return creators.count(typeName) > 0; }

std::unique_ptr<BaseComponent> ContentFactory::create(const ContentRequest& request) const {
    JUCE_ASSERT_MESSAGE_THREAD
    const auto* type = layoutTypeOf(request.name);
    if (type == nullptr || type->match == Match::nothing)
        return nullptr;
    const auto creator = creators.find(type->name);
    if (creator == creators.end())
        return std::make_unique<PlaceholderContent>(request.name, type->name);
    // The creator gets the request unchanged, so it sees the full leaf name, suffix included.
    return creator->second(request);
}
