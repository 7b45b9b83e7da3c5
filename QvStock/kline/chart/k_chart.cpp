#include "kline/chart/k_chart.h"

#include <algorithm>
#include <cfloat>
#include <tuple>

#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "frame/components/indicator_usage.h"
#include "frame/components/past_day_minutes.h"
#include "frame/components/recent_browse.h"
#include "frame/components/watch_list_store.h"
#include "frame/security/browsed_list.h"
#include "frame/combos/quote_list_parts.h"
#include "look/dialogs/common_dialog.h"
#include "look/dialogs/message_components.h"
#include "look/settings/custom_mgr.h"
#include "look/skin/colour_ids.h"
#include "look/widgets/qv_bubble.h"
#include "drawing/draw_line_tools.h"
#include "drawing/line_manager.h"
#include "formula/gbk_text.h"
#include "kline/axes/x_coordinate.h"
#include "kline/chart/chart_archive.h"
#include "kline/chart/chart_keys.h"
#include "kline/chart/pane_layout.h"
#include "kline/dialogs/parameter_archive.h"
#include "kline/indicator/gbk_display.h"
#include "kline/indicator/skin_access.h"

#include "QvData2/Qvdata.h"
#include "look/text/utf8.h"

namespace {

const char* const periodNames[kline::kPeriodCount] = {"1分钟", "5分钟",  "15分钟", "30分钟", "小时线",
                                                      "2小时线", "日线", "周线",   "月线"};
// The indicators that fill new sub-panes, in order.
const char* const defaultSubPaneIndicators[kline::maxSubPanes] = {"VOL", "MACD", "DMA", "KDJ", "RSI", "CCI", "BIAS", "DMI"};
const char* const moreIndicators = "更多指标";
const char* const setCommon = "设置常用";

constexpr int chartIndicatorType = 0;
constexpr int selectionType = 1;
constexpr int tradingType = 2;
// Commands the price pane posts when an overlay came or went.
constexpr int chartOverlayAddedCommand = 43368;
constexpr int chartOverlayRemovedCommand = 43369;
constexpr int maximisedStripHeight = 20;
constexpr int indicatorNameCount = 4;
// Sub-pane menus are shown with this standard item height.
constexpr int subPaneMenuItemHeight = 24;

juce::String codeOf(const ObjInfo& record) {
    return juce::String(record.Code, static_cast<int>(strnlen(record.Code, sizeof(record.Code))));
}

juce::String nameOf(const ObjInfo& record) {
    return juce::String::fromUTF8(record.CNName, static_cast<int>(strnlen(record.CNName, sizeof(record.CNName))));
}

bool lookUpInCodeTable(const juce::String& code, int step, ObjInfo& out) {
    out = ObjInfo{};
    if (code.isEmpty() || Qvdata_GetGoodsinfo(&out, code.toStdString(), step) != 1)
        return false;
    // Step 0 asks for the code itself, not the first code after it.
    return step != 0 || codeOf(out) == code;
}

void showPrompt(const juce::String& text) {
    PromptComp content(text);
    content.setSize(420, 260);
    CQvCommonDialog dialog(utf8("提示"), &content, juce::DocumentWindow::closeButton, true, false);
    dialog.setSize(420, 260);
    dialog.runModal();
}

void showNotice(const juce::String& text) {
    ServiceComponent content(text);
    CQvCommonDialog dialog(utf8("提示"), &content, juce::DocumentWindow::closeButton, true, false);
    dialog.setSize(360, 200);
    dialog.runModal();
}

// The strip of the selector tab bar, when the layout asked for one: at the top for position 1,
// else at the bottom; taken from r.
juce::Rectangle<int> takeSelectorStrip(CTabBarComponent* bar, juce::Rectangle<int>& r) {
    if (bar == nullptr)
        return {};
    const int height = bar->getBarHeight();
    return bar->getPosition() == 1 ? r.removeFromTop(height) : r.removeFromBottom(height);
}

juce::String formulaDisplayName(const formula::FormulaPtr& formula) {
    return formula != nullptr ? kline::fromGbk(formula->getName()) : juce::String();
}

}  // namespace

// ---- construction ----------------------------------------------------------------------------

Qv_KChart::Qv_KChart(const juce::String& name, ChartEnvironment env)
    : BaseComponent(name), environment(std::move(env)) {
    services.lookUp = lookUpInCodeTable;
    services.cleanKCache = [](const std::vector<std::string>& codes) { return Qvdata_cleanKCache(codes); };
    services.notify = showNotice;
    services.prompt = showPrompt;
    services.bubble = [this](const juce::String& text) { QvBubble::showOn(this, text); };
    services.chooseStock = [](juce::String& code) {
        const auto& choose = QuoteListParts::installed().chooseStock;
        return choose ? choose(code) : false;
    };
    services.showPastDay = [this](const juce::String&, std::int64_t time) {
        if (minuteDialog == nullptr)
            return;
        minuteDialog->setTime(time);
        minuteDialog->showDay();
    };
    services.isPastDayShowing = [this] { return minuteDialog != nullptr && minuteDialog->isShowing(); };
    menus = std::make_unique<ChartMenus>(static_cast<ChartMenuHost&>(*this));
    rangeSelection = std::make_unique<AreaOperator>(static_cast<RangeSelectionHost&>(*this));
    createChildren();
}

void Qv_KChart::createChildren() {
    setWantsKeyboardFocus(true);
    pricePane = std::make_unique<CK_MainBlock>(environment);
    pricePane->setListener(this);
    pricePane->buildChildren();
    pricePane->addMouseListener(this, true);
    addAndMakeVisible(*pricePane);
    timeAxis = std::make_unique<CX_Coordinate>(pricePane->getData());
    addAndMakeVisible(*timeAxis);
    crosshair = std::make_unique<CQv_Reticle>(CQv_Reticle::bothLines);
    addChildComponent(*crosshair);
    crosshair->setListener(this);
    crosshair->addMouseListener(this, true);
    infoBox = std::make_unique<CQv_ReticleView>(pricePane->getData());
    addChildComponent(*infoBox);
    infoBox->toBehind(crosshair.get());
    dataConnection = getData().changeSignal.connect([this](int kind) { onDataChanged(kind); });
    legend = std::make_unique<Title_Legend>();
    addAndMakeVisible(*legend);
    legend->setListener(this);
    minuteDialog = PastDayMinutes::make();
    addChildComponent(toolbox.get());
    lastMousePosition = getMouseXYRelative();
}

