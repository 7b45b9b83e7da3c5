/*
 * Groups the chart's lines by tool id, shows an editor for the selected group and passes its edits
 * on. Selecting a row replaces the editor and loads the row's record; each edit comes back through
 * linePropertyChanged and leaves on styleChanged with the tool's id. The result field records how
 * the dialog ended, and the destructor reverts only while it is still resultOpen. The rows hold
 * plain pointers into the lines, which heldLines keeps alive.
 */
#include "drawing/set_line.h"

#include "look/dialogs/dialog_buttons.h"
#include "look/skin/colour_ids.h"
#include "look/skin/skins.h"
#include "drawing/line_option.h"
#include "drawing/style_widgets.h"
#include "drawing/text_settings.h"
#include "look/text/utf8.h"

namespace {

// The text note's tool, edited with its own panel and listed only through a selected note.
constexpr int textNoteTool = 34;

}  // namespace

// With ids 5, 7, 5 and only the third line selected, the rows are 5 and 7 and selectedRow is 0.
// The last selected line wins; with none selected the first row stays the initial one.
CSet_Line::CSet_Line(const std::vector<std::shared_ptr<CLine>>& lines) : heldLines(lines) {
    for (const auto& line : lines) {
        const int id = line->getLineData().Id;
        int found = -1;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].first == id) {
                found = static_cast<int>(i);
                break;
            }
        if (found < 0) {
            // Unselected notes are passed over, so the row's record is that of the first selected
            // note.
            if (id != textNoteTool || line->isSelected()) {
                rows.emplace_back(id, &line->getLineData());
                // Taken before any edit can reach the record, since revert sends these copies.
                backups.emplace_back(id, line->getLineData().copyWithoutAnchors());
                if (line->isSelected())
                    selectedRow = static_cast<int>(rows.size()) - 1;
            }
        } else if (line->isSelected()) {
            selectedRow = found;
        }
    }

    lookAndFeel = std::make_unique<LookAndFeel_S1>();
    const juce::Colour text(0xff333333);
    for (int id : {static_cast<int>(juce::ComboBox::textColourId), static_cast<int>(juce::ComboBox::outlineColourId),
                   static_cast<int>(juce::ComboBox::buttonColourId), static_cast<int>(juce::ComboBox::arrowColourId),
                   static_cast<int>(juce::PopupMenu::textColourId)})
        lookAndFeel->setColour(id, text);
    lookAndFeel->setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xfffafafa));
    lookAndFeel->setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xffc2c2c2));
    lookAndFeel->setColour(juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    lookAndFeel->setColour(colour_ids::popupMenuBorder, juce::Colour(0xff808080));
    lookAndFeel->setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xffcacaca));
    lookAndFeel->setColour(juce::ScrollBar::trackColourId, juce::Colour(0xff9c9fa9));
    lookAndFeel->setColour(juce::ScrollBar::backgroundColourId, juce::Colours::white);
    setLookAndFeel(lookAndFeel.get());

    okButton = std::make_unique<CHvButton>(utf8("确 定"), 0);
    dialog_buttons::makeDefault(*okButton);
    cancelButton = std::make_unique<CHvButton>(utf8("取 消"), 0);
    for (auto* button : {okButton.get(), cancelButton.get()}) {
        addAndMakeVisible(*button);
        button->addListener(this);
    }
    styleDialogButtons(*okButton, *cancelButton, juce::Colour(0xff999999).withAlpha(0.4f));

    listBox.setModel(this);
    listBox.setColour(juce::ListBox::backgroundColourId, juce::Colour(0xffcccccc));
    listBox.setRowHeight(34);
    listBox.getViewport()->setScrollBarsShown(true, false, true, false);
    listBox.getViewport()->setScrollBarThickness(11);
    addAndMakeVisible(listBox);
    // Comes last because it calls resized, which uses both buttons.
    setSize(420, 310);
}

