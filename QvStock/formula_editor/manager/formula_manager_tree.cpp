/*
 * Builds the two formula trees from the store, finds and selects items in them, and adjusts single
 * nodes after a formula was created or renamed. The data is a ValueTree whose nodes carry text,
 * level and category; attachRoot wraps it in view items that the tree view shows. Lookups for a
 * name run on the data, where closed branches count too, while selecting needs the view items and
 * so opens the branches first. Most operations work on the current tab, and formulas are found
 * again in the store by the text of their item.
 */
#include "formula_editor/manager/formula_manager.h"

#include <algorithm>
#include <functional>

#include "look/constants/app_constants.h"
#include "formula_editor/text/gbk_bridge.h"
#include "look/text/utf8.h"

using formula::FormulaList;
using formula::FormulaPtr;
using namespace formula_tree;

namespace {

juce::String categoryText(int category) { return formula_text::fromGbk(formula::CFormulaMgr::getCategoryName(category)); }

}  // namespace

void CFormulaMainComponent::setUpTree(juce::TreeView& tree) {
    tree.setColour(juce::TreeView::selectedItemBackgroundColourId, juce::Colour(229, 229, 229));
    tree.getViewport()->setScrollBarThickness(13);
    // The tree is one stop of Tab: its viewport takes no keys of its own.
    tree.getViewport()->setWantsKeyboardFocus(false);
    // The tree view does not take ownership, so scrollLookAndFeel has to stay alive for as long as
    // the tree uses it.
    tree.setLookAndFeel(scrollLookAndFeel.get());
    tree.setMultiSelectEnabled(false);
    tree.setColour(juce::TreeView::backgroundColourId, juce::Colours::white);
    tree.setRootItemVisible(false);
}

// Replaces the content of one tab. The tree view does not own its root item, roots does. The old
// root is therefore detached first and destroyed only by the assignment at the end, when the view
// already points to the new one.
void CFormulaMainComponent::attachRoot(int tab, juce::ValueTree rootNode) {
    auto& tree = *trees[static_cast<size_t>(tab)];
    tree.setRootItem(nullptr);
    auto root = std::make_unique<CTreeViewItemMain>(rootNode, store);
    root->setListener(this);
    tree.setRootItem(root.get());
    roots[static_cast<size_t>(tab)] = std::move(root);
}

// Builds root, category, group and formula levels, except that the featured category has its
// formulas directly below it, without groups. Categories without content stay in the tree, unlike
// in buildCommonTree.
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
            // Sorts by the names as stored, before fromGbk, so the order is that of the stored
            // form and not of the displayed text.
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
    // All category nodes are created up front, so that they keep the order of
    // indicatorSystemCategories whatever order the common formulas come in. The empty ones are
    // dropped below.
    for (const int category : AppConstants::indicatorSystemCategories())
        root.appendChild(makeTreeNode(categoryText(category), false, categoryLevel, category), nullptr);
    FormulaList common;
    store.getCommonFormulas(common);
    for (const auto& f : common) {
        // An indicator group is filed under the featured category whatever its own type is. A
        // formula whose category has no node here is left out of the tree.
        const int category = f->isIndicatorGroup() ? featuredCategory : f->getType();
        auto categoryNode = root.getChildWithProperty(type, category);
        if (categoryNode.isValid())
            categoryNode.appendChild(makeTreeNode(formula_text::fromGbk(f->getName()), false, formulaLevel, category),
                                     nullptr);
    }
    // Runs backwards because removing a child shifts those behind it: with four children i goes 3,
    // 2, 1, 0 and no child is skipped.
    for (int i = root.getNumChildren(); --i >= 0;)
        if (root.getChild(i).getNumChildren() == 0)
            root.removeChild(i, nullptr);
    // Which category comes first is known only after the empty ones are gone, so the opening flag
    // is set here and not when the nodes are made.
    if (root.getNumChildren() > 0)
        root.getChild(0).setProperty(initialOpen, true, nullptr);
    return root;
}

void CFormulaMainComponent::rebuildAllFormulasTree() {
    // The new root starts without a selection, so buttons and note that belonged to the old
    // selection must go.
    disableActionButtons();
    hideNote();
    attachRoot(allTab, buildAllFormulasTree());
}

void CFormulaMainComponent::rebuildCommonTree() { attachRoot(commonTab, buildCommonTree()); }

// Returns the first group of the first category, or null if there is no root, no category or no
// group in it. Later categories are not tried.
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

// Index 0 is enough because setUpTree turns multiple selection off. The result is null when
// nothing is selected.
CTreeViewItemMain* CFormulaMainComponent::getSelectedItem() const {
    return dynamic_cast<CTreeViewItemMain*>(getTree(currentTab).getSelectedItem(0));
}

FormulaPtr CFormulaMainComponent::getSelectedFormula() const {
    const auto* item = getSelectedItem();
    return item != nullptr ? findByText(store, item->getText()) : nullptr;
}

// Compares the name with the text of every node in the current tab's tree, so a category or group
// name counts as taken just like a formula name. Outside the two tabs it answers true, which makes
// a caller refuse the name.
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

// Selects an item by its text and leaves only the branches leading to it open. A level of -1
// accepts a node of any level in the first check. If the data holds no match, it returns before a
// branch is opened or the selection changes.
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
    // The search below walks view items, so the branches are opened first to have their sub-items
    // there.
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
    // Climbs from the found item to the root and closes the siblings at each step. For a formula
    // in group G of category C that means the formulas next to it, then the other groups of C,
    // then the other categories.
    for (juce::TreeViewItem* on = found; on != nullptr && on->getParentItem() != nullptr; on = on->getParentItem()) {
        auto* parent = on->getParentItem();
        for (int i = 0; i < parent->getNumSubItems(); ++i)
            if (auto* sibling = parent->getSubItem(i); sibling != on)
                sibling->setOpen(false);
    }
    // Scrolling comes after the closing, which moves the rows.
    getTree(currentTab).scrollToKeepItemVisible(found);
    found->setSelected(true, true, juce::sendNotification);
}

juce::String CFormulaMainComponent::currentItemText() {
    auto* item = getSelectedItem();
    return item != nullptr ? item->getText() : juce::String();
}

// A child whose text is already present goes directly before its namesake: B added to A, B, C
// lands at index 1. Otherwise -1 appends it. Both arguments are handles to shared data, so the
// caller's tree changes.
void CFormulaMainComponent::insertNode(juce::ValueTree parent, juce::ValueTree child) {
    const auto same = parent.getChildWithProperty(text, child.getProperty(text));
    parent.addChild(child, same.isValid() ? parent.indexOf(same) : -1, nullptr);
}

// Expects the parent of the new formula to be selected, and adds the node below it. The listener
// is told even if no node can be added.
void CFormulaMainComponent::formulaCreated(const FormulaPtr& f) {
    if (listener != nullptr)
        listener->formulasChanged();
    auto* item = getSelectedItem();
    if (f == nullptr || item == nullptr || !item->getNode().isValid())
        return;
    const int category = item->getNode().getProperty(type, -1);
    insertNode(item->getNode(), makeTreeNode(formula_text::fromGbk(f->getName()), false, formulaLevel, category));
}

// Here the selected item is a neighbour of the new formula, so the node goes below that item's
// parent.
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

// Appends to results without clearing them. The last argument tells the store whether the tab of
// all formulas is showing.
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
