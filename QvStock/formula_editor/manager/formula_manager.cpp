#include "formula_editor/manager/formula_manager.h"

#include <algorithm>
#include <functional>

#include "look/constants/app_constants.h"
#include "formula_editor/text/gbk_bridge.h"
#include "formula_editor/widgets/skin_scroll_bars.h"
#include "formula_editor/widgets/tip_dialog.h"
#include "look/settings/unsaved_changes.h"
#include "look/text/utf8.h"

using formula::CFormula;
using formula::FormulaList;
using formula::FormulaPtr;
using namespace formula_tree;

namespace {

juce::String tipTitle() { return utf8(u8"提示"); }

const juce::Colour kManagerFrame(169, 176, 196);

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
    return file.existsAsFile() ? juce::ImageFileFormat::loadFrom(file) : juce::Image();
}

juce::String categoryText(int category) { return formula_text::fromGbk(formula::CFormulaMgr::getCategoryName(category)); }

// The store's order, kept so that a formula taken out and put back again stands where it stood.
class StoreOrder {
public:
    explicit StoreOrder(const formula::CFormulaMgr& store) { store.getAllFormulas(order); }

    // Puts the formula back, with every formula that stood behind it behind it again.
    void putBack(formula::CFormulaMgr& store, const FormulaPtr& formula) const {
        const auto at = std::find(order.begin(), order.end(), formula);
        if (at == order.end())
            return;
        for (auto it = at; it != order.end(); ++it)
            if (*it == formula || store.findFormula((*it)->getName()) == *it)
                store.addFormula(*it);
    }

private:
    FormulaList order;
};

}  // namespace

