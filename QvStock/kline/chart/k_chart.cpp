/*
 * Builds the K-line chart out of a price pane, a stack of sub-panes, a time axis, a legend and a
 * crosshair, and keeps them in step. Keys, mouse and menus are handed to separate helper objects
 * that refer back to the chart. Messages, shortcuts and linkages end in the same few methods for
 * security, period and formulas; the data model then signals a change, and onDataChanged passes it
 * to the parts. applyProperties chooses between the lite and the full form, and in the lite form
 * the title buttons and the indicator tab bar stay null.
 */
#include "kline/chart/k_chart.h"

#include <algorithm>

#include "frame/components/component_mgr.h"
#include "frame/components/indicator_usage.h"
#include "frame/components/past_day_minutes.h"
#include "frame/components/recent_browse.h"
#include "frame/components/watch_list_store.h"
#include "frame/security/browsed_list.h"
#include "look/settings/custom_mgr.h"
#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"
#include "drawing/draw_line_tools.h"
#include "drawing/line_manager.h"
#include "formula/gbk_text.h"
#include "kline/axes/x_coordinate.h"
#include "kline/chart/chart_crosshair.h"
#include "kline/chart/chart_keys.h"
#include "kline/chart/chart_mouse.h"
#include "kline/chart/key_handler.h"
#include "kline/chart/menu_actions.h"
#include "kline/chart/pane_layout.h"
#include "kline/chart/range_host.h"
#include "kline/chart/settings_io.h"
#include "kline/chart/sub_pane_stack.h"
#include "kline/dialogs/parameter_archive.h"
#include "kline/indicator/gbk_display.h"
#include "kline/indicator/skin_access.h"

#include "QvData2/Qvdata.h"

namespace {

// The position in this array is the period number used throughout, so the order must not change: 0
// is 1分钟, 6 is 日线 and 8 is 月线.
const char* const periodNames[kline::kPeriodCount] = {"1分钟", "5分钟",  "15分钟", "30分钟", "小时线",
                                                      "2小时线", "日线", "周线",   "月线"};
const char* const moreIndicators = "更多指标";
const char* const setCommon = "设置常用";

// Commands the price pane posts when an overlay came or went.
constexpr int chartOverlayAddedCommand = 43368;
constexpr int chartOverlayRemovedCommand = 43369;

juce::String codeOf(const ObjInfo& record) { return utf8Field(record.Code, sizeof(record.Code)); }

// The strip of the selector tab bar, when the layout asked for one: at the top for position 1,
// else at the bottom; taken from r.
juce::Rectangle<int> takeSelectorStrip(CTabBarComponent* bar, juce::Rectangle<int>& r) {
    // Without a selector bar r keeps its full height, so callers need not test for the bar first.
    if (bar == nullptr)
        return {};
    const int height = bar->getBarHeight();
    return bar->getPosition() == 1 ? r.removeFromTop(height) : r.removeFromBottom(height);
}

}  // namespace

// ---- construction ----------------------------------------------------------------------------

Qv_KChart::Qv_KChart(const juce::String& name, ChartEnvironment env)
    : BaseComponent(name), environment(std::move(env)),
      services(ChartServices::standard(*this, [this] { return minuteDialog.get(); })) {
    // The order matters, as the helpers take references to objects made just before them: the
    // children come first, the range selection needs the menus of menuActions, and the mouse
    // handler needs the range selection.
    createChildren();
    keys = std::make_unique<ChartKeyHandler>(*this, *crosshair, *subPanes);
    menuActions = std::make_unique<ChartMenuActions>(*this, environment, *subPanes, *crosshair);
    rangeSelection = std::make_unique<ChartRangeHost>(*this, *pricePane, crosshair->getLines(), menuActions->getMenus());
    mouse = std::make_unique<ChartMouse>(
        *this, ChartMouse::Parts{*subPanes, *crosshair, rangeSelection->getSelection(), *menuActions, toolbox});
}

