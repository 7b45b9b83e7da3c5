/*
 * Feeds and draws the two lists of the function catalogue and the table's header. The models keep
 * copies of their entries and pass clicks, selections and sort requests to a listener, which is
 * expected to hand sorted rows back through the setter. The header component reports mouse
 * positions as column ids, and the header's look asks its own listener for the hovered column and
 * the sort state when painting. Every listener may be null: events are then dropped and the header
 * is drawn as sorted by name, ascending.
 */
#include "formula_editor/catalogue/catalogue_models.h"

#include <algorithm>
#include <numeric>

#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"

namespace {

const juce::Colour kSelectedRow(229, 229, 229);
const juce::Colour kSortBlue(34, 137, 231);
const juce::Colour kHeaderText(58, 72, 109);
const juce::Colour kCatalogueFrame(169, 176, 196);

juce::Font rowFont() { return juce::Font(16.0f); }

}  // namespace

// ---- function table -----------------------------------------------------------------------------

void CTableListBoxDataModel::setEntries(const std::vector<FunctionEntry>& entries, bool byName, bool ascending) {
    rows = entries;
    if (byName) {
        std::sort(rows.begin(), rows.end(), [ascending](const FunctionEntry& a, const FunctionEntry& b) {
            // Descending order swaps the operands instead of negating the result, because
            // std::sort needs a strict ordering in which equal items are not less than each other.
            return ascending ? a.name < b.name : b.name < a.name;
        });
        return;
    }
    // The keys are computed once per row, not in each comparison. Sorting indices leaves keys and
    // rows in step: keys C, A, B give the order 1, 2, 0, and the rows are then copied in that
    // order. Rows with equal keys have no guaranteed order among themselves.
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (const auto& entry : rows)
        keys.push_back(titleSortKey(entry.title));
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return ascending ? keys[a] < keys[b] : keys[b] < keys[a];
    });
    std::vector<FunctionEntry> sorted;
    sorted.reserve(rows.size());
    for (const size_t i : order)
        sorted.push_back(rows[i]);
    rows = std::move(sorted);
}

juce::String CTableListBoxDataModel::getName(int row) const {
    // JUCE uses -1 for "no row", so the lower bound matters as much as the upper one.
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)].name : juce::String();
}

juce::String CTableListBoxDataModel::getHelp(int row) const {
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)].help : juce::String();
}

void CTableListBoxDataModel::paintRowBackground(juce::Graphics& g, int, int, int, bool selected) {
    if (selected)
        g.fillAll(kSelectedRow);
}

void CTableListBoxDataModel::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool) {
    // JUCE may paint rows past the end of the data to fill the visible area.
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    const auto& entry = rows[static_cast<size_t>(row)];
    g.setColour(juce::Colour(68, 68, 68));
    g.setFont(rowFont());
    const int x = columnId == nameColumn ? 6 : 5;
    // The width is reduced by the left inset, so long text is shortened within the cell.
    g.drawText(columnId == nameColumn ? entry.name : entry.title, x, 0, width - x, height,
               juce::Justification::centredLeft, true);
}

void CTableListBoxDataModel::cellDoubleClicked(int, int, const juce::MouseEvent&) {
    if (listener != nullptr)
        listener->rowDoubleClicked();
}

void CTableListBoxDataModel::sortOrderChanged(int newSortColumnId, bool isForwards) {
    // The model does not reorder its rows here; they change only when setEntries is called.
    if (listener != nullptr)
        listener->sortChanged(newSortColumnId, isForwards);
}

void CTableListBoxDataModel::selectedRowsChanged(int lastRowSelected) {
    // When nothing is selected the row is -1 and the help text is empty, which lets the listener
    // clear its display.
    if (listener != nullptr)
        listener->rowSelected(getHelp(lastRowSelected));
}

// ---- category list ------------------------------------------------------------------------------

void CListBoxDataModel::setCategories(const std::vector<FunctionCategory>& catalogue) {
    // The model has no link to its list box, so the caller must have the box update its content
    // afterwards.
    names.clear();
    for (const auto& category : catalogue)
        names.push_back(category.name);
}

