/*
 * Turns the layout file into two label lists and keeps one copy of them for the process.
 * readDetailLayout parses the file and hands the root to listsOf, which counts the groups through
 * elementsOf and reads their labels through labelsOf. The lists are assigned after the count
 * check, so a failure on the way leaves both empty, never one filled and one not.
 */
#include "minute/detail/detail_layout.h"

#include <memory>

#include "look/settings/damaged_files.h"
#include "look/settings/xml_reader.h"

namespace {

// The child elements, text content left out.
std::vector<const juce::XmlElement*> elementsOf(const juce::XmlElement& parent) {
    std::vector<const juce::XmlElement*> children;
    // Text between the groups would otherwise count as a child and fail the check for two in
    // listsOf.
    for (const auto* child : parent.getChildIterator())
        if (!child->isTextElement())
            children.push_back(child);
    return children;
}

std::vector<juce::String> labelsOf(const juce::XmlElement& group) {
    std::vector<juce::String> labels;
    // An item without the attribute still adds an entry, an empty label.
    for (const auto* item : elementsOf(group))
        labels.push_back(item->getStringAttribute("text"));
    return labels;
}

juce::Result listsOf(const juce::XmlElement& root, DetailItemLists& lists) {
    const auto groups = elementsOf(root);
    if (groups.size() != 2)
        return juce::Result::fail("its root element holds " + juce::String(static_cast<int>(groups.size())) +
                                  " groups, not two");
    lists = {labelsOf(*groups[0]), labelsOf(*groups[1])};
    return juce::Result::ok();
}

}  // namespace

DetailItemLists readDetailLayout(const juce::File& file) {
    DetailItemLists lists;
    if (!file.existsAsFile())
        return lists;
    std::unique_ptr<juce::XmlElement> root;
    auto outcome = xml_reader::parseFile(file, root);
    // The root is dereferenced only after a successful parse; a parse error goes straight to
    // setAside below.
    if (outcome.wasOk())
        outcome = listsOf(*root, lists);
    if (outcome.failed())
        damaged_files::setAside(file, outcome.getErrorMessage());
    return lists;
}

const CStockInfoDetailLayout& CStockInfoDetailLayout::get() {
    static const CStockInfoDetailLayout layout;
    return layout;
}

juce::File CStockInfoDetailLayout::defaultFile() {
    return juce::File::getCurrentWorkingDirectory().getChildFile("CommodityProperty/StockInfoDetailLayout.xml");
}

CStockInfoDetailLayout::CStockInfoDetailLayout() : items(readDetailLayout(defaultFile())) {}