void Qv_KChart::createChildren() {
    setWantsKeyboardFocus(true);
    pricePane = std::make_unique<CK_MainBlock>(environment);
    pricePane->setListener(this);
    pricePane->buildChildren();
    // The chart listens to the price pane and its nested children, so events there reach the
    // chart's mouse methods too, with positions relative to the component that was hit.
    pricePane->addMouseListener(this, true);
    addAndMakeVisible(*pricePane);
    timeAxis = std::make_unique<CX_Coordinate>(pricePane->getData());
    addAndMakeVisible(*timeAxis);
    legend = std::make_unique<Title_Legend>();
    subPanes = std::make_unique<SubPaneStack>(*this, environment, getData());
    crosshair = std::make_unique<ChartCrosshair>(*this, *pricePane, *timeAxis, *legend, *subPanes);
    // The stack has to exist before the crosshair, which refers to it, so the crosshair's lines
    // can be given to the stack only afterwards.
    subPanes->setTopLayer(&crosshair->getLines());
    // The panes are laid out again only if one really went; the tabs are brought into line in both
    // cases.
    subPanes->onClosed = [this](bool removed) {
        if (removed)
            layoutPanes();
        syncTabBar();
    };
    dataConnection = getData().changeSignal.connect([this](int kind) { onDataChanged(kind); });
    addAndMakeVisible(*legend);
    legend->setListener(this);
    minuteDialog = PastDayMinutes::make();
    // The toolbox is shared between charts, and a component has one parent at a time, so this
    // takes it from the chart that held it before. It is added hidden.
    addChildComponent(toolbox.get());
}

// The settings are saved first, while the panes they are collected from still exist. Then the
// signal and the listeners are cut, so that nothing calls into a chart that is half taken down,
// and the parts are released from the dependent ones to those they depend on.
Qv_KChart::~Qv_KChart() {
    if (!lite)
        saveArchive();
    dataConnection.disconnect();
    // Another chart may have taken the shared toolbox in the meantime; it is then left where it
    // is.
    if (toolbox.get().getParentComponent() == this)
        removeChildComponent(&toolbox.get());
    legend->setListener(nullptr);
    if (titleButtons != nullptr)
        titleButtons->setListener(nullptr);
    if (formulaTabBar != nullptr)
        formulaTabBar->setListener(nullptr);
    pricePane->setListener(nullptr);
    // The legend lets go of the price pane's series data before the pane goes.
    legend->removeFormula(Title_Legend::indicatorFormula);
    // The sub-panes go while the crosshair lines they were given as top layer are still there. The
    // crosshair refers to the time axis and the price pane, and the axis was built on the price
    // pane's data, so these follow in that order.
    subPanes.reset();
    pricePane->removeMouseListener(this);
    crosshair.reset();
    timeAxis.reset();
    pricePane.reset();
    minuteDialog.reset();
    // This closes the popup menus of the whole program, not just those of this chart.
    juce::PopupMenu::dismissAllActiveMenus();
}

void Qv_KChart::applyProperties(const juce::var& properties) {
    BaseComponent::applyProperties(properties);
    lite = static_cast<bool>(properties.getProperty("isLite", false));
    legend->setLite(lite);
    // The store's formulas carry the logged-in user's parameters before any is run.
    parameter_archive::restore(environment.store());
    // The lite form stops here with 60 bars, MA over the price and one VOL sub-pane. It gets no
    // drawing or news layer, title buttons or tab bar and reads no archive, which is why later
    // code tests those pointers for null.
    if (lite) {
        pricePane->setDefaultCount(60);
        pricePane->addMainFormula("MA");
        addSubPane("VOL");
        resized();
        return;
    }
    pricePane->createLineLayer();
    pricePane->createNewsLayer();
    titleButtons = std::make_unique<Title_Buttons>();
    titleButtons->setListener(menuActions.get());
    addAndMakeVisible(*titleButtons);
    formulaTabBar = std::make_unique<CK_FormulaTools>(environment.formulas);
    formulaTabBar->setListener(this);
    addAndMakeVisible(*formulaTabBar);
    pricePane->setDefaultCount(100);
    // Loading comes after the tab bar is built, because the stored settings are applied to it as
    // well as to the panes.
    loadArchive(properties);
    resized();
}

// Settings saved under the archive name win over the defaults from the properties, which are read
// when nothing was stored. The defaults are passed on in both cases, and sub-panes are created
// through addSubPane so that they are laid out as they come.
void Qv_KChart::loadArchive(const juce::var& defaults) {
    juce::var stored;
    if (!lite && archiveName.isNotEmpty())
        CustomMgr::getInstance()->getArchive(archiveName, stored);
    if (const auto settings = ChartSettings::read(stored.isVoid() ? defaults : stored))
        kline::applySettings(*settings, defaults, *pricePane, formulaTabBar.get(),
                             [this](const juce::String& name) { addSubPane(name); });
}

void Qv_KChart::saveArchive() {
    if (archiveName.isNotEmpty())
        CustomMgr::getInstance()->setArchive(archiveName,
                                             kline::collectSettings(*pricePane, formulaTabBar.get(), *subPanes).toVar());
}

