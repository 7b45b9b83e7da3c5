#include "minute/detail/detail_layout.h"

namespace {

// The child elements, text content left out.
std::vector<const juce::XmlElement*> elementsOf(const juce::XmlElement& parent) {
    std::vector<const juce::XmlElement*> children;
    for (const auto* child : parent.getChildIterator())
        if (!child->isTextElement())
            children.push_back(child);
    return children;
}

std::vector<juce::String> labelsOf(const juce::XmlElement& group) {
    std::vector<juce::String> labels;
    for (const auto* item : elementsOf(group))
        labels.push_back(item->getStringAttribute("text"));
    return labels;
}

}  // namespace

DetailItemLists parseDetailLayout(const juce::String& xmlText) {
    const auto root = juce::XmlDocument::parse(xmlText);
    if (root == nullptr)
        return {};
    const auto groups = elementsOf(*root);
    if (groups.size() != 2)
        return {};
    return {labelsOf(*groups[0]), labelsOf(*groups[1])};
}

DetailItemLists readDetailLayout(const juce::File& file) {
    if (!file.existsAsFile())
        return {};
    return parseDetailLayout(file.loadFileAsString());
}

const CStockInfoDetailLayout& CStockInfoDetailLayout::get() {
    static const CStockInfoDetailLayout layout;
    return layout;
}

juce::File CStockInfoDetailLayout::defaultFile() {
    return juce::File::getCurrentWorkingDirectory().getChildFile("CommodityProperty/StockInfoDetailLayout.xml");
}

CStockInfoDetailLayout::CStockInfoDetailLayout() : items(readDetailLayout(defaultFile())) {}
