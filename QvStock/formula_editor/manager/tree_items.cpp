/*
 * Ties ValueTree nodes to what the tree views show and accept. Opening an item builds one sub-item
 * per child node through the virtual createItem, and closing it deletes them, so state that must
 * last belongs in the node, not in the item. Icons and colours are not cached: painting a group or
 * formula looks its text up in the store again. Edits to the ValueTree come back through the
 * listener callbacks, which rebuild the sub-items of an open item. A drop moves nodes, and the
 * items follow through those same callbacks.
 */
#include "formula_editor/manager/tree_items.h"

#include <algorithm>

#include "formula_editor/text/gbk_bridge.h"

namespace formula_tree {

juce::ValueTree makeTreeNode(const juce::String& nodeText, bool open, int nodeLevel, int category) {
    juce::ValueTree node(formula_tree::nodeType);
    node.setProperty(text, nodeText, nullptr);
    node.setProperty(initialOpen, open, nullptr);
    node.setProperty(level, nodeLevel, nullptr);
    node.setProperty(type, category, nullptr);
    return node;
}

// A failed conversion and an empty text give the same result here; findByText tells them apart by
// testing the optional itself.
std::string storeText(const juce::String& treeText) { return formula_text::toGbk(treeText).value_or(std::string()); }

// A text GBK cannot hold gives null without asking the store, so callers handle an unconvertible
// and an unknown name as one case.
formula::FormulaPtr findByText(const formula::CFormulaMgr& store, const juce::String& treeText) {
    const auto name = formula_text::toGbk(treeText);
    return name.has_value() ? store.findFormula(*name) : nullptr;
}

bool isGroupEditable(formula::CFormulaMgr& store, const juce::String& groupName, int category) {
    formula::FormulaList formulas;
    store.getFormulasByTypeAndGroup(category, storeText(groupName), formulas);
    // The empty test is needed because any_of over no elements is false. Three system formulas
    // alone give false; one user formula beside them gives true.
    return formulas.empty() ||
           std::any_of(formulas.begin(), formulas.end(), [](const auto& f) { return !f->isSystem(); });
}

}  // namespace formula_tree

namespace {

const juce::Colour kPlainText(51, 51, 51);
const juce::Colour kEditableText(255, 144, 0);
const juce::Colour kCommonSystemText(0, 111, 255);

}  // namespace

CTreeViewItemMain::CTreeViewItemMain(juce::ValueTree treeNode, formula::CFormulaMgr& formulaStore)
    : node(std::move(treeNode)), store(formulaStore) {
    setOpenness(static_cast<bool>(node.getProperty(formula_tree::initialOpen, false)) ? Openness::opennessOpen
                                                                                        : Openness::opennessClosed);
    // juce::ValueTree also reports changes made deeper in the subtree, which is why the child
    // callbacks below compare the parent with node.
    node.addListener(this);
    // The icon is painted at a negative x, which would be clipped without this.
    setDrawsInLeftMargin(true);
}

CTreeViewItemMain::~CTreeViewItemMain() { node.removeListener(this); }

juce::String CTreeViewItemMain::getText() const { return node.getProperty(formula_tree::text, juce::String()).toString(); }
// The fallback -1 equals no Level value, so a node without the property is treated as neither
// group nor formula.
int CTreeViewItemMain::getLevel() const { return node.getProperty(formula_tree::level, -1); }
int CTreeViewItemMain::getCategory() const { return node.getProperty(formula_tree::type, -1); }

// Opens before looping, because a closed item has no sub-items until itemOpennessChanged builds
// them.
void CTreeViewItemMain::openAllRecursive() {
    setOpen(true);
    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* item = dynamic_cast<CTreeViewItemMain*>(getSubItem(i)))
            item->openAllRecursive();
}

// Works from the leaves up: closing this item first would delete the sub-items before the loop
// could reach them.
void CTreeViewItemMain::closeAllRecursive() {
    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* item = dynamic_cast<CTreeViewItemMain*>(getSubItem(i)))
            item->closeAllRecursive();
    setOpen(false);
}

// Asks the node, not the sub-items: a closed item has none of those even when its node has
// children, and would lose its open button.
bool CTreeViewItemMain::mightContainSubItems() { return node.getNumChildren() > 0; }

// juce builds the paths of a saved openness state from these names, so itemDropped can find the
// rebuilt items again by their text.
juce::String CTreeViewItemMain::getUniqueName() const { return getText(); }

