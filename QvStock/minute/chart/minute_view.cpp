/*
 * Joins one data model, the time axis, the panes, the legend and the crosshair into the intraday
 * chart, and turns mouse, keys, menus, tabs and linkage messages into calls on them. A new
 * security goes to the model first; then the pointer labels are hidden and onDataChanged() lets
 * the axis lay out its periods before the panes redraw. Mouse and arrow keys both set the axis'
 * crosshair time and then move the crosshair layer, whose delayed crossMoved() brings legend, pane
 * titles and tip box up to date. Resizing sets bounds at once but leaves the lines to an
 * asynchronous update.
 */
#include "minute/chart/minute_view.h"

#include "frame/combos/quote_list_parts.h"
#include "frame/components/component_messages.h"
#include "frame/components/recent_browse.h"
#include "frame/components/watch_list_store.h"
#include "frame/security/browsed_list.h"
#include "frame/security/security_lookup.h"
#include "look/dialogs/common_dialog.h"
#include "look/dialogs/message_components.h"
#include "look/skin/colour_ids.h"
#include "look/widgets/qv_bubble.h"

#include "minute/axes/x_coordinate.h"
#include "minute/data/minute_source.h"

#include "look/text/utf8.h"

namespace {

// One choice for the lower pane. The code doubles as menu id and as the value of lowerPane, the
// formula goes to the pane, and the tab text is both the caption and what itemClicked compares a
// clicked name with.
struct LowerPaneEntry {
    int code;
    const char* formula;
    const char* tab;
};
// Row i has to carry the code volumePane + i, because itemClicked works the code out from the
// row's index.
const LowerPaneEntry lowerPaneTable[] = {
    {MinuteView::volumePane, "VOL", "成交量"},
    {MinuteView::amountPane, "CJE", "成交额"},
    {MinuteView::macdPane, "MACD", "MACD"},
};

const LowerPaneEntry* lowerPaneOf(int code) {
    for (const auto& entry : lowerPaneTable)
        if (entry.code == code)
            return &entry;
    return nullptr;
}

std::vector<juce::String> tabNames() {
    std::vector<juce::String> names;
    for (const auto& entry : lowerPaneTable)
        names.push_back(utf8(entry.tab));
    return names;
}

// The index tabs a layout may give the chart.
const char* const indexTabNames[] = {"上证指数", "深证成指", "沪深300", "中小板", "创业板"};
// Runs parallel to indexTabNames: tabSelected takes the code at the index of the chosen tab, so
// both arrays need the same order and length.
const char* const indexTabCodes[] = {"SH000001", "SZ399001", "SH000300", "SZ399005", "SZ399006"};

// These ids share one number space with the day items, which use 1 to 5, and with the lower pane
// codes, so none may overlap. In the ranges the distance from the first id is an index: 701 is
// overlay 1, and 1203 is the fourth group of the removal submenu.
enum MenuId {
    klineItem = 13,
    f10Item = 14,
    chooseOverlayItem = 6,
    removeOverlayFirst = 700,
    removeOverlayLast = 799,
    addGroupFirst = 1100,
    addGroupLast = 1199,
    removeGroupFirst = 1200,
    removeGroupLast = 1299,
};

const char* const dayItemTexts[] = {"当日分时图", "最近二日", "最近三日", "最近四日", "最近五日"};

constexpr int timeAxisHeight = 25;
constexpr int titleHeight = 20;
constexpr int tabStripHeight = 26;

// An empty result says that the look-up found no security at that step; pageThroughCodes then
// keeps the present one.
juce::String codeStep(const juce::String& code, int step) {
    const auto found = security_lookup::find(code, step);
    return found.has_value() ? found->code : juce::String();
}

juce::PopupMenu::Item itemWithShortcut(int id, const juce::String& text, const juce::String& shortcut, bool ticked) {
    juce::PopupMenu::Item item(text);
    item.itemID = id;
    item.shortcutKeyDescription = shortcut;
    item.isTicked = ticked;
    return item;
}

void showNotice(const juce::String& text) {
    PromptComp content(text);
    content.setSize(420, 260);
    CQvCommonDialog dialog(utf8("提示"), &content, juce::DocumentWindow::closeButton, true, false);
    dialog.runModal();
}

}  // namespace