CFormulaMainComponent::CFormulaMainComponent(bool isPicker, bool withCommonButton, formula::CFormulaMgr& formulaStore)
    : store(formulaStore), picker(isPicker), setCommonButton(withCommonButton) {
    const char* const pictures[] = {"tree_open.png", "tree_close.png", "tree_empty.png", "no_common.png", "pen.png"};
    for (size_t i = 0; i < images.size(); ++i)
        images[i] = loadPicture(pictures[i]);

    header.setListener(this);
    addAndMakeVisible(header);
    scrollLookAndFeel = makeSkinScrollBarLookAndFeel();

    for (size_t i = 0; i < trees.size(); ++i) {
        trees[i] = std::make_unique<juce::TreeView>();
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
    setSize(800, 654);
}

CFormulaMainComponent::~CFormulaMainComponent() {
    if (listener != nullptr)
        listener->formulaManagerClosed();
    for (auto& tree : trees) {
        tree->setRootItem(nullptr);
        tree->setLookAndFeel(nullptr);
    }
    roots = {};
    trees = {};
}

void CFormulaMainComponent::setUpTree(juce::TreeView& tree) {
    tree.setColour(juce::TreeView::selectedItemBackgroundColourId, juce::Colour(229, 229, 229));
    tree.getViewport()->setScrollBarThickness(13);
    tree.setLookAndFeel(scrollLookAndFeel.get());
    tree.setMultiSelectEnabled(false);
    tree.setColour(juce::TreeView::backgroundColourId, juce::Colours::white);
    tree.setRootItemVisible(false);
}

void CFormulaMainComponent::attachRoot(int tab, juce::ValueTree rootNode) {
    auto& tree = *trees[static_cast<size_t>(tab)];
    tree.setRootItem(nullptr);
    auto root = std::make_unique<CTreeViewItemMain>(rootNode, store);
    root->setListener(this);
    tree.setRootItem(root.get());
    roots[static_cast<size_t>(tab)] = std::move(root);
}

juce::ValueTree CFormulaMainComponent::buildAllFormulasTree() const {
    auto root = makeTreeNode(utf8(u8"指标系统"), true, rootLevel, 0);
    bool first = true;
    for (const int category : AppConstants::indicatorSystemCategories()) {
        auto categoryNode = makeTreeNode(categoryText(category), first, categoryLevel, category);
        first = false;
        if (category == featuredCategory) {
            FormulaList featured;
            store.getFeaturedFormulas(featuredKind, featured);
            for (const auto& f : featured)
                if (f != nullptr)
                    categoryNode.appendChild(
                        makeTreeNode(formula_text::fromGbk(f->getName()), false, formulaLevel, category), nullptr);
        } else {
            auto groups = store.getGroups(category);
            std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
            for (const auto& group : groups) {
                auto groupNode = makeTreeNode(formula_text::fromGbk(group.name), false, groupLevel, category);
                FormulaList formulas;
                store.getFormulasByTypeAndGroup(category, group.name, formulas);
                for (const auto& f : formulas)
                    groupNode.appendChild(
                        makeTreeNode(formula_text::fromGbk(f->getName()), false, formulaLevel, category), nullptr);
                categoryNode.appendChild(groupNode, nullptr);
            }
        }
        root.appendChild(categoryNode, nullptr);
    }
    return root;
}

juce::ValueTree CFormulaMainComponent::buildCommonTree() const {
    auto root = makeTreeNode(utf8(u8"指标系统"), true, rootLevel, 0);
    for (const int category : AppConstants::indicatorSystemCategories())
        root.appendChild(makeTreeNode(categoryText(category), false, categoryLevel, category), nullptr);
    FormulaList common;
    store.getCommonFormulas(common);
    for (const auto& f : common) {
        const int category = f->isIndicatorGroup() ? featuredCategory : f->getType();
        auto categoryNode = root.getChildWithProperty(type, category);
        if (categoryNode.isValid())
            categoryNode.appendChild(makeTreeNode(formula_text::fromGbk(f->getName()), false, formulaLevel, category),
                                     nullptr);
    }
    for (int i = root.getNumChildren(); --i >= 0;)
        if (root.getChild(i).getNumChildren() == 0)
            root.removeChild(i, nullptr);
    if (root.getNumChildren() > 0)
        root.getChild(0).setProperty(initialOpen, true, nullptr);
    return root;
}

void CFormulaMainComponent::rebuildAllFormulasTree() {
    disableActionButtons();
    hideNote();
    attachRoot(allTab, buildAllFormulasTree());
}

void CFormulaMainComponent::rebuildCommonTree() { attachRoot(commonTab, buildCommonTree()); }

void CFormulaMainComponent::makeButtons() {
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
    for (int id = newButton; id <= okButton; ++id)
        enableButton(id, false);
    // With nothing selected "新建" writes into the default group.
    enableButton(newButton, currentTab == allTab && defaultGroupItem() != nullptr);
}

CTreeViewItemMain* CFormulaMainComponent::defaultGroupItem() const {
    const auto* root = roots[static_cast<size_t>(allTab)].get();
    auto* category = root != nullptr && root->getNumSubItems() > 0 ? root->getSubItem(0) : nullptr;
    if (category == nullptr)
        return nullptr;
    for (int i = 0; i < category->getNumSubItems(); ++i)
        if (auto* group = dynamic_cast<CTreeViewItemMain*>(category->getSubItem(i)); group != nullptr && group->getLevel() == groupLevel)
            return group;
    return nullptr;
}

CTreeViewItemMain* CFormulaMainComponent::getSelectedItem() const {
    return dynamic_cast<CTreeViewItemMain*>(getTree(currentTab).getSelectedItem(0));
}

FormulaPtr CFormulaMainComponent::getSelectedFormula() const {
    const auto* item = getSelectedItem();
    return item != nullptr ? findByText(store, item->getText()) : nullptr;
}

bool CFormulaMainComponent::saveOrTakeBack(const juce::String& failedHeadline, const std::function<void()>& takeBack) {
    if (store.saveFormula())
        return true;
    takeBack();
    showTipDialog(tipTitle(), CTipDialog::failure, failedHeadline, formula_text::saveFailure(store));
    return false;
}

bool CFormulaMainComponent::hasCommonFormulas() const {
    FormulaList common;
    store.getCommonFormulas(common);
    return !common.empty();
}

// ---- layout and painting ---------------------------------------------------------------------

void CFormulaMainComponent::resized() {
    const int w = getWidth(), h = getHeight();
    header.setBounds(20, 20, w - 40, 30);
    searchBox.setBounds(header.getRight() - 199, header.getY() + 3, 195, 24);
    const int buttonHeight = getButton(newButton) != nullptr ? getButton(newButton)->getHeight() : 30;
    contentArea = {header.getX(), header.getBottom(), w - 40, h - header.getHeight() - buttonHeight - 40};
    for (auto& tree : trees)
        tree->setBounds(contentArea.reduced(1));
    if (getSelectedFormula() != nullptr && getNotePanel(currentTab).isShown())
        getTree(currentTab).setSize((contentArea.getWidth() / 5) * 2 + 10, getTree(currentTab).getHeight());

    const int top = trees[0]->getBottom() + 10;
    auto* newB = getButton(newButton);
    auto* modifyB = getButton(modifyButton);
    auto* deleteB = getButton(deleteButton);
    auto* commonB = getButton(commonButton);
    auto* previewB = getButton(previewButton);
    if (newB != nullptr)
        newB->setTopLeftPosition(trees[0]->getX(), top);
    if (modifyB != nullptr && newB != nullptr)
        modifyB->setBounds(newB->getBounds().translated(newB->getWidth() + 10, 0));
    if (deleteB != nullptr && modifyB != nullptr)
        deleteB->setBounds(modifyB->getBounds().translated(modifyB->getWidth() + 10, 0));
    if (commonB != nullptr) {
        if (setCommonButton)
            commonB->setTopLeftPosition(20, top);
        else
            commonB->setTopLeftPosition(w - 2 * commonB->getWidth() - 30, deleteB != nullptr ? deleteB->getY() : top);
    }
    if (previewB != nullptr && commonB != nullptr)
        previewB->setBounds(commonB->getBounds().translated(commonB->getWidth() + 10, 0));
    if (auto* cancelB = getButton(cancelButton))
        cancelB->setTopLeftPosition(w - cancelB->getWidth() - 20, top);
    if (auto* okB = getButton(okButton))
        okB->setTopLeftPosition(w - 2 * okB->getWidth() - 30, top);

    const auto home = juce::Rectangle<int>(w - 20, contentArea.getY() + 1,
                                           contentArea.getWidth() - (contentArea.getWidth() / 5) * 2 - 11,
                                           contentArea.getHeight() - 2);
    for (auto* panel : {&note0, &note1}) {
        panel->setHomeBounds(home);
        if (!panel->isShown())
            panel->setBounds(home);
    }
    coverStrip.setBounds(w - 21, contentArea.getY() + 1, 21, contentArea.getHeight() - 2);
}

void CFormulaMainComponent::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::white);
    g.setColour(kManagerFrame);
    g.drawRect(contentArea.getX(), contentArea.getY() - 1, contentArea.getWidth(), contentArea.getHeight() + 1, 1);
    g.setFont(16.0f);
    const auto& noCommon = images[3];
    if (currentTab != commonTab || hasCommonFormulas() || !noCommon.isValid())
        return;
    const int ix = (getWidth() - noCommon.getWidth()) / 2, iy = (getHeight() - noCommon.getHeight()) / 2;
    g.drawImageAt(noCommon, ix, iy);
    g.setColour(juce::Colours::black);
    g.drawText(utf8(u8"无常用公式，请添加！"), ix > 30 ? ix - 20 : 0, iy + noCommon.getHeight() + 5,
               noCommon.getWidth() + 60, 20, juce::Justification::centred, true);
}

