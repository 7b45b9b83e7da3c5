/*
 * Builds the formula browser and turns selections, clicks, double-clicks and menu choices into
 * actions on the selected item. A selection arrives in itemSelected, which sets the buttons and
 * the note panel; buttons, context menu and double-click then lead to the same action methods.
 * Those read the current tab's selection anew and look the formula up in the store by its text, so
 * the trees need to hold no formula pointers. Dialogs run in nested modal loops, and the window
 * functions at the end run the component inside a frame until it closes.
 */
#include "formula_editor/manager/formula_manager.h"

#include "look/images/stored_image.h"
#include "formula_editor/text/gbk_bridge.h"
#include "formula_editor/widgets/skin_scroll_bars.h"
#include "formula_editor/widgets/tip_dialog.h"
#include "look/text/utf8.h"

using formula::CFormula;
using formula::FormulaPtr;
using namespace formula_tree;

namespace {

// Ids start at 1 because JUCE reports 0 for a menu dismissed without a choice; a 0 reaching
// menuItemChosen falls to its default case and does nothing.
enum MenuResult {
    markSystem = 1,
    moveToFeatured = 2,
    deleteResult = 3,
    expandAll = 4,
    collapseAll = 5,
    newResult = 6,
    modifyResult = 7,
    deleteEntry = 8,
    setCommonResult = 9,
    clearCommonResult = 10,
    previewResult = 11,
};

juce::Image loadPicture(const char* name) {
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile("res").getChildFile(name);
    return stored_image::load(file);
}

}  // namespace

juce::String CFormulaMainComponent::tipTitle() { return utf8(u8"提示"); }

CFormulaMainComponent::CFormulaMainComponent(bool isPicker, bool withCommonButton, formula::CFormulaMgr& formulaStore)
    : store(formulaStore), picker(isPicker), setCommonButton(withCommonButton) {
    // The order is fixed by index: getTreeImage hands out 0, 1, 2 and 4, and paint uses 3, so a
    // new order here must be followed there.
    const char* const pictures[] = {"tree_open.png", "tree_close.png", "tree_empty.png", "no_common.png", "pen.png"};
    for (size_t i = 0; i < images.size(); ++i)
        images[i] = loadPicture(pictures[i]);

    header.setListener(this);
    addAndMakeVisible(header);
    scrollLookAndFeel = makeSkinScrollBarLookAndFeel();

    for (size_t i = 0; i < trees.size(); ++i) {
        trees[i] = std::make_unique<FormulaTreeView>();
        setUpTree(*trees[i]);
        addChildComponent(*trees[i]);
    }
    trees[0]->setVisible(true);
    attachRoot(allTab, buildAllFormulasTree());
    attachRoot(commonTab, buildCommonTree());
    header.setTrees(trees[0].get(), trees[1].get());

    makeButtons();
    disableActionButtons();
    addChildComponent(note0);
    addChildComponent(note1);
    coverStrip.setTrees(trees[0].get(), trees[1].get());
    addAndMakeVisible(coverStrip);
    searchBox.attachTo(*this);
    searchBox.setListener(this);
    // Comes last because setSize calls resized at once, and resized dereferences both trees and
    // places the buttons; run before the trees exist, it would follow null pointers.
    setSize(800, 654);
}

CFormulaMainComponent::~CFormulaMainComponent() {
    if (listener != nullptr)
        listener->formulaManagerClosed();
    // A juce::TreeView does not own its root item, so each root is detached before roots is
    // cleared; otherwise a tree would hold a pointer to a deleted item. The look and feel is
    // unhooked too, as a component merely refers to it.
    for (auto& tree : trees) {
        tree->setRootItem(nullptr);
        tree->setLookAndFeel(nullptr);
    }
    roots = {};
    trees = {};
}

