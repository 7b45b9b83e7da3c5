/*
 * Walks the component tree under a page and asks each showing view, by its concrete type, whether
 * the data it holds amounts to something drawable. The walk gathers one line per lacking view, and
 * an empty result means nothing is awaited. Nothing is cached between calls, so a caller can poll
 * it while data arrives.
 */
#include "page_data.h"

#include "kline/chart/k_chart.h"
#include "minute/chart/minute_view.h"
#include "minute/data/min_data.h"
#include "minute/detail/stock_info_detail.h"
#include "minute/detail/stock_info_five.h"
#include "minute/detail/stock_info_title.h"
#include "minute/ticks/tick_data.h"
#include "minute/ticks/tick_view_component.h"
#include "quotes/list/quotation_view_base.h"
#include "quotes/mystock/my_stock_component.h"
#include "quotes/recent/recent_browse_component.h"

namespace {

// A list of the user's own codes, which may hold none.
bool mayBeEmpty(CQuotationViewBase& list) {
    return dynamic_cast<MyStockComponent*>(&list) != nullptr || dynamic_cast<CRecentBrowseComponent*>(&list) != nullptr;
}

// Only the first row is judged. One placeholder in any of its columns is enough to call the quote
// missing, while an empty list is accepted only for the user's own lists.
juce::String listLacks(CQuotationViewBase& list) {
    auto& table = list.getTable();
    if (table.getNumRows() == 0)
        return mayBeEmpty(list) ? juce::String() : juce::String("no rows");
    // A row waiting for its quote shows the placeholder in every cell but its number, code and name.
    const auto* cells = table.getTableModel();
    TableCell cell;
    for (int column = 0; column < cells->getColumnCount(); ++column)
        if (cells->getCell(column, cell) && cell.text == CTableModel::placeholder())
            return "no quote in the first row";
    return {};
}

template <class Panel>
double priceOf(Panel& panel) {
    // Starts zeroed, so a price that was never filled in reads as 0, which the callers take as
    // missing.
    Dyna quote{};
    panel.getHolder().copyDyna(&quote);
    return quote.ZuiXinJia;
}

bool bookHasOrders(CStockInfoFive& book) {
    FiveOrder orders{};
    book.getHolder().copyFiveOrder(&orders);
    // One side is enough, since a book may have bids without offers or the reverse.
    return orders.WeiTuoMaiRuJia[0] > 0 || orders.WeiTuoMaiChuJia[0] > 0;
}

// What the view lacks; empty when it has its data or draws none.
juce::String lacks(juce::Component& view) {
    // Lists are handled before the code check below, so a list is judged by its rows whether or
    // not it has a code.
    if (auto* list = dynamic_cast<CQuotationViewBase*>(&view))
        return listLacks(*list);
    auto* withCode = dynamic_cast<BaseComponent*>(&view);
    if (withCode == nullptr || withCode->getCode().isEmpty())
        return {};
    // A bar time of zero stands for no minute yet.
    if (auto* minutes = dynamic_cast<MinuteView*>(&view))
        return minutes->getData().getBar(-1).ShiJian != 0 ? juce::String() : "no minute of " + minutes->getCode();
    if (auto* chart = dynamic_cast<Qv_KChart*>(&view))
        return chart->getData().getVisibleCount() > 0 ? juce::String() : "no bars of " + chart->getCode();
    if (auto* title = dynamic_cast<CStockInfoTitle*>(&view))
        return priceOf(*title) > 0 ? juce::String() : "no price of " + title->getCode();
    if (auto* detail = dynamic_cast<CStockInfoDetail*>(&view))
        return priceOf(*detail) > 0 ? juce::String() : "no price of " + detail->getCode();
    if (auto* book = dynamic_cast<CStockInfoFive*>(&view))
        return bookHasOrders(*book) ? juce::String() : "no orders of " + book->getCode();
    if (auto* ticks = dynamic_cast<TickViewComponent*>(&view))
        return ticks->getModel().size() > 0 ? juce::String() : "no records of " + ticks->getCode();
    // A view with a code but of none of the types above is not waited for.
    return {};
}

void collectMissing(juce::Component& component, juce::StringArray& out) {
    // A hidden component ends the walk there, so nothing beneath it is reported, such as the views
    // of an unselected tab.
    if (!component.isShowing())
        return;
    if (const auto lack = lacks(component); lack.isNotEmpty())
        out.add(component.getName() + ": " + lack);
    // Children are visited even when the parent already lacks something, so one call reports the
    // whole page.
    for (auto* child : component.getChildren())
        collectMissing(*child, out);
}

}  // namespace

juce::StringArray missingPageData(juce::Component& page) {
    juce::StringArray missing;
    collectMissing(page, missing);
    return missing;
}
