/*
 * Paints a framed panel whose text is worked out once, in the constructor, from the content type;
 * painting only reads it. The wording comes from a fixed table through a static lookup that also
 * works without a panel.
 */
#include "frame/components/placeholder_content.h"

#include "frame/components/component_messages.h"
#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"

namespace {

// The program's names of the content types that may stand as placeholders.
struct ShownName {
    const char* typeName;
    const char* shown;
};
const ShownName shownNames[] = {
    {component_names::minuteChart, "分时走势"},
    {component_names::klineChart, "K线图"},
    {component_names::ticksPanel, "分笔成交"},
    {"TimeDetail", "成交明细"},
    {"PriceDetailLite", "分价"},
    {"PriceDetail", "分价表"},
    {"CommodityTitle", "个股标题"},
    {component_names::orderBookPanel, "盘口"},
    {component_names::quoteDetailsPanel, "个股报价"},
    {"FinancialView", "财务数据"},
    {"ReportList", "行情报价"},
    {"RecentBrowseList", "最近浏览"},
    {"MyStockList", "自选股"},
    {"BlockList", "板块"},
    {"RankList", "排名"},
    {"RelationBlock", "相关板块"},
    {"BlockTopList", "领涨板块"},
    {"LiteQuotationComponent", "行情列表"},
    {component_names::webPages, "网页"},
};

}  // namespace

// Starts from the general wording and lets a matching row replace it, so an unlisted type still
// gets a full text. Whole names are compared, with case: "PriceDetailLite" gives "分价 — 暂未开放" and
// never meets the "PriceDetail" row.
juce::String PlaceholderContent::notOpenText(const juce::String& typeName) {
    juce::String shown = utf8("此功能");
    for (const auto& name : shownNames)
        if (typeName == name.typeName)
            shown = utf8(name.shown);
    return shown + utf8(" — 暂未开放");
}

PlaceholderContent::PlaceholderContent(const juce::String& name, const juce::String& type)
    : BaseComponent(name), typeName(type), shownText(notOpenText(type)) {}

void PlaceholderContent::paint(juce::Graphics& g) {
    BaseComponent::paint(g);
    const auto area = getLocalBounds().reduced(1);
    g.setColour(findColour(colour_ids::shellPanelBackground));
    g.drawRect(area, 1);
    g.setColour(findColour(colour_ids::shellPanelText));
    g.setFont(juce::Font(16.0f));
    // At most two lines; JUCE squeezes or shortens text that still does not fit.
    g.drawFittedText(shownText, area.reduced(4), juce::Justification::centred, 2);
}
