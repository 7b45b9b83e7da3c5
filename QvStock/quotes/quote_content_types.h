// The content types of the quote lists and watch lists: the quote table pages ("ReportList",
// "RecentBrowseList", "MyStockList", "BlockList"), the ranking and sector lists matched by their
// whole name ("RankList", "RelationBlock", "BlockTopList") and the lite quotation panel
// ("LiteQuotationComponent", which takes the page's linkages). Until the lists are built each shows
// a placeholder. Registered once by the shell at start-up. Message thread only.
#pragma once

class CurrentAccount;

void registerQuoteContentTypes();

// The services of the quote lists that the rest of the program reaches: the watch-list store of
// the account (installed as WatchListStore, and as the group names and codes of QuoteListParts)
// and the column catalogue's title justification for table headers. Once at start-up.
void installQuoteListServices(CurrentAccount* account);
// Loads the current account's watch lists (after a login, on a refresh).
void loadWatchLists();
// Deletes the catalogue, the watch-list store (which saves the lists) and the two group panels;
// at shutdown, before the data module ends.
void releaseQuoteListServices();