void CFormulaMainComponent::makeButtons() {
    // Buttons the mode does not use stay null in the array, which is why enableButton and resized
    // test for null. Those made here measure 100 x 30, and resized builds its row from these
    // sizes.
    const auto make = [this](int id, const char* text, int kind, bool enabled) {
        auto& button = buttons[static_cast<size_t>(id)];
        button = std::make_unique<CFormulaDrawButton>(utf8(text), kind, 100, 30);
        addAndMakeVisible(*button);
        button->addListener(this);
        button->setButtonEnabled(enabled);
    };
    if (!picker) {
        make(newButton, u8"新建", CFormulaDrawButton::plain, false);
        make(modifyButton, u8"修改", CFormulaDrawButton::plain, false);
        make(deleteButton, u8"删除", CFormulaDrawButton::plain, false);
        make(commonButton, u8"设为常用", CFormulaDrawButton::plain, false);
        make(previewButton, u8"预览图效", CFormulaDrawButton::plain, false);
        return;
    }
    if (setCommonButton)
        make(commonButton, u8"设为常用", CFormulaDrawButton::plain, false);
    make(okButton, u8"确 定", CFormulaDrawButton::primary, false);
    make(cancelButton, u8"取 消", CFormulaDrawButton::secondary, true);
}

void CFormulaMainComponent::enableButton(int id, bool enabled) {
    if (auto* button = getButton(id))
        button->setButtonEnabled(enabled);
}

void CFormulaMainComponent::disableActionButtons() {
    // Relies on the order of ButtonId: newButton (0) to okButton (5) are switched off, and
    // cancelButton (6) lies past the end. An id added after okButton would not be reached.
    for (int id = newButton; id <= okButton; ++id)
        enableButton(id, false);
    // With nothing selected "新建" writes into the default group.
    enableButton(newButton, currentTab == allTab && defaultGroupItem() != nullptr);
}

// ---- selection ---------------------------------------------------------------------------------

void CFormulaMainComponent::itemSelected(int level) {
    // Works on the current tab's selected item; level only picks the case. A level the tab has no
    // case for leaves the buttons and the note as they are.
    auto* item = getSelectedItem();
    if (item == nullptr)
        return;
    const int category = item->getCategory();
    if (currentTab == allTab && level == categoryLevel) {
        enableButton(newButton, category != featuredCategory);
        for (int id : {modifyButton, deleteButton, commonButton, previewButton, okButton})
            enableButton(id, false);
        hideNote();
    } else if (currentTab == allTab && level == groupLevel) {
        const bool editable = isGroupEditable(store, item->getText(), category);
        enableButton(newButton, true);
        enableButton(modifyButton, editable);
        enableButton(deleteButton, editable);
        for (int id : {commonButton, previewButton, okButton})
            enableButton(id, false);
        hideNote();
    } else if (level == formulaLevel && (currentTab == allTab || currentTab == commonTab)) {
        if (currentTab == allTab) {
            enableButton(newButton, false);
            enableButton(modifyButton, category != featuredCategory);
        }
        for (int id : {commonButton, previewButton, okButton})
            enableButton(id, true);
        // The system and common flags come from the store, not from the tree: a system formula
        // keeps "删除" off, and a common one turns the button's text into "取消常用".
        if (const auto f = findByText(store, item->getText())) {
            if (currentTab == allTab)
                enableButton(deleteButton, !f->isSystem());
            if (auto* common = getButton(commonButton))
                common->setButtonText(utf8(f->isCommon() ? u8"取消常用" : u8"设为常用"));
            showNote(*f);
        }
    } else if (currentTab == commonTab && level == categoryLevel) {
        for (int id : {commonButton, previewButton, okButton})
            enableButton(id, false);
        hideNote();
    }
}

void CFormulaMainComponent::itemClosed() {
    // Closing a branch resets the buttons and the note only if the tree has no selected item left;
    // with one still selected they stay as they are.
    if (getTree(currentTab).getNumSelectedItems() == 0) {
        disableActionButtons();
        hideNote();
    }
}