Qv_KChart::~Qv_KChart() {
    *alive = false;
    if (!lite)
        saveArchive();
    dataConnection.disconnect();
    if (toolbox.get().getParentComponent() == this)
        removeChildComponent(&toolbox.get());
    legend->setListener(nullptr);
    if (titleButtons != nullptr)
        titleButtons->setListener(nullptr);
    if (formulaTabBar != nullptr)
        formulaTabBar->setListener(nullptr);
    crosshair->setListener(nullptr);
    pricePane->setListener(nullptr);
    // The legend lets go of the price pane's series data before the pane goes.
    legend->removeFormula(Title_Legend::indicatorFormula);
    subPanes.clear();
    pricePane->removeMouseListener(this);
    crosshair->removeMouseListener(this);
    infoBox.reset();
    crosshair.reset();
    timeAxis.reset();
    pricePane.reset();
    minuteDialog.reset();
    juce::PopupMenu::dismissAllActiveMenus();
}

void Qv_KChart::applyProperties(const juce::var& properties) {
    BaseComponent::applyProperties(properties);
    lite = static_cast<bool>(properties.getProperty("isLite", false));
    legend->setLite(lite);
    // The store's formulas carry the logged-in user's parameters before any is run.
    parameter_archive::restore(environment.store());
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
    titleButtons->setListener(this);
    addAndMakeVisible(*titleButtons);
    formulaTabBar = std::make_unique<CK_FormulaTools>(environment.formulas);
    formulaTabBar->setListener(this);
    addAndMakeVisible(*formulaTabBar);
    pricePane->setDefaultCount(100);
    loadArchive(properties);
    resized();
}

void Qv_KChart::loadArchive(const juce::var& defaults) {
    juce::var stored;
    if (!lite && archiveName.isNotEmpty())
        CustomMgr::getInstance()->getArchive(archiveName, stored);
    const auto settings = ChartSettings::read(stored.isVoid() ? defaults : stored);
    if (!settings)
        return;
    if (settings->period)
        getData().setPeriod(*settings->period);
    if (settings->adjustment)
        getData().setRight(*settings->adjustment);
    if (formulaTabBar != nullptr) {
        const auto group = settings->formulaGroup.isVoid() ? defaults.getProperty("FormulaGroup", {}) : settings->formulaGroup;
        formulaTabBar->selectGroup(static_cast<int>(group));
    }
    // Placed one after the other: of an archive that lists two of one formula type, the later stands.
    for (const auto& name : settings->mainChart)
        pricePane->showMainFormula(name);
    for (const auto& name : settings->subChart)
        addSubPane(name);
    if (settings->candleStyles)
        pricePane->setCandleStyles(*settings->candleStyles);
}

void Qv_KChart::saveArchive() {
    if (archiveName.isEmpty())
        return;
    ChartSettings settings;
    settings.period = getData().getPeriod();
    settings.adjustment = getData().getRight();
    settings.formulaGroup = formulaTabBar != nullptr ? formulaTabBar->getSelectedGroupIndex() : 0;
    for (const auto& block : pricePane->getFormulaBlocks())
        settings.mainChart.add(kline::fromGbk(block->getFormulaName()));
    for (const auto& pane : subPanes)
        settings.subChart.add(kline::fromGbk(pane->getFormulaName()));
    settings.candleStyles = pricePane->getCandleStyles();
    CustomMgr::getInstance()->setArchive(archiveName, settings.toVar());
}

void Qv_KChart::resubscribe() { pricePane->resubscribe(); }

juce::String Qv_KChart::getCode() { return getData().getCode(); }

juce::String Qv_KChart::getSecurityName() { return nameOf(getData().getSecurity()); }

juce::String Qv_KChart::periodName(int period) {
    return kline::isValidPeriod(period) ? utf8(periodNames[period]) : juce::String();
}

int Qv_KChart::getPeriodIndex() const { return getData().getPeriod(); }

int Qv_KChart::getPriceAdjustment() { return getData().getRight(); }

// ---- security, period, adjustment ------------------------------------------------------------

void Qv_KChart::setCode(const juce::String& code) {
    changeSecurity(code);
    legend->setPeriodName(periodName(getPeriodIndex()));
}

void Qv_KChart::changeSecurity(const juce::String& code) {
    if (code.isEmpty())
        return;
    ObjInfo record{};
    services.lookUp(code, 0, record);
    pricePane->setIndexLabels(record.isIndex());
    pricePane->showSecurity(code, getPeriodIndex());
    // The model keeps the record of exactly this code (empty for an unknown code).
    legend->setSecurityName(getSecurityName());
    legend->setPeriodName(periodName(getPeriodIndex()));
    if (minuteDialog != nullptr)
        minuteDialog->setCode(code);
    if (lite)
        return;
    if (auto* recent = RecentBrowseList::installed())
        recent->addRecord(getData().getSecurity());
    updateWatchListState();
}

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

bool Qv_KChart::updateWatchListState() {
    std::vector<juce::String> codes;
    if (auto* store = WatchListStore::installed())
        store->copyGroupCodes(WatchListStore::defaultGroupKey(), codes);
    inDefaultWatchList = getCode().isNotEmpty() && std::find(codes.begin(), codes.end(), getCode()) != codes.end();
    if (titleButtons != nullptr)
        titleButtons->setWatchState(inDefaultWatchList);
    return inDefaultWatchList;
}

void Qv_KChart::changeWatchList(bool add, const juce::String& groupKey) {
    auto* store = WatchListStore::installed();
    const juce::String failed = utf8(add ? "添加自选股失败：" : "删除自选股失败：");
    int result = WatchListStore::noSuchGroup;
    if (store == nullptr) {
        updateWatchListState();
        services.bubble(failed + utf8("自选股尚未载入"));
        return;
    }
    if (getCode().isEmpty())
        result = WatchListStore::nothingToAdd;
    else if (add)
        result = store->addStock(getData().getSecurity(), groupKey);
    else
        result = store->removeStock(getCode(), groupKey);
    updateWatchListState();
    if (result == WatchListStore::done)
        services.bubble(utf8(add ? "已添加自选股" : "已删除自选股"));
    else
        services.bubble(failed + WatchListStore::failureText(result));
}

void Qv_KChart::cleanBarCache(bool allCodes) {
    std::vector<std::string> codes;
    if (!allCodes)
        codes.push_back(getCode().toStdString());
    const bool cleaned = services.cleanKCache(codes);
    if (allCodes)
        services.notify(utf8(cleaned ? "\n\n            所有k线数据从本地数据库中删除成功！"
                                     : "\n\n            所有k线数据从本地数据库中删除失败！"));
    else
        services.notify(utf8("\n\n产品“") + getSecurityName() +
                        utf8(cleaned ? "”的K线数据从本地数据库中删除成功！" : "”的K线数据从本地数据库中删除失败！"));
}