void Qv_KChart::connectionReopened() { pricePane->connectionReopened(); }

juce::String Qv_KChart::getCode() { return getData().getCode(); }

juce::String Qv_KChart::getSecurityName() {
    const auto& record = getData().getSecurity();
    return utf8Field(record.CNName, sizeof(record.CNName));
}

juce::String Qv_KChart::periodName(int period) {
    // A number outside the table gives an empty text and is not used as an index.
    return kline::isValidPeriod(period) ? utf8(periodNames[period]) : juce::String();
}

int Qv_KChart::getPeriodIndex() const { return getData().getPeriod(); }

int Qv_KChart::getPriceAdjustment() { return getData().getRight(); }

// ---- security, period, adjustment ------------------------------------------------------------

void Qv_KChart::setCode(const juce::String& code) {
    changeSecurity(code);
    legend->setPeriodName(periodName(getPeriodIndex()));
}

// The common path for showing another security, used by setCode, paging and linkages. An empty
// code changes nothing, and handleLinkage relies on this when its lookup fails.
void Qv_KChart::changeSecurity(const juce::String& code) {
    if (code.isEmpty())
        return;
    ObjInfo record{};
    // The record is consulted only after a successful lookup, so an unknown code gets the labels
    // of an ordinary security.
    pricePane->setIndexLabels(services.lookUp(code, 0, record) && record.isIndex());
    pricePane->showSecurity(code, getPeriodIndex());
    // The model keeps the record of exactly this code (empty for an unknown code).
    legend->setSecurityName(getSecurityName());
    legend->setPeriodName(periodName(getPeriodIndex()));
    if (minuteDialog != nullptr)
        minuteDialog->setCode(code);
    if (lite)
        return;
    // The record is read from the model, so this has to come after showSecurity. Lite charts have
    // returned by now and leave no trace in the recent list.
    if (auto* recent = RecentBrowseList::installed())
        recent->addRecord(getData().getSecurity());
    updateWatchListState();
}

// Sets the period on the data model directly and does nothing when it is already set. changePeriod
// differs: it goes through the price pane and passes on the current period too.
void Qv_KChart::setPeriod(int periodIndex) {
    if (!kline::isValidPeriod(periodIndex) || periodIndex == getPeriodIndex())
        return;
    getData().setPeriod(periodIndex);
    // A chart that shows a security already would stay empty: it subscribes again.
    if (getCode().isNotEmpty())
        getData().subscribe(getData().getDefaultCount());
    legend->setPeriodName(periodName(periodIndex));
}

void Qv_KChart::changePeriod(int period) {
    if (!kline::isValidPeriod(period))
        return;
    pricePane->changePeriod(period);
    legend->setPeriodName(periodName(period));
}

void Qv_KChart::stepPeriod(bool forward) { changePeriod(kline::stepPeriod(getPeriodIndex(), forward)); }

void Qv_KChart::setPriceAdjustment(int adjustment) { pricePane->setPriceAdjustment(adjustment); }

// Works out afresh whether the shown code is in the default group, and keeps the answer for the
// title buttons. Without an installed store the list stays empty and the answer is false, as it is
// for a chart without a code.
bool Qv_KChart::updateWatchListState() {
    std::vector<juce::String> codes;
    if (auto* store = WatchListStore::installed())
        store->copyGroupCodes(WatchListStore::defaultGroupKey(), codes);
    inDefaultWatchList = getCode().isNotEmpty() && std::find(codes.begin(), codes.end(), getCode()) != codes.end();
    if (titleButtons != nullptr)
        titleButtons->setWatchState(inDefaultWatchList);
    return inDefaultWatchList;
}

void Qv_KChart::changeWatchList(bool add, const juce::String& groupKey) { menuActions->changeWatchList(add, groupKey); }

void Qv_KChart::cleanBarCache(bool allCodes) { menuActions->cleanBarCache(allCodes); }