MinuteView::MinuteView(const juce::String& name) : BaseComponent(name) {
    data = std::make_unique<Min_Data>();
    build();
}

MinuteView::MinuteView(const juce::String& name, MinuteSource& source) : BaseComponent(name) {
    data = std::make_unique<Min_Data>(source);
    build();
}

// Both constructors set the model before calling this. The axis is built from the model, and the
// panes and the tip box from both, so that order has to stay.
void MinuteView::build() {
    services.stepCode = codeStep;
    services.notify = showNotice;
    services.chooseStock = [](juce::String& code) {
        const auto& choose = QuoteListParts::installed().chooseStock;
        return choose ? choose(code) : false;
    };

    data->setListener(this);
    timeAxis = std::make_unique<XCoordinate>(*data);
    addAndMakeVisible(*timeAxis);
    mainBlock = std::make_unique<MainBlock>(*data, *timeAxis);
    addAndMakeVisible(*mainBlock);
    mainBlock->setListener(this);
    // Reads services.notify at the time of the call, so a function installed there later is used
    // by the main block too.
    mainBlock->notify = [this](const juce::String& text) { services.notify(text); };
    createLowerPane("VOL");
    legend = std::make_unique<M_Title_Legend>();
    legend->onNeededWidthChanged = [this] { layoutTitleRow(); };
    addAndMakeVisible(*legend);
    crossStar = std::make_unique<CrossStar>();
    crossStar->setAlwaysOnTop(true);
    // Added without being shown; the crosshair and the tip box appear together in showCross.
    addChildComponent(*crossStar);
    crossStar->setListener(this);
    tips = std::make_unique<MinuteTips>(*data, *timeAxis);
    tips->setAlwaysOnTop(true);
    addChildComponent(*tips);
    // With the pointer's place known from the start, mouseMove can ignore a first event that
    // reports no movement.
    lastMousePosition = getMouseXYRelative();
    setWantsKeyboardFocus(true);
}

// Drops a pending relayout and detaches from the model before the members are destroyed, so that
// neither calls into a view that is half gone.
MinuteView::~MinuteView() {
    cancelPendingUpdate();
    data->setListener(nullptr);
}

void MinuteView::createLowerPane(const juce::String& formula) {
    auto* pane = lowerPanes.add(new SecondBlock(*data, *timeAxis));
    pane->setFormula(formula);
    addAndMakeVisible(pane);
    lowerPane = volumePane;
}

// A lite chart returns before the title buttons and the tab strip are made, which is why the rest
// of the class tests both pointers for null. Applying properties again keeps the ones that exist.
void MinuteView::applyProperties(const juce::var& properties) {
    lite = static_cast<bool>(properties.getProperty("isLite", false));
    onlyIndexStock = static_cast<bool>(properties.getProperty("onlyIndexStock", false));
    BaseComponent::applyProperties(properties);
    if (lite)
        return;
    if (titleButtons == nullptr) {
        titleButtons = std::make_unique<M_Title_Button>();
        addAndMakeVisible(*titleButtons);
        titleButtons->setListener(this);
    }
    if (indicatorTabs == nullptr) {
        indicatorTabs = std::make_unique<BtnContent>();
        addAndMakeVisible(*indicatorTabs);
        indicatorTabs->setDrawBorder(true);
        indicatorTabs->setListener(this);
        indicatorTabs->setFormulaList(tabNames(), {}, {}, {});
        indicatorTabs->setSelectedFormulas({utf8(lowerPaneOf(lowerPane)->tab)});
    }
    // Buttons and strip created just now have no bounds yet, and the panes must make room for
    // them.
    resized();
}

void MinuteView::connectionReopened() {
    if (data->showsPastDay())
        refresh();
}

void MinuteView::refresh() {
    data->resubscribe();
    mainBlock->resubscribeOverlays();
    // Until the new minutes come the chart shows none: the old ones may be of another moment.
    hidePointerLabels();
    onDataChanged();
}

