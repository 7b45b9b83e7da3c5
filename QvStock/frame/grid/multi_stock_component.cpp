/*
 * Shows up to sixteen charts in a square grid and keeps one of them highlighted. applyProperties
 * turns a property object into the tab bar and the cells, and later changes of chart type or cell
 * count edit savedProperties and run it again. Such a rebuild destroys the cells, so it reads the
 * first cell's code beforehand and hands it to distributeCode afterwards. Layout fills cellBounds,
 * which painting and mouse hits then use. The highlight decides which cell answers getCode, Return
 * and the menu key.
 */
#include "frame/grid/multi_stock_component.h"

#include <cmath>
#include <iterator>

#include "frame/combos/quote_list_parts.h"
#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "frame/components/content_factory.h"
#include "frame/components/page_host.h"
#include "frame/grid/period_chart.h"
#include "frame/security/security_lookup.h"
#include "look/constants/app_constants.h"
#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"

namespace {

const char* const intradayChart = component_names::minuteChart;
const char* const klineChart = component_names::klineChart;

// K-line period index of each cell of the multi-period grid; cell 0 is the intraday chart and
// the 2-hour period is left out.
constexpr int periodOfCell[] = {-1, 0, 1, 2, 3, 4, 6, 7, 8};

// The period menu: item ids from 1, the K-line period index of each (-1 for the intraday chart).
struct PeriodItem {
    const char* text;
    int periodIndex;
};
// The row order fixes the item ids, because id n reads row n - 1: item 7 reads row 6, the day,
// which is period index 6. Index 5 has no row.
const PeriodItem periodItems[] = {{"分时图", -1}, {"1分钟", 0}, {"5分钟", 1}, {"15分钟", 2}, {"30分钟", 3},
                                  {"小时", 4},    {"日", 6},    {"周", 7},    {"月", 8}};
constexpr int firstKlineItem = 2;
constexpr int lastKlineItem = 9;

// Does no range check: an id outside 1 to 9 would read past the table, so choosePeriod tests the
// range first.
int periodIndexOfItem(int itemId) { return periodItems[itemId - 1].periodIndex; }

constexpr int cellGap = 2;
constexpr juce::Point<int> periodMenuOffset{84, 30};

// The values are positions in the multi-security list that getGroupItems fills, so both must
// change together.
enum TabPosition { pickStockTab = 0, periodTab = 1, fourChartsTab = 2, nineChartsTab = 3 };

void setPeriodOf(BaseComponent& cell, int periodIndex) {
    if (auto* chart = dynamic_cast<PeriodChart*>(&cell))
        chart->setPeriod(periodIndex);
}

}  // namespace

MultiStockComponent::MultiStockComponent(const juce::String& name, const juce::String& group)
    : BaseComponent(name), groupName(group) {
    // Clicks usually land on a chart inside a cell, not on the grid itself. Listening to all
    // nested children lets mouseDown see them and move the highlight.
    addMouseListener(this, true);
}

MultiStockComponent::~MultiStockComponent() {
    removeMouseListener(this);
    deleteCells();
    tabBar.reset();
}

template <typename Visit>
void MultiStockComponent::forEachCell(Visit&& visit) const {
    // Covers all sixteen slots, not just componentCount of them. Slots can be empty past the count
    // or where the factory returned no component.
    for (const auto& cell : cells)
        if (cell != nullptr)
            visit(*cell);
}

// ---- Cells --------------------------------------------------------------------------------

void MultiStockComponent::applyProperties(const juce::var& given) {
    JUCE_ASSERT_MESSAGE_THREAD
    gridType = static_cast<int>(given.getProperty("typeMultiStock", multiSecurity));
    BaseComponent::applyProperties(given);
    selector.reset();
    // Works on a copy, so removing a key here, and the later edits of savedProperties, leave the
    // caller's object as it was.
    auto properties = given.clone();
    if (auto* object = properties.getDynamicObject())
        object->removeProperty("SelectorPos");

    // The cell arrays have sixteen entries, so the clamp keeps every index below the count valid.
    // A missing property gives 0, a grid without cells.
    componentCount = juce::jlimit(0, maxCells, static_cast<int>(properties.getProperty("componentCount", 0)));
    // Destroys the old bar before the new one is constructed; a plain assignment would have both
    // alive for a moment.
    tabBar.reset();
    tabBar = std::make_unique<CGroupTabBarComponent>(this);
    addAndMakeVisible(*tabBar);

    cellType = properties.getProperty("componentName", juce::String()).toString();
    savedProperties = properties;
    createCells();
}

