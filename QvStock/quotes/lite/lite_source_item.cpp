/*
 * Supplies the rows of a list box and paints them with live quotes. showGroup and showRecentList
 * both fetch records and hand them to takeRows, which replaces the rows, subscribes the first page
 * with the model and updates the list box. Arriving quotes come back through quotesChanged as a
 * refresh request, and painting then reads them from the model by code. Neither show method
 * changes mode: setMode does, and mode decides the watch marks and which store or recent-list
 * changes are acted on.
 */
#include "quotes/lite/lite_source_item.h"

#include <algorithm>
#include <cstring>

#include "frame/security/price_decimals.h"
#include "frame/security/security_lookup.h"
#include "look/skin/colour_ids.h"
#include "look/text/shown_numbers.h"
#include "quotes/list/quote_cells.h"
#include "quotes/recent/recent_browse_data_mgr.h"
#include "quotes/store/my_stock_local_data.h"
#include "look/text/utf8.h"

namespace {

// One list shared by every SourceItem in the process; a rebuild by one item changes the marks that
// the others paint.
std::vector<juce::String>& watchListCodes() {
    static std::vector<juce::String> codes;
    return codes;
}

// Drawn in both the price and the change cell while the model has no quote for the row.
juce::String noValue() { return utf8("一"); }

}  // namespace

// No rows are loaded here, so the list stays empty until showGroup or showRecentList is called.
// The shared code list is filled at once so that the first paint can mark watched securities.
SourceItem::SourceItem(QuoteFeed& feed) : model(std::make_shared<CQuotationData>(feed)), recent(recentBrowseList()) {
    model->setListener(this);
    MyStockLocalData::getInstance()->addListener(this);
    recent.addListener(this);
    rebuildAllWatchListCodes();
}

// The model is held by shared_ptr and may outlive this item if another owner keeps it, so its
// listener pointer must be cleared here.
SourceItem::~SourceItem() {
    recent.removeListener(this);
    MyStockLocalData::getInstance()->removeListener(this);
    model->setListener(nullptr);
}

const std::vector<juce::String>& SourceItem::allWatchListCodes() { return watchListCodes(); }

// A security that is in two groups appears twice in the list. That does not matter to painting,
// which only asks whether a code is present.
void SourceItem::rebuildAllWatchListCodes() {
    auto& codes = watchListCodes();
    codes.clear();
    codes.reserve(100);
    auto* store = MyStockLocalData::getInstance();
    juce::StringArray groups;
    store->getGroupNames(groups);
    for (const auto& group : groups) {
        std::vector<juce::String> groupCodes;
        store->copyGroupCodes(group, groupCodes);
        codes.insert(codes.end(), groupCodes.begin(), groupCodes.end());
    }
}

// A row out of range, including -1, gives an empty text, so listBoxItemClicked can pass its row on
// unchecked.
juce::String SourceItem::codeAt(int row) const {
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return {};
    return codeOf(rows[static_cast<size_t>(row)]);
}

// ---- showing ----------------------------------------------------------------------------------

void SourceItem::takeRows(const std::vector<ObjInfo>& records) {
    // The argument must not be rows itself, because it would be emptied before it is read.
    rows.clear();
    for (const auto& record : records) {
        ObjInfo fresh;
        // A code that the lookup does not find keeps this zero-filled record, so the row count
        // still equals the number of records given.
        std::memset(&fresh, 0, sizeof(fresh));
        if (const auto found = security_lookup::findExact(codeOf(record)))
            fresh = *found;
        rows.push_back(fresh);
    }
    // Without a list box there is no height to measure, so the default page size stands in.
    const int onScreen = listBox != nullptr ? listBox->getNumRowsOnScreen() : CQuotationData::defaultPageSize;
    model->setPageSize(onScreen);
    model->setRows(rows);
    model->setVisibleRange(0, onScreen);
    if (listBox != nullptr)
        listBox->updateContent();
}

// The default group may be given by its title. It is turned into its key first, because
// onMyStockChanged compares groupKey with the group names the store sends.
void SourceItem::showGroup(juce::String group) {
    if (group == WatchListStore::defaultGroupTitle())
        group = WatchListStore::defaultGroupKey();
    groupKey = group;
    juce::Array<ObjInfo> records;
    MyStockLocalData::getInstance()->getGroupCodes(records, groupKey);
    takeRows(std::vector<ObjInfo>(records.begin(), records.end()));
    // An empty group has no codes whose quotes could prompt a refresh, so one is requested here.
    if (records.isEmpty() && listener != nullptr)
        listener->refreshRequested({});
}

void SourceItem::showRecentList() {
    std::vector<ObjInfo> records;
    recent.copyRecords(records);
    takeRows(records);
}

bool SourceItem::hasQuote(const juce::String& code) {
    Dyna quote;
    return model->getQuote(code, quote);
}

void SourceItem::listWasScrolled() {
    if (listBox == nullptr || listBox->getHeaderComponent() != nullptr)
        return;
    // The extra row covers one that is only partly in view at the bottom. With 10 whole rows on
    // screen and row 5 at the top, the page size is 11 and the range runs from 5 to 16. A position
    // that hits no row gives -1, which is raised to 0.
    const int pageRows = listBox->getNumRowsOnScreen() + 1;
    const int first = juce::jmax(0, listBox->getRowContainingPosition(0, 0));
    model->setPageSize(pageRows);
    model->setVisibleRange(first, first + pageRows);
}

// ---- painting -----------------------------------------------------------------------------------

