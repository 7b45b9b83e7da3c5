// Which quote items the detail panel shows, and in which order: the layout file
// "CommodityProperty/StockInfoDetailLayout.xml" under the current directory. Its root element holds
// exactly two group elements, the list for securities that are not indexes and the list for
// indexes; each child element of a group is one item, its attribute "text" the item's label. Tag
// names are free; text content and other attributes are ignored. A missing file gives two empty
// lists (the panel then draws only its frame); so does one that cannot be read (not XML, out of
// the XML reader's bounds, a root without exactly two child elements), which is set aside
// (damaged_files.h).
#pragma once

#include <vector>

#include <juce_core/juce_core.h>

struct DetailItemLists {
    std::vector<juce::String> stockItems;
    std::vector<juce::String> indexItems;
};

// The lists of a layout file.
DetailItemLists readDetailLayout(const juce::File& file);

// The layout of the process, read once from the file under the current directory the first time
// a detail panel is made (thread-safe), and kept until exit.
class CStockInfoDetailLayout {
public:
    static const CStockInfoDetailLayout& get();
    static juce::File defaultFile();
    virtual ~CStockInfoDetailLayout() = default;

    const DetailItemLists& lists() const { return items; }

private:
    CStockInfoDetailLayout();

    DetailItemLists items;
};