void Qv_KChart::pageThroughCodes(int direction) {
    // The list the chart was opened from, in its shown order, whatever kind of list it is.
    auto code = browsed_list::step(getCode(), direction);
    if (code.isEmpty() && getTypeLinkage() == 1) {
        if (auto* store = WatchListStore::installed())
            code = store->getAdjacentCode(getCode(), getSourceLinkage(), direction);
    } else if (code.isEmpty()) {
        ObjInfo record{};
        if (!services.lookUp(getCode(), direction * pageStep, record))
            return;
        code = codeOf(record);
    }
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
    if (!split)
        return;
    if (split->period)
        changePeriod(*split->period);
    juce::String code = split->code;
    if (static_cast<int>(linkage.offset) > 0)
        codeStep = linkage.offset;
    if (codeStep > 0) {
        ObjInfo record{};
        code = services.lookUp(code, codeStep, record) ? codeOf(record) : juce::String();
    }
    pageStep = linkage.pageKeySpace.isVoid() ? 1 : static_cast<int>(linkage.pageKeySpace);
    typeLinkage = linkage.typeLinkage;
    sourceLinkage = linkage.sourceLinkage;
    changeSecurity(code);
    if (getComponentName() == component_names::klineChart && isMainModule() && code.isNotEmpty())
        sendCodeLinkageMessage(getComponentName(), code, {}, sourceLinkage, typeLinkage);
}

void Qv_KChart::handleFormulaStoreMessage(FunctionNo number) {
    if (number == FunctionNo::commonFormulaChanged) {
        if (formulaTabBar != nullptr)
            formulaTabBar->refreshCommonGroup();
        return;
    }
    if (number == FunctionNo::formulasSaved)
        pricePane->reloadFormulaBlocks();
    else
        pricePane->syncFormulaNames();
    bool removed = false;
    for (std::size_t i = 0; i < subPanes.size();) {
        auto& pane = *subPanes[i];
        const auto& shown = pane.getData()->getFormula();
        const bool renamedOrGone = number == FunctionNo::formulaManagerClosed &&
                                   (pane.getFormulaName().empty() || shown == nullptr ||
                                    shown->getName() != pane.getFormulaName());
        if ((number == FunctionNo::formulasSaved || renamedOrGone) && !pane.reload()) {
            removeSubPaneAt(i);
            removed = true;
            continue;
        }
        if (number == FunctionNo::formulasSaved || renamedOrGone)
            pane.start();
        ++i;
    }
    if (removed)
        layoutPanes();
    syncTabBar();
}

void Qv_KChart::handleCommandMessage(int commandId) {
    if (commandId == chartOverlayAddedCommand || commandId == chartOverlayRemovedCommand)
        applyOverlayEntries();
}

bool Qv_KChart::previewFormula(const formula::FormulaPtr& formula) {
    if (formula == nullptr)
        return true;
    const int type = formula->getType();
    const bool onPricePane = type == selectionType || type == tradingType ||
                             (formula->isMainChart() && (pricePane->isSelected() || subPanes.empty()));
    if (onPricePane) {
        pricePane->applyFormula(formula);
        pricePane->setSelected(true);
        for (auto& pane : subPanes)
            pane->setSelected(false);
        return true;
    }
    pricePane->setSelected(false);
    if (subPanes.empty()) {
        auto block = environment.makeBlock(false);
        block->initWithFormula(&getData(), formula, nullptr);
        block->start();
        block->setSelected(true);
        appendSubPane(std::move(block));
        layoutPanes();
        return true;
    }
    auto* target = findSelectedBlock();
    if (target == nullptr || target->isOverlay()) {
        target = subPanes.back().get();
        target->setSelected(true);
    }
    target->setFormula(formula);
    target->start();
    return true;
}

void Qv_KChart::showFormulaUsage(const juce::String& name, const juce::String& shortcut) {
    indicator_usage::open(name, shortcut);
}

// ---- sub-panes -------------------------------------------------------------------------------

std::unique_ptr<CFormulaBlock> Qv_KChart::createSubPane(const juce::String& name) {
    auto block = environment.makeBlock(false);
    if (!block->initWithName(&getData(), formula::utf8ToGbk(name.toStdString()), nullptr))
        return nullptr;
    block->start();
    return block;
}

void Qv_KChart::connectClose(CFormulaBlock& block) {
    // The block asks from inside its close button's click; it is deleted once that is over.
    std::weak_ptr<bool> chartAlive = alive;
    block.closeRequested.connect([this, chartAlive](CFormulaBlock* closing) {
        juce::MessageManager::callAsync([this, chartAlive, closing] {
            if (!chartAlive.expired())
                onSubPaneClosed(closing);
        });
    });
}

CFormulaBlock& Qv_KChart::appendSubPane(std::unique_ptr<CFormulaBlock> block) {
    connectClose(*block);
    block->addMouseListener(this, true);
    addAndMakeVisible(*block);
    crosshair->toFront(false);
    subPanes.push_back(std::move(block));
    return *subPanes.back();
}

void Qv_KChart::addSubPane(const juce::String& name) {
    if (subPanes.size() >= static_cast<std::size_t>(kline::maxSubPanes))
        return;
    if (auto block = createSubPane(name)) {
        appendSubPane(std::move(block));
        layoutPanes();
    }
}

void Qv_KChart::removeSubPaneAt(std::size_t index) {
    auto block = std::move(subPanes[index]);
    subPanes.erase(subPanes.begin() + static_cast<std::ptrdiff_t>(index));
    block->removeMouseListener(this);
    removeChildComponent(block.get());
}

void Qv_KChart::onSubPaneClosed(CFormulaBlock* block) {
    for (std::size_t i = 0; i < subPanes.size(); ++i) {
        if (subPanes[i].get() == block) {
            removeSubPaneAt(i);
            layoutPanes();
            break;
        }
    }
    syncTabBar();
}

void Qv_KChart::setSubPaneCount(int n) {
    // Nine charts (eight sub-panes) is the most there are names and room for.
    n = std::clamp(n, 0, kline::maxSubPanes);
    const int current = getSubPaneCount();
    if (n == current)
        return;
    for (int i = current; i < n; ++i) {
        int candidate = i;
        for (int tries = 0; tries < kline::maxSubPanes; ++tries) {
            const bool taken = std::any_of(subPanes.begin(), subPanes.end(), [&](const auto& pane) {
                return pane->getFormulaName() == defaultSubPaneIndicators[candidate];
            });
            if (!taken)
                break;
            candidate = (candidate + 1) % kline::maxSubPanes;
        }
        if (auto block = createSubPane(defaultSubPaneIndicators[candidate]))
            appendSubPane(std::move(block));
    }
    while (getSubPaneCount() > n)
        removeSubPaneAt(subPanes.size() - 1);
    layoutPanes();
    syncTabBar();
}

