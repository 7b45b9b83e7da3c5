// One pane of the ranking board: a titled quote table of the ten securities that lead one
// ranking of the board's market, rebuilt on every push. The fast-rise and fast-fall panes offer
// a period choice (one or five minutes) that switches their rank kind.
//
// Every row action (linkage on a user's selection, the code menu, F5, F10, double click,
// Return) acts on the pane's own rows. The first pane of the board selects its first row on
// every push until the user selects a row there; that automatic selection sends no linkage.
//
// Message thread only, apart from rankRowsChanged, which only posts a message.
#pragma once

#include "quotes/list/quotation_view_base.h"
#include "quotes/rank/rank_list_model.h"

namespace RankList {

class CRankComponent : public CQuotationViewBase,
                       public juce::ComboBox::Listener,
                       public CRankListModel::Listener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void codeClicked(const juce::String& code) {}
    };

    static constexpr int titleHeight = 24;
    static constexpr int tableRowHeight = 24;
    static constexpr int tableHeaderHeight = 26;

    CRankComponent(const juce::String& title, int rankKind, BlockFeed& blocks = BlockFeed::dataModule());
    ~CRankComponent() override;

    int setColumnTitles(const juce::StringArray& titles);
    void setPeriodChoices(const juce::StringArray& texts, const juce::Array<int>& ids, bool visible);
    void subscribe(const juce::String& blockPath);
    juce::String firstSelectedCode();

    void setOwner(Listener* newOwner) noexcept { owner = newOwner; }
    // The name the pane's linkage messages carry (the board's).
    void setLinkageSender(const juce::String& sender) { linkageSender = sender; }
    // Select the first row on every push until the user selects a row.
    void setSelectFirstRow(bool select) noexcept { selectFirstRow = select; }
    bool selectsFirstRow() const noexcept { return selectFirstRow; }
    int getRankKind() const noexcept { return rankKind; }
    const juce::String& getTitle() const noexcept { return title; }
    CRankListModel& getRankModel() noexcept { return rankModel; }
    juce::ComboBox& getPeriodBox() noexcept { return periodBox; }
    // Where the title is drawn: centred over the pane, or, where it would run into the period
    // choice, in the room left of the choice's label (cut with an ellipsis when that is short).
    juce::Rectangle<int> titleBox() const;
    // Where the period choice's label "周期：" is drawn; empty without a period choice.
    juce::Rectangle<int> periodLabelBox() const;

    // juce::Component
    void lookAndFeelChanged() override;
    void paint(juce::Graphics&) override;
    void resized() override;
    // CQuotationViewBase
    void refresh() override;
    bool codeAtRow(int row, juce::String& out) override;
    void handleMessage(const juce::Message&) override;
    // CTableView::Listener
    void cellClicked(CTableView*) override;
    void selectionChanged(int lastSelectedRow, CTableView*) override;
    void visibleRowsChanged(CTableView*, int first, int end) override {}
    // juce::ComboBox::Listener
    void comboBoxChanged(juce::ComboBox*) override;
    // CRankListModel::Listener (on the data module's thread)
    void rankRowsChanged() override;

private:
    CRankListModel rankModel;
    juce::ComboBox periodBox;
    juce::String title;
    bool hasPeriod = false;
    Listener* owner = nullptr;
    juce::String blockPath;
    int rankKind;
    bool selectFirstRow = false;
    // Set while the pane selects its first row itself.
    bool selectingItself = false;
    juce::String linkageSender;

    JUCE_DECLARE_NON_COPYABLE(CRankComponent)
};

}  // namespace RankList