// Finds the neighbouring security in up to two steps: first the browsed list, then either the
// watch list group (linkage type 1) or the code table. With type 1 the code table is not tried, so
// a group without a neighbour leaves the chart as it is.
void Qv_KChart::pageThroughCodes(int direction) {
    // The list the chart was opened from, in its shown order, whatever kind of list it is.
    auto code = browsed_list::step(getCode(), direction);
    if (code.isEmpty() && getTypeLinkage() == 1) {
        if (auto* store = WatchListStore::installed())
            code = store->getAdjacentCode(getCode(), getSourceLinkage(), direction);
    } else if (code.isEmpty()) {
        ObjInfo record{};
        // The page step comes from the last linkage: with a step of 3, direction -1 looks three
        // places back in the code table.
        if (!services.lookUp(getCode(), direction * pageStep, record))
            return;
        code = codeOf(record);
    }
    // A list may answer with the code already shown; stopping here avoids loading it again and
    // sending a linkage for no change.
    if (code.isEmpty() || code == getCode())
        return;
    changeSecurity(code);
    if (getComponentName() == component_names::klineChart)
        sendCodeLinkageMessage(getComponentName(), code, {}, getSourceLinkage(), getTypeLinkage());
}

// ---- messages --------------------------------------------------------------------------------

void Qv_KChart::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    juce::var parsed;
    if (!getLastMessage(parsed))
        return;
    const int keyCode = parsed.getProperty(message_keys::keyCode, 0);
    // A forwarded key is recognised by a key code of at least 1, and such a message is finished
    // here without looking at its function number.
    if (keyCode >= 1) {
        const int modifiers = parsed.getProperty(message_keys::keyModifiers, 0);
        handleKey(kline::keyPressFromForwarded(keyCode, modifiers));
        return;
    }
    const auto number = component_messages::functionNoOf(parsed);
    switch (number) {
        case FunctionNo::securityLinkage: handleLinkage(parsed); break;
        case FunctionNo::formulaKey: {
            const auto key = component_messages::FormulaKey::read(parsed).key;
            // Of the messages below, the formula ones are acted on only in the main module, while
            // linkages and period shortcuts work in any chart. The formula key is treated like a
            // click on the tab of that name.
            if (isMainModule() && key.isNotEmpty())
                tabClicked(key, formulaTabBar.get());
            break;
        }
        case FunctionNo::klineShortcut:
            if (const auto period = kline::periodOfShortcut(component_messages::KlineShortcut::read(parsed).shortcut))
                changePeriod(*period);
            break;
        case FunctionNo::formulasSaved:
        case FunctionNo::formulaManagerClosed:
        case FunctionNo::commonFormulaChanged:
            if (isMainModule())
                handleFormulaStoreMessage(number);
            break;
        default: break;
    }
}

void Qv_KChart::handleLinkage(const juce::var& message) {
    const auto linkage = component_messages::Linkage::read(message);
    const auto split = kline::splitCodeAndPeriod(linkage.code);
    // A malformed period refuses the whole linkage: code, period and paging state stay as they
    // were.
    if (!split)
        return;
    // The period is set before the security, so the new code is requested with its new period
    // straight away.
    if (split->period)
        changePeriod(*split->period);
    juce::String code = split->code;
    // A positive offset is remembered, and later linkages without one still use it. With offset 2
    // this chart shows the security two places after the linked code, so several charts can follow
    // one code with different offsets.
    if (static_cast<int>(linkage.offset) > 0)
        codeStep = linkage.offset;
    if (codeStep > 0) {
        ObjInfo record{};
        // A failed lookup gives an empty code. changeSecurity then keeps the old security and
        // nothing is sent on, though the paging and linkage fields below are still taken over.
        code = services.lookUp(code, codeStep, record) ? codeOf(record) : juce::String();
    }
    // Without a given spacing, paging moves one place at a time.
    pageStep = linkage.pageKeySpace.isVoid() ? 1 : static_cast<int>(linkage.pageKeySpace);
    typeLinkage = linkage.typeLinkage;
    sourceLinkage = linkage.sourceLinkage;
    changeSecurity(code);
    if (getComponentName() == component_names::klineChart && isMainModule() && code.isNotEmpty())
        sendCodeLinkageMessage(getComponentName(), code, {}, sourceLinkage, typeLinkage);
}

void Qv_KChart::handleFormulaStoreMessage(FunctionNo number) {
    if (number == FunctionNo::commonFormulaChanged) {
        menuActions->commonFormulasChanged();
        return;
    }
    // Saved formulas may have new content, so the blocks are reloaded; closing the manager brings
    // only the names up to date. The sub-panes are told which case it is and answer whether the
    // layout has to be done again.
    if (number == FunctionNo::formulasSaved)
        pricePane->reloadFormulaBlocks();
    else
        pricePane->syncFormulaNames();
    if (subPanes->reloadFormulas(number == FunctionNo::formulasSaved))
        layoutPanes();
    syncTabBar();
}

