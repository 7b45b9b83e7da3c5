// The block ranking list: the leading industry or concept blocks with their index quotes, live,
// chosen by the tabs "行业" and "概念" (layout property "SelectorPos"). Its rows are the blocks
// themselves: double click, Return and the code menu act on the block's code. The header does
// not sort. A reconnection subscribes the tab that is shown again. Narrower than its columns (the
// home page's side column), it shows the leading columns that fit whole.
//
// Message thread only, apart from blockIndexChanged, which only posts a message.
#pragma once

#include "quotes/block/block_top_data.h"
#include "quotes/list/quotation_view_base.h"

class BlockTopListComponnet : public CQuotationViewBase, public CBlockTopData::ListenerBlock {
public:
    explicit BlockTopListComponnet(const juce::String& name, BlockFeed& blocks = BlockFeed::dataModule(),
                                   QuoteFeed& quotes = QuoteFeed::dataModule());
    ~BlockTopListComponnet() override;

    CBlockTopData& getBlockModel() { return *blockModel; }
    int getShownTab() const noexcept { return shownTab; }

    void refresh() override;
    bool codeAtRow(int row, juce::String& out) override;
    void sortByTitle(juce::String, bool) override {}
    void resubscribeOrdered(juce::String, bool) override {}
    void connectionReopened() override;
    void resized() override;
    void getTabNames(std::vector<juce::String>& names, juce::String& selectedName) override;
    void tabSelected(CTabBarComponent* bar, int index, juce::String text) override;
    void blockIndexChanged() override;

private:
    std::shared_ptr<CBlockTopData> blockModel;
    int shownTab = CBlockTopData::industryTab;
};