std::unique_ptr<CTreeViewItemMain> CTreeViewItemMain::createItem(juce::ValueTree child) {
    return std::make_unique<CTreeViewItemMain>(child, store);
}

void CTreeViewItemMain::refreshSubItems() {
    clearSubItems();
    for (auto child : node) {
        auto item = createItem(child);
        item->setListener(listener);
        // addSubItem takes ownership, hence the release.
        addSubItem(item.release());
    }
}

// The listener is told after the sub-items are deleted, so a selection that was below this item is
// already gone when itemClosed arrives.
void CTreeViewItemMain::itemOpennessChanged(bool isNowOpen) {
    if (isNowOpen) {
        refreshSubItems();
        return;
    }
    clearSubItems();
    if (listener != nullptr)
        listener->itemClosed();
}

// Above formula level, a node with children gets -1 because the open/close button already marks
// it; only a childless one gets the empty-node icon.
int CTreeViewItemMain::iconKind() const {
    const int itemLevel = getLevel();
    if (itemLevel == formula_tree::formulaLevel) {
        const auto f = formula_tree::findByText(store, getText());
        if (f == nullptr)
            return -1;
        return f->isSystem() ? emptyNode : pen;
    }
    return node.getNumChildren() == 0 ? emptyNode : -1;
}

// For formulas the system test comes first, so a user formula is orange whether or not it is
// common.
juce::Colour CTreeViewItemMain::textColour() const {
    switch (getLevel()) {
    case formula_tree::formulaLevel: {
        const auto f = formula_tree::findByText(store, getText());
        if (f == nullptr)
            return kPlainText;
        if (f->isSystem())
            return f->isCommon() ? kCommonSystemText : kPlainText;
        return kEditableText;
    }
    case formula_tree::groupLevel:
        return formula_tree::isGroupEditable(store, getText(), getCategory()) ? kEditableText : kPlainText;
    default:
        return kPlainText;
    }
}

// Ends the icon 5 pixels before the text. A 16x16 image in a 24-pixel row goes to x = -21, y = 4;
// a 30-pixel-high one starts at y = 0 and is squeezed to 24.
void CTreeViewItemMain::drawIconLeftOfText(juce::Graphics& g, const juce::Image& image, int height) {
    const int w = image.getWidth(), h = image.getHeight();
    g.drawImage(image, -(w + 5), std::max(0, height - h) / 2, w, std::min(height, h), 0, 0, w, h);
}

void CTreeViewItemMain::paintItem(juce::Graphics& g, int width, int height) {
    const int kind = iconKind();
    if (kind >= 0 && listener != nullptr)
        if (auto* image = listener->getTreeImage(kind); image != nullptr && image->isValid())
            drawIconLeftOfText(g, *image, height);
    g.setFont(16.0f);
    g.setColour(textColour());
    g.drawText(getText(), 0, 0, width, height, juce::Justification::centredLeft, true);
}

void CTreeViewItemMain::paintOpenCloseButton(juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour,
                                             bool) {
    if (listener == nullptr)
        return;
    auto* image = listener->getTreeImage(isOpen() ? openBranch : closedBranch);
    if (image == nullptr || !image->isValid())
        return;
    const float w = static_cast<float>(image->getWidth()), h = static_cast<float>(image->getHeight());
    // Centres an image smaller than the area and shrinks a larger one to fit it, each axis on its
    // own.
    g.drawImage(*image,
                juce::Rectangle<float>(area.getX() + std::max(0.0f, area.getWidth() - w) / 2,
                                       area.getY() + std::max(0.0f, area.getHeight() - h) / 2,
                                       std::min(area.getWidth(), w), std::min(area.getHeight(), h)));
}

void CTreeViewItemMain::itemClicked(const juce::MouseEvent& event) {
    if (event.mods.isPopupMenu() && listener != nullptr)
        listener->itemRightClicked(getLevel());
}

// Replaces juce's default of toggling the item's openness; the listener decides what happens.
void CTreeViewItemMain::itemDoubleClicked(const juce::MouseEvent&) { activate(); }

void CTreeViewItemMain::activate() {
    if (listener != nullptr)
        listener->itemDoubleClicked(getLevel(), this);
}

void CTreeViewItemMain::itemSelectionChanged(bool isNowSelected) {
    if (isNowSelected && listener != nullptr)
        listener->itemSelected(getLevel());
}

