// The content types of the quote lists and watch lists: the quote table pages ("ReportList",
// "BlockList" and the ranking and sector lists matched by their whole name, "RankList",
// "RelationBlock", "BlockTopList", placeholders until they are built), the watch-list page
// ("MyStockList"), the recently viewed page ("RecentBrowseList") and the lite quotation panel
// ("LiteQuotationComponent", which takes the page's linkages). Registered once by the shell at
// start-up. Message thread only.
#pragma once

class CurrentAccount;

void registerQuoteContentTypes();

// The services of the quote lists that the rest of the program reaches: the watch-list store of
// the account (installed as WatchListStore, and as the group names and codes of QuoteListParts),
// the recently viewed list (RecentBrowseList), the watch-list group bar and page of the tabbed
// combinations (QuoteListParts), the main window's status bar (StatusBar's maker) and the column
// catalogue's title justification for table headers. After each login (the lists are then the
// new user's).
void installQuoteListServices(CurrentAccount* account);
// Loads the current account's watch lists (after a login).
void loadWatchLists();
// Another user logged in without a logout (the main window's login): the watch lists and the
// recently viewed list become the new user's, the old user's being kept.
void reloadUserLists();
// Uninstalls and deletes the recently viewed list and the watch-list store (which save themselves),
// the two group panels and the catalogue; after a logout, and at shutdown before the data module
// ends.
void releaseQuoteListServices();
