// The recently viewed page ("RecentBrowseList"): the recently viewed securities, newest first,
// as a live quote table of column set 3. It follows every addition to the list, selects the row
// of a linked security and opens a security's intraday chart with type linkage 2.
// Message thread only, apart from the model notifications of the list page base.
#pragma once

#include "frame/components/recent_browse.h"
#include "quotes/list/quotation_view_base.h"

class CRecentBrowseComponent : public CQuotationViewBase, public RecentBrowseList::Listener {
public:
    static constexpr int columnSet = 3;

    // Listens to the list (installed, or the process-wide one) and shows it.
    explicit CRecentBrowseComponent(const juce::String& name, QuoteFeed& feed = QuoteFeed::dataModule());
    ~CRecentBrowseComponent() override;

    // The list's securities become the model's rows.
    void loadRows();

    // The code menu without the group management items; the chosen id, 0 when dismissed.
    int showCodeMenu(const juce::String& code, const juce::PopupMenu::Options& where) override;
    void openCode(juce::String sender, const juce::String& code) override;
    // The connection opened again: the rows are shown and their quotes subscribed again.
    void connectionReopened() override;
    // 200: selects the row of the code (and, as the page's main module, passes the code on).
    void handleMessage(const juce::Message&) override;
    void onRecentBrowseChanged() override { loadRows(); }

private:
    RecentBrowseList& list;
};