// Also runs for property changes in nodes below this one, where the repaint is merely redundant.
void CTreeViewItemMain::valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) { repaintItem(); }

void CTreeViewItemMain::valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree&) {
    if (parent == node) {
        if (isOpen())
            refreshSubItems();
        // Needed for a closed item too: its first child makes the open/close button appear.
        treeHasChanged();
    }
}

void CTreeViewItemMain::valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree&, int) {
    if (parent == node) {
        if (isOpen())
            refreshSubItems();
        treeHasChanged();
    }
}

void CTreeViewItemMain::valueTreeChildOrderChanged(juce::ValueTree& parent, int, int) {
    if (parent == node) {
        if (isOpen())
            refreshSubItems();
        treeHasChanged();
    }
}

bool FormulaTreeView::keyPressed(const juce::KeyPress& key) {
    // Caught before the base class, which would toggle the item's openness on Return. Return with
    // a modifier does not compare equal and goes on to the base class.
    if (key == juce::KeyPress(juce::KeyPress::returnKey)) {
        if (auto* item = dynamic_cast<CTreeViewItemMain*>(getSelectedItem(0))) {
            item->activate();
            return true;
        }
    }
    return juce::TreeView::keyPressed(key);
}

// Every drop item shares one description, so it identifies the kind of drag, not the dragged node;
// itemDropped reads the nodes from the selection.
bool CTreeViewItemMainDrop::isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails& details) {
    return details.description == juce::var(dragDescription);
}

std::unique_ptr<CTreeViewItemMain> CTreeViewItemMainDrop::createItem(juce::ValueTree child) {
    return std::make_unique<CTreeViewItemMainDrop>(child, getStore());
}

bool CTreeViewItemMainDrop::canMoveNode(const juce::ValueTree&, const juce::ValueTree&, const juce::ValueTree&) {
    return true;
}

// Nodes are inserted last to first at one index, which keeps their order. With children A B C D,
// dropping A and B at index 3 moves B first (index becomes 2, giving A C B D), then A (index
// becomes 1, giving C A B D).
void CTreeViewItemMainDrop::itemDropped(const juce::DragAndDropTarget::SourceDetails&, int insertIndex) {
    auto* view = getOwnerView();
    if (view == nullptr)
        return;
    // Holds nodes instead of items, because each move rebuilds the sub-items of the open parents
    // involved and deletes the old items.
    std::vector<juce::ValueTree> nodes;
    for (int i = 0; i < view->getNumSelectedItems(); ++i)
        if (auto* item = dynamic_cast<CTreeViewItemMainDrop*>(view->getSelectedItem(i)))
            nodes.push_back(item->getNode());
    if (nodes.empty())
        return;
    // Taken before the first move, since rebuilt items start from their "initial_open" value and
    // lose what the user had opened.
    const auto openness = view->getOpennessState(true);
    auto target = getNode();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        auto moved = *it;
        auto oldParent = moved.getParent();
        if (!moved.isValid() || !oldParent.isValid() || moved == target || target.isAChildOf(moved))
            continue;
        if (!canMoveNode(moved, target, oldParent))
            return;
        // Removing a sibling that stands before the insertion point shifts that point down by one.
        if (oldParent == target && oldParent.indexOf(moved) < insertIndex)
            --insertIndex;
        oldParent.removeChild(moved, nullptr);
        target.addChild(moved, insertIndex, nullptr);
        nodeMoved(moved, target, oldParent);
    }
    if (openness != nullptr)
        view->restoreOpennessState(*openness, true);
}

// Without this override the inherited version would make CTreeViewItemMainDrop sub-items, whose
// canMoveNode also allows moves between parents.
std::unique_ptr<CTreeViewItemMain> CTreeViewItemCommon::createItem(juce::ValueTree child) {
    return std::make_unique<CTreeViewItemCommon>(child, getStore());
}

bool CTreeViewItemCommon::canMoveNode(const juce::ValueTree& moved, const juce::ValueTree& newParent,
                                      const juce::ValueTree& oldParent) {
    return newParent == oldParent && static_cast<int>(moved.getProperty(formula_tree::level, -1)) !=
                                         formula_tree::categoryLevel;
}

// Also passes on 0, which juce::PopupMenu returns when it is dismissed without a choice.
void CTreeMouseRButtonClickedCallBack::modalStateFinished(int result) {
    if (listener != nullptr)
        listener->menuItemChosen(result);
}