void Qv_KChart::handleCommandMessage(int commandId) {
    // Adding and removing share one path, because the legend is given the full list of overlays
    // each time.
    if (commandId == chartOverlayAddedCommand || commandId == chartOverlayRemovedCommand)
        applyOverlayEntries();
}

bool Qv_KChart::previewFormula(const formula::FormulaPtr& formula) {
    if (formula == nullptr)
        return true;
    // The copy is the chart's and stays as it is: a push runs only the bars it changed.
    formula->clearModified();
    const int type = formula->getType();
    // Selector and trader formulas go to the price pane whatever is selected. A main-chart formula
    // goes there only when the price pane is selected or there are no sub-panes; with a sub-pane
    // selected it is previewed in that sub-pane.
    const bool onPricePane = type == formula::kSelectorType || type == formula::kTraderType ||
                             (formula->isMainChart() && (pricePane->isSelected() || subPanes->empty()));
    if (onPricePane) {
        pricePane->applyFormula(formula);
        pricePane->setSelected(true);
        subPanes->deselectAll();
        return true;
    }
    pricePane->setSelected(false);
    if (subPanes->empty()) {
        // The block is made by hand because addSubPane takes a name, while the preview has to run
        // this very formula object.
        auto block = environment.makeBlock(false);
        block->initWithFormula(&getData(), formula, nullptr);
        block->start();
        block->setSelected(true);
        subPanes->append(std::move(block));
        layoutPanes();
        return true;
    }
    // The price pane was deselected above, so the search looks at the sub-panes. With none
    // selected, or with an overlay found, the last pane is used; it exists, since an empty stack
    // was dealt with before.
    auto* target = findSelectedBlock();
    if (target == nullptr || target->isOverlay()) {
        target = &subPanes->back();
        target->setSelected(true);
    }
    target->preview(formula);
    target->start();
    return true;
}

void Qv_KChart::showFormulaUsage(const juce::String& name, const juce::String& shortcut) {
    indicator_usage::open(name, shortcut);
}

// ---- sub-panes -------------------------------------------------------------------------------

int Qv_KChart::getSubPaneCount() { return subPanes->size(); }

CFormulaBlock* Qv_KChart::getSubPane(int index) const { return &subPanes->at(index); }

void Qv_KChart::addSubPane(const juce::String& name) {
    // The layout is redone only when the stack reports that a pane was added.
    if (subPanes->add(name))
        layoutPanes();
}

void Qv_KChart::setSubPaneCount(int n) {
    // Nine charts (eight sub-panes) is the most there are names and room for.
    n = std::clamp(n, 0, kline::maxSubPanes);
    // The comparison uses the limited number, so asking for 12 panes when the most are already
    // open does nothing.
    if (n == getSubPaneCount())
        return;
    subPanes->resize(n);
    layoutPanes();
    syncTabBar();
}

void Qv_KChart::syncTabBar() {
    if (formulaTabBar != nullptr)
        formulaTabBar->syncSelection();
}

// Gives the space for the price pane and sub-panes without moving anything, as layoutPanes also
// runs outside resized. It must take off the same strips as resized does, or the panes would
// overlap the axis or the tab bar.
juce::Rectangle<int> Qv_KChart::paneArea() const {
    auto r = getLocalBounds();
    takeSelectorStrip(getSelector(), r);
    if (formulaTabBar != nullptr)
        r.removeFromBottom(kline::indicatorTabBarHeight);
    r.removeFromBottom(kline::timeAxisHeight);
    r.removeFromTop(kline::titleRowHeight);
    return r;
}

// Shares the pane area out afresh from the number of sub-panes. This is also how
// toggleMaximizeSubPane brings the panes back from a maximised one.
void Qv_KChart::layoutPanes() {
    const auto slots = kline::layoutPaneSlots(paneArea(), getSubPaneCount());
    pricePane->setBounds(slots.pricePane);
    subPanes->place(slots.subPanes);
}

void Qv_KChart::toggleMaximizeSubPane(int index) {
    const int n = getSubPaneCount();
    // With a single sub-pane there is nothing to maximise, and an index outside the stack is
    // ignored.
    if (n < 2 || index < 0 || index >= n)
        return;
    if (subPanes->isMaximised(index))
        layoutPanes();
    else
        subPanes->maximise(index);
}

int Qv_KChart::subPaneIndexAt(juce::Point<int> point) const { return subPanes->indexAt(point); }