// ---- buttons, double-click, choosing -----------------------------------------------------------

void CFormulaMainComponent::buttonClicked(juce::Button* button) {
    // Buttons the mode did not make are null here and so never match the clicked one.
    if (button == getButton(newButton))
        newItem();
    else if (button == getButton(modifyButton))
        modifyItem();
    else if (button == getButton(deleteButton))
        deleteItem();
    else if (button == getButton(commonButton))
        toggleCommon();
    else if (button == getButton(previewButton))
        previewSelectedFormula();
    else if (button == getButton(cancelButton))
        endModalState(-1);
    else if (button == getButton(okButton)) {
        if (picker)
            choose();
        else
            endModalState(-1);
    }
}

void CFormulaMainComponent::endModalState(int result) {
    // The modal component is the frame around this one, so the result goes to the top-level
    // component. With false, isCurrentlyModal also accepts a frame that has another modal window
    // in front of it; when the frame is not modal, nothing happens.
    if (auto* top = getTopLevelComponent(); top != nullptr && top->isCurrentlyModal(false))
        top->exitModalState(result);
}

void CFormulaMainComponent::choose() {
    // The owner gets the name while the window is still open. Result 1 follows even without an
    // owner, which is how runFormulaPickerDialog learns of the choice.
    if (auto* item = getSelectedItem(); item != nullptr && listener != nullptr)
        listener->formulaChosen(item->getText());
    endModalState(1);
}

void CFormulaMainComponent::itemDoubleClicked(int level, CTreeViewItemMain* item) {
    if (item == nullptr)
        return;
    if (level != formulaLevel) {
        const auto openness = item->getOpenness();
        if (openness == juce::TreeViewItem::Openness::opennessOpen)
            item->setOpen(false);
        else if (openness == juce::TreeViewItem::Openness::opennessClosed)
            item->setOpen(true);
        return;
    }
    if (picker)
        choose();
    else if (currentTab == allTab && item->getCategory() != featuredCategory)
        modifyItem();
}

// ---- actions -----------------------------------------------------------------------------------

void CFormulaMainComponent::newItem() {
    auto* item = getSelectedItem();
    if (item == nullptr && currentTab == allTab) {
        // Nothing selected: the default group is chosen as if the user had selected it.
        item = defaultGroupItem();
        if (item != nullptr)
            item->setSelected(true, true, juce::sendNotification);
    }
    if (item == nullptr)
        return;
    // The level decides what is created: under a category a group, in a group a formula, for which
    // the editor gets a null formula and newMode. With a formula selected nothing happens.
    if (item->getLevel() == categoryLevel)
        openGroupDialog(item->getText(), CNewFormulaGroupComponent::newGroup);
    else if (item->getLevel() == groupLevel)
        showFormulaEditorDialog(CFormulaEditorComponent::newMode, item->getCategory(), nullptr, item->getText(), this,
                                store);
}

void CFormulaMainComponent::modifyItem() {
    auto* item = getSelectedItem();
    if (item == nullptr)
        return;
    if (item->getLevel() == groupLevel) {
        openGroupDialog(item->getText(), CNewFormulaGroupComponent::renameGroup);
        return;
    }
    if (item->getLevel() != formulaLevel)
        return;
    const auto f = findByText(store, item->getText());
    if (f == nullptr)
        return;
    // The question is put for system formulas alone, since && stops at isSystem for the others;
    // any answer but 1 gives up the edit.
    if (f->isSystem() && showTipDialog(utf8(u8"修改指标"), CTipDialog::question, utf8(u8"建议不要修改系统公式算法！"),
                                       utf8(u8"如已修改，可在编辑时"), true, utf8(u8"恢复默认"),
                                       utf8(u8"。是否继续？")) != 1)
        return;
    showFormulaEditorDialog(CFormulaEditorComponent::modifyMode, item->getCategory(), f,
                            formula_text::fromGbk(f->getGroupName()), this, store);
}

