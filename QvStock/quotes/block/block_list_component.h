// The block list page: the member blocks of a block path (by default the industry and concept
// blocks together), live. A security linkage with a "BlockPath" shows that path. Selecting a
// block tells the linked components its path when the page is registered as "BlockList"; a
// double click or Return opens the block's minute chart. The selected block stays selected across
// refills and server-side reorderings, and comes back selected when the user returns to the page
// (its view state).
//
// Message thread only (the page framework calls connectionReopened there too).
#pragma once

#include "quotes/block/block_top_data.h"
#include "quotes/list/quotation_view_base.h"

class CBlockListComponent : public CQuotationViewBase {
public:
    explicit CBlockListComponent(const juce::String& name, BlockFeed& blocks = BlockFeed::dataModule(),
                                 QuoteFeed& quotes = QuoteFeed::dataModule());

    // Shows the path's members in the current sort order, kept in that order by the service when
    // it sorts them; an empty path does nothing.
    void subscribe(const juce::String& path);
    const juce::String& getShownPath() const noexcept { return shownPath; }
    const juce::String& getSelectedName() const noexcept { return selectedName; }

    void refresh() override;
    void resubscribeOrdered(juce::String field, bool ascending) override;
    void connectionReopened() override;
    void applyProperties(const juce::var& properties) override;
    void handleMessage(const juce::Message&) override;
    void cellDoubleClicked(CTableView*) override;
    void returnKeyPressed(CTableView*, int row) override;
    void selectionChanged(int lastSelectedRow, CTableView*) override;
    // The selected block's name; void before one was selected.
    juce::var viewState() const override;
    // Selects the block of that name once it is listed, and links it.
    void restoreViewState(const juce::var& state) override;

private:
    // The block path of a member block: its own path when the data module knows it, else the
    // path shown, "/" and its name.
    juce::String pathOfBlock(const ObjInfo& block) const;
    void openBlockAtRow(int row);
    void restoreSelection();

    // The page's model, as the block model it is.
    CBlockTopData* blockData = nullptr;
    juce::String lastLinkedPath;
    juce::String shownPath;
    juce::String selectedName;
    bool reselectAfterOrdering = false;
    // Set while the page moves the table's selection itself.
    bool selectingItself = false;
};
