// The frame that the quote panels of one security share (detail panel "CommodityInfo",
// five-level panel "PanKouList", title strip "CommodityTitle"): it owns the panel's quote holder,
// follows the security of the linkage messages it receives, and turns the holder's data
// notifications into a repaint on the message thread.
//
// Threads: the holder tells the panel on the data module's thread; the panel then only posts a
// change to itself (model_change). Everything else runs on the message thread. A change arriving
// while the panel is hidden repaints nothing (a hidden panel shows the current data when it is
// next painted).
//
// Lifetime: the holder goes first (detaching its adapter), so no notification reaches a panel
// being destroyed; messages already posted to it are dropped by JUCE.
#pragma once

#include <memory>

#include "frame/components/base_component.h"

#include "minute/detail/stock_info_data.h"

class StockInfoFrame : public BaseComponent, private CStockInfoDataBase::Listener {
public:
    // Fresh data, posted by the panel to itself (model_change) and shown on the message thread.
    enum class Change { data };

    ~StockInfoFrame() override;

    // 200: a non-empty "Code" becomes the holder's security; a Change repaints (see above).
    void handleMessage(const juce::Message& message) override;
    // Subscribes the current security again.
    void refresh() override;
    // The code of the looked-up security; empty before the first code.
    juce::String getCode() override;

protected:
    StockInfoFrame(const juce::String& name, std::unique_ptr<CStockInfoDataBase> holder);

    // The 1-pixel frame around the panel in the colour.
    void paintBorder(juce::Graphics& g, int colourId);
    CStockInfoDataBase& frameHolder() const { return *data; }

private:
    void onDataChanged() override;

    std::unique_ptr<CStockInfoDataBase> data;
};

// The frame with its holder's own type.
template <class Holder>
class StockInfoPanel : public StockInfoFrame {
public:
    Holder& getHolder() const { return static_cast<Holder&>(frameHolder()); }

protected:
    StockInfoPanel(const juce::String& name, DetailSource& source)
        : StockInfoFrame(name, std::make_unique<Holder>(source)) {}
};
