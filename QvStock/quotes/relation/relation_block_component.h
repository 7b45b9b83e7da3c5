// The related blocks page: on the left the blocks that hold the linked security ("所属板块"),
// on the right the members of the selected block ("所属板块个股"), both with live quotes. A
// security linkage looks the security's blocks up, selects the first and lists its members by
// rise rate; the members table sorts by its header, locally or on the server, and keeps its
// order (and direction) across refills. The members are subscribed in the server's order, so
// they stay ordered as quotes move: a new order keeps the member the user is on selected where
// it now stands, without scrolling; a new block selects the linked security.
//
// Message thread only, apart from the model notifications, which only post a message.
#pragma once

#include <memory>
#include <vector>

#include "data_rules/model_change.h"
#include "frame/components/base_component.h"
#include "frame/components/component_messages.h"
#include "quotes/block/block_top_data.h"
#include "quotes/relation/relation_block_data.h"
#include "quotes/table/table_controller.h"
#include "quotes/widgets/common_component.h"

class CRelationBlockComponent : public BaseComponent, public CTableView::Listener, public CQuotationData::Listener {
public:

    explicit CRelationBlockComponent(const juce::String& name, BlockFeed& blocks = BlockFeed::dataModule(),
                                     QuoteFeed& quotes = QuoteFeed::dataModule());
    ~CRelationBlockComponent() override;

    // 2 without a sortable sort column; else writes the field and answers 1 (server) or 0 (local).
    int sortFieldOfColumn(juce::String& field);

    CTableController& getBlocksTable() { return *blocksTable; }
    CTableController& getMembersTable() { return *membersTable; }
    CRelationBlockData& getBlockModel() { return *blockModel; }
    CQuotationData& getMemberModel() { return *memberModel; }
    const juce::String& getCurrentCode() const noexcept { return currentCode; }

    // juce::Component
    void lookAndFeelChanged() override;
    bool keyPressed(const juce::KeyPress&) override;
    void resized() override;
    // BaseComponent
    void connectionReopened() override;
    void handleMessage(const juce::Message&) override;
    // CTableView::Listener
    void cellDoubleClicked(CTableView*) override;
    void returnKeyPressed(CTableView*, int row) override;
    void visibleRowsChanged(CTableView*, int first, int end) override;
    void sortChanged(CTableView*, int columnId, bool forwards) override;
    void selectionChanged(int lastSelectedRow, CTableView*) override;
    // CQuotationData::Listener (any thread: they only post)
    void rowsChanged() override;
    void orderHeld() override;
    void quotesChanged(const juce::StringArray& codes) override;
    void relationRowsChanged() override;
    void relationQuotesChanged(const juce::StringArray& codes) override;

private:
    int setColumnSet(CTableController& table, int columnSet, std::vector<juce::String>& titles);
    // What a model notification, posted by the page to itself, says changed.
    enum class Change { blockRows, blockQuote, memberRows, memberQuote };
    void show(const ModelChange<Change>& change);
    void fillBlocksTable();
    void fillStocksTable();
    // The codes of the blocks the model holds.
    juce::StringArray blockCodes();
    void updateBlockRow(const juce::String& code);
    void updateStockRow(const juce::String& code);
    // The member shown on that row (an index into memberRows).
    void updateStockRowAt(int index);
    void makeCells(const std::vector<juce::String>& titles, const Dyna& quote, int serialNumber, juce::String* texts,
                   juce::Colour* colours);
    void resubscribeStocksOrdered(const juce::String& field, bool forwards);
    bool membersCountDown() const noexcept { return sortColumn == 1 && !sortForwards; }
    juce::String memberCodeAtRow(int row);

    std::shared_ptr<CRelationBlockData> blockModel;
    std::shared_ptr<CBlockTopData> memberModel;
    std::unique_ptr<CommonComponent::CTextLabel> blocksLabel;
    std::unique_ptr<CTableController> blocksTable;
    std::unique_ptr<CommonComponent::CTextLabel> membersLabel;
    std::unique_ptr<CTableController> membersTable;
    std::vector<juce::String> blockTitles;
    std::vector<juce::String> memberTitles;
    juce::String currentCode;
    int blockColumnCount = 0;
    int memberColumnCount = 0;
    int sortColumn = 0;
    bool sortForwards = false;
    bool skipFirstSort = true;
    int sortMode = 2;
    // The rows the members table shows, in table order.
    std::vector<ObjInfo> memberRows;
    // Set while the page selects the first block itself.
    bool selectingBlock = false;
    // The members of a newly selected block are awaited (they select the linked security).
    bool freshMembers = true;
};