void MultiStockComponent::createCells() {
    if (gridType != multiSecurity && gridType != multiPeriod)
        return;
    // Only the grid announces its security: the cells are no page's main module.
    auto cellProperties = savedProperties.clone();
    if (auto* object = cellProperties.getDynamicObject())
        object->removeProperty("mainModule");
    for (int i = 0; i < componentCount; ++i) {
        // In the multi-security mode all cells share one chart type; in the multi-period mode cell
        // 0 alone is intraday.
        const bool intraday = gridType == multiSecurity ? cellType == intradayChart : i == 0;
        ContentRequest request{intraday ? intradayChart : klineChart};
        auto cell = ContentFactory::getInstance().create(request);
        if (cell == nullptr)
            continue;
        addAndMakeVisible(*cell);
        cell->applyProperties(cellProperties);
        // Set after the properties, so the grid's period is the last one given. With four cells,
        // cells 1 to 3 get indices 0 to 2: 1, 5 and 15 minutes. Cells from 9 on have no table
        // entry and are given no period.
        if (gridType == multiPeriod && !intraday && i < static_cast<int>(std::size(periodOfCell)))
            setPeriodOf(*cell, periodOfCell[i]);
        cells[static_cast<size_t>(i)] = std::move(cell);
    }
}

void MultiStockComponent::deleteCells() {
    // cellCodes is left alone, so securities picked for single cells survive a rebuild.
    for (auto& cell : cells)
        cell.reset();
}

void MultiStockComponent::distributeCode(const juce::String& code) {
    JUCE_ASSERT_MESSAGE_THREAD
    if (gridType == multiPeriod) {
        forEachCell([&code](BaseComponent& cell) { cell.setCode(code); });
        return;
    }
    if (groupName.isEmpty()) {
        for (int j = 0; j < componentCount; ++j) {
            auto* cell = cells[static_cast<size_t>(j)].get();
            if (cell == nullptr)
                continue;
            // A security picked for this cell wins over the spread. Otherwise the cell index is
            // the offset from the given code: with a pick in cell 2, cells 0, 1 and 3 still look
            // up offsets 0, 1 and 3. When nothing is found the cell is given an empty code.
            auto cellCode = cellCodes[static_cast<size_t>(j)];
            if (cellCode.isEmpty())
                if (const auto found = security_lookup::find(code, j))
                    cellCode = found->code;
            cell->setCode(cellCode);
        }
        return;
    }
    const auto& groupCodes = QuoteListParts::installed().groupCodes;
    // For a group the given code is not used. Without an installed groupCodes function the list is
    // empty and no cell changes; a list shorter than the grid leaves the remaining cells as they
    // are.
    const auto codes = groupCodes ? groupCodes(groupName) : std::vector<juce::String>();
    for (int i = 0; i < componentCount && i < static_cast<int>(codes.size()); ++i)
        if (auto* cell = cells[static_cast<size_t>(i)].get())
            cell->setCode(codes[static_cast<size_t>(i)]);
}

void MultiStockComponent::switchCells(const juce::String& type, int periodIndex) {
    const auto code = cells[0] != nullptr ? cells[0]->getCode() : juce::String();
    deleteCells();
    // applyProperties reads the type back from this object. Callers get here with a known
    // cellType, which can only have come from a property object, so the pointer is not null.
    savedProperties.getDynamicObject()->setProperty("componentName", type);
    applyProperties(savedProperties);
    if (type == klineChart)
        forEachCell([periodIndex](BaseComponent& cell) { setPeriodOf(cell, periodIndex); });
    distributeCode(code);
    // The new cells and the new tab bar have no bounds until this runs.
    resized();
    repaint();
}

void MultiStockComponent::choosePeriod(int itemId) {
    if (itemId < intradayItem || itemId > lastKlineItem)
        return;
    // From intraday charts, item 7 makes day K-lines with period index 6, while item 1 changes
    // nothing. From K-line charts every item rebuilds the cells, and item 1 brings back the
    // intraday charts, for which the index -1 is not used.
    if (gridType == multiSecurity) {
        if (cellType == intradayChart && itemId >= firstKlineItem)
            switchCells(klineChart, periodIndexOfItem(itemId));
        else if (cellType == klineChart)
            switchCells(itemId == intradayItem ? intradayChart : klineChart, periodIndexOfItem(itemId));
    }
    period = itemId;
}

namespace {
constexpr const char* periodKey = "period";
}  // namespace

juce::var MultiStockComponent::viewState() const {
    if (gridType != multiSecurity)
        return {};
    juce::DynamicObject::Ptr chosen = new juce::DynamicObject();
    chosen->setProperty(periodKey, period);
    return juce::var(chosen.get());
}

void MultiStockComponent::restoreViewState(const juce::var& state) {
    // A void state or one without the key reads as 0, which fails the range test. Comparing with
    // the current item avoids a needless rebuild.
    const int item = state.getProperty(periodKey, 0);
    if (item >= intradayItem && item <= lastKlineItem && item != period)
        choosePeriod(item);
}

