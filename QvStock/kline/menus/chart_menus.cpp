/*
 * Builds the chart's popup menus from the host's present state and turns a chosen item id back
 * into a call on the host. The fill methods number items as a base plus a parameter; show hands
 * the menu to present with a weak callback, and the result runs through menuCallback to
 * onMenuResult. menuFormulaNames and menuGroupKeys link filling to dispatch: a later fill replaces
 * them, so listed indicator and group ids are read against the latest fill. The dialogs run
 * modally over content on the stack of the method that opens them.
 */
#include "kline/menus/chart_menus.h"

#include "frame/components/component_messages.h"
#include "frame/components/watch_list_store.h"
#include "look/constants/app_constants.h"
#include "look/dialogs/common_dialog.h"
#include "formula/formula.h"
#include "kline/dialogs/k_style_set.h"
#include "kline/indicator/formula_block.h"
#include "kline/indicator/gbk_display.h"
#include "kline/selection/area_operator.h"
#include "look/text/utf8.h"

namespace {

// Left out of the period submenu and refused by onMenuResult; the periods after it keep their own
// index, so period 6 still has id 506.
constexpr int menuTwoHourPeriod = 5;

// Items from "text\tshortcut" entries, ids from the first, the one at `ticked` ticked.
juce::PopupMenu shortcutSubMenu(std::initializer_list<const char*> entries, int firstId, int ticked) {
    juce::PopupMenu sub;
    int i = 0;
    for (const char* entry : entries) {
        const auto text = utf8(entry);
        // The label is the text before the tab, the shortcut the text after it. The shortcut is
        // only shown: it binds no key.
        juce::PopupMenu::Item item(text.upToFirstOccurrenceOf("\t", false, false));
        item.setID(firstId + i);
        item.shortcutKeyDescription = text.fromFirstOccurrenceOf("\t", false, false);
        item.setTicked(i == ticked);
        sub.addItem(item);
        ++i;
    }
    return sub;
}

// Null when the block, its data or its formula is absent, so callers need one test. The pointer is
// borrowed.
formula::CFormula* menuFormulaOf(CFormulaBlock* block) {
    return block != nullptr && block->getData() != nullptr ? block->getData()->getFormula().get() : nullptr;
}

}  // namespace

ChartMenus::ChartMenus(ChartMenuHost& chartHost) : host(chartHost) {
    // showMenuAsync returns before a choice is made, so whatever the choice needs must live in a
    // member or in the callback.
    present = [](juce::PopupMenu menu, const juce::PopupMenu::Options& options, std::function<void(int)> done) {
        menu.showMenuAsync(options, std::move(done));
    };
}

ChartMenus::~ChartMenus() = default;

void ChartMenus::fillContextMenu(juce::PopupMenu& menu) {
    const bool full = !host.isLite();
    if (full) {
        juce::PopupMenu::Item minute(utf8("分时走势"));
        minute.setID(minuteChart);
        minute.shortcutKeyDescription = "Enter,F5";
        menu.addItem(minute);
    }
    juce::PopupMenu::Item company(utf8("公司资料"));
    company.setID(companyData);
    company.shortcutKeyDescription = "F10";
    menu.addItem(company);
    menu.addSeparator();
    fillWatchListMenus(menu);
    if (full) {
        juce::PopupMenu overlays;
        overlays.addItem(overlaySecurity, utf8("叠加指定品种"));
        fillOverlayMenu(overlays);
        menu.addSubMenu(utf8("叠加品种"), overlays);
    }
    menu.addSubMenu(utf8("除复权"), shortcutSubMenu({"除权\tCtrl+N", "前复权\tCtrl+V", "后复权\tCtrl+B"},
                                                   adjustmentBase, host.getPriceAdjustment()));
    // The count is zero-based both ways: the Alt+4 item has id 403, is ticked when getSubPaneCount
    // gives 3, and passes 3 to setSubPaneCount.
    if (full)
        menu.addSubMenu(utf8("图形组合"),
                        shortcutSubMenu({"一图\tAlt+1", "二图\tAlt+2", "三图\tAlt+3", "四图\tAlt+4", "五图\tAlt+5",
                                         "六图\tAlt+6", "七图\tAlt+7", "八图\tAlt+8", "九图\tAlt+9"},
                                        paneCountBase, host.getSubPaneCount()));
    juce::PopupMenu periods;
    const auto& names = AppConstants::klinePeriodNames();
    for (int p = 0; p < static_cast<int>(names.size()); ++p)
        if (p != menuTwoHourPeriod)
            periods.addItem(periodBase + p, names[static_cast<size_t>(p)], true, p == host.getPeriodIndex());
    // Built as an Item because addSubMenu has no place for a shortcut text.
    juce::PopupMenu::Item periodItem(utf8("周期选择"));
    periodItem.subMenu = std::make_unique<juce::PopupMenu>(periods);
    periodItem.shortcutKeyDescription = "F8";
    menu.addItem(periodItem);
    juce::PopupMenu axes;
    const char* axisNames[] = {"数值坐标", "百分比坐标", "对数坐标"};
    // Axis modes count from 1, so the ids are 1201 to 1203 and the name is found at t - 1.
    for (int t = 1; t <= 3; ++t)
        axes.addItem(coordinateBase + t, utf8(axisNames[t - 1]), true, t == host.getCoordinateType());
    menu.addSubMenu(utf8("坐标选择"), axes);
}

