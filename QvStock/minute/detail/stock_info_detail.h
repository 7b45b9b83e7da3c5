// The detail panel ("CommodityInfo"): a grid of labelled quote values of one security, two items a
// row, in the order of the layout file (detail_layout.h; its index list for an index). The panel
// knows 28 labels, each with its field of the dynamic quote (or, for an index, of the block
// statistics), its number form and its colour rule; any other label shows with an empty value.
// Message thread only, except as the frame says (stock_info_panel.h).
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "minute/detail/detail_layout.h"
#include "minute/detail/stock_info_panel.h"

class CStockInfoDetailPainter {
public:
    // One item as drawn: texts and look-and-feel colour ids.
    struct Item {
        juce::String label;
        juce::String value;
        int labelColour = 0;
        int valueColour = 0;
    };

    CStockInfoDetailPainter(CStockInfoData& data, DetailItemLists lists);

    void setArea(juce::Rectangle<float> newArea) { area = newArea; }
    // Draws the items of the security's list from copies of the holder's records, with the
    // colours of the component.
    void paint(juce::Graphics& g, const juce::Component& colours);

    // The item of a label from the copied records, prices with the decimals.
    static Item formatItem(const juce::String& label, const Dyna& dyna, const BlockStatInfo& blockStat, int decimals);
    // The item of a label while no quote has come: "--" for a known label, as nothing is known
    // yet (an empty record's zeros are no prices); an unknown label keeps its empty value.
    static Item awaitingItem(const juce::String& label);
    // The cells of n items: two a row, the rows sharing the area's height as n / 2 rows (an odd
    // last item in the left cell below them). None for fewer than two items.
    static std::vector<juce::Rectangle<float>> cellsOf(juce::Rectangle<float> area, std::size_t n);
    // The font a value is drawn in where it has the width: the panel's, narrowed as far as the
    // value needs to show whole, down to 70 % (a narrow side column at the smallest window).
    static juce::Font valueFont(const juce::String& value, float width);

private:
    void drawItem(juce::Graphics& g, juce::Rectangle<float> cell, const Item& item, const juce::Component& colours) const;

    CStockInfoData& data;
    std::vector<juce::String> stockItems;
    std::vector<juce::String> indexItems;
    juce::Rectangle<float> area;
};

class CStockInfoDetail : public StockInfoPanel<CStockInfoData> {
public:
    // The lists of the process's layout file.
    explicit CStockInfoDetail(const juce::String& name, DetailSource& source = dataModuleDetailSource());
    CStockInfoDetail(const juce::String& name, DetailSource& source, DetailItemLists lists);
    ~CStockInfoDetail() override;

    // 150 in a stack of two panels, else 256.
    int getPreferredHeight(bool twoPanels) const override;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    std::unique_ptr<CStockInfoDetailPainter> painter;
};
