/*
 * Lists the stocks of one group with a tick box per row, and either removes the ticked ones from
 * the group or passes their codes to ChooseBlockPanel. setData fills the rows; the selection then
 * holds row positions, not codes, so it is valid only for the rows as they stand, and both setData
 * and removeTicked empty it when they change them. Changes of the ticks by toggleRow and the
 * buttons end in selectionChanged, which redraws the boxes and the count in the title. One shared
 * instance serves every caller of getInstance.
 */
#include "quotes/panels/batch_operation_panel.h"

#include "frame/security/security_lookup.h"
#include "quotes/model/quote_data.h"
#include "quotes/panels/choose_block_panel.h"
#include "quotes/panels/panel_dialogs.h"
#include "quotes/store/my_stock_local_data.h"
#include "look/text/utf8.h"

namespace {

constexpr float batchFontHeight = 16.0f;
const juce::Colour batchTextColour(0xFF333333u);

}  // namespace

JUCE_IMPLEMENT_SINGLETON(BatchOperationPanel)

BatchOperationPanel::BatchOperationPanel()
    : removeButton(utf8("从板块中删除")),
      addButton(utf8("加入板块")),
      screenButton(utf8("选中本屏")),
      allButton(utf8("全选中")),
      noneButton(utf8("全不选")),
      invertButton(utf8("反 选")) {
    for (auto* button : {&removeButton, &addButton, &screenButton, &allButton, &noneButton, &invertButton}) {
        button->setFont(juce::Font(batchFontHeight));
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    table.setModel(this);
    table.getHeader().addColumn(utf8("代码"), 1, 100);
    table.getHeader().addColumn(utf8("名称"), 2, 120);
    table.getHeader().setSize(220, 0);
    // The header is hidden but still gives the cells their column widths of 100 and 120; paint()
    // draws the captions above the table instead.
    table.setHeaderHeight(0);
    table.getViewport()->setScrollBarThickness(13);
    for (auto* bar : {&table.getVerticalScrollBar(), &table.getHorizontalScrollBar()})
        bar->setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xFF9C9FA9u));
    table.setColour(juce::ListBox::backgroundColourId, juce::Colours::white);
    addAndMakeVisible(table);
    setSize(360, 400);
}

BatchOperationPanel::~BatchOperationPanel() {
    // Cuts the table off from its model before the rows and the selection are destroyed.
    table.setModel(nullptr);
    // Without this the singleton holder would go on giving out a pointer to the deleted panel.
    clearSingletonInstance();
}

// Replaces the whole list and clears the ticks. Call it before showDialog, which makes the title
// from the counts then held. A code without a record still gets its row, with an empty name; key
// is kept for removeTicked, which names the group to the store by it.
void BatchOperationPanel::setData(const std::vector<juce::String>& codes, const juce::String& key) {
    groupKey = key;
    rows.clear();
    allIndices.clear();
    selection.clear();
    for (size_t i = 0; i < codes.size(); ++i) {
        const auto record = security_lookup::findExact(codes[i]);
        rows.push_back(juce::StringArray{codes[i], record.has_value() ? nameOf(*record) : juce::String()});
        allIndices.add(static_cast<int>(i));
    }
    table.updateContent();
    table.repaint();
}

void BatchOperationPanel::showDialog() { panel_dialogs::showComponent(this, makeTitle()); }

// Gives ticked over total, so 2 ticks among 30 rows end the title in [2/30].
juce::String BatchOperationPanel::makeTitle() const {
    return utf8("代码批量操作[") + juce::String(selection.size()) + "/" + juce::String(rows.size()) + "]";
}

// Does nothing while the panel is not inside a DocumentWindow.
void BatchOperationPanel::updateTitle() {
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->setName(makeTitle());
}

// A newly ticked row goes to the end of the selection, so addTickedToGroup lists the codes in the
// order of ticking. A row outside the list is ignored.
void BatchOperationPanel::toggleRow(int row) {
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    if (selection.contains(row))
        selection.removeFirstMatchingValue(row);
    else
        selection.add(row);
    selectionChanged();
}

void BatchOperationPanel::selectionChanged() {
    table.repaint();
    updateTitle();
}

void BatchOperationPanel::buttonClicked(juce::Button* button) {
    if (button == &removeButton) {
        removeTicked();
        return;
    }
    if (button == &addButton) {
        addTickedToGroup();
        return;
    }
    if (button == &screenButton) {
        // The table gives -1 when there is no row at that point; jmax turns this into row 0.
        const int first = juce::jmax(0, table.getRowContainingPosition(0, table.getHeaderHeight() + 1));
        const int onScreen = table.getViewport()->getMaximumVisibleHeight() / table.getRowHeight();
        selection.clear();
        // The <= takes one row more than fits whole, for the one cut off at the bottom: a view 350
        // high with rows of 22 gives 350 / 22 = 15, so up to 16 rows are ticked.
        for (int i = first; i <= first + onScreen && i < allIndices.size(); ++i)
            selection.add(allIndices[i]);
    } else if (button == &allButton) {
        selection = allIndices;
    } else if (button == &noneButton) {
        selection.clear();
    } else if (button == &invertButton) {
        // Collected apart, since the selection must stay unchanged while it is being tested.
        juce::Array<int> others;
        for (int index : allIndices)
            if (!selection.contains(index))
                others.add(index);
        selection = others;
    }
    selectionChanged();
}

