// The content types of the intraday chart and the security detail views: the minute chart,
// tick-by-tick and price tables ("TimeDetail", "PriceDetailLite", "PriceDetail" and the lite
// tick table), the quote title ("CommodityTitle"), order book and detail panels and the financial
// summary ("FinancialView"); the chart and the panels that others create by name take their names
// from component_names; and the past-day minute dialog that the K-line chart opens
// (PastDayMinutes). Registered once by the shell at start-up and by the screenshot programs.
// Message thread only.
#pragma once

void registerMinuteContentTypes();