void Qv_KChart::syncTabBar() {
    if (formulaTabBar != nullptr)
        formulaTabBar->syncSelection();
}

juce::Rectangle<int> Qv_KChart::paneArea() const {
    auto r = getLocalBounds();
    takeSelectorStrip(getSelector(), r);
    if (formulaTabBar != nullptr)
        r.removeFromBottom(kline::indicatorTabBarHeight);
    r.removeFromBottom(kline::timeAxisHeight);
    r.removeFromTop(kline::titleRowHeight);
    return r;
}

void Qv_KChart::layoutPanes() {
    maximisedSubPanes.clear();
    const auto slots = kline::layoutPaneSlots(paneArea(), getSubPaneCount());
    pricePane->setBounds(slots.pricePane);
    for (std::size_t i = 0; i < subPanes.size(); ++i)
        subPanes[i]->setBounds(slots.subPanes[i]);
}

void Qv_KChart::toggleMaximizeSubPane(int index) {
    const int n = getSubPaneCount();
    if (n < 2 || index < 0 || index >= n)
        return;
    if (std::find(maximisedSubPanes.begin(), maximisedSubPanes.end(), index) != maximisedSubPanes.end()) {
        layoutPanes();
        return;
    }
    const auto first = subPanes.front()->getBounds();
    const auto last = subPanes.back()->getBounds();
    int top = first.getY();
    for (int i = 0; i < index; ++i, top += maximisedStripHeight)
        subPanes[static_cast<std::size_t>(i)]->setBounds(first.getX(), top, first.getWidth(), maximisedStripHeight);
    int bottom = last.getBottom();
    for (int i = n - 1; i > index; --i) {
        bottom -= maximisedStripHeight;
        subPanes[static_cast<std::size_t>(i)]->setBounds(last.getX(), bottom, last.getWidth(), maximisedStripHeight);
    }
    subPanes[static_cast<std::size_t>(index)]->setBounds(first.getX(), top, first.getWidth(), std::max(0, bottom - top));
    maximisedSubPanes.push_back(index);
}

int Qv_KChart::subPaneIndexAt(juce::Point<int> point) const {
    for (std::size_t i = 0; i < subPanes.size(); ++i)
        if (subPanes[i]->getBounds().contains(point))
            return static_cast<int>(i);
    return -1;
}

int Qv_KChart::borderBandAt(juce::Point<int> point) const {
    for (std::size_t i = 0; i < subPanes.size(); ++i) {
        const auto b = subPanes[i]->getBounds();
        if (point.x >= b.getX() && point.x < b.getRight() && point.y >= b.getY() - kline::subPaneGap && point.y < b.getY())
            return static_cast<int>(i);
    }
    return -1;
}

CFormulaBlock* Qv_KChart::findSelectedBlock() const {
    if (pricePane->isSelected()) {
        for (const auto& block : pricePane->getFormulaBlocks())
            if (block->getFormulaType() == chartIndicatorType)
                return block.get();
        return nullptr;
    }
    for (const auto& pane : subPanes)
        if (pane->isSelected())
            return pane.get();
    return nullptr;
}

void Qv_KChart::placeIndicator(const juce::String& name) {
    if (const auto formula = environment.findFormula(name)) {
        auto* selected = findSelectedBlock();
        if (selected != nullptr && !selected->isOverlay()) {
            selected->loadFormula(formula::utf8ToGbk(name.toStdString()));
            selected->start();
        } else if (formula->isMainChart()) {
            pricePane->showMainFormula(name);
        } else if (subPanes.empty()) {
            addSubPane(name);
        } else {
            subPanes.back()->loadFormula(formula::utf8ToGbk(name.toStdString()));
            subPanes.back()->start();
        }
    }
    syncTabBar();
}

std::vector<juce::String> Qv_KChart::buildIndicatorNameList(bool mainChart, unsigned count) const {
    const auto& store = environment.store();
    std::vector<juce::String> names;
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
    if (names.size() > count)
        names.resize(count);
    if (mainChart)
        store.getMainChartIndicators(more);
    else
        store.getFormulasByType(chartIndicatorType, more);
    for (const auto& f : more) {
        if (names.size() >= count)
            break;
        addFrom({f}, false);
    }
    return names;
}

// ---- crosshair -------------------------------------------------------------------------------

juce::Point<float> Qv_KChart::chartToPane(juce::Point<float> p) const { return p - pricePane->getPosition().toFloat(); }

juce::Point<float> Qv_KChart::paneToChart(juce::Point<float> p) const { return p + pricePane->getPosition().toFloat(); }

juce::Point<float> Qv_KChart::crosshairOrigin() const { return crosshair->getBounds().getPosition().toFloat(); }

juce::Point<float> Qv_KChart::crosshairPoint() const { return crosshair->getPosition() + crosshairOrigin(); }

bool Qv_KChart::inPricePane(juce::Point<float> p) const { return pricePane->getBounds().toFloat().contains(p); }

void Qv_KChart::moveCrosshair(int step, int count) {
    crosshairFollowsMouse = false;
    if (!hasKeyboardFocus(true))
        grabKeyboardFocus();
    auto& data = getData();
    const int shown = data.getVisibleCount();
    int target = data.getCrosshairOffset() + step * count;
    bool scrolled = false;
    if (target > shown - 1 || target < 0) {
        pricePane->scrollBy(step * count, crosshair->isVisible());
        target = target < 0 ? 0 : shown - 1;
        scrolled = true;
    }
    data.setCrosshairOffset(std::max(0, target));
    if (!scrolled)
        crosshair->setPosition(paneToChart(pricePane->closePointOf(target)) - crosshairOrigin());
}

void Qv_KChart::showCrosshair(int keyCode) {
    auto& data = getData();
    auto point = getMouseXYRelative().toFloat();
    crosshairFollowsMouse = keyCode != juce::KeyPress::leftKey && keyCode != juce::KeyPress::rightKey;
    if (keyCode == juce::KeyPress::leftKey)
        point = paneToChart(pricePane->closePointOf(data.getVisibleCount() - 1));
    else if (keyCode == juce::KeyPress::rightKey)
        point = paneToChart(pricePane->closePointOf(0));
    data.setCrosshairOffset(pricePane->barIndexAtX(chartToPane(point), true));
    crosshair->setVisible(true);
    crosshair->toFront(false);
    crosshair->setPosition(point - crosshairOrigin());
    updateCursorDisplays(point);
    infoBox->setVisible(true);
    infoBox->refresh();
    infoBox->toFront(false);
    crosshair->toFront(false);
}