void CFormulaMainComponent::previewSelectedFormula() {
    if (const auto f = getSelectedFormula())
        previewFormula(f.get());
}

void CFormulaMainComponent::previewFormula(CFormula* f) {
    if (listener == nullptr || f == nullptr)
        return;
    juce::String error;
    if (!listener->showFormulaPreview(f, error))
        showTipDialog(tipTitle(), CTipDialog::failure, utf8(u8"预览失败"), error);
}

// ---- context menu ------------------------------------------------------------------------------

juce::PopupMenu CFormulaMainComponent::makeContextMenu(int level) {
    juce::PopupMenu menu;
    auto* item = getSelectedItem();
    if (picker || item == nullptr)
        return menu;
    const int category = item->getCategory();
    const auto add = [&menu](int id, const char* text, bool enabled) { menu.addItem(id, utf8(text), enabled); };
    const auto addBranchEntries = [&](bool enabled) {
        add(expandAll, u8"全部展开", enabled);
        add(collapseAll, u8"全部缩进", enabled);
        menu.addSeparator();
    };
    if (currentTab == allTab && (level == categoryLevel || level == groupLevel)) {
        const bool group = level == groupLevel;
        // Short-circuits for a category, so isGroupEditable is asked about groups only. The
        // enabled flags follow the button rules in itemSelected: for a group "新建" is on even in
        // category 20.
        const bool editable = group && isGroupEditable(store, item->getText(), category);
        addBranchEntries(true);
        add(newResult, u8"新建", group || category != featuredCategory);
        add(modifyResult, u8"修改", editable);
        add(deleteEntry, u8"删除", editable);
        menu.addSeparator();
        add(setCommonResult, u8"设为常用", false);
        add(previewResult, u8"预览图效", false);
    } else if (currentTab == allTab && level == formulaLevel) {
        if (const auto f = findByText(store, item->getText())) {
            addBranchEntries(false);
            add(newResult, u8"新建", false);
            add(modifyResult, u8"修改", category != featuredCategory);
            add(deleteEntry, u8"删除", !f->isSystem());
            menu.addSeparator();
            if (f->isCommon())
                add(clearCommonResult, u8"取消常用", true);
            else
                add(setCommonResult, u8"设为常用", true);
        }
        add(previewResult, u8"预览图效", true);
    } else if (currentTab == commonTab && level == formulaLevel) {
        // This tab lists common formulas, so the entry offers removal without asking the store. A
        // category matches no case here, which leaves the menu empty and showContextMenu opens
        // nothing.
        add(clearCommonResult, u8"取消常用", true);
        add(previewResult, u8"预览图效", true);
    }
    return menu;
}

void CFormulaMainComponent::itemRightClicked(int level) { showContextMenu(level, juce::PopupMenu::Options()); }

bool CFormulaMainComponent::openMenuByKeys() {
    auto* item = getSelectedItem();
    if (item == nullptr)
        return false;
    return showContextMenu(item->getLevel(), menu_keys::beside(getTree(currentTab), item->getItemPosition(true)));
}

bool CFormulaMainComponent::showContextMenu(int level, const juce::PopupMenu::Options& where) {
    auto menu = makeContextMenu(level);
    if (menu.getNumItems() == 0)
        return false;
    // JUCE takes over the callback and deletes it when the menu is done, hence a bare new with no
    // delete. showMenuAsync returns at once, so true means that a menu was opened, not that
    // something was chosen.
    auto* callback = new CTreeMouseRButtonClickedCallBack();
    callback->setListener(this);
    menu.showMenuAsync(where.withMinimumWidth(100), callback);
    return true;
}

