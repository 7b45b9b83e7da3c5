// The formula manager: the window in which users browse the formula store by category, group
// and formula, mark formulas common (常用), create, rename and delete groups, and create, modify,
// preview and delete formulas. Two trees stand behind a tab header ("全部": every formula by
// category and group; "常用": the common formulas by category), with a search box, a note panel
// that slides in with the selected formula's usage notes, and a row of buttons.
//
// Two modes, fixed when it is built: the manager ("新建", "修改", "删除", "设为常用", "预览图效", a
// context menu; a double-click opens the editor) and the picker ("确 定", "取 消", optionally
// "设为常用"; a double-click or "确 定" chooses the formula and closes the window with 1).
//
// It changes the store only through CFormulaMgr and writes the user's formula file after every
// change it makes. A change whose write fails is taken back in memory, and the trees are left as
// they were, so trees, store and file agree. Tree texts are UTF-8; the store's are GBK, converted
// here both ways. Everything runs on the message thread, in nested modal loops.
//
// The class is written in four files by job: formula_manager.cpp (building, buttons, selection,
// actions, context menu, the windows), formula_manager_tree.cpp (the trees built from the store,
// finding and selecting their items, search), formula_manager_panels.cpp (layout, painting, the
// note panel and the tabs) and formula_manager_store.cpp (the changes written to the store, each
// taken back when its write fails).
#pragma once

#include <array>
#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/formula_windows.h"
#include "formula/formula_store.h"
#include "formula_editor/editor/formula_editor_component.h"
#include "formula_editor/formula_editor_services.h"
#include "formula_editor/manager/group_name_dialog.h"
#include "formula_editor/manager/manager_panels.h"
#include "look/desktop/menu_keys.h"
#include "formula_editor/manager/tree_items.h"
#include "formula_editor/search/search_box.h"
#include "formula_editor/widgets/draw_button.h"