void Qv_KChart::hideCrosshair() {
    crosshair->setVisible(false);
    getData().setCrosshairOffset(-1);
    legend->refreshValues();
    for (auto& pane : subPanes) {
        pane->updateLegend();
        pane->showAxisCursor(false);
    }
    timeAxis->getVernier().setVisible(false);
    pricePane->getPriceAxis().setVernierVisible(false);
    infoBox->setVisible(false);
}

void Qv_KChart::crosshairMoved(const juce::Point<float>& position, CQv_Reticle*) {
    const auto point = position + crosshairOrigin();
    if (crosshair->isVisible()) {
        getData().setCrosshairOffset(pricePane->barIndexAtX(chartToPane(point), true));
        infoBox->refresh();
    }
    updateCursorDisplays(point);
}

void Qv_KChart::keepInfoBoxClearOf(float x) {
    const auto box = infoBox->getBounds();
    if (!crosshair->isVisible() || x < static_cast<float>(box.getX()) || x >= static_cast<float>(box.getRight()))
        return;
    // The box goes to the other side of the crosshair's area, at its height.
    const auto area = crosshair->getBounds();
    const bool onLeft = box.getCentreX() < area.getCentreX();
    infoBox->setTopLeftPosition(onLeft ? area.getRight() - box.getWidth() : area.getX() - 1, box.getY());
}

void Qv_KChart::updateCursorDisplays(juce::Point<float> point) {
    keepInfoBoxClearOf(point.x);
    legend->refreshValues();
    for (auto& pane : subPanes) {
        pane->updateLegend();
        const bool inside = pane->getBounds().toFloat().contains(point);
        pane->showAxisCursor(inside);
        if (inside)
            if (auto* axis = pane->getValueAxis())
                axis->showCrosshairValue(axis->getLocalPoint(this, point).roundToInt());
    }
    timeAxis->showCrosshairTime((point - timeAxis->getPosition().toFloat()).roundToInt());
    const bool inPane = inPricePane(point);
    pricePane->getPriceAxis().setVernierVisible(inPane);
    if (!inPane)
        return;
    // A crosshair the keys put on a bar sits on its close: the axis reads that close.
    _KLINEDATA bar{};
    auto& data = getData();
    if (crosshair->isVisible() && !crosshairFollowsMouse && data.getCrosshairOffset() >= 0 &&
        data.getBar(data.getBeginIndex() + data.getCrosshairOffset(), bar))
        pricePane->showAxisValue(chartToPane(point), bar.ShouPanJia);
    else
        pricePane->showAxisValueAt(chartToPane(point));
}

void Qv_KChart::openHistoryMinute(juce::Point<float> point) {
    const int index = pricePane->barIndexAtX(chartToPane(point), true);
    if (index < 0)
        return;
    services.showPastDay(getCode(), getData().getBarTime(getData().getBeginIndex() + index));
}

void Qv_KChart::showDrawingTools() {
    auto& tools = toolbox.get();
    if (tools.getParentComponent() != this)
        addChildComponent(tools);
    tools.setBounds(pricePane->getX(), pricePane->getY() + kline::newsStripHeight,
                    static_cast<int>(tools.getPanelWidth()), static_cast<int>(tools.getPanelHeight()));
    tools.setVisible(true);
    tools.toFront(false);
}

void Qv_KChart::hideDrawingTools() { toolbox.get().setVisible(false); }

// ---- keys ------------------------------------------------------------------------------------

bool Qv_KChart::keyPressed(const juce::KeyPress& key) { return handleKey(key) || BaseComponent::keyPressed(key); }

bool Qv_KChart::handleKey(const juce::KeyPress& key) {
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();
    const bool onlyCtrl = mods.isCtrlDown() && !mods.isShiftDown() && !mods.isAltDown();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey) {
        if (lite)
            return false;
        for (auto& pane : subPanes)
            pane->showAxisCursor(false);
        const int step = code == juce::KeyPress::leftKey ? -1 : 1;
        if (!crosshair->isVisible()) {
            showCrosshair(code);
            return true;
        }
        moveCrosshair(step, onlyCtrl ? 10 : 1);
        const auto chartPoint = crosshairPoint();
        if (services.isPastDayShowing() && inPricePane(chartPoint))
            openHistoryMinute(chartPoint);
        return true;
    }
    if ((code == juce::KeyPress::homeKey || code == juce::KeyPress::endKey) && crosshair->isVisible()) {
        const int index = code == juce::KeyPress::homeKey ? 0 : getData().getVisibleCount() - 1;
        crosshairFollowsMouse = false;
        getData().setCrosshairOffset(index);
        crosshair->setPosition(paneToChart(pricePane->closePointOf(index)) - crosshairOrigin());
        infoBox->refresh();
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) {
        pricePane->keyPressed(key);
        if (crosshair->isVisible()) {
            const int index = getData().getCrosshairOffset();
            crosshair->setPosition(paneToChart(pricePane->closePointOf(index)) - crosshairOrigin());
            infoBox->refresh();
        }
        return true;
    }
    if (code == juce::KeyPress::escapeKey) {
        if (toolbox.get().isVisible() && toolbox.get().getParentComponent() == this) {
            hideDrawingTools();
            return true;
        }
        if (crosshair->isVisible()) {
            hideCrosshair();
            return true;
        }
        return false;
    }
    if (mods.isAltDown() && code >= juce::KeyPress::numberPad0 && code <= juce::KeyPress::numberPad9) {
        setSubPaneCount(code - juce::KeyPress::numberPad0);
        return true;
    }
    if (mods.isAltDown() && code >= '1' && code <= '9') {
        setSubPaneCount(code - '1');
        return true;
    }
    if (code == juce::KeyPress::F8Key || code == '[') {
        stepPeriod(true);
        return true;
    }
    if (code == ']') {
        stepPeriod(false);
        return true;
    }
    if (code == juce::KeyPress::deleteKey) {
        if (!pricePane->keyPressed(key))
            changeWatchList(false, WatchListStore::defaultGroupKey());
        return true;
    }
    if (code == juce::KeyPress::tabKey) {
        pricePane->keyPressed(key);
        return true;
    }
    if (code == juce::KeyPress::pageDownKey || code == juce::KeyPress::pageUpKey) {
        pageThroughCodes(code == juce::KeyPress::pageDownKey ? 1 : -1);
        return true;
    }
    const int letter = juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(code));
    if (mods.isCtrlDown() && !mods.isShiftDown() && (letter == 'N' || letter == 'V' || letter == 'B')) {
        setPriceAdjustment(letter == 'N' ? 0 : letter == 'V' ? 1 : 2);
        return true;
    }
    if (code == juce::KeyPress::spaceKey) {
        const auto chartPoint = crosshairPoint();
        if (crosshair->isVisible() && inPricePane(chartPoint))
            openHistoryMinute(chartPoint);
        return crosshair->isVisible();
    }
    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::F5Key) {
        if (lite)
            openKlinePageWithParam(getComponentName(), getCode(), getPeriodIndex(), getTypeLinkage(), getSourceLinkage());
        else
            openMinutePage(getComponentName(), getCode(), getTypeLinkage(), getSourceLinkage());
        return true;
    }
    if (code == juce::KeyPress::F10Key) {
        openF10Page(getComponentName(), getCode(), getTypeLinkage(), getSourceLinkage());
        return true;
    }
    if (onlyCtrl && letter == 'C')
        return true;
    if (code == juce::KeyPress::insertKey) {
        changeWatchList(true, WatchListStore::defaultGroupKey());
        return true;
    }
    if (mods.isCtrlDown() && mods.isShiftDown() && (letter == 'K' || letter == 'L')) {
        cleanBarCache(letter == 'L');
        return true;
    }
    return false;
}

