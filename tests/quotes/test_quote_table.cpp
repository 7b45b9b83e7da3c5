// The quote table: which row writes flash, the rows it reports on screen, its keys, a refresh
// on screen, and row reordering by drag and drop.
#include <gtest/gtest.h>

#include "quotes/model/quotation_title_mgr.h"
#include "quotes/table/table_controller.h"
#include "look/text/utf8.h"
#include "test_support/component_messages.h"

namespace {

class TableRecorder : public CTableView::Listener {
public:
    void returnKeyPressed(CTableView*, int row) override { returned.push_back(row); }
    void visibleRowsChanged(CTableView*, int first, int end) override { visible.emplace_back(first, end); }
    void rowsDropped(CTableView*, const juce::StringArray& texts) override { dropped = texts; }

    std::vector<int> returned;
    std::vector<std::pair<int, int>> visible;
    juce::StringArray dropped;
};

std::vector<QuoteColumnDef> columns(std::initializer_list<const char*> titles) {
    std::vector<QuoteColumnDef> out;
    for (const char* title : titles) {
        QuoteColumnDef def;
        def.title = utf8(title);
        def.key = title;
        def.width = 80;
        def.propertyFlags = 19;
        def.flashOnChange = def.title == utf8("最新");
        out.push_back(def);
    }
    return out;
}

class QuoteTable : public ::testing::Test {
protected:
    void fill(int rows) {
        for (int i = 0; i < rows; ++i) {
            juce::String texts[2] = {juce::String(i), "10.00"};
            juce::Colour colours[2];
            table.appendRow(texts, colours, 2);
        }
        table.refresh();
    }
    int keyFlags() { return table.getTableModel()->isRowFlagged(0) ? 1 : 0; }

