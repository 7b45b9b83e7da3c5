// The items of the formula manager's trees. The manager keeps its trees as juce::ValueTree nodes
// of the type "TreeItem" ("text", "initial_open", "level", "type"); the items follow the nodes:
// an item makes its sub-items when it opens and drops them when it closes, so only open branches
// hold items. Items paint the node's text with the icons and colours that tell a formula's kind,
// and report selection, clicks and openness to their listener.
//
// CTreeViewItemMainDrop adds moving the dragged nodes under the node they are dropped on;
// CTreeViewItemCommon only lets groups and formulas be reordered within their own parent.
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "formula/formula_store.h"

namespace formula_tree {

inline const juce::Identifier nodeType{"TreeItem"};
inline const juce::Identifier text{"text"};
inline const juce::Identifier initialOpen{"initial_open"};
inline const juce::Identifier level{"level"};
inline const juce::Identifier type{"type"};

enum Level { rootLevel = 0, categoryLevel = 1, groupLevel = 2, formulaLevel = 3 };

// A node with its four properties, set in this order.
juce::ValueTree makeTreeNode(const juce::String& text, bool open, int level, int type);

// The stored formula a tree text names (texts cross to the store's GBK and back); null for none.
formula::FormulaPtr findByText(const formula::CFormulaMgr& store, const juce::String& text);
// The store's GBK form of a tree text; empty when GBK cannot hold it.
std::string storeText(const juce::String& text);

// Whether a group may be changed: it holds no formula, or at least one that is not a system one.
bool isGroupEditable(formula::CFormulaMgr& store, const juce::String& groupName, int category);

}  // namespace formula_tree

class CTreeViewItemMain : public juce::TreeViewItem, public juce::ValueTree::Listener {
public:
    // Implemented by the formula manager.
    class CListener {
    public:
        virtual ~CListener() = default;
        virtual void itemSelected(int level) = 0;
        virtual void itemDoubleClicked(int level, CTreeViewItemMain* item) = 0;
        virtual void itemClosed() = 0;
        virtual void itemRightClicked(int level) {}
        virtual bool markSelectedAsSystem() { return false; }
        virtual void moveSelectedToFeaturedGroup() {}
        virtual void deleteSelected() {}
        // 0 open branch, 1 closed branch, 2 empty node, 3 pen; null when there is none.
        virtual juce::Image* getTreeImage(int kind) { return nullptr; }
    };
    enum ImageKind { openBranch = 0, closedBranch = 1, emptyNode = 2, pen = 3 };
    static constexpr int itemHeight = 24;

    // Opens when the node's "initial_open" is true; listens to the node. The store answers what
    // the texts of formula and group items name.
    CTreeViewItemMain(juce::ValueTree node, formula::CFormulaMgr& store);
    ~CTreeViewItemMain() override;

    // Sub-items made later get the same listener.
    void setListener(CListener* newListener) noexcept { listener = newListener; }

    juce::ValueTree getNode() const { return node; }
    juce::String getText() const;
    int getLevel() const;
    int getCategory() const;

    // Opens this item and, recursively, every sub-item the opening makes.
    void openAllRecursive();
    // Closes this item and every item below it.
    void closeAllRecursive();

    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    void itemOpennessChanged(bool isNowOpen) override;
    int getItemHeight() const override { return itemHeight; }
    void paintItem(juce::Graphics&, int width, int height) override;
    void paintOpenCloseButton(juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour background,
                              bool isMouseOver) override;
    void itemClicked(const juce::MouseEvent&) override;
    void itemDoubleClicked(const juce::MouseEvent&) override;
    // What a double-click on the item does (Return on the selected item does it too): the
    // listener hears of it.
    void activate();
    void itemSelectionChanged(bool isNowSelected) override;

    // The colour the item's text is drawn in (dark grey, orange for what the user may change,
    // blue for a common system formula) and the icon left of it (-1 for none).
    juce::Colour textColour() const;
    int iconKind() const;

protected:
    virtual std::unique_ptr<CTreeViewItemMain> createItem(juce::ValueTree child);
    formula::CFormulaMgr& getStore() const noexcept { return store; }

private:
    void refreshSubItems();
    void drawIconLeftOfText(juce::Graphics&, const juce::Image&, int height);

    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree&) override;
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree&, int) override;
    void valueTreeChildOrderChanged(juce::ValueTree& parent, int, int) override;
    void valueTreeParentChanged(juce::ValueTree&) override {}

    juce::ValueTree node;
    formula::CFormulaMgr& store;
    CListener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CTreeViewItemMain)
};

// The manager's trees: the keys of a tree view (the arrows, Home, End, the pages), and Return as a
// double-click on the selected item.
class FormulaTreeView : public juce::TreeView {
public:
    bool keyPressed(const juce::KeyPress& key) override;
};

class CTreeViewItemMainDrop : public CTreeViewItemMain {
public:
    static constexpr const char* dragDescription = "TreeViewItemMainDrop";

    using CTreeViewItemMain::CTreeViewItemMain;

    juce::var getDragSourceDescription() override { return dragDescription; }
    bool isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails&) override;
    // Moves the nodes of the view's selected drop items under this node at insertIndex; a node
    // never moves under itself or one of its descendants.
    void itemDropped(const juce::DragAndDropTarget::SourceDetails&, int insertIndex) override;

protected:
    std::unique_ptr<CTreeViewItemMain> createItem(juce::ValueTree child) override;
    virtual bool canMoveNode(const juce::ValueTree& node, const juce::ValueTree& newParent,
                             const juce::ValueTree& oldParent);
    virtual void nodeMoved(const juce::ValueTree& node, const juce::ValueTree& newParent,
                           const juce::ValueTree& oldParent) {}
};

class CTreeViewItemCommon : public CTreeViewItemMainDrop {
public:
    using CTreeViewItemMainDrop::CTreeViewItemMainDrop;

protected:
    std::unique_ptr<CTreeViewItemMain> createItem(juce::ValueTree child) override;
    // Only a reorder within the same parent, and never of a category.
    bool canMoveNode(const juce::ValueTree& node, const juce::ValueTree& newParent,
                     const juce::ValueTree& oldParent) override;
};

// Carries the result of the manager's context menu back to it; the menu owns it.
class CTreeMouseRButtonClickedCallBack : public juce::ModalComponentManager::Callback {
public:
    class CListener {
    public:
        virtual ~CListener() = default;
        virtual void menuItemChosen(int result) = 0;
    };

    void setListener(CListener* newListener) noexcept { listener = newListener; }
    void modalStateFinished(int result) override;

private:
    CListener* listener = nullptr;
};