// ---- mouse -----------------------------------------------------------------------------------

void Qv_KChart::mouseMove(const juce::MouseEvent& event) {
    const auto e = event.getEventRelativeTo(this);
    if (e.getPosition() == lastMousePosition)
        return;
    lastMousePosition = e.getPosition();
    const bool onBorder = borderBandAt(e.getPosition()) >= 0;
    const auto wanted = onBorder ? juce::MouseCursor::TopEdgeResizeCursor : juce::MouseCursor::NormalCursor;
    if (getMouseCursor() != juce::MouseCursor(wanted))
        setMouseCursor(wanted);
    if (inPricePane(e.position)) {
        for (auto& pane : subPanes)
            pane->mouseExit(e.getEventRelativeTo(pane.get()));
        pricePane->mouseMove(e.getEventRelativeTo(pricePane.get()));
    } else {
        pricePane->mouseExit(e.getEventRelativeTo(pricePane.get()));
        for (auto& pane : subPanes) {
            if (pane->getBounds().contains(e.getPosition()))
                pane->mouseMove(e.getEventRelativeTo(pane.get()));
            else
                pane->mouseExit(e.getEventRelativeTo(pane.get()));
        }
    }
    if (crosshair->isVisible()) {
        crosshair->mouseMove(e.getEventRelativeTo(crosshair.get()));
        crosshairFollowsMouse = true;
    } else {
        timeAxis->mouseMove(e.getEventRelativeTo(timeAxis.get()));
    }
}

void Qv_KChart::mouseDown(const juce::MouseEvent& event) {
    const auto e = event.getEventRelativeTo(this);
    BaseComponent::mouseDown(e);
    if (toolbox.get().getSelectedToolId() != -1)
        return;
    if (inPricePane(e.position)) {
        const auto inPane = e.getEventRelativeTo(pricePane.get());
        pricePane->mouseDown(inPane);
        pricePane->setSelected(true);
        selectingRange = !lite && e.mods.isLeftButtonDown() && !pricePane->isMouseOverLine(inPane);
        if (selectingRange)
            rangeSelection->beginAt(e.position);
        for (auto& pane : subPanes)
            pane->setSelected(false);
    } else {
        for (auto& pane : subPanes) {
            const bool inside = pane->getBounds().contains(e.getPosition());
            if (inside)
                pane->mouseDown(e.getEventRelativeTo(pane.get()));
            pane->setSelected(inside);
        }
        pricePane->setSelected(false);
    }
    const int band = borderBandAt(e.getPosition());
    draggingBorder = band >= 0;
    if (draggingBorder) {
        auto* upper = band == 0 ? static_cast<juce::Component*>(pricePane.get()) : subPanes[static_cast<std::size_t>(band - 1)].get();
        resizer.setPanes(upper, subPanes[static_cast<std::size_t>(band)].get());
    }
}

void Qv_KChart::mouseDrag(const juce::MouseEvent& event) {
    const auto e = event.getEventRelativeTo(this);
    if (draggingBorder)
        resizer.dragTo(e.getPosition());
    else if (selectingRange && e.mods.isLeftButtonDown())
        rangeSelection->dragTo(e.position);
    if (crosshair->isVisible())
        crosshair->mouseMove(e.getEventRelativeTo(crosshair.get()));
}

void Qv_KChart::mouseUp(const juce::MouseEvent& event) {
    const auto e = event.getEventRelativeTo(this);
    if (e.mods.isPopupMenu())
        showContextMenu(e.getPosition());
    else if (selectingRange && rangeSelection->isActive())
        rangeSelection->endAt(e.position);
    selectingRange = false;
    draggingBorder = false;
    if (getMouseCursor() != juce::MouseCursor(juce::MouseCursor::NormalCursor))
        setMouseCursor(juce::MouseCursor::NormalCursor);
}

void Qv_KChart::mouseDoubleClick(const juce::MouseEvent& event) {
    const auto e = event.getEventRelativeTo(this);
    if (!e.mods.isLeftButtonDown())
        return;
    if (lite) {
        openKlinePageWithParam(getComponentName(), getCode(), getPeriodIndex(), getTypeLinkage(), getSourceLinkage());
        return;
    }
    if (inPricePane(e.position)) {
        if (pricePane->isMouseOverLine(e.getEventRelativeTo(pricePane.get())))
            return;
        const int index = pricePane->barIndexAtX(chartToPane(e.position), false);
        if (index < 0)
            return;
        const auto& record = pricePane->getCandleView().getRecord(index);
        const auto origin = paneToChart(pricePane->getViewContext().getPosition().toFloat());
        const float y = e.position.y - origin.y;
        if (y >= record.points[CandleRecord::highPoint].y && y <= record.points[CandleRecord::lowPoint].y) {
            openHistoryMinute(e.position);
            return;
        }
        if (crosshair->isVisible())
            hideCrosshair();
        else
            showCrosshair(0);
        return;
    }
    const int pane = subPaneIndexAt(e.getPosition());
    if (pane >= 0)
        toggleMaximizeSubPane(pane);
}

// ---- layout and painting ---------------------------------------------------------------------

void Qv_KChart::resized() {
    auto r = getLocalBounds();
    if (auto* bar = getSelector())
        bar->setBounds(takeSelectorStrip(bar, r));
    titleRow = r.removeFromTop(kline::titleRowHeight);
    layoutTitleRow();
    if (formulaTabBar != nullptr)
        formulaTabBar->setBounds(r.removeFromBottom(kline::indicatorTabBarHeight));
    timeAxis->setRightMargin(static_cast<float>(pricePane->getAxisWidth()));
    timeAxis->setBounds(r.removeFromBottom(kline::timeAxisHeight));
    layoutPanes();
    crosshair->setBounds(r.getX() + 1, r.getY(), r.getWidth() - pricePane->getAxisWidth(), r.getHeight());
    infoBox->setBounds(r.getX(), r.getY(), infoBox->getBoxWidth(), infoBox->getBoxHeight());
}