    TableRecorder recorder;
    CTableController table{&recorder, CTableController::defaultColumnFlags};
};

TEST_F(QuoteTable, OnlyARealChangeOfTheKeyColumnFlashes) {
    EXPECT_EQ(table.setColumns(columns({"代码", "最新"})), 2);
    const struct {
        const char* before;
        const char* after;
        bool flashes;
    } cases[] = {{"10.00", "10.01", true}, {"一", "10.00", false}, {"10.00", "10.00", false}, {"abc", "ABC", false}};
    for (const auto& c : cases) {
        table.clear(false);
        juce::String texts[2] = {"600000", utf8(c.before)};
        juce::Colour colours[2];
        table.appendRow(texts, colours, 2);
        texts[1] = utf8(c.after);
        table.setRow(0, texts, colours);
        EXPECT_EQ(keyFlags() == 1, c.flashes) << c.before << " -> " << c.after;
    }
    juce::String texts[2] = {"x", "y"};
    juce::Colour colours[2];
    table.setRow(5, texts, colours);
    table.setRow(-1, texts, colours);
    TableCell cell;
    EXPECT_FALSE(table.getTableModel()->getCell(2, cell)) << "rows beyond the cells are not written";
}

TEST_F(QuoteTable, ReportsTheWholeRowsOnScreen) {
    table.setBounds(0, 0, 400, 10);
    table.refresh();
    EXPECT_TRUE(recorder.visible.empty()) << "no columns, nothing reported";

    table.setColumns(columns({"代码", "最新"}));
    // Header 26, outline 1 each side, horizontal bar: room for 10.5 rows.
    const int height = CTableView::headerHeight + 2 + 13 + CTableView::rowHeight * 21 / 2;
    table.setBounds(0, 0, 400, height);
    fill(100);
    ASSERT_FALSE(recorder.visible.empty());
    const int onScreen = table.getTableListBox()->getViewport()->getMaximumVisibleHeight() / CTableView::rowHeight;
    EXPECT_EQ(recorder.visible.back(), std::make_pair(0, onScreen));
    EXPECT_EQ(onScreen, 10);
}

TEST_F(QuoteTable, ArrowKeysWrapAndReturnReportsTheFirstSelectedRow) {
    table.setColumns(columns({"代码", "最新"}));
    table.setBounds(0, 0, 400, 300);
    fill(5);
    auto* view = table.getTableView();
    EXPECT_TRUE(view->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(recorder.returned.empty()) << "swallowed without a selection";

    table.selectRow(4, false);
    view->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(table.getTableListBox()->getSelectedRow(), 0);
    view->keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_EQ(table.getTableListBox()->getSelectedRow(), 4);

    table.selectRow(2, false);
    table.getTableListBox()->selectRow(4, false, false);
    view->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_EQ(recorder.returned.size(), 1u);
    EXPECT_EQ(recorder.returned[0], 2);
}

// Each paging key checked for the rows it brings: PageDown the page after the rows on screen,
// PageUp the page before, none past either end (keys swapped or a page of another size fail).
TEST_F(QuoteTable, PageDownAndPageUpBringTheNextAndThePreviousPage) {
    table.setColumns(columns({"代码", "最新"}));
    // Header 26, outline 1 each side, horizontal bar: room for exactly ten rows.
    table.setBounds(0, 0, 400, CTableView::headerHeight + 2 + 13 + CTableView::rowHeight * 10);
    fill(35);
    auto* view = table.getTableView();
    ASSERT_FALSE(recorder.visible.empty());
    ASSERT_EQ(recorder.visible.back(), std::make_pair(0, 10));
    const struct {
        int key;
        std::pair<int, int> rows;
    } steps[] = {
        {juce::KeyPress::pageDownKey, {10, 20}}, {juce::KeyPress::pageDownKey, {20, 30}},
        {juce::KeyPress::pageDownKey, {25, 35}},  // the last page ends with the last row
        {juce::KeyPress::pageDownKey, {25, 35}}, {juce::KeyPress::pageUpKey, {15, 25}},
        {juce::KeyPress::pageUpKey, {5, 15}},    {juce::KeyPress::pageUpKey, {0, 10}},
        {juce::KeyPress::pageUpKey, {0, 10}},
    };
    for (const auto& step : steps) {
        const bool down = step.key == juce::KeyPress::pageDownKey;
        EXPECT_TRUE(view->keyPressed(juce::KeyPress(step.key))) << (down ? "PageDown" : "PageUp");
        deliverPostedMessages();  // the scroll bar tells of its move through the message loop
        EXPECT_EQ(recorder.visible.back(), step.rows) << (down ? "PageDown" : "PageUp");
    }
}

// In a list whose height holds ten rows and a part of one, each page starts with a whole row
// under the header (the first PageDown once left row 10 cut in half there); only the last page,
// which ends with the last row, may start with a part of one.
TEST_F(QuoteTable, APageStartsWithAWholeRowUnderTheHeader) {
    table.setColumns(columns({"代码", "最新"}));
    for (const int part : {CTableView::rowHeight / 2, CTableView::rowHeight / 4}) {
        SCOPED_TRACE(part);
        table.clear(false);
        table.setBounds(0, 0, 400, CTableView::headerHeight + 2 + 13 + CTableView::rowHeight * 10 + part);
        fill(35);
        auto* view = table.getTableView();
        auto& viewport = *table.getTableListBox()->getViewport();
        viewport.setViewPosition(0, 0);
        const int lastTop = 35 * CTableView::rowHeight - viewport.getMaximumVisibleHeight();
        const struct {
            int key;
            int top;  // of the view, in pixels
        } steps[] = {
            {juce::KeyPress::pageDownKey, 10 * CTableView::rowHeight},
            {juce::KeyPress::pageDownKey, 20 * CTableView::rowHeight},
            {juce::KeyPress::pageDownKey, lastTop},
            {juce::KeyPress::pageUpKey, (lastTop / CTableView::rowHeight - 10) * CTableView::rowHeight},
            {juce::KeyPress::pageUpKey, (lastTop / CTableView::rowHeight - 20) * CTableView::rowHeight},
            {juce::KeyPress::pageUpKey, 0},
        };
        for (const auto& step : steps) {
            const bool down = step.key == juce::KeyPress::pageDownKey;
            EXPECT_TRUE(view->keyPressed(juce::KeyPress(step.key)));
            deliverPostedMessages();
            EXPECT_EQ(viewport.getViewPositionY(), step.top) << (down ? "PageDown" : "PageUp");
        }
    }
}

// A refresh in a window on the desktop, with the keyboard focus in the list or elsewhere: the
// list shows after it with its rows placed, and the focus stays where it was.
TEST_F(QuoteTable, ARefreshOnScreenKeepsTheListShownAndTheFocusInPlace) {
    juce::Component window;
    window.setSize(400, 300);
    window.setWantsKeyboardFocus(true);
    window.addAndMakeVisible(table);
    table.setBounds(window.getLocalBounds());
    table.setColumns(columns({"代码", "最新"}));
    window.addToDesktop(0);
    window.setVisible(true);
    auto& list = *table.getTableListBox();
    const struct {
        const char* what;
        juce::Component* focused;
    } cases[] = {{"the focus in the list", &list}, {"the focus elsewhere", &window}};
    for (const auto& c : cases) {
        c.focused->grabKeyboardFocus();
        ASSERT_TRUE(c.focused->hasKeyboardFocus(false)) << c.what;
        table.clear(false);
        fill(5);
        EXPECT_TRUE(list.isShowing()) << c.what;
        const auto* row = list.getComponentForRowNumber(4);
        ASSERT_NE(row, nullptr) << c.what;
        EXPECT_TRUE(row->isShowing()) << c.what;
        EXPECT_EQ(row->getHeight(), CTableView::rowHeight) << c.what;
        EXPECT_TRUE(c.focused->hasKeyboardFocus(false)) << c.what;
    }
    window.removeFromDesktop();
}

class DragSource : public juce::Component {};

TEST_F(QuoteTable, DraggedRowsMoveAfterTheDropRow) {
    table.setColumns(columns({"代码", "最新"}));
    table.setBounds(0, 0, 400, 300);
    table.setRowDragEnabled(true);
    fill(5);
    auto* view = table.getTableView();
    juce::SparseSet<int> rows;
    rows.addRange({1, 2});
    rows.addRange({3, 4});
    const auto description = view->getDragSourceDescription(rows);
    EXPECT_EQ(description.toString(), "2,4");

    using Details = juce::DragAndDropTarget::SourceDetails;
    ASSERT_TRUE(view->isInterestedInDragSource(Details(description, table.getTableListBox(), {})));
    const auto rowFour = table.getTableListBox()->getRowPosition(4, false);
    view->itemDragMove(Details(description, table.getTableListBox(),
                               view->getLocalPoint(table.getTableListBox(), rowFour.getCentre())));
    view->itemDropped(Details(description, table.getTableListBox(), {}));

    EXPECT_EQ(recorder.dropped, juce::StringArray({"0,10.00", "2,10.00", "4,10.00", "1,10.00", "3,10.00"}));
    const auto selected = table.getSelectedRows();
    EXPECT_EQ(selected.size(), 2);
    EXPECT_TRUE(selected.contains(3) && selected.contains(4));
}

// A dragged row lands in the gap nearest the pointer: the upper half of a row puts it above that
// row, the lower half below it, the header above the first; so the third row dropped on the
// upper half of the first becomes the first, and so does the second of a group of two.
TEST_F(QuoteTable, ADroppedRowLandsInTheGapNearestThePointer) {
    table.setColumns(columns({"代码", "最新"}));
    table.setBounds(0, 0, 400, 300);
    table.setRowDragEnabled(true);
    auto* view = table.getTableView();
    auto* list = table.getTableListBox();
    using Details = juce::DragAndDropTarget::SourceDetails;
    enum class Where { upperHalf, lowerHalf, header };
    struct Case {
        const char* what;
        int rows;
        int dragged;
        int target;
        Where where;
        const char* order;
    };
    const Case cases[] = {
        {"third on the upper half of the first", 5, 2, 0, Where::upperHalf, "2 0 1 3 4"},
        {"third on the lower half of the first", 5, 2, 0, Where::lowerHalf, "0 2 1 3 4"},
        {"third on the header", 5, 2, 0, Where::header, "2 0 1 3 4"},
        {"first on the upper half of the fourth", 5, 0, 3, Where::upperHalf, "1 2 0 3 4"},
        {"first on the lower half of the last", 5, 0, 4, Where::lowerHalf, "1 2 3 4 0"},
        {"second of two on the upper half of the first", 2, 1, 0, Where::upperHalf, "1 0"},
    };
    for (const Case& c : cases) {
        table.clear(false);
        fill(c.rows);
        juce::SparseSet<int> rows;
        rows.addRange({c.dragged, c.dragged + 1});
        const auto description = view->getDragSourceDescription(rows);
        ASSERT_TRUE(view->isInterestedInDragSource(Details(description, list, {}))) << c.what;
        const auto target = list->getRowPosition(c.target, true);
        const juce::Point<int> point =
            c.where == Where::header      ? juce::Point<int>(target.getCentreX(), CTableView::headerHeight / 2)
            : c.where == Where::upperHalf ? juce::Point<int>(target.getCentreX(), target.getY() + target.getHeight() / 4)
                                          : juce::Point<int>(target.getCentreX(), target.getBottom() - target.getHeight() / 4);
        view->itemDragMove(Details(description, list, view->getLocalPoint(list, point)));
        view->itemDropped(Details(description, list, {}));
        juce::StringArray order;
        for (const auto& text : recorder.dropped)
            order.add(text.upToFirstOccurrenceOf(",", false, false));
        EXPECT_EQ(order.joinIntoString(" "), juce::String(c.order)) << c.what;
    }
}

TEST_F(QuoteTable, DragsFromElsewhereOrOfMissingRowsAreRefused) {
    table.setColumns(columns({"代码", "最新"}));
    table.setRowDragEnabled(true);
    fill(5);
    auto* view = table.getTableView();
    DragSource stranger;
    using Details = juce::DragAndDropTarget::SourceDetails;
    EXPECT_FALSE(view->isInterestedInDragSource(Details("1,2", &stranger, {}))) << "another component's drag";
    for (const char* description : {"6", "0", "1,x", "-1", "2,2"})
        EXPECT_FALSE(view->isInterestedInDragSource(Details(description, table.getTableListBox(), {}))) << description;
    table.setRowDragEnabled(false);
    EXPECT_FALSE(view->isInterestedInDragSource(Details("1", table.getTableListBox(), {})));
    EXPECT_TRUE(view->getDragSourceDescription(juce::SparseSet<int>()).toString().isEmpty());
}

}  // namespace
