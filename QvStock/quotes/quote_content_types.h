// The content types of the quote lists and watch lists: the quote table pages ("ReportList",
// "RecentBrowseList", "MyStockList", "BlockList"), the ranking and sector lists matched by their
// whole name ("RankList", "RelationBlock", "BlockTopList") and the lite quotation panel
// ("LiteQuotationComponent", which takes the page's linkages). Until the lists are built each shows
// a placeholder. Registered once by the shell at start-up. Message thread only.
#pragma once

void registerQuoteContentTypes();
