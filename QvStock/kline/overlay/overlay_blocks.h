// The price pane's overlaid securities: at most three blocks in the order added, each with a
// label entry (the security's name as the code table holds exactly that code, and the block's
// colour id). A new block takes the first of the three overlay colours that no other block uses,
// so removing one frees its colour for the next. The blocks are children of the host (the price
// pane), on top of what it holds, laid over the plot area it gives.
//
// What is left to the host: the prompt when three are present, the stock picker for an empty
// code, the commands it posts to its parent, its coordinate type and the main model's change
// signal after an add or remove.
//
// Message thread only. Host, main model and range object are not owned and must outlive this.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kline/overlay/k_add_block.h"

struct OverlayEntry {
    juce::String name;
    int colourId = 0;
};

class OverlayBlocks {
public:
    static constexpr int maxBlocks = 3;

    enum class AddResult {
        added,
        full,      // three blocks are present: nothing added
        refused,   // empty code, the main code or a code already overlaid: nothing added
    };

    // mouseListener: added to every block and its children (the price pane), which then hears
    // the mouse events over the blocks (relative to the block: use getEventRelativeTo). Null:
    // the blocks take no mouse events, which go to the component beneath.
    OverlayBlocks(juce::Component& host, CK_Data& mainData, CCalc_MaxMinValue* sharedRange,
                  juce::MouseListener* mouseListener,
                  std::shared_ptr<KLineService> service = dataModuleKLineService());
    ~OverlayBlocks();

    // Overlays the code with the main model's period and adjustment and subscribes it.
    AddResult add(const juce::String& code);
    // Removes overlay n (1-based) with its entry and its range; n < 1 removes all, last first.
    // False when n is above the number of overlays (nothing removed).
    bool remove(int n);
    // The index (0-based) of the overlay with this code; -1 for none.
    int indexOf(const juce::String& code) const;

    // Every block follows the main model's period or adjustment with count bars.
    void setPeriod(int period, int count);
    void setRight(int right, int count);
    // Every block recomputes its painter and repaints (the pane's data or range changed).
    void refreshAll();
    // The plot area every block covers, in the host's coordinates.
    void setBounds(juce::Rectangle<int> plotArea);

    int size() const { return static_cast<int>(blocks.size()); }
    bool empty() const { return blocks.empty(); }
    CK_AddBlock* getBlock(int index) const { return blocks[static_cast<std::size_t>(index)].get(); }
    const std::vector<OverlayEntry>& getEntries() const { return entries; }

private:
    int freeColour() const;
    void removeAt(std::size_t index);

    juce::Component& host;
    CK_Data& mainData;
    CCalc_MaxMinValue* const sharedRange;
    juce::MouseListener* const mouseListener;
    const std::shared_ptr<KLineService> service;
    juce::Rectangle<int> plotArea;
    std::vector<std::unique_ptr<CK_AddBlock>> blocks;
    std::vector<OverlayEntry> entries;
};
