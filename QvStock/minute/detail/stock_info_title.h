// The title strip ("CommodityTitle"): the security's name and code on the first line and, on the
// second, its latest price, change and change rate coloured by the direction of the change, over a
// glow in the rise, fall or no-change colour. Message thread only, except as the frame says
// (stock_info_panel.h).
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "minute/detail/stock_info_panel.h"

class CStockInfoTitlePainter {
public:
    // The strip's texts and look-and-feel colour ids.
    struct Texts {
        juce::String name;
        // Without its market prefix when it is 8 characters long ("SZ000001" shows "000001").
        juce::String code;
        juce::String price;
        // The change and the rate ("%" included), each with its own sign; a "+" is drawn before a
        // positive one.
        juce::String change;
        juce::String rate;
        bool changePlus = false;
        bool ratePlus = false;
        int changeColour = 0;
        int rateColour = 0;
        int glowColour = 0;
    };

    explicit CStockInfoTitlePainter(CStockInfoData& data) : data(data) {}

    void setArea(juce::Rectangle<float> newArea) { area = newArea; }
    void paint(juce::Graphics& g, const juce::Component& colours);

    // The texts of a quote, prices with the decimals.
    static Texts textsOf(const Dyna& dyna, int decimals);
    // The texts while no quote has come: the name and code of the code table's record, "--" for
    // the price, the change and the rate.
    static Texts awaitingTexts(const ObjInfo& info);

private:
    CStockInfoData& data;
    juce::Rectangle<float> area;
};

class CStockInfoTitle : public StockInfoPanel<CStockInfoData> {
public:
    explicit CStockInfoTitle(const juce::String& name, DetailSource& source = dataModuleDetailSource());
    ~CStockInfoTitle() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    std::unique_ptr<CStockInfoTitlePainter> painter;
};