class CFormulaMainComponent : public juce::Component,
                              public juce::DragAndDropContainer,
                              public juce::Button::Listener,
                              public CTreeViewItemMain::CListener,
                              public MenuByKeys,
                              public CHeadLabel::CListener,
                              public CNewFormulaGroupComponent::CListener,
                              public CFormulaEditorComponent::Listener,
                              public CLookComponent::CListener,
                              public CTreeMouseRButtonClickedCallBack::CListener {
public:
    // The owner: the main content component, or the K-line chart (frame/components/formula_windows.h).
    using FormulaMainComponentListener = FormulaManagerListener;

    enum Tab { allTab = 0, commonTab = 1 };
    enum ButtonId { newButton = 0, modifyButton, deleteButton, commonButton, previewButton, okButton, cancelButton };
    // The product's kind in the featured-indicator list.
    static constexpr int featuredKind = 68;
    static constexpr int featuredCategory = 20;

    // The store defaults to the program's.
    CFormulaMainComponent(bool picker, bool setCommonButton,
                          formula::CFormulaMgr& store = *formula::CFormulaMgr::getInstance());
    ~CFormulaMainComponent() override;

    void setListener(FormulaMainComponentListener* newListener) noexcept { listener = newListener; }
    // The stored formula the current tab's selected item names; null for none.
    formula::FormulaPtr getSelectedFormula() const;

    // ---- actions -------------------------------------------------------------------------------
    void newItem();
    void modifyItem();
    void deleteItem();
    void toggleCommon();
    void previewSelectedFormula();
    // The group dialog: mode 0 a new group under the category named text, 1 renaming the group.
    void openGroupDialog(const juce::String& text, int mode);
    // The entries of the context menu for the selected item of the current tab (none in the
    // picker); the menu shows only when there are entries.
    juce::PopupMenu makeContextMenu(int level);

    // ---- the parts, for the window and its tests -----------------------------------------------
    int getCurrentTab() override { return currentTab; }
    juce::TreeView& getTree(int tab) const { return *trees[static_cast<size_t>(tab)]; }
    CTreeViewItemMain& getRoot(int tab) const { return *roots[static_cast<size_t>(tab)]; }
    CFormulaDrawButton* getButton(int id) const { return buttons[static_cast<size_t>(id)].get(); }
    NoteComponent& getNotePanel(int tab) noexcept { return tab == 0 ? note0 : note1; }
    CHeadLabel& getHeader() noexcept { return header; }
    CLookComponent& getSearchBox() noexcept { return searchBox; }
    CKeepOutComponent& getCoverStrip() noexcept { return coverStrip; }
    juce::Rectangle<int> getContentArea() const noexcept { return contentArea; }
    // The current tab's selected item; null for none.
    CTreeViewItemMain* getSelectedItem() const;

    // ---- CTreeViewItemMain::CListener ----------------------------------------------------------
    void itemSelected(int level) override;
    void itemDoubleClicked(int level, CTreeViewItemMain* item) override;
    void itemClosed() override;
    void itemRightClicked(int level) override;
    // The context menu of the selected item, beside it.
    bool openMenuByKeys() override;
    bool markSelectedAsSystem() override;
    void moveSelectedToFeaturedGroup() override;
    void deleteSelected() override { deleteItem(); }
    juce::Image* getTreeImage(int kind) override;

    // ---- CHeadLabel::CListener -----------------------------------------------------------------
    void tabChanged(int tab) override;

    // ---- CNewFormulaGroupComponent::CListener --------------------------------------------------
    bool addGroup(const juce::String& name, int& category) override;
    bool renameGroup(const juce::String& newName) override;
    // Whether any node of the current tab's tree has this text (root, categories, groups and
    // formulas all count).
    bool nameExists(const juce::String& name) override;
    // Opens the path to the first item of that text (and level, unless -1) in the current tab's
    // tree, closes every other branch, and selects the item.
    void selectByName(const juce::String& name, int level) override;
    void openEditor(int mode, int category, const juce::String& groupName, formula::FormulaPtr formula) override;
    juce::String currentItemText() override;

    // ---- CFormulaEditorComponent::Listener -----------------------------------------------------
    void formulaCreated(const formula::FormulaPtr& formula) override;
    void formulaCreatedByName(const juce::String& name) override;
    void formulaModified(const juce::String& name) override;
    void previewFormula(formula::CFormula* formula) override;
    juce::String currentName() override { return currentItemText(); }
    void selectItem(const juce::String& name, int level) override { selectByName(name, level); }
    void editCancelled() override;
    void refresh() override;

    // ---- CLookComponent::CListener -------------------------------------------------------------
    void resultChosen(const juce::String& name) override;
    void search(const juce::String& keyword, std::vector<juce::String>& results) override;

    // ---- CTreeMouseRButtonClickedCallBack::CListener -------------------------------------------
    void menuItemChosen(int result) override;

    void buttonClicked(juce::Button*) override;
    void paint(juce::Graphics&) override;
    void resized() override;

private:
    // The title of the manager's tip dialogs.
    static juce::String tipTitle();

    // ---- the trees (formula_manager_tree.cpp) --------------------------------------------------
    juce::ValueTree buildAllFormulasTree() const;
    juce::ValueTree buildCommonTree() const;
    void setUpTree(juce::TreeView& tree);
    // The context menu of an item of the level where the options place it; false for a level
    // without one.
    bool showContextMenu(int level, const juce::PopupMenu::Options& where);
    void attachRoot(int tab, juce::ValueTree rootNode);
    void rebuildAllFormulasTree();
    void rebuildCommonTree();
    // The first group of the first category ("新建" with nothing selected writes there); null
    // when that category has no group.
    CTreeViewItemMain* defaultGroupItem() const;
    // Inserts a node at the index of a child of the same text, or at the end.
    static void insertNode(juce::ValueTree parent, juce::ValueTree child);

    // ---- the panels (formula_manager_panels.cpp) -----------------------------------------------
    void showNote(const formula::CFormula& formula);
    void hideNote();

    // ---- the store (formula_manager_store.cpp) -------------------------------------------------
    bool hasCommonFormulas() const;
    // Writes the store; when that fails, takes the change back and says so under the headline.
    bool saveOrTakeBack(const juce::String& failedHeadline, const std::function<void()>& takeBack);

    // ---- buttons and choosing (formula_manager.cpp) --------------------------------------------
    void makeButtons();
    void enableButton(int id, bool enabled);
    // Disables New to OK (Cancel stays), all but New in the tab of all formulas.
    void disableActionButtons();
    void choose();
    void endModalState(int result);

    formula::CFormulaMgr& store;
    std::unique_ptr<juce::LookAndFeel> scrollLookAndFeel;
    const bool picker;
    const bool setCommonButton;
    juce::Rectangle<int> contentArea;
    CHeadLabel header;
    int currentTab = allTab;
    NoteComponent note0, note1;
    CKeepOutComponent coverStrip;
    CLookComponent searchBox;
    FormulaMainComponentListener* listener = nullptr;
    std::array<std::unique_ptr<juce::TreeView>, 2> trees;
    std::array<std::unique_ptr<CTreeViewItemMain>, 2> roots;
    std::array<std::unique_ptr<CFormulaDrawButton>, 7> buttons;
    // Open branch, closed branch, empty node, no common formulas, pen.
    std::array<juce::Image, 5> images;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CFormulaMainComponent)
};

// The editor's "选择公式" window: the manager as a picker without "设为常用", run modally; the
// chosen stored formula, or null when the window was closed without a choice. It does not count
// as a window of showFormulaManagerDialog.
formula::FormulaPtr runFormulaPickerDialog(formula::CFormulaMgr& store);