void SourceItem::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) {
    if (row < 0 || row >= static_cast<int>(rows.size()) || listBox == nullptr)
        return;
    const auto& record = rows[static_cast<size_t>(row)];
    const auto& look = *listBox;
    if (selected)
        g.fillAll(look.findColour(mode == groupMode ? colour_ids::liteItemSelected : colour_ids::liteItemSelectedAlt));

    const auto code = codeOf(record);
    const auto& marked = watchListCodes();
    // The mode test comes first, so the linear search through the shared list is skipped in group
    // mode.
    const bool watched = mode == recentMode && std::find(marked.begin(), marked.end(), code) != marked.end();
    const auto nameInk = look.findColour(watched ? colour_ids::liteItemWatchMark : colour_ids::liteItemText);

    Dyna quote;
    const bool quoted = model->getQuote(code, quote);
    const juce::Font numbers(17.0f);

    juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    area.removeFromLeft(static_cast<float>(leftMargin));
    // A quarter of the width, but at least 62: a row 320 wide gives 80, one 200 wide gives 62.
    auto nameCell = area.removeFromLeft(static_cast<float>(juce::jmax(width / 4, nameMinWidth)));
    g.setColour(nameInk);
    g.setFont(juce::Font(18.0f));
    // Taking the top half leaves the lower half in nameCell, where the code is drawn next without
    // its first two characters.
    g.drawText(nameOf(record), nameCell.removeFromTop(static_cast<float>(height / 2)), juce::Justification::centredLeft,
               true);
    g.setFont(numbers);
    g.drawText(code.substring(2), nameCell, juce::Justification::centredLeft, true);

    const int priceColour = quoted ? quote_cells::priceColourId(quote.ZuiXinJia, quote.ZuoShou) : colour_ids::unchanged;
    area.removeFromLeft(static_cast<float>(leftMargin));
    // At the minimum name width the margins and name take 16 + 62 + 16 = 94, so a row under 174
    // wide is narrow. Its price cell still gets 80 and the change is left out.
    const bool narrow = area.getWidth() < static_cast<float>(priceWidth);
    const auto priceCell = narrow ? area.withWidth(static_cast<float>(priceWidth))
                                  : area.removeFromLeft(static_cast<float>(priceWidth));
    g.setColour(look.findColour(priceColour));
    g.drawText(quoted ? shown::priceText(quote.ZuiXinJia, price_decimals::of(record)) : noValue(), priceCell,
               juce::Justification::centredRight, true);
    if (narrow)
        return;

    area.removeFromLeft(static_cast<float>(leftMargin));
    area.removeFromRight(static_cast<float>(rightMargin));
    // A row 320 wide leaves 102 here and uses all of it; one 240 wide leaves 40, so the cell is
    // widened to 60.
    const auto changeCell = area.getWidth() > static_cast<float>(changeMinWidth)
                                ? area
                                : area.withWidth(static_cast<float>(changeMinWidth));
    if (quoted) {
        juce::AttributedString change;
        change.setJustification(juce::Justification::centredLeft);
        // The sign depends on comparing the two prices, not on ZhangFu. It is a separate run
        // because its font is smaller than the number's.
        if (quote.ZuiXinJia > quote.ZuoShou)
            change.append("+", juce::Font("Microsoft YaHei", 15.0f, juce::Font::plain), look.findColour(colour_ids::rise));
        change.append(shown::percentText(quote.ZhangFu),
                      juce::Font("Microsoft YaHei", 17.0f, juce::Font::plain), look.findColour(priceColour));
        change.draw(g, changeCell);
    } else {
        g.setColour(look.findColour(colour_ids::unchanged));
        g.drawText(noValue(), changeCell, juce::Justification::centredRight, true);
    }
    g.setColour(look.findColour(colour_ids::liteItemSeparator));
    g.drawLine(1.0f, static_cast<float>(height - 1), static_cast<float>(width - 1), static_cast<float>(height - 1), 1.0f);
}

// ---- input --------------------------------------------------------------------------------------

void SourceItem::listBoxItemClicked(int row, const juce::MouseEvent& event) {
    if (listener != nullptr)
        listener->rowClicked(row, event, codeAt(row));
}

void SourceItem::listBoxItemDoubleClicked(int row, const juce::MouseEvent& event) {
    if (listener != nullptr)
        listener->rowDoubleClicked(row, event);
}

void SourceItem::backgroundClicked(const juce::MouseEvent& event) {
    if (listener != nullptr)
        listener->backgroundClicked(event);
}

// ---- changes ------------------------------------------------------------------------------------

void SourceItem::quotesChanged(const juce::StringArray& codes) {
    // Rows and the list box must not be touched here, since the message thread uses them without a
    // lock.
    if (listener != nullptr)
        listener->refreshRequested(codes);
}

void SourceItem::onMyStockChanged(const juce::String& group, int kind, const juce::String& text) {
    // For a rename, group carries the new name and text the old one. The listener hears of every
    // rename, but groupKey moves only if it held the old name.
    if (kind == WatchListStore::groupRenamed) {
        if (groupKey == text)
            groupKey = group;
        if (listener != nullptr)
            listener->groupRenamed(group, text);
        return;
    }
    if (kind != WatchListStore::groupContentsChanged)
        return;
    // Done before the mode and group tests, because a change in any group can alter the marks in
    // the recent list.
    rebuildAllWatchListCodes();
    if (mode == recentMode) {
        if (listener != nullptr)
            listener->refreshRequested({});
        return;
    }
    if (group != groupKey)
        return;
    if (MyStockLocalData::getInstance()->hasGroup(group)) {
        showGroup(group);
        return;
    }
    // The default group is shown before the listener is told, so getGroupKey already returns the
    // new key inside groupReset.
    showGroup(WatchListStore::defaultGroupKey());
    if (listener != nullptr)
        listener->groupReset();
}

void SourceItem::onRecentBrowseChanged() {
    if (mode == recentMode)
        showRecentList();
}