juce::String MinuteView::getCode() {
    const auto& info = data->getInfo();
    return utf8Field(info.Code, sizeof(info.Code));
}

juce::String MinuteView::getSecurityName() {
    const auto& info = data->getInfo();
    return utf8Field(info.CNName, sizeof(info.CNName));
}

void MinuteView::setCode(const juce::String& code) {
    // A code the look-up refuses leaves the chart, its linkage and the recently viewed list.
    if (code == getCode() || !data->changeSecurity(code))
        return;
    hidePointerLabels();
    legend->setSecurityName(getSecurityName());
    mainBlock->onSecurityChanged();
    // The model holds nothing of the new security yet: the panes drop the previous one's minutes
    // now, not when the first reply comes (none may, while the gateway is down).
    onDataChanged();

    auto& pane = *lowerPanes[0];
    const bool index = data->getInfo().isIndex();
    // Volume and amount change places between an index and other securities: coming from a stock
    // with VOL to an index gives CJE, and going back gives VOL. A pane showing MACD keeps it.
    if (index && pane.getFormulaName() == "VOL") {
        pane.setFormula("CJE");
        lowerPane = amountPane;
    } else if (!index && pane.getFormulaName() == "CJE") {
        pane.setFormula("VOL");
        lowerPane = volumePane;
    }
    if (!lite) {
        if (const auto* entry = lowerPaneOf(lowerPane); entry != nullptr && indicatorTabs != nullptr)
            indicatorTabs->setSelectedFormulas({utf8(entry->tab)});
        if (auto* recent = RecentBrowseList::installed())
            recent->addRecord(data->getInfo());
        refreshWatchListState();
    }
    // Sent last, when the chart already stands on the new code. A linkage message naming the code
    // already shown ends at the first test of this method and is not sent on.
    if (isMainModule())
        sendCodeLinkageMessage(getComponentName(), getCode(), {}, getSourceLinkage(), getTypeLinkage());
}

void MinuteView::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    juce::var parsed;
    if (!getLastMessage(parsed))
        return;
    const auto number = component_messages::functionNoOf(parsed);
    if (number == FunctionNo::securityLinkage) {
        const auto linkage = component_messages::Linkage::read(parsed);
        // The linkage fields are stored before setCode, because setCode passes them on in its own
        // message.
        typeLinkage = linkage.typeLinkage;
        sourceLinkage = linkage.sourceLinkage;
        // Without a given spacing the page keys move by one security; a spacing of 3 makes page up
        // ask for step -3.
        pageKeySpace = linkage.pageKeySpace.isVoid() ? 1 : static_cast<int>(linkage.pageKeySpace);
        setCode(linkage.code);
    } else if (number == FunctionNo::pastDayMinutes) {
        const auto day = component_messages::PastDayMinutes::read(parsed);
        if (day.date == -1 || day.code.isEmpty())
            return;
        // This path does not go through setCode, which would stop at an unchanged code although
        // the day differs. The lower pane's formula, the recently viewed list and the linkage stay
        // as they are.
        data->reset();
        data->setSecurity(day.code, day.date);
        hidePointerLabels();
        legend->setSecurityName(getSecurityName());
        mainBlock->onSecurityChanged();
        onDataChanged();
    }
}

void MinuteView::getTabNames(std::vector<juce::String>& names, juce::String& selectedName) {
    names.clear();
    for (const auto* name : indexTabNames)
        names.push_back(utf8(name));
    selectedName = names.front();
}

// An index outside the table, such as -1, leaves the chart on its security.
void MinuteView::tabSelected(CTabBarComponent*, int index, juce::String) {
    if (index >= 0 && index < static_cast<int>(std::size(indexTabCodes)))
        setCode(indexTabCodes[index]);
}

void MinuteView::legendItemsChanged(const std::vector<LegendItem>& items) { legend->setItems(items); }

// After a new layout the old point no longer fits the lines. A crosshair last moved by the keys is
// put back on its current minute or, if that has no point, at the end that crosshairToEnd(true)
// gives; one that follows the mouse is left alone.
void MinuteView::linePlaced() {
    if (!crossFromKeys || !crossStar->isVisible())
        return;
    if (const auto point = mainBlock->crosshairAtCurrent())
        placeCrosshair(point);
    else if (const auto newest = mainBlock->crosshairToEnd(true))
        placeCrosshair(newest);
}