// With the price pane selected, only its indicator block counts: a selector or trader block is
// passed over, and a null result does not fall through to the sub-panes.
CFormulaBlock* Qv_KChart::findSelectedBlock() const {
    if (pricePane->isSelected()) {
        for (const auto& block : pricePane->getFormulaBlocks())
            if (block->getFormulaType() == formula::kIndicatorType)
                return block.get();
        return nullptr;
    }
    return subPanes->firstSelected();
}

void Qv_KChart::placeIndicator(const juce::String& name) {
    // An unknown name changes no pane. The tab bar is still synchronised at the end, so its
    // selection follows what is shown and not what was clicked.
    if (const auto formula = environment.findFormula(name)) {
        auto* selected = findSelectedBlock();
        // The selected block comes first, even for a main-chart formula. Otherwise a main-chart
        // formula goes to the price pane, and another one opens the first sub-pane or replaces the
        // formula in the last.
        if (selected != nullptr && !selected->isOverlay()) {
            // The interface holds names as UTF-8, while the formula blocks expect GBK, so the name
            // is converted before loading.
            selected->loadFormula(formula::utf8ToGbk(name.toStdString()));
            selected->start();
        } else if (formula->isMainChart()) {
            pricePane->showMainFormula(name);
        } else if (subPanes->empty()) {
            addSubPane(name);
        } else {
            subPanes->back().loadFormula(formula::utf8ToGbk(name.toStdString()));
            subPanes->back().start();
        }
    }
    syncTabBar();
}

std::vector<juce::String> Qv_KChart::buildIndicatorNameList(bool mainChart, unsigned count) const {
    return menuActions->buildIndicatorNameList(mainChart, count);
}

// ---- crosshair, drawing tools, keys, menus ---------------------------------------------------

CQv_Reticle& Qv_KChart::getCrosshair() const { return crosshair->getLines(); }

CQv_ReticleView& Qv_KChart::getInfoBox() const { return crosshair->getInfoBox(); }

bool Qv_KChart::isCrosshairShown() const { return crosshair->isShown(); }

void Qv_KChart::moveCrosshair(int step, int count) { crosshair->move(step, count); }

void Qv_KChart::showCrosshair(int keyCode) { crosshair->show(keyCode); }

void Qv_KChart::hideCrosshair() { crosshair->hide(); }

void Qv_KChart::keepInfoBoxClearOf(float x) { crosshair->keepInfoBoxClearOf(x); }

void Qv_KChart::updateCursorDisplays(juce::Point<float> point) { crosshair->updateDisplays(point); }

void Qv_KChart::openHistoryMinute(juce::Point<float> point) {
    const int index = pricePane->barIndexAtX(kline::chartToPane(*pricePane, point), true);
    if (index < 0)
        return;
    // The index counts from the first bar in view, so the start of the view is added: bar 15 of a
    // view that begins at 200 is bar 215 of the data.
    services.showPastDay(getCode(), getData().getBarTime(getData().getBeginIndex() + index));
}

void Qv_KChart::showDrawingTools() {
    auto& tools = toolbox.get();
    // Another chart may hold the shared toolbox, so it is brought over before it is placed. Its
    // bounds are in the chart's coordinates and start below the news strip of the price pane.
    if (tools.getParentComponent() != this)
        addChildComponent(tools);
    tools.setBounds(pricePane->getX(), pricePane->getY() + kline::newsStripHeight,
                    static_cast<int>(tools.getPanelWidth()), static_cast<int>(tools.getPanelHeight()));
    tools.setVisible(true);
    // The toolbox is raised without taking the keyboard focus, so the chart's keys go on working.
    tools.toFront(false);
}

void Qv_KChart::hideDrawingTools() { toolbox.get().setVisible(false); }

bool Qv_KChart::areDrawingToolsShown() const {
    // Being visible is not enough, as the shared toolbox may be showing in another chart.
    return toolbox.get().isVisible() && toolbox.get().getParentComponent() == this;
}

bool Qv_KChart::keyPressed(const juce::KeyPress& key) { return handleKey(key) || BaseComponent::keyPressed(key); }

// Real key presses and those forwarded in messages meet here. Only the real ones go on to the base
// class when the handler does not take them.
bool Qv_KChart::handleKey(const juce::KeyPress& key) { return keys->handle(key); }

juce::PopupMenu Qv_KChart::buildContextMenu(juce::Point<int> point, int& paneOut) {
    return menuActions->buildContextMenu(point, paneOut);
}

