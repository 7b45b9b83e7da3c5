/*
 * Turns choices made in the chart's menus, title buttons and formula windows into calls on the
 * chart, its price pane and its sub-panes. For a right click, buildContextMenu picks the entries
 * from the clicked point and reports the pane as an index; showIndicator reads such an index by
 * the same convention, negative for the price pane and otherwise a sub-pane. The formula callbacks
 * look up the chart's selected block anew on each call, change its formula and then bring the
 * legend into step. Formula names are GBK inside the formulas and UTF-8 in the interface, so they
 * are converted at this border.
 */
#include "kline/chart/menu_actions.h"

#include <tuple>

#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "formula/gbk_text.h"
#include "kline/chart/chart_crosshair.h"
#include "frame/components/watch_list_store.h"
#include "kline/chart/k_chart.h"
#include "kline/chart/sub_pane_stack.h"
#include "kline/indicator/gbk_display.h"
#include "look/text/utf8.h"

namespace {

// Upper limit for the indicator names offered in a switch submenu, the same for the price pane and
// the sub-panes.
constexpr int indicatorNameCount = 4;
// Sub-pane menus are shown with this standard item height.
constexpr int subPaneMenuItemHeight = 24;

// A null formula gives an empty string, so callers need no check of their own before showing the
// name.
juce::String formulaDisplayName(const formula::FormulaPtr& formula) {
    return formula != nullptr ? kline::fromGbk(formula->getName()) : juce::String();
}

}  // namespace

// The menus get this object as their host while its constructor is still running, so a host call
// made from the ChartMenus constructor would meet a half-built object.
ChartMenuActions::ChartMenuActions(Qv_KChart& owner, const ChartEnvironment& env, SubPaneStack& stack,
                                   ChartCrosshair& lines)
    : chart(owner), environment(env), subPanes(stack), crosshair(lines),
      menus(std::make_unique<ChartMenus>(static_cast<ChartMenuHost&>(*this))) {}

ChartMenuActions::~ChartMenuActions() = default;

// ---- the context menu ------------------------------------------------------------------------

juce::PopupMenu ChartMenuActions::buildContextMenu(juce::Point<int> point, int& paneOut) {
    juce::PopupMenu menu;
    // Set before the first return, so the caller has a defined index on every path; it stays -1
    // for the lite chart and the price pane.
    paneOut = -1;
    menus->fillContextMenu(menu);
    if (chart.isLite())
        return menu;
    // Only the indicator commands when the block's line was clicked; else the commands and the
    // indicators to switch to, as submenus.
    const auto withIndicatorMenus = [&](const CFormulaBlock* block, bool mainChart) {
        juce::PopupMenu commands;
        menus->fillIndicatorMenu(commands);
        // With its line selected, the block's commands replace everything gathered in menu so far
        // instead of being added to it.
        if (block != nullptr && block->isOutputSelected())
            return commands;
        if (block != nullptr)
            menu.addSubMenu(utf8(mainChart ? "当前主图指标" : "当前副图指标"), commands);
        menus->addIndicatorSwitchMenu(menu, utf8(mainChart ? "切换主图指标" : "切换副图指标"),
                                      buildIndicatorNameList(mainChart, indicatorNameCount));
        return menu;
    };
    auto& pricePane = chart.getPricePane();
    // The point is compared with the pane's bounds as it comes, so it must be in the coordinates
    // of the pane's parent, not in the pane's own.
    if (!pricePane.getBounds().toFloat().contains(point.toFloat())) {
        paneOut = subPanes.indexAt(point);
        // A click on neither the price pane nor a sub-pane returns an empty menu: the general
        // entries already filled in are dropped, and showContextMenu takes the empty menu as
        // nothing to show.
        if (paneOut < 0)
            return {};
        menu.addSeparator();
        return withIndicatorMenus(&subPanes.at(paneOut), false);
    }
    // A selected drawing line suppresses the chart's menu altogether. Without a line layer the
    // pane answers true here, and the menu is built as usual.
    if (!pricePane.hasNoSelectedLine())
        return {};
    menu.addSeparator();
    menu.addItem(ChartMenus::drawingTools, utf8("画线分析"));
    menu.addItem(ChartMenus::candleStyles, utf8("K线风格"));
    menu.addSeparator();
    const CFormulaBlock* indicator = nullptr;
    // The first block of the indicator type wins and later ones are passed over. If there is none,
    // the pointer stays null and the menu gets only the switch submenu, without one for current
    // commands.
    for (const auto& block : pricePane.getFormulaBlocks())
        if (indicator == nullptr && block->getFormulaType() == formula::kIndicatorType)
            indicator = block.get();
    return withIndicatorMenus(indicator, true);
}