// Called by the crosshair layer after a move, and directly when data changes under a visible
// crosshair. The axis must hold the new crosshair time by then, so mouseMove and placeCrosshair
// set the time before they move the layer.
void MinuteView::crossMoved() {
    mainBlock->updateLegendAtCrosshair();
    for (auto* pane : lowerPanes)
        pane->updateTitleAtCrosshair();
    tips->update();
}

void MinuteView::onDataChanged() {
    if (!data->isFirstReplyLate())
        lateNotice.hide();
    // The axis comes first, since the panes place their data by its layout.
    timeAxis->loadPeriods();
    mainBlock->onDataChanged();
    for (auto* pane : lowerPanes)
        pane->refresh();
    // What the crosshair's minute shows is read from the minutes as they are now: those of another
    // security or day went with them.
    if (crossStar->isVisible())
        crossMoved();
    repaint();
}

void MinuteView::requestMinutePage(const juce::String& code) {
    if (isMainModule())
        openMinutePage(getComponentName(), code, 0, {});
}

void MinuteView::onNoData(bool hide) {
    if (hide)
        noDataNotice.hide();
    else
        noDataNotice.show(utf8("抱歉,暂时没有该日的历史分时数据"));
}

void MinuteView::onFirstReplyLate() { lateNotice.showAskedAgain(); }

// Several resizes in one burst end in a single relayout, which runs once all bounds are set.
void MinuteView::handleAsyncUpdate() {
    mainBlock->relayoutLines();
    for (auto* pane : lowerPanes)
        pane->relayout();
    repaint();
}

void MinuteView::resized() {
    auto area = getLocalBounds();
    // Each strip is cut from what the previous ones left, so the order of the cuts runs from the
    // outside in: selector bar, tab strip, then time axis and title row in layoutPanes.
    if (auto* bar = getSelector()) {
        bar->setBounds(bar->getPosition() == CTabBarComponent::bottom ? area.removeFromBottom(bar->getBarHeight())
                                                                     : area.removeFromTop(bar->getBarHeight()));
    }
    if (indicatorTabs != nullptr)
        indicatorTabs->setBounds(area.removeFromBottom(tabStripHeight));
    layoutPanes(area);
    // layoutPanes has taken the axis and the title row out of area, so the crosshair covers just
    // the panes between the value axes: at a width of 900 it starts at 50 and is 800 wide.
    crossStar->setBounds(XCoordinate::margin, area.getY(), area.getWidth() - 2 * XCoordinate::margin, area.getHeight());
    tips->setTopLeftPosition(area.getTopLeft());
    noDataNotice.layOut();
    lateNotice.layOut();
    triggerAsyncUpdate();
}

void MinuteView::layoutPanes(juce::Rectangle<int>& area) {
    timeAxis->setBounds(area.removeFromBottom(timeAxisHeight));
    titleRow = area.removeFromTop(titleHeight);
    layoutTitleRow();

    // Row n - 1 holds the height shares of n panes, main block first, and the divisor beside it is
    // their sum. With one lower pane and a height of 405 the unit is 40.5: the main block gets 283
    // and the lower pane the remaining 122.
    static const std::vector<int> units[] = {{1}, {7, 3}, {3, 1, 1}, {2, 1, 1, 1}};
    static const int divisors[] = {1, 10, 5, 5};
    const int n = juce::jlimit(1, 4, lowerPanes.size() + 1);
    const double unit = area.getHeight() / static_cast<double>(divisors[n - 1]);
    auto rest = area;
    mainBlock->setBounds(rest.removeFromTop(static_cast<int>(units[n - 1][0] * unit)));
    for (int i = 0; i < lowerPanes.size(); ++i) {
        // The last pane takes what is left, so pixels lost to truncation leave no gap at the
        // bottom.
        const bool last = i == lowerPanes.size() - 1;
        lowerPanes[i]->setBounds(last ? rest : rest.removeFromTop(static_cast<int>(units[n - 1][i + 1] * unit)));
    }
}

