// What of a page's market data has not come yet, judged by what its views hold: every view below
// the page that the user sees (it is showing) and that draws the gateway's data. A quote list
// needs rows and its first row's quote (a watch list, which may be empty, only the quote of a row
// it has); an intraday chart its newest minute; a K-line chart its bars; the title strip and the
// detail panel a price; the order book a bid or an ask; the tick and price-level views their
// records. A chart or panel without a security waits for nothing, nor does a web page: its
// browser's window lies outside the program's own painting.
//
// Threads: the message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One line per view still waiting, naming the view and what it lacks ("RankList: no rows");
// empty once everything has come.
juce::StringArray missingPageData(juce::Component& page);