void CListBoxDataModel::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) {
    if (row < 0 || row >= static_cast<int>(names.size()))
        return;
    if (selected)
        g.fillAll(kSelectedRow);
    g.setColour(juce::Colour(51, 51, 51));
    g.setFont(rowFont());
    g.drawText(names[static_cast<size_t>(row)], 23, 0, width - 23, height, juce::Justification::centredLeft, true);
}

void CListBoxDataModel::selectedRowsChanged(int) {
    if (listener != nullptr)
        listener->categorySelectionChanged();
}

// ---- header -------------------------------------------------------------------------------------

CCustomTableHeaderComponent::CCustomTableHeaderComponent(CustomTableHeaderComponentListener* listener_)
    : listener(listener_) {}

int CCustomTableHeaderComponent::columnAt(int x) const {
    // Only the first column's width is compared, so a position to the right of the second column
    // also counts as the title column.
    return x < getColumnWidth(CTableListBoxDataModel::nameColumn) ? CTableListBoxDataModel::nameColumn
                                                                  : CTableListBoxDataModel::titleColumn;
}

void CCustomTableHeaderComponent::mouseMove(const juce::MouseEvent& e) {
    juce::TableHeaderComponent::mouseMove(e);
    const int column = columnAt(e.x);
    // Moves within one column are not reported. The last column is kept by the listener, not here,
    // so hoverChanged has to store it for this test to work.
    if (listener != nullptr && column != listener->getHoveredColumn())
        listener->hoverChanged(true, column);
}

void CCustomTableHeaderComponent::mouseEnter(const juce::MouseEvent& e) {
    juce::TableHeaderComponent::mouseEnter(e);
    if (listener != nullptr)
        listener->hoverChanged(true, columnAt(e.x));
}

void CCustomTableHeaderComponent::mouseExit(const juce::MouseEvent& e) {
    juce::TableHeaderComponent::mouseExit(e);
    // Column ids start at 1, so 0 matches no column.
    if (listener != nullptr)
        listener->hoverChanged(false, 0);
}

void CLookAndFeelTabListHeader::drawTableHeaderBackground(juce::Graphics& g, juce::TableHeaderComponent& header) {
    g.fillAll(juce::LookAndFeel::getDefaultLookAndFeel().findColour(colour_ids::editorPanelBackground));
    g.setColour(kCatalogueFrame);
    g.fillRect(0, header.getHeight() - 1, header.getWidth(), 1);
}

void CLookAndFeelTabListHeader::drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent&,
                                                      const juce::String&, int columnId, int width, int height,
                                                      bool, bool, int) {
    // A missing listener means name order, and -1 below matches no column.
    const bool nameSort = listener == nullptr || listener->isNameSortColumn();
    const int hovered = listener == nullptr ? -1 : listener->getHoveredColumn();
    const bool isName = columnId == CTableListBoxDataModel::nameColumn;
    // True for exactly one of the two columns: with name order the name column compares true with
    // true, the title column false with true.
    const bool sorted = isName == nameSort;
    const juce::String text = utf8(isName ? u8"名称" : u8"中文别名");
    if (sorted) {
        const bool ascending = listener == nullptr || (isName ? listener->isNameAscending() : listener->isTitleAscending());
        g.setColour(kSortBlue);
        // Stops one pixel short of the bottom so the frame line drawn by the background stays
        // visible.
        g.fillRect(0, 0, width, height - 1);
        g.setColour(juce::Colours::white);
        const auto x = static_cast<float>(width - 15);
        const auto top = 5.0f;
        const auto bottom = static_cast<float>(height - 5);
        juce::Path arrow;
        // The arrow head sits at the line's end point. At a height of 30 the line runs between 25
        // and 5, ending at 5 for ascending order, which points up.
        arrow.addArrow(ascending ? juce::Line<float>(x, bottom, x, top) : juce::Line<float>(x, top, x, bottom), 2.0f,
                       8.0f, 8.0f);
        g.fillPath(arrow);
    } else {
        // Hovering changes only the text colour, and only in the column that is not sorted.
        g.setColour(columnId == hovered ? kSortBlue : kHeaderText);
    }
    g.setFont(rowFont());
    g.drawText(text, 10, 0, width - 10, height, juce::Justification::centredLeft, true);
}