// The buttons first adapt to the width the legend needs and then take the right end; the legend
// gets the remainder. It also runs alone when that needed width changes, so it works on a copy of
// titleRow and leaves the stored row whole.
void MinuteView::layoutTitleRow() {
    auto title = titleRow;
    if (titleButtons != nullptr) {
        titleButtons->giveWay(title.getWidth(), legend->getNeededWidth());
        titleButtons->setBounds(title.removeFromRight(titleButtons->getShownWidth()));
    }
    legend->setBounds(title);
}

void MinuteView::paint(juce::Graphics& g) {
    BaseComponent::paint(g);
    g.setColour(findColour(colour_ids::minuteGrid));
    g.drawRect(getLocalBounds(), 1);
}

void MinuteView::mouseMove(const juce::MouseEvent& event) {
    // An event without movement must not pass, or it would take the crosshair away from the arrow
    // keys by clearing crossFromKeys.
    if (event.getPosition() == lastMousePosition)
        return;
    lastMousePosition = event.getPosition();
    crossFromKeys = false;
    // Sets the crosshair time that the test below and the tip box read.
    timeAxis->mouseMove(event.getEventRelativeTo(timeAxis.get()));
    // Where no minute was traded (past the last one, or before any data) the axes show nothing.
    const std::int64_t time = timeAxis->getCrosshairTime();
    if (time == -1 || data->getBar(time).ShiJian == 0) {
        mouseExit(event);
        // The labels are hidden by now, but the lines still follow the pointer.
        crossStar->mouseMove(event.getEventRelativeTo(crossStar.get()));
        return;
    }
    if (mainBlock->getBounds().contains(event.getPosition())) {
        mainBlock->mouseMove(event.getEventRelativeTo(mainBlock.get()));
        for (auto* pane : lowerPanes)
            pane->mouseExit(event.getEventRelativeTo(pane));
    } else {
        mainBlock->mouseExit(event.getEventRelativeTo(mainBlock.get()));
        for (auto* pane : lowerPanes) {
            if (pane->getBounds().contains(event.getPosition()))
                pane->mouseMove(event.getEventRelativeTo(pane));
            else
                pane->mouseExit(event.getEventRelativeTo(pane));
        }
    }
    crossStar->mouseMove(event.getEventRelativeTo(crossStar.get()));
}

void MinuteView::onDataForgotten() { hidePointerLabels(); }

void MinuteView::mouseExit(const juce::MouseEvent&) { hidePointerLabels(); }

void MinuteView::hidePointerLabels() {
    mainBlock->hideValueLabels();
    timeAxis->hideTimeLabel();
    for (auto* pane : lowerPanes)
        pane->setValueLabelVisible(false);
}

void MinuteView::mouseDoubleClick(const juce::MouseEvent& event) {
    if (event.mods.isLeftButtonDown())
        showCross(!crossStar->isVisible());
}

void MinuteView::mouseUp(const juce::MouseEvent& event) {
    const auto mods = event.mods.withoutMouseButtons();
    // JUCE still lists the released button in the modifiers of a mouse-up event, so this accepts a
    // right click with no other button and no modifier key.
    if (event.mods.isRightButtonDown() && !event.mods.isLeftButtonDown() && !event.mods.isMiddleButtonDown() &&
        !mods.isAnyModifierKeyDown() && !lite)
        showContextMenu(event.getScreenPosition());
}

void MinuteView::showCross(bool show) {
    crossFromKeys = false;
    crossStar->setVisible(show);
    if (!show)
        hidePointerLabels();
    tips->setVisible(show);
    // Moves of a hidden crosshair are not reported, so the box may hold an older minute and is
    // filled again as it appears.
    if (show)
        tips->update();
    mainBlock->setCrosshairActive(show);
    for (auto* pane : lowerPanes)
        pane->setCrosshairActive(show);
}