// Returns false when the point calls for no menu, in which case the axis vernier is left as it
// was.
bool ChartMenuActions::showContextMenu(juce::Point<int> point) {
    int pane = -1;
    auto menu = buildContextMenu(point, pane);
    if (menu.getNumItems() == 0)
        return false;
    // The pointer goes to the menu and may be anywhere once it closes: the price under it leaves
    // the axis, and the next move over the pane shows it again. The crosshair keeps its own.
    if (!crosshair.isShown())
        chart.getPricePane().getPriceAxis().setVernierVisible(false);
    menus->show(std::move(menu), pane, chart.localPointToGlobal(point), pane >= 0 ? subPaneMenuItemHeight : 0);
    return true;
}

// Collects names in order of preference: featured formulas, then common ones, both filtered by the
// main-chart flag, then the store's general list until count is reached. With count 4, three
// featured names and two common ones of which one repeats a featured name, the result is four
// names and the general list adds nothing.
std::vector<juce::String> ChartMenuActions::buildIndicatorNameList(bool mainChart, unsigned count) const {
    const auto& store = environment.store();
    std::vector<juce::String> names;
    // Skips null formulas and names already listed. Names are compared after conversion, as the
    // user reads them, so two formulas with the same name take one place.
    const auto addFrom = [&](const formula::FormulaList& formulas, bool checkFlag) {
        for (const auto& f : formulas) {
            if (f == nullptr || (checkFlag && f->isMainChart() != mainChart))
                continue;
            const auto name = formulaDisplayName(f);
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    };
    formula::FormulaList featured, common, more;
    store.getFeaturedFormulas(CK_FormulaTools::chartFeaturedKind, featured);
    store.getCommonFormulas(common);
    addFrom(featured, true);
    addFrom(common, true);
    // The cut comes after both lists, so featured names survive before common ones. The test
    // matters because resize on a shorter list would pad it with empty names.
    if (names.size() > count)
        names.resize(count);
    if (mainChart)
        store.getMainChartIndicators(more);
    else
        store.getFormulasByType(formula::kIndicatorType, more);
    for (const auto& f : more) {
        // The size is tested before each formula rather than counting formulas tried, so a
        // duplicate uses up no place: with two names present and count 4, the loop runs on until
        // two new ones are found or the list ends.
        if (names.size() >= count)
            break;
        // A list of one keeps the duplicate check in a single place. The main-chart flag is not
        // tested for these names; they are taken as the store call above delivered them.
        addFrom({f}, false);
    }
    return names;
}

// ---- what the menus show ---------------------------------------------------------------------

bool ChartMenuActions::isLite() const { return chart.isLite(); }

juce::String ChartMenuActions::getRegisteredName() const { return chart.getComponentName(); }

juce::String ChartMenuActions::getCode() { return chart.getCode(); }

int ChartMenuActions::getPeriodIndex() const { return chart.getPeriodIndex(); }

int ChartMenuActions::getSubPaneCount() { return chart.getSubPaneCount(); }

int ChartMenuActions::getPriceAdjustment() { return chart.getPriceAdjustment(); }

int ChartMenuActions::getCoordinateType() const { return chart.getPricePane().getCoordinateType(); }

juce::StringArray ChartMenuActions::getOverlayNames() const {
    juce::StringArray names;
    for (const auto& entry : chart.getPricePane().getOverlayEntries())
        names.add(entry.name);
    return names;
}

CFormulaBlock* ChartMenuActions::findSelectedBlock() const { return chart.findSelectedBlock(); }

void ChartMenuActions::getCandleStyles(int& falling, int& rising) const {
    // The pair is ordered falling first, then rising; setCandleStyles passes it back in the same
    // order, and swapping one side alone would exchange the two styles.
    std::tie(falling, rising) = chart.getPricePane().getCandleStyles();
}

AreaOperator* ChartMenuActions::getRangeSelection() { return chart.getRangeSelection(); }

// ---- what the items do -----------------------------------------------------------------------

void ChartMenuActions::showDrawingTools() { chart.showDrawingTools(); }

void ChartMenuActions::setCandleStyles(int falling, int rising) { chart.getPricePane().setCandleStyles({falling, rising}); }

void ChartMenuActions::setSubPaneCount(int count) { chart.setSubPaneCount(count); }

void ChartMenuActions::setPriceAdjustment(int mode) { chart.setPriceAdjustment(mode); }

void ChartMenuActions::changePeriod(int period) { chart.changePeriod(period); }

void ChartMenuActions::setCoordinateType(int type) { chart.getPricePane().setCoordinateType(type); }

// The menu item carries no group, so the default group's key is supplied here.
void ChartMenuActions::setInWatchList(bool added) { chart.changeWatchList(added, WatchListStore::defaultGroupKey()); }

// A negative pane means the price pane. A sub-pane index at or beyond the present number of
// sub-panes changes no formula, but the tab bar is brought into step in every case.
void ChartMenuActions::showIndicator(const juce::String& name, int pane) {
    if (pane < 0) {
        chart.getPricePane().showMainFormula(name);
    } else if (pane < subPanes.size()) {
        auto& target = subPanes.at(pane);
        // The block looks its formula up by GBK name, and start must follow the load so that it is
        // the new formula that runs.
        target.loadFormula(formula::utf8ToGbk(name.toStdString()));
        target.start();
    }
    chart.syncTabBar();
}

void ChartMenuActions::showFormulaManager() { formula_windows::showManager(this, true, true); }

void ChartMenuActions::editFormula(CFormulaBlock* block) {
    // Covers both a missing block and a block without a formula; either way no editor opens.
    const auto stored = block != nullptr ? block->getData()->getFormula() : nullptr;
    if (stored == nullptr)
        return;
    formula_windows::showEditor(formula_windows::modifyFormula, stored->getType(), stored,
                                kline::fromGbk(stored->getGroupName()), this);
}

void ChartMenuActions::rerunBlock(CFormulaBlock* block) {
    if (block == nullptr)
        return;
    // Overlay here means a block drawn over the candles, not an overlaid security. A sub-pane
    // block is refreshed alone and leaves the legend untouched.
    if (!block->isOverlay()) {
        block->refresh(kline::barsChanged);
        return;
    }
    // The price pane runs its blocks again over the shared range; the legend's name carries the
    // parameters, so it takes the block again.
    chart.getPricePane().dataChanged(kline::barsChanged);
    showInLegend(*block);
}

void ChartMenuActions::showInLegend(CFormulaBlock& block) {
    // The formula is set first because the values refreshed next are those of the formula the
    // legend holds.
    chart.getLegend().setFormula(block.getData());
    chart.getLegend().refreshValues();
}

void ChartMenuActions::commonFormulasChanged() {
    // The chart may have no tab bar; then there is nothing to refresh.
    if (auto* bar = chart.getFormulaTabBar())
        bar->refreshCommonGroup();
}

// Each outcome ends in a bubble, with the reason added on failure. Adding hands over the whole
// security record, while removing needs only the code.
void ChartMenuActions::changeWatchList(bool add, const juce::String& groupKey) {
    auto* store = WatchListStore::installed();
    const juce::String failed = utf8(add ? "添加自选股失败：" : "删除自选股失败：");
    int result = WatchListStore::noSuchGroup;
    if (store == nullptr) {
        chart.updateWatchListState();
        chart.getServices().bubble(failed + utf8("自选股尚未载入"));
        return;
    }
    // An empty code is caught before the store is asked, and gives the same result for adding and
    // removing.
    if (chart.getCode().isEmpty())
        result = WatchListStore::nothingToAdd;
    else if (add)
        result = store->addStock(chart.getData().getSecurity(), groupKey);
    else
        result = store->removeStock(chart.getCode(), groupKey);
    // Runs after a failure as well, so the chart's watch-list state is taken afresh whatever the
    // click was meant to do.
    chart.updateWatchListState();
    if (result == WatchListStore::done)
        chart.getServices().bubble(utf8(add ? "已添加自选股" : "已删除自选股"));
    else
        chart.getServices().bubble(failed + WatchListStore::failureText(result));
}

void ChartMenuActions::cleanBarCache(bool allCodes) {
    // An empty list stands for all codes. For a single chart the list holds exactly one entry,
    // even if that code is empty, so it cannot turn into the request for all.
    std::vector<std::string> codes;
    if (!allCodes)
        codes.push_back(chart.getCode().toStdString());
    const bool cleaned = chart.getServices().cleanKCache(codes);
    if (allCodes)
        chart.getServices().notify(utf8(cleaned ? "\n\n            所有k线数据从本地数据库中删除成功！"
                                     : "\n\n            所有k线数据从本地数据库中删除失败！"));
    else
        chart.getServices().notify(utf8("\n\n产品“") + chart.getSecurityName() +
                        utf8(cleaned ? "”的K线数据从本地数据库中删除成功！" : "”的K线数据从本地数据库中删除失败！"));
}

// ---- the title buttons -----------------------------------------------------------------------

void ChartMenuActions::addOverlay() {
    auto& pricePane = chart.getPricePane();
    // Tested before the stock chooser opens, so the user is not asked to pick a security that
    // could not be added.
    if (pricePane.getOverlayCount() >= OverlayBlocks::maxBlocks) {
        chart.getServices().prompt(utf8("为不影响浏览效果，最多叠加三种产品"));
        return;
    }
    juce::String picked;
    // A cancelled chooser and an empty pick both leave the overlays unchanged.
    if (!chart.getServices().chooseStock(picked) || picked.isEmpty())
        return;
    pricePane.addOverlay(picked);
}

// The index is 1-based, and a value below 1 removes all overlays.
void ChartMenuActions::removeOverlay(int index) { chart.getPricePane().removeOverlay(index); }

void ChartMenuActions::fillOverlayMenu(juce::PopupMenu& menu) { menus->fillOverlayMenu(menu); }

void ChartMenuActions::showIndicatorSettings() {
    // The pane keeps ownership and the list only borrows the blocks, so each pointer is good only
    // until its block is removed.
    std::vector<CFormulaBlock*> blocks;
    for (const auto& block : chart.getPricePane().getFormulaBlocks())
        if (block->getFormulaType() == formula::kIndicatorType)
            blocks.push_back(block.get());
    menus->showParameterDialog(std::move(blocks));
}

void ChartMenuActions::showIndicatorUsage() {
    for (const auto& block : chart.getPricePane().getFormulaBlocks()) {
        const auto& formula = block->getData()->getFormula();
        // Only the first block showing an indicator group has its usage shown; without such a
        // block nothing happens.
        if (formula != nullptr && formula->getType() == formula::kIndicatorType && formula->isIndicatorGroup()) {
            chart.showFormulaUsage(formulaDisplayName(formula), juce::String(formula->getShortcutCode()));
            return;
        }
    }
}

// ---- the formula manager and editor ----------------------------------------------------------

void ChartMenuActions::commonFlagChanged(formula::CFormula*, bool) {
    // The arguments are not needed, as the tab bar's common group is refreshed as a whole, and
    // only for a chart in the main module.
    if (chart.isMainModule())
        commonFormulasChanged();
}

void ChartMenuActions::formulasChanged() {
    auto* block = chart.findSelectedBlock();
    // A block that reports no reload is not run again, and its legend stays.
    if (block == nullptr || !block->reload())
        return;
    block->start();
    showMainChartOverlayInLegend(*block);
}

void ChartMenuActions::editCancelled() {
    auto* block = chart.findSelectedBlock();
    // The order of the tests matters: endPreview is called only on a block that shows something
    // other than its stored formula, and the legend follows only if it reports a change.
    if (block != nullptr && !block->showsStoredFormula() && block->endPreview())
        showMainChartOverlayInLegend(*block);
}

// The legend belongs to main-chart formulas over the candles; a sub-pane block or another kind of
// formula leaves it as it is.
void ChartMenuActions::showMainChartOverlayInLegend(CFormulaBlock& block) {
    const auto& shown = block.getData()->getFormula();
    if (block.isOverlay() && shown != nullptr && shown->isMainChart())
        showInLegend(block);
}

void ChartMenuActions::formulaChosen(const juce::String& name) {
    if (name.isNotEmpty())
        chart.placeIndicator(name);
}

void ChartMenuActions::formulaModified(const juce::String& name) {
    // Only the selected block is loaded directly. The message below is posted even when no block
    // is selected, so that other charts still learn of the saved formula.
    if (auto* block = chart.findSelectedBlock()) {
        block->loadFormula(formula::utf8ToGbk(name.toStdString()));
        block->start();
        if (block->isOverlay())
            showInLegend(*block);
    }
    // Every chart showing the formula runs it again.
    CComponentMgr::getInstance()->postMessage(component_messages::formulaEventText(FunctionNo::formulasSaved));
}

void ChartMenuActions::previewFormula(formula::CFormula* formula) {
    auto* block = chart.findSelectedBlock();
    if (block == nullptr || formula == nullptr)
        return;
    // The block gets a clone, so later edits to the caller's formula do not reach the chart until
    // the next preview.
    formula::FormulaPtr copy(formula->clone());
    // The copy is the chart's and stays as it is: a push runs only the bars it changed.
    copy->clearModified();
    block->preview(std::move(copy));
    block->start();
    // The flag is read from the caller's formula because copy was moved into the block and can no
    // longer be used.
    if (block->isOverlay() && formula->isMainChart())
        showInLegend(*block);
}

juce::String ChartMenuActions::currentName() {
    const auto* block = chart.findSelectedBlock();
    return block != nullptr ? kline::fromGbk(block->getFormulaName()) : juce::String();
}