bool Qv_KChart::openMenuByKeys() {
    // A selected drawing has the menu a right click on it opens.
    if (menu_keys::openIn(pricePane->getLineLayer()))
        return true;
    // Opened by keys, the menu has no mouse position, so it appears at the crosshair or, when that
    // is hidden, in the middle of the price pane.
    const auto at = crosshair->isShown() ? crosshair->point().roundToInt() : pricePane->getBounds().getCentre();
    return menuActions->showContextMenu(at);
}

ChartMenus& Qv_KChart::getMenus() { return menuActions->getMenus(); }

// The selection object exists in the lite form too, but is not given out there, so callers must
// expect null.
AreaOperator* Qv_KChart::getRangeSelection() { return lite ? nullptr : &rangeSelection->getSelection(); }

// ---- mouse -----------------------------------------------------------------------------------

void Qv_KChart::mouseMove(const juce::MouseEvent& e) { mouse->moved(e.getEventRelativeTo(this)); }

void Qv_KChart::mouseDown(const juce::MouseEvent& event) {
    // The event may come from a nested component of the price pane, so its position is converted
    // before the base class and the mouse handler see it.
    const auto e = event.getEventRelativeTo(this);
    BaseComponent::mouseDown(e);
    mouse->pressed(e);
}

void Qv_KChart::mouseDrag(const juce::MouseEvent& e) { mouse->dragged(e.getEventRelativeTo(this)); }

void Qv_KChart::mouseUp(const juce::MouseEvent& e) { mouse->released(e.getEventRelativeTo(this)); }

void Qv_KChart::mouseDoubleClick(const juce::MouseEvent& e) { mouse->doubleClicked(e.getEventRelativeTo(this)); }

// ---- layout and painting ---------------------------------------------------------------------

void Qv_KChart::resized() {
    // The strips are cut from the outside inwards, and what is left in r at the end is the area of
    // the panes, which the crosshair is then laid out over.
    auto r = getLocalBounds();
    if (auto* bar = getSelector())
        bar->setBounds(takeSelectorStrip(bar, r));
    titleRow = r.removeFromTop(kline::titleRowHeight);
    layoutTitleRow();
    if (formulaTabBar != nullptr)
        formulaTabBar->setBounds(r.removeFromBottom(kline::indicatorTabBarHeight));
    // The time axis spans the full width and leaves out the width of the price axis on the right,
    // so that its marks stand under the bars.
    timeAxis->setRightMargin(static_cast<float>(pricePane->getAxisWidth()));
    timeAxis->setBounds(r.removeFromBottom(kline::timeAxisHeight));
    layoutPanes();
    crosshair->layout(r, pricePane->getAxisWidth());
}

void Qv_KChart::layoutTitleRow() {
    // A copy is cut up here, so titleRow keeps its full width for the next call, which may come
    // without a resize.
    auto title = titleRow;
    if (titleButtons != nullptr) {
        // The buttons learn how much room the legend needs before their own width is read; the
        // legend then gets the rest of the row.
        titleButtons->giveWay(title.getWidth(), legend->getNeededWidth());
        titleButtons->setBounds(title.removeFromRight(titleButtons->getShownWidth()).withHeight(Title_Buttons::rowHeight));
    }
    // Rows of the legend that the title row does not hold may go down over the price pane.
    legend->setBounds(title.withBottom(std::max(title.getBottom(), pricePane->getBottom())));
}

// The legend's lower edge depends on the price pane, and resized lays out the title row before the
// panes. This callback does it again once the pane has its new bounds, and also after a border
// drag.
void Qv_KChart::childBoundsChanged(juce::Component* child) {
    if (child == pricePane.get())
        layoutTitleRow();
}

// A change in the legend can alter the room left for the buttons, so the row is shared out again
// before the info box is moved clear of it.
void Qv_KChart::legendSizeChanged() {
    layoutTitleRow();
    crosshair->keepInfoBoxBelowLegend();
}

void Qv_KChart::paint(juce::Graphics& g) {
    BaseComponent::paint(g);
    g.setColour(kline::skinColour(colour_ids::klineGrid));
    // The extra pixel puts the lower line of the frame just below the title row: for a row 30
    // high, it is drawn at y 30.
    g.drawRect(0, 0, getWidth(), kline::titleRowHeight + 1, 1);
}

// The range is drawn after the children, as it would otherwise be hidden beneath the panes.
void Qv_KChart::paintOverChildren(juce::Graphics& g) { rangeSelection->getSelection().paint(g); }

