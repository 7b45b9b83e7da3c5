// One overlaid security on the price pane: a component without a background of its own, laid
// over the pane's plot area, that owns the overlay's model and its candle painter and paints all
// its candles in one colour (the highest and lowest price marks are left to the main candles).
// It repaints itself when its model changes; the price pane calls refresh when its own data or
// the shared range changed.
//
// Message thread only. The main model and the range object are not owned and must outlive the
// block; deleting the block ends its subscription.
#pragma once

#include <memory>

#include <boost/signals2/connection.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

#include "kline/overlay/shape_overlay_data.h"
#include "kline/view/k_view.h"

class CK_AddBlock : public juce::Component {
public:
    explicit CK_AddBlock(std::shared_ptr<KLineService> service = dataModuleKLineService());
    ~CK_AddBlock() override;

    // Makes the overlay's model for the code with the main model's period and adjustment, and
    // its painter. Once, before anything else.
    void initialise(CK_Data* mainData, const juce::String& code, CCalc_MaxMinValue* sharedRange);
    // The skin colour id of every candle (one of colour_ids::klineOverlay1-3).
    void setColourId(int colourId);
    int getColourId() const { return colourId; }

    // Subscribes every bar of the series; false with an empty code.
    bool subscribeAll();
    // The period (adjustment) of the main model, then a subscription of count bars.
    void setPeriod(int period, int count);
    void setRight(int right, int count);

    // Recomputes the painter; false when there is nothing to draw.
    bool refresh();
    // The same and a repaint of the block.
    void refreshAndRepaint();

    juce::String getCode() const;
    CShapeOverlay_Data* getData() const { return data.get(); }
    CK_View<CShapeOverlay_Data>* getView() const { return view.get(); }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    const std::shared_ptr<KLineService> service;
    std::unique_ptr<CShapeOverlay_Data> data;
    std::unique_ptr<CK_View<CShapeOverlay_Data>> view;
    boost::signals2::scoped_connection dataConnection;
    int colourId = -1;
};