CSet_Line::~CSet_Line() {
    // Must come before the slots are disconnected, or the opening styles would reach nobody.
    if (result == resultOpen)
        revert();
    styleChanged.disconnect_all_slots();
    if (editor != nullptr)
        removeChildComponent(editor.get());
    editor.reset();
    listBox.setModel(nullptr);
    // JUCE requires a look-and-feel to be detached before it is destroyed, and lookAndFeel goes
    // before the component base does.
    setLookAndFeel(nullptr);
}

void CSet_Line::selectInitialRow() {
    if (!rows.empty())
        listBox.selectRow(selectedRow);
}

void CSet_Line::revert() {
    for (auto& [id, copy] : backups)
        styleChanged(id, copy.get());
}

void CSet_Line::cancel() {
    // Does nothing after OK or an earlier cancel. Setting the result first also keeps the
    // destructor from reverting a second time.
    if (result != resultOpen)
        return;
    result = resultCancel;
    revert();
    styleChanged.disconnect_all_slots();
}

void CSet_Line::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) {
    if (row < 0 || row >= getNumRows())
        return;
    if (selected)
        g.fillAll(juce::Colour(0xfffafafa));
    g.setColour(juce::Colour(0xff333333));
    g.setFont(juce::Font(18.0f, juce::Font::plain));
    g.drawText(rows[static_cast<std::size_t>(row)].second->name, 0, 0, width, height, juce::Justification::centred,
               true);
}

void CSet_Line::selectedRowsChanged(int row) {
    // An emptied selection arrives as -1 and leaves the current editor in place.
    if (row < 0 || row >= getNumRows())
        return;
    if (editor != nullptr)
        removeChildComponent(editor.get());
    if (rows[static_cast<std::size_t>(row)].first == textNoteTool)
        editor = std::make_shared<Set_TextDialog>();
    else
        editor = std::make_shared<CLinePropty_Component>();
    // The controls have to exist before resized can lay them out and loadFromData can fill them.
    editor->buildControls();
    addAndMakeVisible(*editor);
    editor->setListener(this);
    // Called by hand because the dialog's own size has not changed, and the new editor has no
    // bounds yet.
    resized();
    editor->loadFromData(rows[static_cast<std::size_t>(row)].second);
}

void CSet_Line::linePropertyChanged(CLinePropty_Component*, Line_Data* record) {
    const int row = listBox.getSelectedRow();
    if (record == nullptr || row < 0 || row >= getNumRows())
        return;
    // The id comes from the selected row, as the record is passed on without one.
    styleChanged(rows[static_cast<std::size_t>(row)].first, record);
}

void CSet_Line::buttonClicked(juce::Button* button) {
    if (button == okButton.get()) {
        // Set first, so that the destructor keeps the edits.
        result = resultOk;
        auto* options = LineOptionMgr::getInstance();
        // Goes through every row, edited or not. The hidden flag is not among the stored fields;
        // it travels only with the record on styleChanged.
        for (auto& [id, record] : rows) {
            LineOption option;
            option.lineId = id;
            option.thick = record->Thick;
            option.lineMode = record->LineMode;
            option.colour = record->Color;
            option.backgroundColour = record->backgroundColor;
            option.font = record->font;
            options->store(option);
            styleChanged(id, record);
        }
        close();
    } else if (button == cancelButton.get()) {
        cancel();
        close();
    }
}

void CSet_Line::close() {
    // Outside a DocumentWindow nothing closes. The exit value is the same for both buttons, so the
    // outcome has to be read from getResult.
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->exitModalState(1);
}

void CSet_Line::paint(juce::Graphics& g) { g.fillAll(juce::Colour(0xfffafafa)); }

void CSet_Line::resized() {
    auto b = getLocalBounds();
    listBox.setBounds(b.removeFromLeft(100));
    const auto strip = b.removeFromBottom(40);
    // At 420 by 310 the strip spans x = 100 to 420 from y = 270: OK starts at 260, Cancel at 340,
    // ending 10 pixels from the edge. The editor gets the remaining 320 by 270.
    okButton->setBounds(strip.getRight() - 160, strip.getY(), 70, 30);
    cancelButton->setBounds(okButton->getBounds().translated(80, 0));
    if (editor != nullptr)
        editor->setBounds(b);
}