// Only the axes of selected panes are repainted when the focus moves, not the whole chart. A
// sub-pane may have no value axis, hence the null test.
void Qv_KChart::focusOfChildComponentChanged(FocusChangeType) {
    if (pricePane->isSelected())
        pricePane->repaint(pricePane->getPriceAxis().getBounds());
    for (const auto& pane : subPanes->all())
        if (pane->isSelected() && pane->getValueAxis() != nullptr)
            pane->repaint(pane->getValueAxis()->getBounds());
}

// The price pane takes in the change first; the legend, sub-panes, time axis and crosshair follow
// and are brought up to date against it. Range statistics are worked out again only while they are
// on show.
void Qv_KChart::onDataChanged(int changeKind) {
    pricePane->dataChanged(changeKind);
    auto& selection = rangeSelection->getSelection();
    if (selection.isShowingStatistics())
        selection.onDataChanged(changeKind);
    legend->refreshValues();
    for (const auto& pane : subPanes->all())
        pane->refresh(changeKind);
    timeAxis->repaint();
    crosshair->barsChanged();
}

// ---- what the title row, the price pane and the tab bar ask ----------------------------------

void Qv_KChart::closeFormula(int formulaType) { pricePane->removeFormulaOfType(formulaType); }

void Qv_KChart::applyOverlayEntries() { legend->setOverlayLabels(pricePane->getOverlayEntries()); }

void Qv_KChart::formulaRemoved(int formulaType) {
    // Hiding the learn button changes the width the buttons need, so the title row is laid out
    // again. The lite form has no buttons to hide.
    if (formulaType == formula::kIndicatorType && titleButtons != nullptr) {
        titleButtons->setLearnIndicatorVisible(false);
        layoutTitleRow();
    }
    legend->removeFormula(formulaType);
    // The type says too little (a colour K-line lights the legend as an indicator; a block never
    // painted reports none): the legend lets go of any data whose block went.
    if (const auto* shown = legend->getIndicatorData(); shown != nullptr && !pricePane->ownsData(shown))
        legend->removeFormula(Title_Legend::indicatorFormula);
    syncTabBar();
}

void Qv_KChart::formulaSet(CFormula_Data* data) {
    // Without title buttons, which is the case in the lite form and before applyProperties has
    // made them, nothing is passed on. Data without a formula is ignored as well.
    if (titleButtons == nullptr || data == nullptr || data->getFormula() == nullptr)
        return;
    if (data->getFormula()->getType() == formula::kIndicatorType) {
        // The learn button is offered for indicator groups only; other formula types leave it as
        // it was.
        titleButtons->setLearnIndicatorVisible(data->getFormula()->isIndicatorGroup());
        layoutTitleRow();
    }
    legend->setFormula(data);
    legend->refreshValues();
}

void Qv_KChart::indicatorsShown(bool shown) { legend->setIndicatorVisible(shown); }

// The list is emptied and then filled with the price pane's blocks first and the sub-panes after
// them, in stack order. A name shown twice appears twice.
void Qv_KChart::getShownIndicators(std::vector<juce::String>& names) {
    names.clear();
    for (const auto& block : pricePane->getFormulaBlocks())
        names.push_back(kline::fromGbk(block->getFormulaName()));
    for (const auto& pane : subPanes->all())
        names.push_back(kline::fromGbk(pane->getFormulaName()));
}

void Qv_KChart::tabClicked(const juce::String& name, CK_FormulaTools*) {
    // These two tabs are commands and not indicators, and are told apart by their text alone. The
    // tab bar must use exactly the same wording, or a click would look for an indicator of that
    // name.
    if (name == utf8(moreIndicators) || name == utf8(setCommon))
        menuActions->showFormulaManager();
    else
        placeIndicator(name);
}

void Qv_KChart::groupChosen(const juce::String& combination) {
    formula::FormulaList members;
    environment.store().getFeaturedChildren(formula::utf8ToGbk(combination.toStdString()), members);
    // The old sub-panes go before the group's members are placed. A group of one main-chart
    // formula and two others ends with the first over the price and two sub-panes below.
    subPanes->removeAll();
    for (const auto& member : members) {
        if (member == nullptr)
            continue;
        const auto name = kline::fromGbk(member->getName());
        if (member->isMainChart())
            pricePane->showMainFormula(name);
        else
            addSubPane(name);
    }
    // addSubPane lays out only when it adds a pane, so a group of main-chart formulas alone needs
    // this call for the price pane to take over the freed space.
    layoutPanes();
    syncTabBar();
}
