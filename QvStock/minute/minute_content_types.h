// The content types of the intraday chart and the security detail views: the minute chart
// ("MinuteView"), tick-by-tick and price tables ("TimeDetailLite", "TimeDetail", "PriceDetailLite",
// "PriceDetail"), the quote title, order book and detail panels ("CommodityTitle", "PanKouList",
// "CommodityInfo") and the financial summary ("FinancialView"). Until they are built each shows a
// placeholder. Registered once by the shell at start-up. Message thread only.
#pragma once

void registerMinuteContentTypes();