void MultiStockComponent::rebuildGrid(int count) {
    // A set cellType also means that savedProperties holds an object, which the property edit
    // below relies on.
    if (cellType.isEmpty())
        return;
    const auto code = cells[0] != nullptr ? cells[0]->getCode() : juce::String();
    deleteCells();
    savedProperties.getDynamicObject()->setProperty("componentCount", count);
    applyProperties(savedProperties);
    distributeCode(code);
    // Going from nine cells to four, a highlight on cell 6 falls back to cell 0, while one on cell
    // 3 stays.
    if (selectedCell >= componentCount)
        selectedCell = 0;
    resized();
    repaint();
    // The page's tab names the grid it shows now ("九股同列" after 9图).
    if (auto* host = PageHost::findFor(*this))
        host->setCurrentPageTitle(AppConstants::pageTitleFor(count == 9 ? "min9.json" : count == 16 ? "min16.json" : "min4.json"));
}

// ---- Page-wide requests and messages ------------------------------------------------------

void MultiStockComponent::refresh() {
    JUCE_ASSERT_MESSAGE_THREAD
    forEachCell([](BaseComponent& cell) { cell.refresh(); });
}

void MultiStockComponent::connectionReopened() {
    JUCE_ASSERT_MESSAGE_THREAD
    forEachCell([](BaseComponent& cell) { cell.connectionReopened(); });
}

void MultiStockComponent::onDataReloaded() {
    JUCE_ASSERT_MESSAGE_THREAD
    forEachCell([](BaseComponent& cell) { cell.onDataReloaded(); });
}

juce::String MultiStockComponent::getCode() {
    if (selectedCell < componentCount)
        if (auto* cell = cells[static_cast<size_t>(selectedCell)].get())
            return cell->getCode();
    return {};
}

// Cells of a multi-security grid show different securities, so there is no single name to give and
// the result is empty.
juce::String MultiStockComponent::getSecurityName() {
    return gridType == multiPeriod && cells[0] != nullptr ? cells[0]->getSecurityName() : juce::String();
}

void MultiStockComponent::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    juce::var parsed;
    if (!getLastMessage(parsed) || component_messages::functionNoOf(parsed) != FunctionNo::securityLinkage)
        return;
    const auto linkage = component_messages::Linkage::read(parsed);
    // Stored before the grid passes the code on, since the message sent at the end carries these
    // two values.
    typeLinkage = linkage.typeLinkage;
    sourceLinkage = linkage.sourceLinkage;
    if (linkage.sender == component_names::keyboardSearch)
        showInSelectedCell(linkage.code);
    else
        distributeCode(linkage.code);

    // Components linked to the grid follow it.
    sendCodeLinkageMessage(getComponentName(), linkage.code, {}, sourceLinkage, typeLinkage);
}

// ---- Tab bar ------------------------------------------------------------------------------

void MultiStockComponent::getGroupItems(std::vector<GroupTabItem>& items, juce::String& selectedName, int) {
    if (gridType == multiPeriod) {
        items = {{0, 0, utf8("选择股票")}};
        return;
    }
    items = {{1, 0, utf8("选择股票")}, {2, 0, utf8("切换周期")}, {3, 1, utf8("4图")}, {4, 1, utf8("9图")}};
    selectedName = componentCount == 4 ? utf8("4图") : utf8("9图");
}

void MultiStockComponent::tabSelected(CTabBarComponent*, int index, juce::String) {
    switch (index) {
        case pickStockTab: pickStock(); break;
        case periodTab: showPeriodMenu(); break;
        case fourChartsTab: rebuildGrid(4); break;
        case nineChartsTab: rebuildGrid(9); break;
        default: break;
    }
}

void MultiStockComponent::pickStock() {
    const auto& chooseStock = QuoteListParts::installed().chooseStock;
    juce::String code;
    // A missing chooser, a refused choice and an empty code all leave the grid unchanged.
    if (!chooseStock || !chooseStock(code) || code.isEmpty())
        return;
    showInSelectedCell(code);
}

void MultiStockComponent::showInSelectedCell(const juce::String& code) {
    if (gridType == multiPeriod) {
        forEachCell([&code](BaseComponent& cell) { cell.setCode(code); });
        return;
    }
    if (selectedCell < 0 || selectedCell >= componentCount)
        return;
    // Remembered before the slot is tested, so distributeCode gives this code to the cell again
    // after a rebuild, unless the grid shows a group.
    cellCodes[static_cast<size_t>(selectedCell)] = code;
    if (auto* cell = cells[static_cast<size_t>(selectedCell)].get())
        cell->setCode(code);
}

