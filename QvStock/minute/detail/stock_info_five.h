// The five-level panel ("PanKouList"): the five best ask levels above the five best bid levels of
// one security, price and quantity (in trading units) each, under a header with the order
// imbalance ratio and difference (also in trading units). Message thread only, except as the frame says
// (stock_info_panel.h).
#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "minute/detail/stock_info_panel.h"

class CStockInfoFivePainter {
public:
    static constexpr int rowCount = 10;
    static constexpr float headerHeight = 30.0f;
    static constexpr float fontHeight = 18.0f;

    // The header's two values as drawn: "  ", a "+" before a positive value, the value with 2
    // decimals whatever the security's price decimals; the difference in trading units as the
    // levels' quantities.
    struct Header {
        juce::String ratio;
        juce::String difference;
        int ratioColour = 0;
        int differenceColour = 0;
    };

    // One row as drawn: texts and look-and-feel colour ids.
    struct Row {
        juce::String label;
        juce::String price;
        juce::String quantity;
        int priceColour = 0;
        int quantityColour = 0;
    };

    explicit CStockInfoFivePainter(CStockInfoFiveData& data);

    void setArea(juce::Rectangle<float> newArea) { area = newArea; }
    // Draws the header, the side captions and the ten rows from a copy of the holder's record.
    void paint(juce::Graphics& g, const juce::Component& colours);

    // The ten labels, asks from "卖五" down to "卖一", then bids from "买一" to "买五".
    const std::array<juce::String, rowCount>& getRows() const { return rows; }
    // The price and quantity (in shares divided by the unit) of the row's label; both left
    // unchanged for a label of no row.
    void rowValues(const juce::String& label, const FiveOrder& record, std::int64_t unit, double& price,
                   std::int64_t& quantity) const;
    // Row i as drawn: an empty level (price 0) shows the program's "--" for no figure in both places,
    // in the label colour.
    Row rowOf(int i, const FiveOrder& record, const ObjInfo& info) const;
    static Header headerOf(const FiveOrder& record, const ObjInfo& info);
    // The header while no book has come: "--" for both values, in the label colour.
    static Header awaitingHeader();
    // The height of a row in a panel of that height: the ten rows share what the header leaves,
    // fewer (but all ten drawn, the lower ones cut off) while a row would be lower than the font
    // and 4 pixels; 0 when not even one row fits.
    static float rowHeightFor(float height);

private:
    void drawHeader(juce::Graphics& g, juce::Rectangle<float> r, const Header& header,
                    const juce::Component& colours) const;
    void drawSideCaptions(juce::Graphics& g, juce::Rectangle<float> r, const juce::Component& colours) const;
    void drawRow(juce::Graphics& g, juce::Rectangle<float> r, const Row& row, const juce::Component& colours) const;

    CStockInfoFiveData& data;
    std::array<juce::String, rowCount> rows;
    juce::Rectangle<float> area;
};

class CStockInfoFive : public StockInfoPanel<CStockInfoFiveData> {
public:
    explicit CStockInfoFive(const juce::String& name, DetailSource& source = dataModuleDetailSource());
    ~CStockInfoFive() override;

    // 252 in any stack.
    int getPreferredHeight(bool twoPanels) const override;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    std::unique_ptr<CStockInfoFivePainter> painter;
};
