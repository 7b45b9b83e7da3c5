/*
 * Carries out what the user asks of the selected group or formula and keeps the store in memory,
 * its saved state and the tree in step. A change is made in the store first, then written with
 * saveFormula, and if the write fails it is undone in memory. The tree nodes are edited after a
 * successful save, whereas the move to the featured group rebuilds the tree either way. The
 * listener hears of a deletion after the save, but of a changed common flag before it, so an undo
 * has to tell it a second time.
 */
#include "formula_editor/manager/formula_manager.h"

#include <algorithm>
#include <functional>

#include "formula_editor/text/gbk_bridge.h"
#include "formula_editor/widgets/tip_dialog.h"
#include "look/desktop/program_log.h"
#include "look/settings/unsaved_changes.h"
#include "look/text/utf8.h"

using formula::CFormula;
using formula::FormulaList;
using formula::FormulaPtr;
using namespace formula_tree;

namespace {

// The store's order, kept so that a formula taken out and put back again stands where it stood.
class StoreOrder {
public:
    explicit StoreOrder(const formula::CFormulaMgr& store) { store.getAllFormulas(order); }

    // Puts the formula back, with every formula that stood behind it behind it again.
    void putBack(formula::CFormulaMgr& store, const FormulaPtr& formula) const {
        // With an order of A, B, C, D and B deleted, the loop calls addFormula for B, C and D in
        // turn, leaving A untouched. A formula that was not in the store when the order was taken
        // is not added at all.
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

// The question's headline before deleting a formula: the formulas that reference it, up to three
// by name ("公式QB、QD引用了它"), more counted ("公式QB、QD、QE等5个引用了它"); empty for none.
juce::String referencedBy(const formula::CFormulaMgr& store, const FormulaPtr& formula) {
    FormulaList users;
    if (formula != nullptr)
        store.getFormulasReferring(formula->getName(), users);
    if (users.empty())
        return {};
    juce::StringArray names;
    for (std::size_t i = 0; i < users.size() && i < 3; ++i)
        names.add(formula_text::fromGbk(users[i]->getName()));
    juce::String text = utf8(u8"公式") + names.joinIntoString(utf8(u8"、"));
    // The count is the full number of users, not the remainder: five users give three names
    // followed by 5, while exactly three give the names alone.
    if (users.size() > 3)
        text += utf8(u8"等") + juce::String(static_cast<int>(users.size())) + utf8(u8"个");
    return text + utf8(u8"引用了它");
}

}  // namespace

// Writes the store and returns true, or runs takeBack and returns false. The caller must already
// have made its change, and takeBack must reverse all of it in memory, because nothing is written
// again afterwards. It runs before the dialog opens, so the user reads the failure with the old
// state already restored.
bool CFormulaMainComponent::saveOrTakeBack(const juce::String& failedHeadline, const std::function<void()>& takeBack) {
    if (store.saveFormula())
        return true;
    takeBack();
    QV_PROGRAM_LOG(Error, "formulas not saved: " << store.lastError());
    showTipDialog(tipTitle(), CTipDialog::failure, failedHeadline, formula_text::saveFailure(store));
    return false;
}

bool CFormulaMainComponent::hasCommonFormulas() const {
    FormulaList common;
    store.getCommonFormulas(common);
    return !common.empty();
}

// Asks first, then deletes in the order store, save, listener, tree node. Each failure returns
// before the node is removed, so the tree goes on showing what the store still holds.
void CFormulaMainComponent::deleteItem() {
    auto* item = getSelectedItem();
    if (item == nullptr)
        return;
    const int level = item->getLevel();
    const juce::String title =
        level == groupLevel ? utf8(u8"删除分组") : level == formulaLevel ? utf8(u8"删除指标") : juce::String();
    // A formula that others reference is named as theirs: they cannot run without it.
    const juce::String users =
        level == formulaLevel ? referencedBy(store, findByText(store, item->getText())) : juce::String();
    if (showTipDialog(title, CTipDialog::question, users, utf8(u8"是否删除["), true, item->getText(), utf8(u8"]？")) != 1)
        return;
    if (level != groupLevel && level != formulaLevel)
        return;
    const juce::String failed = utf8(u8"删除失败");
    auto node = item->getNode();
    if (level == groupLevel) {
        // Only empty groups can be deleted. The check counts the children in the tree, not the
        // formulas in the store.
        if (node.getNumChildren() > 0) {
            showTipDialog(tipTitle(), CTipDialog::failure, failed, utf8(u8"请先删除分类下的指标！"));
            return;
        }
        // Name and category are copied out here because the undo needs them to add the group
        // again.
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
        // The order must be taken before deleteFormula: taken later it would lack f, and putBack
        // would return without restoring anything.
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
    // From here on only node and level are used, not item, which belongs to the view and may go
    // when its node is removed.
    node.getParent().removeChild(node, nullptr);
    disableActionButtons();
    if (level == formulaLevel)
        hideNote();
    showTipDialog(tipTitle(), CTipDialog::success, utf8(u8"删除成功"));
}

// On the tab of all formulas this flips the flag and relabels the button. On the other tab it can
// only clear the flag, and the formula then leaves that tree.
void CFormulaMainComponent::toggleCommon() {
    const auto f = getSelectedFormula();
    if (f == nullptr)
        return;
    // The argument is the flag's value before the change. If a formula was just made common and
    // the save fails, previous is false: the flag is cleared and the listener, already told true,
    // is told false.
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
    // The node handle is taken before the listener is called and the dialog is shown, so the
    // removal below does not depend on what is selected by then.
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

// Returns true only once the flag has been written. A failed write is reported through
// unsaved_changes, not by the dialog that saveOrTakeBack shows.
bool CFormulaMainComponent::markSelectedAsSystem() {
    const auto f = getSelectedFormula();
    if (f == nullptr)
        return false;
    f->setSystem(true);
    if (store.saveFormula())
        return true;
    f->setSystem(false);
    unsaved_changes::failed(utf8("公式"), formula_text::saveFailure(store), utf8(store.lastError().c_str()));
    return false;
}

void CFormulaMainComponent::moveSelectedToFeaturedGroup() {
    const auto f = getSelectedFormula();
    if (f == nullptr)
        return;
    // The whole formula is copied, not just its group name, because setGroupName also clears the
    // system flag. Copying back into the same object keeps other holders of f on the restored
    // formula.
    const auto previous = std::unique_ptr<CFormula>(f->clone());
    f->setGroupName(formula::CFormulaMgr::getCategoryName(featuredCategory));
    if (!store.saveFormula()) {
        f->copyFrom(*previous);
        unsaved_changes::failed(utf8("公式"), formula_text::saveFailure(store), utf8(store.lastError().c_str()));
    }
    rebuildAllFormulasTree();
}

// Category is filled in before the store is asked, so it may be set even when false is returned;
// it is -1 if the node carries no type. The store gets the converted name, the tree node the name
// as typed.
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
    // The formulas must be collected while the store still knows them under the old group name.
    store.getFormulasByTypeAndGroup(category, oldName, formulas);
    const juce::String failed = utf8(u8"修改失败");
    if (!store.renameGroup(oldName, storedNewName, category)) {
        showTipDialog(tipTitle(), CTipDialog::failure, failed, "renameGroup failed");
        return false;
    }
    // Renaming the group touches its formulas (a setter clears the system flag): a failed write
    // puts each back as it was.
    std::vector<std::unique_ptr<CFormula>> previous;
    // previous[i] is the copy of formulas[i]; the undo relies on both lists having the same order
    // and length.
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
    // Only the label changes, so the node keeps its place and its children.
    node.setProperty(text, newName, nullptr);
    return true;
}
