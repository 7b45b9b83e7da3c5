// The dialog "插入函数": the built-in functions by category in a sortable two-column table, the help
// of the selected function, a search over the function names, and on confirmation the chosen
// function's name handed to the owner (the formula editor inserts it at its caret). Built afresh
// each time it opens. Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "formula_editor/catalogue/catalogue_models.h"
#include "formula_editor/search/search_box.h"
#include "formula_editor/widgets/custom_text_editor.h"
#include "formula_editor/widgets/draw_button.h"

class CInsertFunctionComponent : public juce::Component,
                                 public juce::Button::Listener,
                                 public CTableListBoxDataModel::TableListBoxDataModelListener,
                                 public CLookAndFeelTabListHeader::LookAndFeelTabListHeaderListener,
                                 public CListBoxDataModel::ListBoxDataModelListener,
                                 public CCustomTableHeaderComponent::CustomTableHeaderComponentListener,
                                 public CLookComponent::CListener {
public:
    class InsertFunctionComponentListener {
    public:
        virtual ~InsertFunctionComponentListener() = default;
        virtual void insertFunction(const juce::String& name) = 0;
    };

    CInsertFunctionComponent();
    ~CInsertFunctionComponent() override;

    void setListener(InsertFunctionComponentListener* newListener) noexcept { listener = newListener; }

    // Hands the selected function's name to the owner and ends the dialog with 0; nothing when no
    // row is selected.
    void insertSelectedFunction();

    const std::vector<FunctionCategory>& getCatalogue() const noexcept { return catalogue; }
    juce::ListBox& getCategoryList() noexcept { return categoryList; }
    juce::TableListBox& getFunctionTable() noexcept { return functionTable; }
    const CTableListBoxDataModel& getFunctionModel() const noexcept { return functionModel; }
    CCustomTextEditor& getHelpBox() noexcept { return helpBox; }
    CLookComponent& getSearchBox() noexcept { return searchBox; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;

    // Each click on a column header flips that column's own direction; the first notification
    // of the header (the name column) therefore sorts names ascending.
    void sortChanged(int columnId, bool forwards) override;
    void rowSelected(const juce::String& help) override;
    void rowDoubleClicked() override;
    bool isNameAscending() override { return nameAscending; }
    bool isTitleAscending() override { return titleAscending; }
    bool isNameSortColumn() override { return nameSortColumn; }
    int getHoveredColumn() override { return hoveredColumn; }
    void categorySelectionChanged() override;
    void hoverChanged(bool inside, int columnId) override;
    void search(const juce::String& keyword, std::vector<juce::String>& results) override;
    void resultChosen(const juce::String& name) override;

private:
    CLookComponent searchBox;
    CListBoxDataModel categoryModel;
    juce::ListBox categoryList;
    CTableListBoxDataModel functionModel;
    CLookAndFeelTabListHeader headerLook;
    juce::TableListBox functionTable;
    std::unique_ptr<juce::LookAndFeel> scrollLookAndFeel;
    std::vector<FunctionCategory> catalogue;
    CCustomTextEditor helpBox;
    juce::Rectangle<int> categoryFrame, tableFrame;
    bool nameAscending = false;
    bool titleAscending = false;
    bool nameSortColumn = true;
    int hoveredColumn = 0;
    CCustomTableHeaderComponent* customHeader = nullptr;
    InsertFunctionComponentListener* listener = nullptr;
    std::unique_ptr<CFormulaDrawButton> confirmButton, cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CInsertFunctionComponent)
};

// Runs the dialog modally (800 x 680 with its title bar) for the owner.
void showInsertFunctionDialog(CInsertFunctionComponent::InsertFunctionComponentListener* owner);