juce::Image* CFormulaMainComponent::getTreeImage(int kind) {
    const int index[] = {0, 1, 2, 4};
    if (kind < 0 || kind > 3)
        return nullptr;
    auto& image = images[static_cast<size_t>(index[kind])];
    return image.isValid() ? &image : nullptr;
}

// ---- selection, note, tabs -------------------------------------------------------------------

void CFormulaMainComponent::itemSelected(int level) {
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

void CFormulaMainComponent::showNote(const CFormula& f) {
    auto& panel = getNotePanel(currentTab);
    auto& tree = getTree(currentTab);
    const int w = contentArea.getWidth();
    tree.setSize((w / 5) * 2 + 10, tree.getHeight());
    panel.setNoteText(formula_text::fromGbk(f.getNote()));
    panel.slideIn({contentArea.getX() + (w / 5) * 2 + 10, contentArea.getY() + 1, w - (w / 5) * 2 - 11,
                   contentArea.getHeight() - 2});
    coverStrip.toFront(false);
}

void CFormulaMainComponent::hideNote() {
    getNotePanel(currentTab).slideOut();
    getTree(currentTab).setBounds(contentArea.reduced(1));
}

void CFormulaMainComponent::itemClosed() {
    if (getTree(currentTab).getNumSelectedItems() == 0) {
        disableActionButtons();
        hideNote();
    }
}

void CFormulaMainComponent::tabChanged(int tab) {
    currentTab = tab;
    searchBox.clearSearchText();
    if (tab == allTab) {
        trees[0]->setVisible(true);
        note0.setVisible(true);
        trees[1]->setVisible(false);
        note1.slideOut();
        note1.setVisible(false);
        for (int id : {newButton, modifyButton, deleteButton})
            if (auto* button = getButton(id))
                button->setVisible(true);
    } else {
        rebuildCommonTree();
        trees[1]->setBounds(contentArea.reduced(1));
        trees[1]->setVisible(hasCommonFormulas());
        note1.slideOut();
        note1.setVisible(false);
        trees[0]->setVisible(false);
        note0.setVisible(false);
        for (int id : {newButton, modifyButton, deleteButton})
            if (auto* button = getButton(id))
                button->setVisible(false);
    }
    if (auto* item = getSelectedItem())
        itemSelected(item->getLevel());
    else
        disableActionButtons();
    repaint();
}

// ---- buttons, double-click, choosing -----------------------------------------------------------

void CFormulaMainComponent::buttonClicked(juce::Button* button) {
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
    if (auto* top = getTopLevelComponent(); top != nullptr && top->isCurrentlyModal(false))
        top->exitModalState(result);
}

void CFormulaMainComponent::choose() {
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
    if (f->isSystem() && showTipDialog(utf8(u8"修改指标"), CTipDialog::question, utf8(u8"建议不要修改系统公式算法！"),
                                       utf8(u8"如已修改，可在编辑时"), true, utf8(u8"恢复默认"),
                                       utf8(u8"。是否继续？")) != 1)
        return;
    showFormulaEditorDialog(CFormulaEditorComponent::modifyMode, item->getCategory(), f,
                            formula_text::fromGbk(f->getGroupName()), this, store);
}

void CFormulaMainComponent::deleteItem() {
    auto* item = getSelectedItem();
    if (item == nullptr)
        return;
    const int level = item->getLevel();
    const juce::String title =
        level == groupLevel ? utf8(u8"删除分组") : level == formulaLevel ? utf8(u8"删除指标") : juce::String();
    if (showTipDialog(title, CTipDialog::question, {}, utf8(u8"是否删除["), true, item->getText(), utf8(u8"]？")) != 1)
        return;
    if (level != groupLevel && level != formulaLevel)
        return;
    const juce::String failed = utf8(u8"删除失败");
    auto node = item->getNode();
    if (level == groupLevel) {
        if (node.getNumChildren() > 0) {
            showTipDialog(tipTitle(), CTipDialog::failure, failed, utf8(u8"请先删除分类下的指标！"));
            return;
        }
        const auto name = storeText(item->getText());
        const int category = item->getCategory();
        if (!store.removeGroup(name, category)) {
            showTipDialog(tipTitle(), CTipDialog::failure, failed, "removeGroup failed");
            return;
        }
        if (!saveOrTakeBack(failed, [&] { store.addGroup(name, category); }))
            return;
    } else {
        const auto f = findByText(store, item->getText());
        const StoreOrder order(store);
        if (f == nullptr || !store.deleteFormula(f->getName())) {
            showTipDialog(tipTitle(), CTipDialog::failure, failed, "deleteFormula failed");
            return;
        }
        if (!saveOrTakeBack(failed, [&] { order.putBack(store, f); }))
            return;
        if (listener != nullptr)
            listener->formulasChanged();
    }
    node.getParent().removeChild(node, nullptr);
    disableActionButtons();
    if (level == formulaLevel)
        hideNote();
    showTipDialog(tipTitle(), CTipDialog::success, utf8(u8"删除成功"));
}

void CFormulaMainComponent::toggleCommon() {
    const auto f = getSelectedFormula();
    if (f == nullptr)
        return;
    const auto saveOrUndo = [this, &f](bool previous) {
        const bool saved = saveOrTakeBack(utf8(u8"设置失败"), [&] {
            f->setCommon(previous);
            if (listener != nullptr)
                listener->commonFlagChanged(f.get(), previous);
        });
        if (saved)
            showTipDialog(tipTitle(), CTipDialog::success, utf8(u8"设置成功"));
        return saved;
    };
    if (currentTab == allTab) {
        const bool nowCommon = !f->isCommon();
        f->setCommon(nowCommon);
        if (listener != nullptr)
            listener->commonFlagChanged(f.get(), nowCommon);
        auto* common = getButton(commonButton);
        if (saveOrUndo(!nowCommon) && common != nullptr)
            common->setButtonText(utf8(nowCommon ? u8"取消常用" : u8"设为常用"));
        return;
    }
    if (!f->isCommon())
        return;
    auto node = getSelectedItem()->getNode();
    f->setCommon(false);
    if (listener != nullptr)
        listener->commonFlagChanged(f.get(), false);
    if (!saveOrUndo(true))
        return;
    enableButton(commonButton, false);
    enableButton(okButton, false);
    hideNote();
    if (node.isValid() && node.getParent().isValid())
        node.getParent().removeChild(node, nullptr);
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
        add(clearCommonResult, u8"取消常用", true);
        add(previewResult, u8"预览图效", true);
    }
    return menu;
}