// The first press shows the crosshair at one end of the line, and further presses step it from
// minute to minute.
void MinuteView::moveCrosshair(bool left) {
    for (auto* pane : lowerPanes)
        pane->setValueLabelVisible(false);
    // Takes the focus so that the next key presses arrive here; a component that is not on screen
    // could not hold it.
    if (!hasKeyboardFocus(true) && isShowing())
        grabKeyboardFocus();
    std::optional<juce::Point<double>> point;
    if (!crossStar->isVisible()) {
        showCross(true);
        point = mainBlock->crosshairToEnd(left);
    } else {
        point = mainBlock->stepCrosshair(left);
    }
    placeCrosshair(point);
    // Set last, because showCross clears the flag on the way.
    crossFromKeys = true;
}

void MinuteView::placeCrosshair(std::optional<juce::Point<double>> point) {
    if (!point) {
        timeAxis->hideTimeLabel();
        tips->update();
        return;
    }
    // The point is in the main block's coordinates, while axis and crosshair layer each have their
    // own origin, so it is converted for each of them.
    const auto inAxis = timeAxis->getLocalPoint(mainBlock.get(), point->toFloat());
    timeAxis->showTimeAt(inAxis.x);
    const auto inCross = crossStar->getLocalPoint(mainBlock.get(), point->toFloat());
    crossStar->setPosition(inCross.x, inCross.y);
}

// Callers ask for one day more or less without checking the range. At five days the down key asks
// for 6, which ends here with nothing changed.
void MinuteView::changeDays(int days) {
    if (days < 1 || days > 5)
        return;
    data->setDays(days);
    reloadDays();
}

void MinuteView::reloadDays() {
    data->requestTradeDates();
    mainBlock->setOverlayDays(data->getDays());
    if (crossStar->isVisible())
        showCross(false);
}

// A code without a table row gives the pane an empty formula and leaves the tab selection as it
// was.
void MinuteView::setLowerPane(int code) {
    lowerPane = code;
    const auto* entry = lowerPaneOf(code);
    if (entry != nullptr && indicatorTabs != nullptr)
        indicatorTabs->setSelectedFormulas({utf8(entry->tab)});
    lowerPanes[0]->changeFormula(entry != nullptr ? entry->formula : "");
}

// The tab is recognised by its shown text: "MACD" is row 2 and becomes volumePane + 2. A name that
// matches no row keeps index 3, one past the table.
void MinuteView::itemClicked(const juce::String& name) {
    int index = 3;
    for (int i = 0; i < 3; ++i)
        if (name == utf8(lowerPaneTable[i].tab))
            index = i;
    setLowerPane(index + volumePane);
    if (indicatorTabs != nullptr)
        indicatorTabs->setSelectedFormulas({name});
}

juce::PopupMenu MinuteView::buildContextMenu() {
    juce::PopupMenu menu;
    menu.addItem(itemWithShortcut(klineItem, utf8("K线"), utf8("Enter,F5"), false));
    menu.addItem(itemWithShortcut(f10Item, utf8("公司资料"), "F10", false));
    menu.addSeparator();

    // The menu reports back just a number, so this map leads from the id to the group. It is
    // rebuilt with each menu because the groups may have changed.
    groupByMenuId.clear();
    if (auto* store = WatchListStore::installed()) {
        const auto addGroups = [&](int firstId, bool contains, const char* title) {
            juce::PopupMenu scratch;
            // The items the store adds go into a scratch menu that is thrown away; just the
            // returned names are used, for a submenu with ids of its own.
            const auto names = store->fillGroupMenu(scratch, firstId, getCode(), contains);
            if (names.isEmpty())
                return;
            juce::PopupMenu sub;
            for (int i = 0; i < names.size(); ++i) {
                const bool isDefault = names[i] == WatchListStore::defaultGroupTitle();
                // The default group is shown by its title but addressed by its key; for the others
                // the name serves as both.
                groupByMenuId[firstId + i] = isDefault ? WatchListStore::defaultGroupKey() : names[i];
                sub.addItem(firstId + i, names[i]);
            }
            menu.addSubMenu(utf8(title), sub);
        };
        addGroups(addGroupFirst, false, "加入自选");
        addGroups(removeGroupFirst, true, "删除自选");
    }

    juce::PopupMenu days;
    for (int d = 1; d <= 5; ++d) {
        // The number of days is the item id itself, which onMenuResult passes straight to
        // changeDays.
        days.addItem(itemWithShortcut(d, utf8(dayItemTexts[d - 1]), "Alt+" + juce::String(d), data->getDays() == d));
        if (d == 1)
            days.addSeparator();
    }
    menu.addSubMenu(utf8("多日分时图"), days);

    juce::PopupMenu panes;
    for (const auto& entry : lowerPaneTable)
        panes.addItem(entry.code, utf8(entry.tab), true, lowerPane == entry.code);
    menu.addSubMenu(utf8("分时指标"), panes);

    juce::PopupMenu overlays;
    overlays.addItem(chooseOverlayItem, utf8("叠加指定品种"));
    mainBlock->fillOverlayMenu(overlays);
    menu.addSubMenu(utf8("叠加品种"), overlays);
    return menu;
}