void Qv_KChart::layoutTitleRow() {
    auto title = titleRow;
    if (titleButtons != nullptr) {
        titleButtons->giveWay(title.getWidth(), legend->getNeededWidth());
        titleButtons->setBounds(title.removeFromRight(titleButtons->getShownWidth()).withHeight(Title_Buttons::rowHeight));
    }
    legend->setBounds(title);
}

void Qv_KChart::legendWidthChanged() { layoutTitleRow(); }

void Qv_KChart::paint(juce::Graphics& g) {
    BaseComponent::paint(g);
    g.setColour(kline::skinColour(colour_ids::klineGrid));
    g.drawRect(0, 0, getWidth(), kline::titleRowHeight + 1, 1);
}

void Qv_KChart::paintOverChildren(juce::Graphics& g) { rangeSelection->paint(g); }

void Qv_KChart::onDataChanged(int changeKind) {
    pricePane->dataChanged(changeKind);
    if (rangeSelection->isShowingStatistics())
        rangeSelection->onDataChanged(changeKind);
    legend->refreshValues();
    for (auto& pane : subPanes)
        pane->refresh(changeKind);
    timeAxis->repaint();
    if (crosshair->isVisible() && !crosshairFollowsMouse) {
        const auto point = paneToChart(pricePane->closePointOf(getData().getCrosshairOffset()));
        crosshair->setPosition(point - crosshairOrigin());
    }
    if (crosshair->isVisible())
        infoBox->refresh();
}

// ---- menus -----------------------------------------------------------------------------------

juce::PopupMenu Qv_KChart::buildContextMenu(juce::Point<int> point, int& paneOut) {
    juce::PopupMenu menu;
    paneOut = -1;
    menus->fillContextMenu(menu);
    if (lite)
        return menu;
    // Only the indicator commands when the block's line was clicked; else the commands and the
    // indicators to switch to, as submenus.
    const auto withIndicatorMenus = [&](const CFormulaBlock* block, bool mainChart) {
        juce::PopupMenu commands;
        menus->fillIndicatorMenu(commands);
        if (block != nullptr && block->isOutputSelected())
            return commands;
        if (block != nullptr)
            menu.addSubMenu(utf8(mainChart ? "当前主图指标" : "当前副图指标"), commands);
        menus->addIndicatorSwitchMenu(menu, utf8(mainChart ? "切换主图指标" : "切换副图指标"),
                                      buildIndicatorNameList(mainChart, indicatorNameCount));
        return menu;
    };
    if (!inPricePane(point.toFloat())) {
        paneOut = subPaneIndexAt(point);
        if (paneOut < 0)
            return {};
        menu.addSeparator();
        return withIndicatorMenus(subPanes[static_cast<std::size_t>(paneOut)].get(), false);
    }
    if (!pricePane->hasNoSelectedLine())
        return {};
    menu.addSeparator();
    menu.addItem(ChartMenus::drawingTools, utf8("画线分析"));
    menu.addItem(ChartMenus::candleStyles, utf8("K线风格"));
    menu.addSeparator();
    const CFormulaBlock* indicator = nullptr;
    for (const auto& block : pricePane->getFormulaBlocks())
        if (indicator == nullptr && block->getFormulaType() == chartIndicatorType)
            indicator = block.get();
    return withIndicatorMenus(indicator, true);
}

void Qv_KChart::showContextMenu(juce::Point<int> point) {
    int pane = -1;
    auto menu = buildContextMenu(point, pane);
    if (menu.getNumItems() == 0)
        return;
    // The pointer goes to the menu and may be anywhere once it closes: the price under it leaves
    // the axis, and the next move over the pane shows it again. The crosshair keeps its own.
    if (!crosshair->isVisible())
        pricePane->getPriceAxis().setVernierVisible(false);
    menus->show(std::move(menu), pane, localPointToGlobal(point), pane >= 0 ? subPaneMenuItemHeight : 0);
}

int Qv_KChart::getCoordinateType() const { return pricePane->getCoordinateType(); }

void Qv_KChart::setCoordinateType(int type) { pricePane->setCoordinateType(type); }

juce::StringArray Qv_KChart::getOverlayNames() const {
    juce::StringArray names;
    for (const auto& entry : pricePane->getOverlayEntries())
        names.add(entry.name);
    return names;
}

void Qv_KChart::getCandleStyles(int& falling, int& rising) const {
    std::tie(falling, rising) = pricePane->getCandleStyles();
}

void Qv_KChart::setCandleStyles(int falling, int rising) { pricePane->setCandleStyles({falling, rising}); }

void Qv_KChart::showIndicator(const juce::String& name, int pane) {
    if (pane < 0) {
        pricePane->showMainFormula(name);
    } else if (pane < getSubPaneCount()) {
        auto& target = *subPanes[static_cast<std::size_t>(pane)];
        target.loadFormula(formula::utf8ToGbk(name.toStdString()));
        target.start();
    }
    syncTabBar();
}

void Qv_KChart::showFormulaManager() { formula_windows::showManager(this, true, true); }

void Qv_KChart::editFormula(CFormulaBlock* block) {
    const auto stored = block != nullptr ? block->getData()->getFormula() : nullptr;
    if (stored == nullptr)
        return;
    formula_windows::showEditor(formula_windows::modifyFormula, stored->getType(), stored,
                                kline::fromGbk(stored->getGroupName()), this);
}

void Qv_KChart::rerunBlock(CFormulaBlock* block) {
    if (block == nullptr)
        return;
    if (!block->isOverlay()) {
        block->refresh(kline::barsChanged);
        return;
    }
    // The price pane runs its blocks again over the shared range; the legend's name carries the
    // parameters, so it takes the block again.
    pricePane->dataChanged(kline::barsChanged);
    showInLegend(*block);
}

void Qv_KChart::showInLegend(CFormulaBlock& block) {
    legend->setFormula(block.getData());
    legend->refreshValues();
}

void Qv_KChart::commonFormulasChanged() {
    if (formulaTabBar != nullptr)
        formulaTabBar->refreshCommonGroup();
}

// ---- range selection -------------------------------------------------------------------------

juce::Point<float> Qv_KChart::plotOrigin() const { return paneToChart(pricePane->getViewContext().getPosition().toFloat()); }