void CFormulaMainComponent::itemRightClicked(int level) {
    auto menu = makeContextMenu(level);
    if (menu.getNumItems() == 0)
        return;
    auto* callback = new CTreeMouseRButtonClickedCallBack();
    callback->setListener(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withMinimumWidth(100), callback);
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

bool CFormulaMainComponent::markSelectedAsSystem() {
    const auto f = getSelectedFormula();
    if (f == nullptr)
        return false;
    f->setSystem(true);
    if (store.saveFormula())
        return true;
    f->setSystem(false);
    unsaved_changes::failed(utf8("公式"), formula_text::saveFailure(store));
    return false;
}

void CFormulaMainComponent::moveSelectedToFeaturedGroup() {
    const auto f = getSelectedFormula();
    if (f == nullptr)
        return;
    const auto previous = std::unique_ptr<CFormula>(f->clone());
    f->setGroupName(formula::CFormulaMgr::getCategoryName(featuredCategory));
    if (!store.saveFormula()) {
        f->copyFrom(*previous);
        unsaved_changes::failed(utf8("公式"), formula_text::saveFailure(store));
    }
    rebuildAllFormulasTree();
}

// ---- group dialog ------------------------------------------------------------------------------

void CFormulaMainComponent::openGroupDialog(const juce::String& text, int mode) {
    CNewFormulaGroupComponent group(text, mode);
    group.setListener(this);
    group.setSize(360, 200);
    const juce::String title = utf8(mode == CNewFormulaGroupComponent::newGroup ? u8"新建公式组" : u8"修改公式组");
    CModifiableTipDlg frame(title, title, &group, juce::DocumentWindow::closeButton);
    frame.setListener(&group);
    group.setSize(360, 200 - CQvCommonDialog::titleBarHeight);
    frame.runModal();
}

bool CFormulaMainComponent::addGroup(const juce::String& name, int& category) {
    auto* item = getSelectedItem();
    if (item == nullptr || !item->getNode().isValid())
        return false;
    auto categoryNode = item->getNode();
    category = categoryNode.getProperty(type, -1);
    const juce::String failed = utf8(u8"新建失败");
    const auto storedName = storeText(name);
    if (!store.addGroup(storedName, category)) {
        showTipDialog(tipTitle(), CTipDialog::failure, failed, "addGroup failed");
        return false;
    }
    if (!saveOrTakeBack(failed, [&] { store.removeGroup(storedName, category); }))
        return false;
    insertNode(categoryNode, makeTreeNode(name, false, groupLevel, category));
    return true;
}

bool CFormulaMainComponent::renameGroup(const juce::String& newName) {
    auto* item = getSelectedItem();
    if (item == nullptr)
        return false;
    const auto oldName = storeText(item->getText());
    const auto storedNewName = storeText(newName);
    const int category = item->getCategory();
    FormulaList formulas;
    store.getFormulasByTypeAndGroup(category, oldName, formulas);
    const juce::String failed = utf8(u8"修改失败");
    if (!store.renameGroup(oldName, storedNewName, category)) {
        showTipDialog(tipTitle(), CTipDialog::failure, failed, "renameGroup failed");
        return false;
    }
    // Renaming the group touches its formulas (a setter clears the system flag): a failed write
    // puts each back as it was.
    std::vector<std::unique_ptr<CFormula>> previous;
    for (const auto& f : formulas) {
        previous.emplace_back(f->clone());
        f->setGroupName(storedNewName);
    }
    const bool saved = saveOrTakeBack(failed, [&] {
        store.renameGroup(storedNewName, oldName, category);
        for (size_t i = 0; i < formulas.size(); ++i)
            formulas[i]->copyFrom(*previous[i]);
    });
    if (!saved)
        return false;
    auto node = item->getNode();
    if (!node.isValid())
        return false;
    node.setProperty(text, newName, nullptr);
    return true;
}

bool CFormulaMainComponent::nameExists(const juce::String& name) {
    if (currentTab != allTab && currentTab != commonTab)
        return true;
    const auto root = getRoot(currentTab).getNode();
    std::function<bool(const juce::ValueTree&)> holds = [&](const juce::ValueTree& node) {
        if (node.getProperty(text).toString() == name)
            return true;
        for (const auto& child : node)
            if (holds(child))
                return true;
        return false;
    };
    return holds(root);
}

void CFormulaMainComponent::selectByName(const juce::String& name, int level) {
    auto& root = getRoot(currentTab);
    std::function<bool(const juce::ValueTree&)> holds = [&](const juce::ValueTree& node) {
        if (node.getProperty(text).toString() == name &&
            (level == -1 || static_cast<int>(node.getProperty(formula_tree::level, -1)) == level))
            return true;
        for (const auto& child : node)
            if (holds(child))
                return true;
        return false;
    };
    if (!holds(root.getNode()))
        return;
    root.openAllRecursive();
    std::function<CTreeViewItemMain*(CTreeViewItemMain&)> find = [&](CTreeViewItemMain& item) -> CTreeViewItemMain* {
        for (int i = 0; i < item.getNumSubItems(); ++i)
            if (auto* sub = dynamic_cast<CTreeViewItemMain*>(item.getSubItem(i))) {
                if (sub->getText() == name)
                    return sub;
                if (auto* found = find(*sub))
                    return found;
            }
        return nullptr;
    };
    auto* found = find(root);
    if (found == nullptr)
        return;
    for (juce::TreeViewItem* on = found; on != nullptr && on->getParentItem() != nullptr; on = on->getParentItem()) {
        auto* parent = on->getParentItem();
        for (int i = 0; i < parent->getNumSubItems(); ++i)
            if (auto* sibling = parent->getSubItem(i); sibling != on)
                sibling->setOpen(false);
    }
    getTree(currentTab).scrollToKeepItemVisible(found);
    found->setSelected(true, true, juce::sendNotification);
}

void CFormulaMainComponent::openEditor(int mode, int category, const juce::String& groupName, FormulaPtr f) {
    showFormulaEditorDialog(mode, category, std::move(f), groupName, this, store);
}

juce::String CFormulaMainComponent::currentItemText() {
    auto* item = getSelectedItem();
    return item != nullptr ? item->getText() : juce::String();
}

// ---- formula editor ----------------------------------------------------------------------------

void CFormulaMainComponent::insertNode(juce::ValueTree parent, juce::ValueTree child) {
    const auto same = parent.getChildWithProperty(text, child.getProperty(text));
    parent.addChild(child, same.isValid() ? parent.indexOf(same) : -1, nullptr);
}

void CFormulaMainComponent::formulaCreated(const FormulaPtr& f) {
    if (listener != nullptr)
        listener->formulasChanged();
    auto* item = getSelectedItem();
    if (f == nullptr || item == nullptr || !item->getNode().isValid())
        return;
    const int category = item->getNode().getProperty(type, -1);
    insertNode(item->getNode(), makeTreeNode(formula_text::fromGbk(f->getName()), false, formulaLevel, category));
}

void CFormulaMainComponent::formulaCreatedByName(const juce::String& name) {
    if (listener != nullptr)
        listener->formulasChanged();
    auto* item = getSelectedItem();
    auto* parent = item != nullptr ? dynamic_cast<CTreeViewItemMain*>(item->getParentItem()) : nullptr;
    if (parent == nullptr || !parent->getNode().isValid())
        return;
    const int category = parent->getNode().getProperty(type, -1);
    insertNode(parent->getNode(), makeTreeNode(name, false, formulaLevel, category));
}

void CFormulaMainComponent::formulaModified(const juce::String& name) {
    if (listener != nullptr)
        listener->formulasChanged();
    if (auto* item = getSelectedItem())
        item->getNode().setProperty(text, name, nullptr);
}

void CFormulaMainComponent::editCancelled() {
    if (listener != nullptr)
        listener->formulaEditCancelled();
}

void CFormulaMainComponent::refresh() {
    if (const auto f = getSelectedFormula(); f != nullptr && !f->isSystem())
        enableButton(deleteButton, true);
}

// ---- search ------------------------------------------------------------------------------------

void CFormulaMainComponent::search(const juce::String& keyword, std::vector<juce::String>& results) {
    FormulaList found;
    store.searchFormulas(formula_text::toGbkDroppingOthers(keyword), found, featuredKind, currentTab == allTab);
    for (const auto& f : found)
        results.push_back(formula_text::fromGbk(f->getName()));
}

void CFormulaMainComponent::resultChosen(const juce::String& name) {
    if (name.isNotEmpty())
        selectByName(name, formulaLevel);
}

// ---- the window --------------------------------------------------------------------------------

namespace {

bool managerWindowOpen = false;

}  // namespace

int showFormulaManagerDialog(CFormulaMainComponent::FormulaMainComponentListener* owner, bool picker,
                             bool setCommonButton, formula::CFormulaMgr& store) {
    if (managerWindowOpen)
        return -2;
    managerWindowOpen = true;
    int result = 0;
    {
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
    CFormulaMainComponent picker(true, false, store);
    CQvCommonDialog frame(utf8(u8"选择公式"), &picker, juce::DocumentWindow::closeButton, true, false);
    picker.setSize(800, 680 - CQvCommonDialog::titleBarHeight);
    return frame.runModal() == 1 ? picker.getSelectedFormula() : nullptr;
}