void CFormulaMainComponent::menuItemChosen(int result) {
    auto* item = getSelectedItem();
    switch (result) {
    case markSystem:
        markSelectedAsSystem();
        break;
    case moveToFeatured:
        moveSelectedToFeaturedGroup();
        break;
    case deleteResult:
    case deleteEntry:
        deleteItem();
        break;
    case expandAll:
        if (item != nullptr)
            item->openAllRecursive();
        break;
    case collapseAll:
        if (item != nullptr)
            item->closeAllRecursive();
        break;
    case newResult:
        newItem();
        break;
    case modifyResult:
        modifyItem();
        break;
    case setCommonResult:
    case clearCommonResult:
        toggleCommon();
        break;
    case previewResult:
        previewSelectedFormula();
        break;
    default:
        break;
    }
}

// ---- group dialog ------------------------------------------------------------------------------

void CFormulaMainComponent::openGroupDialog(const juce::String& text, int mode) {
    // The dialog's parts can live on the stack because runModal returns only after the window has
    // closed. group is declared before frame so that it outlives the frame that points to it.
    CNewFormulaGroupComponent group(text, mode);
    group.setListener(this);
    group.setSize(360, 200);
    const juce::String title = utf8(mode == CNewFormulaGroupComponent::newGroup ? u8"新建公式组" : u8"修改公式组");
    CModifiableTipDlg frame(title, title, &group, juce::DocumentWindow::closeButton);
    frame.setListener(&group);
    group.setSize(360, 200 - CQvCommonDialog::titleBarHeight);
    frame.runModal();
}

void CFormulaMainComponent::openEditor(int mode, int category, const juce::String& groupName, FormulaPtr f) {
    showFormulaEditorDialog(mode, category, std::move(f), groupName, this, store);
}

// ---- formula editor ----------------------------------------------------------------------------

void CFormulaMainComponent::editCancelled() {
    if (listener != nullptr)
        listener->formulaEditCancelled();
}

void CFormulaMainComponent::refresh() {
    if (const auto f = getSelectedFormula(); f != nullptr && !f->isSystem())
        enableButton(deleteButton, true);
}

// ---- the window --------------------------------------------------------------------------------

namespace {

// Stops a second manager from being opened out of the first one's nested modal loop. A plain bool
// is enough, as everything runs on the message thread.
bool managerWindowOpen = false;

}  // namespace

int showFormulaManagerDialog(CFormulaMainComponent::FormulaMainComponentListener* owner, bool picker,
                             bool setCommonButton, formula::CFormulaMgr& store) {
    if (managerWindowOpen)
        return -2;
    managerWindowOpen = true;
    int result = 0;
    {
        // The inner block destroys frame and manager before the flag is cleared. The owner's
        // formulaManagerClosed, called from the manager's destructor, therefore still runs with
        // the flag set, and opening another manager from there gives -2.
        CFormulaMainComponent manager(picker, setCommonButton, store);
        manager.setListener(owner);
        CQvCommonDialog frame(utf8(u8"公式管理"), &manager, juce::DocumentWindow::closeButton, true, false);
        manager.setSize(800, 680 - CQvCommonDialog::titleBarHeight);
        result = frame.runModal();
    }
    managerWindowOpen = false;
    return result;
}

int showFormulaManagerDialog(CFormulaMainComponent::FormulaMainComponentListener* owner, bool picker,
                             bool setCommonButton) {
    return showFormulaManagerDialog(owner, picker, setCommonButton, *formula::CFormulaMgr::getInstance());
}

formula::FormulaPtr runFormulaPickerDialog(formula::CFormulaMgr& store) {
    // No listener is set, so the choice is read from the selection instead, while picker is still
    // alive; a result other than 1 gives null. The open flag is not touched, so this window can
    // run above an open manager.
    CFormulaMainComponent picker(true, false, store);
    CQvCommonDialog frame(utf8(u8"选择公式"), &picker, juce::DocumentWindow::closeButton, true, false);
    picker.setSize(800, 680 - CQvCommonDialog::titleBarHeight);
    return frame.runModal() == 1 ? picker.getSelectedFormula() : nullptr;
}