void MultiStockComponent::showPeriodMenu() {
    juce::PopupMenu menu;
    for (int id = intradayItem; id <= lastKlineItem; ++id)
        menu.addItem(id, utf8(periodItems[id - 1].text), true, id == period);
    const auto at = getScreenPosition() + periodMenuOffset;
    // showMenu waits for the choice and returns 0 when the menu is dismissed, which choosePeriod
    // ignores.
    choosePeriod(menu.showMenu(juce::PopupMenu::Options().withTargetScreenArea({at.x, at.y, 1, 1})));
}

// ---- Keys, mouse and layout ---------------------------------------------------------------

int MultiStockComponent::columns() const {
    // Gives the number of rows as well: 4, 9 and 16 cells make 2, 3 and 4. No cells give 0, which
    // callers must rule out before dividing by it.
    return static_cast<int>(std::floor(std::sqrt(static_cast<double>(componentCount))));
}

void MultiStockComponent::moveSelection(int keyCode) {
    const int n = columns();
    // Left and right follow reading order, so right at a row's end enters the next row. Up from
    // the top row goes to the bottom of the column before: in a 3 x 3 grid, cell 1 goes to 1 + 6 -
    // 1 = 6. Down from cell 6 returns to 6 + 1 - 6 = 1. The clamp below holds the first and last
    // cells in place.
    const int row = selectedCell / n;
    int next = selectedCell;
    if (keyCode == juce::KeyPress::leftKey)
        next = selectedCell - 1;
    else if (keyCode == juce::KeyPress::rightKey)
        next = selectedCell + 1;
    else if (keyCode == juce::KeyPress::upKey && selectedCell != 0)
        next = row == 0 ? selectedCell + (n - 1) * n - 1 : selectedCell - n;
    else if (keyCode == juce::KeyPress::downKey && selectedCell != componentCount - 1)
        next = row == n - 1 ? selectedCell + 1 - row * n : selectedCell + n;
    selectedCell = juce::jlimit(0, componentCount - 1, next);
    repaint();
}

bool MultiStockComponent::keyPressed(const juce::KeyPress& key) {
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey ||
        code == juce::KeyPress::downKey) {
        if (columns() > 0)
            moveSelection(code);
        return true;
    }
    if (code == juce::KeyPress::returnKey) {
        openMinutePage(getComponentName(), getCode(), 0, {});
        return true;
    }
    return false;
}

bool MultiStockComponent::openMenuByKeys() {
    if (selectedCell < 0 || selectedCell >= componentCount)
        return false;
    return menu_keys::openIn(cells[static_cast<size_t>(selectedCell)].get());
}

void MultiStockComponent::mouseDown(const juce::MouseEvent& event) {
    // The event may come from a chart inside a cell, so its position is converted to the grid's
    // coordinates. A click in a gap or on the tab bar keeps the highlight.
    const auto point = event.getEventRelativeTo(this).getPosition();
    for (int i = 0; i < componentCount; ++i) {
        if (cellBounds[static_cast<size_t>(i)].contains(point)) {
            selectedCell = i;
            break;
        }
    }
    repaint();
}

void MultiStockComponent::paint(juce::Graphics& g) {
    g.fillAll(findColour(colour_ids::chartGridBackground));
    if (selectedCell < componentCount) {
        g.setColour(findColour(colour_ids::chartGridSelectedFrame));
        // Child components paint over the grid, so the frame is drawn one pixel outside the cell,
        // in the gap or the margin.
        g.drawRect(cellBounds[static_cast<size_t>(selectedCell)].expanded(1), 1);
    }
}

void MultiStockComponent::resized() {
    auto b = getLocalBounds();
    if (tabBar != nullptr)
        tabBar->setBounds(b.removeFromTop(tabBar->getBarHeight()));
    b.reduce(2, 1);

    const int n = columns();
    if (n == 0)
        return;
    const int gaps = cellGap * (n - 1);
    // Division drops the remainder, and the last column and row take what is left. For a width of
    // 302 and three columns, (302 - 4) / 3 gives 99, 99 and a last cell of 100.
    const int cellWidth = (b.getWidth() - gaps) / n;
    const int cellHeight = (b.getHeight() - gaps) / n;
    for (int r = 0; r < n; ++r) {
        auto row = r < n - 1 ? b.removeFromTop(cellHeight) : b;
        if (r < n - 1)
            b.removeFromTop(cellGap);
        for (int c = 0; c < n; ++c) {
            auto cell = c < n - 1 ? row.removeFromLeft(cellWidth) : row;
            if (c < n - 1)
                row.removeFromLeft(cellGap);
            cellBounds[static_cast<size_t>(r * n + c)] = cell;
        }
    }
    for (int i = 0; i < maxCells; ++i)
        if (auto* cell = cells[static_cast<size_t>(i)].get())
            cell->setBounds(cellBounds[static_cast<size_t>(i)]);
}