// Marks the rows first and drops them afterwards, because erasing inside the loop would shift the
// positions the selection still refers to. With rows 0 to 4 and ticks on 1 and 3, the old rows 0,
// 2 and 4 remain and are renumbered 0 to 2.
void BatchOperationPanel::removeTicked() {
    auto* store = MyStockLocalData::getInstance();
    std::vector<bool> removed(rows.size(), false);
    bool any = false;
    for (int index : selection)
        if (index >= 0 && index < static_cast<int>(rows.size())) {
            store->removeStock(rows[static_cast<size_t>(index)][0], groupKey);
            removed[static_cast<size_t>(index)] = true;
            any = true;
        }
    if (!any)
        return;
    std::vector<juce::StringArray> kept;
    for (size_t i = 0; i < rows.size(); ++i)
        if (!removed[i])
            kept.push_back(rows[i]);
    rows = std::move(kept);
    allIndices.clear();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        allIndices.add(i);
    selection.clear();
    // Needed after the row count changes, so the table stops asking for rows that are gone.
    table.updateContent();
    selectionChanged();
}

void BatchOperationPanel::addTickedToGroup() {
    // A component without a parent is its own top level; the test against this keeps the panel
    // from hiding itself, which would leave it invisible when shown again.
    if (auto* top = getTopLevelComponent(); top != nullptr && top != this)
        top->setVisible(false);
    juce::StringArray codes;
    for (int index : selection)
        if (index >= 0 && index < static_cast<int>(rows.size()))
            codes.add(rows[static_cast<size_t>(index)][0]);
    auto* chooser = ChooseBlockPanel::getInstance();
    chooser->setCodes(codes);
    chooser->showChooser(nullptr);
}

// The table's own selected flag is ignored; whether a box is ticked depends on the panel's
// selection alone.
void BatchOperationPanel::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool) {
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    const auto& texts = rows[static_cast<size_t>(row)];
    g.setFont(batchFontHeight);
    if (columnId == 1) {
        // Centred in the row, but never above its top edge: a height of 22 gives y (22 - 15) / 2 =
        // 3, and a height below 15 gives 0.
        const juce::Rectangle<float> box(5.0f, static_cast<float>(juce::jmax((height - 15) / 2, 0)), 15.0f, 15.0f);
        if (selection.contains(row)) {
            g.setColour(juce::Colour(0xFF2289E7u));
            g.fillRoundedRectangle(box, 3.0f);
            g.setColour(juce::Colour::fromRGB(250, 250, 250));
            // For a box at y 3, top is -2, so the tick runs from y 8 down to 12 and up to 6.
            const float top = box.getY() - 5.0f;  // the tick drawn for a box at y 5, moved with the box
            g.drawLine(8.0f, top + 10.0f, 10.0f, top + 14.0f, 1.0f);
            g.drawLine(10.0f, top + 14.0f, 17.0f, top + 8.0f, 1.0f);
        } else {
            g.setColour(juce::Colour(0xFFA0A7B9u));
            g.drawRoundedRectangle(box, 3.0f, 1.0f);
        }
        g.setColour(batchTextColour);
        // Leaves out the first two characters of the code for display only; the row keeps the full
        // code, which the store and the chooser are given. The text starts 5 pixels right of the
        // box, which ends at x 20.
        g.drawText(texts[0].substring(2), 25, 0, width, height, juce::Justification::centredLeft, true);
    } else {
        g.setColour(batchTextColour);
        g.drawText(texts[1], 0, 0, width, height, juce::Justification::centredLeft, true);
    }
}

void BatchOperationPanel::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::white);
    g.setColour(batchTextColour);
    g.setFont(batchFontHeight);
    g.drawText(utf8("代码"), 25, 0, 80, 30, juce::Justification::centredLeft);
    // 105 is the table's left edge at 5 plus the first column's 100, so the caption stands where
    // the names begin.
    g.drawText(utf8("名称"), 105, 0, 140, 30, juce::Justification::centredLeft);
    g.setColour(juce::Colour(0xFF808080u));
    // The table starts at x 5, so this is its right edge: 240 for a panel 360 wide, 10 pixels left
    // of the buttons.
    g.drawVerticalLine(table.getWidth() + 5, 0.0f, static_cast<float>(getHeight()));
}

void BatchOperationPanel::resized() {
    table.setBounds(5, 30, getWidth() - 125, getHeight() - 50);
    const int x = getWidth() - 110;
    const int ys[] = {30, 70, 200, 240, 280, 320};
    // Paired with ys by position, so the order here decides which button gets which height; a
    // button added needs an entry in both arrays and a higher loop limit.
    CHvButton* buttons[] = {&removeButton, &addButton, &screenButton, &allButton, &noneButton, &invertButton};
    for (int i = 0; i < 6; ++i)
        buttons[i]->setBounds(x, ys[i], 100, 30);
}