void MinuteView::showContextMenu(juce::Point<int> screenPoint) {
    // The menu opens beside the point the button was released at: a one-pixel area there.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent(this)
                             .withTargetScreenArea(juce::Rectangle<int>(screenPoint.x, screenPoint.y, 1, 1))
                             .withStandardItemHeight(24);
    // The menu call returns before anything is chosen, and the view may be deleted while the menu
    // is open; the pointer is then null and the result is dropped.
    juce::Component::SafePointer<MinuteView> self(this);
    buildContextMenu().showMenuAsync(options, [self](int id) {
        if (self != nullptr)
            self->onMenuResult(id);
    });
}

bool MinuteView::openMenuByKeys() {
    if (lite)
        return false;
    // A crosshair can be visible before it has a point; the menu then opens at the centre of the
    // chart.
    const bool atCrosshair = crossStar->isVisible() && crossStar->hasPosition();
    showContextMenu(atCrosshair ? crossStar->localPointToGlobal(crossStar->getPosition().roundToInt())
                                : localPointToGlobal(getLocalBounds().getCentre()));
    return true;
}

// JUCE reports 0 for a menu closed without a choice, an id that no item carries.
void MinuteView::onMenuResult(int id) {
    if (id >= 1 && id <= 5) {
        changeDays(id);
    } else if (id == chooseOverlayItem) {
        chooseOverlaySecurity();
    } else if (id >= volumePane && id <= macdPane) {
        setLowerPane(id);
    } else if (id == klineItem) {
        openKlinePage(getComponentName(), getCode(), 0, {});
    } else if (id == f10Item) {
        openF10Page(getComponentName(), getCode(), 0, {});
    } else if (id >= removeOverlayFirst && id <= removeOverlayLast) {
        mainBlock->removeOverlay(id - removeOverlayFirst);
    } else if ((id >= addGroupFirst && id <= addGroupLast) || (id >= removeGroupFirst && id <= removeGroupLast)) {
        const auto group = groupByMenuId.find(id);
        // The add range lies below the remove range, so one comparison tells them apart: 1102 adds
        // to the third group offered, 1202 removes from the third.
        if (group != groupByMenuId.end())
            changeWatchList(id <= addGroupLast, group->second);
    }
}

void MinuteView::pageThroughCodes(int direction) {
    // The list the chart was opened from, in its shown order, whatever kind of list it is.
    if (const auto listed = browsed_list::step(getCode(), direction); listed.isNotEmpty()) {
        if (listed != getCode())
            setCode(listed);
        return;
    }
    if (getTypeLinkage() == 1) {
        if (auto* store = WatchListStore::installed())
            setCode(store->getAdjacentCode(getCode(), getSourceLinkage(), direction));
        return;
    }
    // Last resort: step through the securities by the spacing that came with the linkage message.
    const auto found = services.stepCode(getCode(), direction * pageKeySpace);
    if (found.isNotEmpty())
        setCode(found);
}