void ChartMenus::fillWatchListMenus(juce::PopupMenu& menu) {
    // Cleared before the store is tested, so that without a store no key of an earlier menu can
    // still be found.
    menuGroupKeys.clear();
    auto* store = WatchListStore::installed();
    if (store == nullptr)
        return;
    // The store numbers each item by its group's place in the groups' order; the key is found by that
    // place, never by the name shown (a user's group may be called "自选股" too).
    juce::StringArray keys;
    store->getGroupNames(keys);
    const auto code = host.getCode();
    auto addGroups = [&](int firstId, bool contains, const char* title) {
        juce::PopupMenu sub;
        store->fillGroupMenu(sub, firstId, code, contains);
        for (juce::PopupMenu::MenuItemIterator it(sub); it.next();) {
            // With firstId 1300, item 1302 is place 2 and gets keys[2]. An item outside the key
            // list gets no entry, and changeWatchList then ignores it.
            const int place = it.getItem().itemID - firstId;
            if (place >= 0 && place < keys.size())
                menuGroupKeys[it.getItem().itemID] = keys[place];
        }
        if (sub.getNumItems() > 0)
            menu.addSubMenu(utf8(title), sub);
    };
    addGroups(addToGroupBase, false, "加入自选");
    addGroups(removeFromGroupBase, true, "删除自选");
}

void ChartMenus::fillOverlayMenu(juce::PopupMenu& menu) {
    const auto names = host.getOverlayNames();
    if (names.isEmpty())
        return;
    // With a single overlay, removing it and removing all are the same, so one plain item with
    // parameter 0 is enough.
    if (names.size() == 1) {
        menu.addItem(overlayRemovalBase, utf8("删除叠加品种"));
        return;
    }
    juce::PopupMenu sub;
    sub.addItem(overlayRemovalBase, utf8("删除全部品种"));
    sub.addSeparator();
    // Parameter 0 is taken by "remove all", so the first overlay gets 1601 and reaches
    // removeOverlay as 1.
    for (int i = 0; i < names.size(); ++i)
        sub.addItem(overlayRemovalBase + 1 + i, names[i]);
    menu.addSubMenu(utf8("删除叠加品种"), sub);
}

void ChartMenus::fillIndicatorMenu(juce::PopupMenu& menu) {
    auto* f = menuFormulaOf(host.findSelectedBlock());
    if (f == nullptr)
        return;
    menu.addItem(indicatorCommandBase + usageNote, utf8("指标用法注释"));
    // A group gets no parameter or source item, only its note and the common switch.
    if (!f->isIndicatorGroup()) {
        menu.addItem(indicatorCommandBase + editParameters, utf8("修改指标参数"));
        menu.addItem(indicatorCommandBase + editSource, utf8("修改指标公式"));
    }
    if (f->isCommon())
        menu.addItem(indicatorCommandBase + dropCommon, utf8("取消常用"));
    else
        menu.addItem(indicatorCommandBase + makeCommon, utf8("设为常用"));
}

void ChartMenus::addIndicatorSwitchMenu(juce::PopupMenu& menu, const juce::String& title,
                                        const std::vector<juce::String>& names) {
    // The id carries only a position, so the names are kept for onMenuResult to look up.
    menuFormulaNames = names;
    juce::PopupMenu sub;
    // A group of ids has room for 100 parameters: names[100] would get id 700, which is dispatched
    // as the usage note command.
    for (size_t i = 0; i < names.size() && i < 100; ++i)
        sub.addItem(listedIndicatorBase + static_cast<int>(i), names[i]);
    sub.addSeparator();
    sub.addItem(moreIndicators, utf8("更多指标..."));
    menu.addSubMenu(title, sub);
}

std::function<void(int)> ChartMenus::callbackFor(int extra) {
    // The extra value travels in the closure, since the id has no room for it beside action and
    // parameter.
    return [self = juce::WeakReference<ChartMenus>(this), extra](int id) {
        if (auto* menus = self.get())
            menus->menuCallback(id, extra);
    };
}

juce::PopupMenu::Options ChartMenus::optionsAt(juce::Point<int> screenPoint, int standardItemHeight) {
    return juce::PopupMenu::Options()
        .withTargetScreenArea(juce::Rectangle<int>(screenPoint.x, screenPoint.y, 1, 1))
        .withStandardItemHeight(standardItemHeight);
}

void ChartMenus::show(juce::PopupMenu menu, int extra, juce::Point<int> screenPoint, int standardItemHeight) {
    present(std::move(menu), optionsAt(screenPoint, standardItemHeight), callbackFor(extra));
}

void ChartMenus::menuCallback(int id, int extra) {
    if (id == 0) {
        auto* selection = host.getRangeSelection();
        if (selection != nullptr && selection->isActive())
            selection->cancel();
        return;
    }
    onMenuResult(id, extra);
}

