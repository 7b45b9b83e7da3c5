/*
 * Links a category list, a function table, a help box and a search box over one catalogue loaded
 * at construction. Selecting a category fills functionModel with that category's entries, and the
 * table shows them in the current sort order. categorySelectionChanged is the common refresh, for
 * a new category as well as for a new sort order. A chosen name goes to the listener before the
 * modal state ends, and showInsertFunctionDialog puts the component in a frame and blocks until
 * then.
 */
#include "formula_editor/catalogue/insert_function_component.h"

#include "look/dialogs/common_dialog.h"
#include "formula_editor/widgets/skin_scroll_bars.h"
#include "look/text/utf8.h"

namespace {

const juce::Colour kInsertFrame(169, 176, 196);
const juce::Colour kListBackground(250, 250, 250);

}  // namespace

CInsertFunctionComponent::CInsertFunctionComponent() : catalogue(loadFunctionCatalogue()) {
    scrollLookAndFeel = makeSkinScrollBarLookAndFeel();

    helpBox.setReadOnly(true);
    helpBox.setMultiLine(true, true);
    helpBox.setColour(juce::TextEditor::outlineColourId, kInsertFrame);
    helpBox.setScrollBarThickness(13);
    helpBox.setLookAndFeel(scrollLookAndFeel.get());
    helpBox.setFont(juce::Font(16.0f));
    addAndMakeVisible(helpBox);

    categoryModel.setCategories(catalogue);
    categoryModel.setListener(this);
    categoryList.setModel(&categoryModel);
    categoryList.setColour(juce::ListBox::outlineColourId, kInsertFrame);
    categoryList.setColour(juce::ListBox::backgroundColourId, kListBackground);
    categoryList.selectRow(0);
    categoryList.getViewport()->setScrollBarThickness(13);
    categoryList.setLookAndFeel(scrollLookAndFeel.get());
    addAndMakeVisible(categoryList);

    auto header = std::make_unique<CCustomTableHeaderComponent>(this);
    // The table owns the header from setHeader on; this raw pointer is valid only as long as the
    // table keeps that header.
    customHeader = header.get();
    functionTable.setHeader(std::move(header));
    const int flags = juce::TableHeaderComponent::defaultFlags;
    customHeader->addColumn(utf8(u8"名称"), CTableListBoxDataModel::nameColumn, 150, 150, 250, flags);
    customHeader->addColumn(utf8(u8"含义(中文别名)"), CTableListBoxDataModel::titleColumn, 395, 395, 395, flags);
    functionModel.setListener(this);
    functionTable.setModel(&functionModel);
    headerLook.setListener(this);
    customHeader->setLookAndFeel(&headerLook);
    customHeader->setSortColumnId(CTableListBoxDataModel::nameColumn, true);
    functionTable.setColour(juce::ListBox::backgroundColourId, kListBackground);
    functionTable.selectRow(0);
    functionTable.getViewport()->setScrollBarThickness(13);
    functionTable.setLookAndFeel(scrollLookAndFeel.get());
    addAndMakeVisible(functionTable);

    // resized() uses both buttons, so the first setSize has to come after this point; the
    // constructor itself sets no size.
    confirmButton = std::make_unique<CFormulaDrawButton>(utf8(u8"确 认"), CFormulaDrawButton::primary, 100, 30);
    cancelButton = std::make_unique<CFormulaDrawButton>(utf8(u8"取 消"), CFormulaDrawButton::secondary, 100, 30);
    for (auto* button : {confirmButton.get(), cancelButton.get()}) {
        addAndMakeVisible(button);
        button->addListener(this);
    }

    searchBox.attachTo(*this);
    searchBox.setListener(this);
}

// scrollLookAndFeel is declared after both lists and would be destroyed before them while they
// still referred to it, so its users are detached first.
CInsertFunctionComponent::~CInsertFunctionComponent() {
    helpBox.setLookAndFeel(nullptr);
    categoryList.setLookAndFeel(nullptr);
    customHeader->setLookAndFeel(nullptr);
    functionTable.setLookAndFeel(nullptr);
    scrollLookAndFeel.reset();
}

void CInsertFunctionComponent::categorySelectionChanged() {
    const int row = categoryList.getSelectedRow();
    if (row < 0 || row >= static_cast<int>(catalogue.size()))
        return;
    // Each column keeps its own direction, and the one that belongs to the active sort column is
    // passed on.
    functionModel.setEntries(catalogue[static_cast<size_t>(row)].entries, nameSortColumn,
                             nameSortColumn ? nameAscending : titleAscending);
    functionTable.selectRow(0);
    functionTable.updateContent();
    functionTable.repaint();
    // When row 0 was selected already, selectRow reports no change and rowSelected does not run,
    // so the help text is set here as well.
    helpBox.setText(functionModel.getHelp(functionTable.getSelectedRow()), false);
}