void Qv_KChart::fillKeyPoint(KeyPoint& point) {
    KeyPoint inPlot = point;
    inPlot.position -= plotOrigin();
    pricePane->keyPointFromScreen(&inPlot);
    point.Time = inPlot.Time;
    point.Price = inPlot.Price;
}

void Qv_KChart::placeKeyPoint(KeyPoint& point) {
    pricePane->keyPointToScreen(&point);
    // An unplaced point stays where it is (-FLT_MAX), never moved by the origin.
    if (point.position.x != -FLT_MAX && point.position.y != -FLT_MAX)
        point.position += plotOrigin();
}

int Qv_KChart::barOffsetAt(juce::Point<float> position) { return pricePane->barIndexAtX(chartToPane(position), true); }

void Qv_KChart::collectBars(const KeyPoint& from, const KeyPoint& to, std::vector<_KLINEDATA>& out) {
    const auto& bars = getData().getBars();
    const auto first = std::lower_bound(bars.begin(), bars.end(), from.Time,
                                        [](const _KLINEDATA& bar, std::int64_t time) { return bar.ShiJian < time; });
    for (auto bar = first; bar != bars.end() && bar->ShiJian <= to.Time; ++bar)
        out.push_back(*bar);
}

juce::Range<float> Qv_KChart::bandRows() {
    return {static_cast<float>(crosshair->getY()), static_cast<float>(crosshair->getBottom())};
}

void Qv_KChart::showMenu(const juce::PopupMenu& menu, juce::Point<float> at, std::function<void(int)>) {
    menus->show(menu, -1, localPointToGlobal(at.roundToInt()));
}

// ---- what the children ask -------------------------------------------------------------------

void Qv_KChart::closeFormula(int formulaType) { pricePane->removeFormulaOfType(formulaType); }

void Qv_KChart::addOverlay() {
    if (pricePane->getOverlayCount() >= OverlayBlocks::maxBlocks) {
        services.prompt(utf8("为不影响浏览效果，最多叠加三种产品"));
        return;
    }
    juce::String picked;
    if (!services.chooseStock(picked) || picked.isEmpty())
        return;
    pricePane->addOverlay(picked);
}

void Qv_KChart::removeOverlay(int index) { pricePane->removeOverlay(index); }

void Qv_KChart::applyOverlayEntries() { legend->setOverlayLabels(pricePane->getOverlayEntries()); }

void Qv_KChart::setInWatchList(bool added) { changeWatchList(added, WatchListStore::defaultGroupKey()); }

void Qv_KChart::fillOverlayMenu(juce::PopupMenu& menu) { menus->fillOverlayMenu(menu); }

void Qv_KChart::showIndicatorSettings() {
    std::vector<CFormulaBlock*> blocks;
    for (const auto& block : pricePane->getFormulaBlocks())
        if (block->getFormulaType() == chartIndicatorType)
            blocks.push_back(block.get());
    menus->showParameterDialog(std::move(blocks));
}

void Qv_KChart::showIndicatorUsage() {
    for (const auto& block : pricePane->getFormulaBlocks()) {
        const auto& formula = block->getData()->getFormula();
        if (formula != nullptr && formula->getType() == chartIndicatorType && formula->isIndicatorGroup()) {
            showFormulaUsage(formulaDisplayName(formula), juce::String(formula->getShortcutCode()));
            return;
        }
    }
}

void Qv_KChart::formulaRemoved(int formulaType) {
    if (formulaType == chartIndicatorType && titleButtons != nullptr) {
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
    if (titleButtons == nullptr || data == nullptr || data->getFormula() == nullptr)
        return;
    if (data->getFormula()->getType() == chartIndicatorType) {
        titleButtons->setLearnIndicatorVisible(data->getFormula()->isIndicatorGroup());
        layoutTitleRow();
    }
    legend->setFormula(data);
    legend->refreshValues();
}

void Qv_KChart::indicatorsShown(bool shown) { legend->setIndicatorVisible(shown); }

void Qv_KChart::getShownIndicators(std::vector<juce::String>& names) {
    names.clear();
    for (const auto& block : pricePane->getFormulaBlocks())
        names.push_back(kline::fromGbk(block->getFormulaName()));
    for (const auto& pane : subPanes)
        names.push_back(kline::fromGbk(pane->getFormulaName()));
}

void Qv_KChart::tabClicked(const juce::String& name, CK_FormulaTools*) {
    if (name == utf8(moreIndicators) || name == utf8(setCommon))
        showFormulaManager();
    else
        placeIndicator(name);
}

void Qv_KChart::groupChosen(const juce::String& combination) {
    formula::FormulaList members;
    environment.store().getFeaturedChildren(formula::utf8ToGbk(combination.toStdString()), members);
    while (!subPanes.empty())
        removeSubPaneAt(subPanes.size() - 1);
    for (const auto& member : members) {
        if (member == nullptr)
            continue;
        if (member->isMainChart())
            pricePane->showMainFormula(formulaDisplayName(member));
        else
            addSubPane(formulaDisplayName(member));
    }
    layoutPanes();
    syncTabBar();
}

// ---- the formula manager and editor ----------------------------------------------------------

void Qv_KChart::commonFlagChanged(formula::CFormula*, bool) {
    if (isMainModule())
        commonFormulasChanged();
}

void Qv_KChart::formulasChanged() {
    auto* block = findSelectedBlock();
    if (block == nullptr || !block->reload())
        return;
    block->start();
    const auto& shown = block->getData()->getFormula();
    if (block->isOverlay() && shown != nullptr && shown->isMainChart())
        showInLegend(*block);
}

void Qv_KChart::formulaChosen(const juce::String& name) {
    if (name.isNotEmpty())
        placeIndicator(name);
}

void Qv_KChart::formulaModified(const juce::String& name) {
    if (auto* block = findSelectedBlock()) {
        block->loadFormula(formula::utf8ToGbk(name.toStdString()));
        block->start();
        if (block->isOverlay())
            showInLegend(*block);
    }
    // Every chart showing the formula runs it again.
    CComponentMgr::getInstance()->postMessage(component_messages::formulaEventText(FunctionNo::formulasSaved));
}

void Qv_KChart::previewFormula(formula::CFormula* formula) {
    auto* block = findSelectedBlock();
    if (block == nullptr || formula == nullptr)
        return;
    block->setFormula(formula::FormulaPtr(formula->clone()));
    block->start();
    if (block->isOverlay() && formula->isMainChart())
        showInLegend(*block);
}

juce::String Qv_KChart::currentName() {
    const auto* block = findSelectedBlock();
    return block != nullptr ? kline::fromGbk(block->getFormulaName()) : juce::String();
}