void ChartMenus::onMenuResult(int id, int extra) {
    // Ids below 100 are matched whole in the first switch; the others are split, 507 giving action
    // 5 and parameter 7.
    const int parameter = id % 100;
    auto* selection = host.getRangeSelection();
    switch (id) {
    case minuteChart: openMinutePage(host.getRegisteredName(), host.getCode(), 0, {}); return;
    case companyData: openF10Page(host.getRegisteredName(), host.getCode(), 0, {}); return;
    case drawingTools: host.showDrawingTools(); return;
    case candleStyles: showCandleStyleDialog(); return;
    case overlaySecurity: host.addOverlay(); return;
    case rangeStatistics:
        if (selection != nullptr)
            selection->showStatistics();
        return;
    case rangeZoom:
        if (selection != nullptr)
            selection->zoomToSelection();
        return;
    case moreIndicators: host.showFormulaManager(); return;
    default: break;
    }
    switch (id / 100) {
    case 3:
        if (parameter <= 2)
            host.setPriceAdjustment(parameter);
        break;
    case 4:
        if (parameter <= 8)
            host.setSubPaneCount(parameter);
        break;
    case 5:
        // Tested again although the menu omits this period, because this public method takes ids
        // from any caller.
        if (parameter <= 8 && parameter != menuTwoHourPeriod)
            host.changePeriod(parameter);
        break;
    case 6:
        // The list may have been replaced by a shorter one since the menu was filled, so the
        // position is checked before use.
        if (parameter < static_cast<int>(menuFormulaNames.size()))
            host.showIndicator(menuFormulaNames[static_cast<size_t>(parameter)], extra);
        break;
    case 7: runIndicatorCommand(parameter); break;
    case 12:
        // 1200 itself names no mode and is ignored.
        if (parameter >= 1 && parameter <= 3)
            host.setCoordinateType(parameter);
        break;
    case 13:
    // The whole id is passed on: it is the key into menuGroupKeys, and its hundreds tell adding
    // from removing.
    case 14: changeWatchList(id); break;
    case 16: host.removeOverlay(parameter); break;
    default: break;
    }
}

void ChartMenus::changeWatchList(int id) {
    const auto key = menuGroupKeys.find(id);
    if (key != menuGroupKeys.end())
        host.changeWatchList(id / 100 == 13, key->second);
}

void ChartMenus::runIndicatorCommand(int command) {
    // The block is looked up anew when the command runs, not remembered from filling the menu, so
    // the command acts on the block selected now and does nothing if there is none.
    auto* block = host.findSelectedBlock();
    auto* f = menuFormulaOf(block);
    if (f == nullptr)
        return;
    switch (command) {
    case usageNote: {
        // Declared before the dialog, which is given its address, so that it is destroyed after
        // the dialog. The other two dialogs keep the same order.
        juce::TextEditor note;
        note.setMultiLine(true, true);
        note.setReadOnly(true);
        note.setFont(juce::Font(16.0f));
        note.setColour(juce::TextEditor::textColourId, juce::Colour(0xFF333333));
        note.setText(kline::fromGbk(f->getNote()), false);
        // The title bar's height is taken off so that the note and the bar together fill the
        // dialog's 300.
        note.setSize(400, 300 - CQvCommonDialog::titleBarHeight);
        CQvCommonDialog dialog(utf8("用法注释"), &note, juce::DocumentWindow::closeButton, true, false);
        dialog.setSize(400, 300);
        dialog.runModal();
        break;
    }
    case editParameters: showParameterDialog({block}); break;
    case editSource: host.editFormula(block); break;
    case dropCommon:
    case makeCommon:
        // Both commands share this step: makeCommon sets the mark, dropCommon clears it. The host
        // is told only after the formula has changed.
        f->setCommon(command == makeCommon);
        host.commonFormulasChanged();
        break;
    default: break;
    }
}

void ChartMenus::showParameterDialog(std::vector<CFormulaBlock*> blocks) {
    // The content is given the address of this method's own copy of the list, which lives until
    // the modal loop has ended.
    FormulaSetComponent content(&blocks, host.getMaRows());
    // Changes come back through parametersChanged, which has the host run the block again.
    content.setListener(this);
    CQvCommonDialog dialog(utf8("指标参数设置"), &content, juce::DocumentWindow::closeButton, true, false);
    dialog.setSize(400, 460);
    dialog.runModal();
}

void ChartMenus::showCandleStyleDialog() {
    KStyleSet content;
    int falling = 0, rising = 0;
    host.getCandleStyles(falling, rising);
    content.setStyles(falling, rising);
    CQvCommonDialog dialog(utf8("风格设置"), &content, juce::DocumentWindow::closeButton, true, false);
    dialog.setSize(360, 230);
    // The host's styles are set only when splitResult accepts the dialog's result; otherwise the
    // chart keeps those it had.
    if (KStyleSet::splitResult(dialog.runModal(), falling, rising))
        host.setCandleStyles(falling, rising);
}