// Returning false leaves the key unhandled, so that a parent component can use it. The lite chart
// does so for the page keys, up, down and F10.
bool MinuteView::keyPressed(const juce::KeyPress& key) {
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();
    if (code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey) {
        if (lite)
            return false;
        pageThroughCodes(code == juce::KeyPress::pageUpKey ? -1 : 1);
        return true;
    }
    // Escape is taken only while there is a crosshair to close; otherwise it goes on to
    // BaseComponent.
    if (code == juce::KeyPress::escapeKey && crossStar->isVisible()) {
        showCross(false);
        return true;
    }
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey) {
        moveCrosshair(code == juce::KeyPress::leftKey);
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) {
        if (lite)
            return false;
        changeDays(data->getDays() + (code == juce::KeyPress::upKey ? -1 : 1));
        return true;
    }
    if (code == juce::KeyPress::F5Key || code == juce::KeyPress::returnKey) {
        if (lite)
            openMinutePage(getComponentName(), getCode(), getTypeLinkage(), getSourceLinkage());
        else
            openKlinePage(getComponentName(), getCode(), getTypeLinkage(), getSourceLinkage());
        return true;
    }
    // Compares the whole key press, so F10 counts only without modifier keys, whereas the tests
    // above look at the key code alone.
    if (key == juce::KeyPress(juce::KeyPress::F10Key)) {
        if (lite)
            return false;
        openF10Page(getComponentName(), getCode(), getTypeLinkage(), getSourceLinkage());
        return true;
    }
    // The digit becomes the number of days: '3' - '0' is 3.
    if (mods.isAltDown() && code >= '1' && code <= '5') {
        changeDays(code - '0');
        return true;
    }
    if (code == juce::KeyPress::insertKey || code == juce::KeyPress::deleteKey) {
        changeWatchList(code == juce::KeyPress::insertKey, WatchListStore::defaultGroupKey());
        return true;
    }
    return BaseComponent::keyPressed(key);
}

// Without an installed store the list stays empty and the security counts as not listed. Only the
// default group is looked at, so adding to another group does not change the button.
void MinuteView::refreshWatchListState() {
    std::vector<juce::String> codes;
    if (auto* store = WatchListStore::installed())
        store->copyGroupCodes(WatchListStore::defaultGroupKey(), codes);
    inWatchList = std::find(codes.begin(), codes.end(), getCode()) != codes.end();
    if (titleButtons != nullptr)
        titleButtons->setInWatchList(inWatchList);
}

void MinuteView::changeWatchList(bool add, const juce::String& group) {
    auto* store = WatchListStore::installed();
    const juce::String failed = utf8(add ? "添加自选股失败：" : "删除自选股失败：");
    if (store == nullptr) {
        QvBubble::showOn(this, failed + utf8("自选股尚未载入"));
        return;
    }
    int result;
    if (add) {
        result = store->addStock(data->getInfo(), group);
    } else {
        result = store->removeStock(getCode(), group);
    }
    // Read back from the store after a failure as well, so the button shows what the store holds
    // and not what was asked for.
    refreshWatchListState();
    if (result == WatchListStore::done)
        QvBubble::showOn(this, utf8(add ? "已添加自选股" : "已删除自选股"));
    else
        QvBubble::showOn(this, failed + WatchListStore::failureText(result));
}

void MinuteView::setWatchListed(bool add) { changeWatchList(add, WatchListStore::defaultGroupKey()); }

void MinuteView::addDay() { changeDays(data->getDays() + 1); }

void MinuteView::removeDay() { changeDays(data->getDays() - 1); }

void MinuteView::fillOverlayMenu(juce::PopupMenu& menu) { mainBlock->fillOverlayMenu(menu); }

void MinuteView::removeOverlay(int n) { mainBlock->removeOverlay(n); }

void MinuteView::chooseOverlaySecurity() {
    // Checked before the chooser opens, so nobody picks a security that could not be added.
    if (mainBlock->getOverlayCount() >= maxOverlays) {
        services.notify(utf8("为不影响浏览效果，最多叠加三种产品"));
        return;
    }
    juce::String picked;
    // A cancelled choice, an empty code and the chart's own security all leave the overlays as
    // they are.
    if (!services.chooseStock(picked) || picked.isEmpty() || picked == getCode())
        return;
    mainBlock->addOverlay(picked);
}
