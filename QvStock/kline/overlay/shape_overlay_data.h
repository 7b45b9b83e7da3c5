// The bar model of a security drawn over the price pane: its own bars as the data module sends
// them (every bar of the series, no history pages), and a copy of them aligned one to one with
// the visible bars of the main security by time. The window of the overlay is always the aligned
// bars as a whole; a main bar that the overlay has no bar for gets a placeholder (a copy of a
// neighbouring overlay bar with time 0), which counts for the value range but is not drawn.
//
// Prices are scaled against the main security through the price pane's shared range object:
// an overlay price q is drawn where the main price q * x / c would be, with x the main close and
// c the overlay close at the first visible bar, so equal moves in percent have equal heights.
//
// Threads. onKLineData (the base's) runs on the data module's thread and merges under the base's
// lock; everything else, the aligned bars and the window and range included, is touched on the
// message thread only, so readers never wait for a lock and never see an empty set because a
// merge was under way. An empty reply changes the window and range on the message thread too.
// The main model is not owned and must outlive the overlay; the overlay follows its changeSignal
// until destruction.
#pragma once

#include <memory>

#include <boost/signals2/connection.hpp>

#include "kline/model/k_data.h"

class CShapeOverlay_Data : public CK_Data {
public:
    // sharedRange: the price pane's range object, or null for a range of its own (numeric);
    // mainData: the main security's model, or null (then nothing is ever aligned).
    CShapeOverlay_Data(CCalc_MaxMinValue* sharedRange, CK_Data* mainData,
                       std::shared_ptr<KLineService> service = dataModuleKLineService());
    ~CShapeOverlay_Data() override;

    // Those of the main model.
    bool isAtNewest() const override;
    bool isAtOldest() const override;
    int getCount() const override;

    // The number of aligned bars.
    int getSize() const override;
    // With a shared range object: its merged range turned into the overlay's prices (see above);
    // without one, the overlay's own range. -DBL_MAX for both when there is none.
    void getRange(double& maxOut, double& minOut) const override;
    // Takes the main model's count, then subscribes every bar of the series.
    bool subscribeAll() override;
    // Aligned bar i; nullptr outside them.
    const _KLINEDATA* barAt(int index) const override;
    // Highest high and lowest low of bars begin..end (no widening of a flat range); with a shared
    // range object the range is registered there under the overlay's code as a relative range
    // based on the close of bar begin. A sequence without prices registers nothing.
    void calcRange(const BarSequence& sequence, int begin, int end, double& maxOut, double& minOut) override;
    // out becomes a copy of the aligned bars; their number.
    int copyBars(BarSequence& out) const;
    const BarSequence& getAlignedBars() const { return alignedBars; }

    // Re-aligns to the main model's window after any change of it (message thread).
    void onMainChanged(int changeCode);
    // Rebuilds the aligned bars from the main model's visible bars and the overlay's own bars;
    // their number, 0 (aligned bars left as they were) when the overlay has no bars, there is no
    // main model or the overlay ends before the main window begins.
    int align();

    void handleMessage(const juce::Message& message) override;

private:
    // No bars to show: window (0, -1), no range, and none registered with the shared range.
    void showNothing();
    // Window over the n aligned bars and their range.
    void showAligned(int n);

    CCalc_MaxMinValue* const rangeObject;
    CK_Data* const mainData;
    BarSequence alignedBars;
    // Whether the shared range object holds a range of this overlay.
    bool rangeRegistered = false;
    boost::signals2::scoped_connection mainConnection;
};