// The header's own direction is ignored in favour of the two flags. After names ascending, a click
// on the title column sorts titles ascending, and a click back on the name column sorts names
// descending, because nameAscending flips from true to false.
void CInsertFunctionComponent::sortChanged(int columnId, bool) {
    if (columnId == CTableListBoxDataModel::nameColumn) {
        nameSortColumn = true;
        nameAscending = !nameAscending;
    } else {
        nameSortColumn = false;
        titleAscending = !titleAscending;
    }
    categorySelectionChanged();
}

void CInsertFunctionComponent::rowSelected(const juce::String& help) { helpBox.setText(help, false); }

void CInsertFunctionComponent::rowDoubleClicked() { insertSelectedFunction(); }

void CInsertFunctionComponent::hoverChanged(bool inside, int columnId) {
    // 0 means no column, as JUCE does not allow 0 as a column id.
    hoveredColumn = inside ? columnId : 0;
    customHeader->repaint();
    functionTable.updateContent();
}

void CInsertFunctionComponent::insertSelectedFunction() {
    const int row = functionTable.getSelectedRow();
    if (row < 0)
        return;
    const juce::String name = functionModel.getName(row);
    // Without a name or a listener nothing is handed over, yet the dialog still closes with 0;
    // only a missing selection keeps it open.
    if (name.isNotEmpty() && listener != nullptr)
        listener->insertFunction(name);
    if (auto* top = getTopLevelComponent())
        top->exitModalState(0);
}

void CInsertFunctionComponent::search(const juce::String& keyword, std::vector<juce::String>& results) {
    const auto names = searchFunctionNames(catalogue, keyword);
    // Matches from all categories are appended; whatever results already holds stays.
    results.insert(results.end(), names.begin(), names.end());
}

// Shows a search result in the lists. The first category that holds the name wins, and an unknown
// name leaves the selection as it is.
void CInsertFunctionComponent::resultChosen(const juce::String& name) {
    for (size_t c = 0; c < catalogue.size(); ++c) {
        const auto& entries = catalogue[c].entries;
        if (std::none_of(entries.begin(), entries.end(), [&](const FunctionEntry& e) { return e.name == name; }))
            continue;
        // This selection has to come first: it refills functionModel, which the loop below
        // searches. The row is taken from the model and not from entries, because the model's
        // order follows the current sort.
        categoryList.selectRow(static_cast<int>(c));
        for (int row = 0; row < functionModel.getNumRows(); ++row) {
            if (functionModel.getName(row) == name) {
                functionTable.selectRow(row);
                break;
            }
        }
        return;
    }
}

void CInsertFunctionComponent::buttonClicked(juce::Button* button) {
    if (button == confirmButton.get()) {
        insertSelectedFunction();
        return;
    }
    // Any button other than the confirm button ends the dialog with -1 and hands nothing to the
    // listener.
    if (auto* top = getTopLevelComponent())
        top->exitModalState(-1);
}

void CInsertFunctionComponent::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::white);
    g.setColour(kInsertFrame);
    g.drawRect(categoryFrame, 1);
    g.drawRect(tableFrame, 1);
}

void CInsertFunctionComponent::resized() {
    const int w = getWidth();
    const int h = getHeight();
    // The frames are kept for paint(), and the lists are inset by 1 so that they do not cover the
    // lines. At width 800 the category frame ends at 220 and the table frame starts at 219, so the
    // two share one line.
    categoryFrame = {20, 30, 200, h - 80};
    categoryList.setBounds(categoryFrame.reduced(1));
    tableFrame = {categoryFrame.getRight() - 1, categoryFrame.getY(), w - 40 - 200, 410};
    functionTable.setBounds(tableFrame.reduced(1));
    // The help box starts at 439, on the table frame's bottom line, and is h - 489 high; it ends
    // at h - 50, level with the category frame.
    helpBox.setBounds(tableFrame.getX(), tableFrame.getBottom() - 1, w - 40 - 200, h - tableFrame.getBottom() - 49);
    searchBox.setBounds(tableFrame.getRight() - 195, 3, 195, 24);
    cancelButton->setTopLeftPosition(w - cancelButton->getWidth() - 20, helpBox.getBottom() + 10);
    confirmButton->setTopLeftPosition(cancelButton->getX() - 10 - confirmButton->getWidth(), cancelButton->getY());
}

void showInsertFunctionDialog(CInsertFunctionComponent::InsertFunctionComponentListener* owner) {
    // Declared before the frame, so it outlives the frame that points to it.
    CInsertFunctionComponent catalogue;
    catalogue.setListener(owner);
    catalogue.setSize(800, 680);
    CQvCommonDialog frame(utf8(u8"插入函数"), &catalogue, juce::DocumentWindow::closeButton, true, false);
    // The title bar's height is known only once the frame exists, hence the second setSize: a bar
    // of 30 would leave 650 for the content.
    catalogue.setSize(800, 680 - frame.getTitleBarHeight());
    frame.runModal();
}
