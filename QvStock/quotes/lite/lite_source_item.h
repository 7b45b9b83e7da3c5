// The rows of the lite quotation panel: one watch-list group (mode 0) or the recently viewed
// securities (mode 1), each row the security's record afresh from the code tables. Only the rows
// in view and one more have live quotes. It paints each row itself (name and code, latest price,
// change rate in the colour of the move) and follows the store and the recently viewed list.
//
// Threads: the model calls quotesChanged on the data module's thread; it only asks the listener
// to refresh (the panel posts itself a message). Everything else runs on the message thread.
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/recent_browse.h"
#include "frame/components/watch_list_store.h"
#include "quotes/model/quote_data.h"

class SourceItem : public juce::ListBoxModel,
                   public CQuotationData::Listener,
                   public WatchListStore::Listener,
                   public RecentBrowseList::Listener {
public:
    enum Mode { groupMode = 0, recentMode = 1 };

    static constexpr int leftMargin = 16;
    static constexpr int nameMinWidth = 62;
    static constexpr int priceWidth = 80;
    static constexpr int changeMinWidth = 60;
    static constexpr int rightMargin = 10;

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void rowClicked(int row, const juce::MouseEvent&, juce::String code) {}
        virtual void rowDoubleClicked(int row, const juce::MouseEvent&) {}
        virtual void backgroundClicked(const juce::MouseEvent&) {}
        // Any thread: the panel should refresh (quotes of the codes came, or, with none, the list
        // changed).
        virtual void refreshRequested(const juce::StringArray& codes) {}
        // The shown group no longer exists and the default group is shown instead.
        virtual void groupReset() {}
        // A group was renamed; the item follows it when it is the group it shows.
        virtual void groupRenamed(const juce::String& newName, const juce::String& oldName) {}
    };

    explicit SourceItem(QuoteFeed& feed = QuoteFeed::dataModule());
    ~SourceItem() override;

    void showGroup(juce::String group);
    void showRecentList();
    void getRows(std::vector<ObjInfo>& out) const { out = rows; }
    void setMode(int newMode) { mode = newMode; }
    int getMode() const noexcept { return mode; }
    void setListener(Listener* newListener) { listener = newListener; }
    void setListBox(juce::ListBox* box) { listBox = box; }
    bool hasQuote(const juce::String& code);
    const juce::String& getGroupKey() const noexcept { return groupKey; }
    CQuotationData& getModel() { return *model; }
    juce::String codeAt(int row) const;

    // Every code of every watch-list group, in group and list order.
    static const std::vector<juce::String>& allWatchListCodes();

    int getNumRows() override { return static_cast<int>(rows.size()); }
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override;
    void backgroundClicked(const juce::MouseEvent&) override;
    void listWasScrolled() override;

    void quotesChanged(const juce::StringArray& codes) override;
    void onMyStockChanged(const juce::String& group, int kind, const juce::String& text) override;
    void onRecentBrowseChanged() override;

private:
    // Each code's record afresh from the code tables (zero-filled for a code they lack), then
    // the first page of rows subscribed.
    void takeRows(const std::vector<ObjInfo>& records);
    static void rebuildAllWatchListCodes();

    std::vector<ObjInfo> rows;
    std::shared_ptr<CQuotationData> model;
    Listener* listener = nullptr;
    int mode = groupMode;
    juce::ListBox* listBox = nullptr;
    juce::String groupKey;
    RecentBrowseList& recent;
};
