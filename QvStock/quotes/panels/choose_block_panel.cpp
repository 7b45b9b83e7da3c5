/*
 * Keeps an edited copy of the user's groups and plays the edits back into the store on OK. The
 * labels are ten fixed slots that are shown or hidden, names holds the listed groups, and pending
 * records the edits in the order they were made. Creating, renaming and deleting change labels and
 * names at once but touch the store only in applyAndAdd, which then adds the waiting codes to the
 * chosen group. A selection is three numbers that can differ: the row on screen, the label slot
 * and the place in names. Whatever shows or hides a label must call resized afterwards, since the
 * rows close up there.
 */
#include "quotes/panels/choose_block_panel.h"

#include "frame/security/security_lookup.h"
#include "look/skin/colour_ids.h"
#include "quotes/panels/panel_dialogs.h"
#include "quotes/store/my_stock_local_data.h"
#include "look/text/utf8.h"

namespace {

constexpr float chooseBlockFontHeight = 16.0f;
const juce::Colour chooseBlockTextColour(0xFF333333u);

// Speaks for two of the store's codes; other codes pass without a message.
void tellNameProblem(int code) {
    if (code == WatchListStore::nameEmpty)
        panel_dialogs::showMessage(utf8("名称不能为空！"), panel_dialogs::okAndCancel);
    else if (code == WatchListStore::nameTooWide)
        panel_dialogs::showMessage(utf8("名称超过上限，最多10个汉字。"), panel_dialogs::okAndCancel);
}

}  // namespace

JUCE_IMPLEMENT_SINGLETON(ChooseBlockPanel)

ChooseBlockPanel::ChooseBlockPanel()
    : newButton(utf8("新增板块")),
      renameButton(utf8("板块改名")),
      deleteButton(utf8("删除板块")),
      okButton(utf8("确 定")),
      cancelButton(utf8("取 消")) {
    for (auto* button : {&newButton, &renameButton, &deleteButton, &okButton, &cancelButton}) {
        button->setFont(juce::Font(chooseBlockFontHeight));
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    cancelButton.setColour(colour_ids::buttonBackground, juce::Colour(0xFF999999u));
    cancelButton.setColour(colour_ids::buttonBackgroundOver, juce::Colour(0xFF999999u).withAlpha(0.4f));
    cancelButton.setColour(colour_ids::buttonText, juce::Colours::white);
    cancelButton.setColour(colour_ids::buttonTextOn, juce::Colours::white);
    // The slots are made once and start hidden; reload and addGroupRow show the ones in use.
    for (auto& label : labels) {
        label = std::make_unique<CInputLimitLabel>();
        label->setJustificationType(juce::Justification::centredLeft);
        label->setFont(juce::Font(chooseBlockFontHeight));
        label->setColour(juce::Label::textColourId, chooseBlockTextColour);
        label->addListener(this);
        addChildComponent(*label);
    }
    // The labels cover the rows, so the panel listens to its children to see a press on them. A
    // press on the bare panel arrives twice, which does no harm because selecting a row again
    // changes nothing.
    addMouseListener(this, true);
    // Comes last because resized looks into each label, so the slots must exist by then.
    setSize(360, 380);
}

ChooseBlockPanel::~ChooseBlockPanel() {
    removeMouseListener(this);
    // Clears the singleton's pointer, so that it does not go on naming a deleted panel.
    clearSingletonInstance();
}

// Codes gather over several calls until an OK with a chosen group clears them.
void ChooseBlockPanel::setCodes(const juce::StringArray& newCodes) { codes.addArray(newCodes); }

// The listener is not owned and stays set after the dialog closes, so it must live as long as the
// panel can still report to it.
void ChooseBlockPanel::showChooser(CListener* newListener) {
    listener = newListener;
    reload();
    panel_dialogs::showComponent(this, utf8("选择板块"));
}

void ChooseBlockPanel::reload() {
    pending.clear();
    // Setting a label's text closes its open editor, which calls editorHidden even with
    // dontSendNotification. The flag keeps that from being taken for an edit.
    settingText = true;
    for (auto& label : labels) {
        label->setVisible(false);
        label->setText({}, juce::dontSendNotification);
    }
    names.clear();
    MyStockLocalData::getInstance()->getUserGroupNames(names);
    for (int i = 0; i < juce::jmin(names.size(), labelCount); ++i) {
        labels[static_cast<size_t>(i)]->setText(names[i], juce::dontSendNotification);
        labels[static_cast<size_t>(i)]->setVisible(true);
    }
    settingText = false;
    // Drops a selection that lies past the last listed group.
    if (labelIndex >= names.size()) {
        labelIndex = rowIndex = nameIndex = -1;
        repaint();
    }
    resized();
}

// With "自选板1" and "自选板3" listed it gives "自选板2". addGroupRow asks with fewer than nine names
// listed, so one of the ten numbers is free there.
juce::String ChooseBlockPanel::defaultNewName() const {
    const auto stem = WatchListStore::newGroupNameStem();
    for (int i = 1; i <= 10; ++i)
        if (!names.contains(stem + juce::String(i)))
            return stem + juce::String(i);
    return {};
}

int ChooseBlockPanel::visibleLabelCount() const {
    int count = 0;
    for (const auto& label : labels)
        if (label->isVisible())
            ++count;
    return count;
}

void ChooseBlockPanel::labelTextChanged(juce::Label* label) {
    if (!settingText)
        groupNameEdited(*label);
}

// Comes whenever the editor closes, even with the text unchanged, when labelTextChanged stays
// silent. Without it a new row left at its suggested name would never be recorded.
void ChooseBlockPanel::editorHidden(juce::Label* label, juce::TextEditor&) {
    if (!settingText)
        groupNameEdited(*label);
}

// Both label callbacks can report the same edit; the one that finds the text equal to the recorded
// name adds no second entry.
void ChooseBlockPanel::groupNameEdited(juce::Label& label) {
    auto* store = MyStockLocalData::getInstance();
    auto text = label.getText();
    // A row made by addGroupRow is visible before it has a name in names, so fewer names than
    // visible labels means this edit creates a group.
    if (names.size() < visibleLabelCount()) {
        const int code = store->checkNewGroupName(text);
        if (code != WatchListStore::done) {
            // A refused name does not cancel the new row: it takes the default name, and the user
            // is told why.
            text = defaultNewName();
            settingText = true;
            label.setText(text, juce::dontSendNotification);
            settingText = false;
            tellNameProblem(code);
        }
        names.add(text);
        nameIndex = names.size() - 1;
        pending.push_back({text, {}, PendingChange::create});
        repaint();
        return;
    }
    if (nameIndex < 0 || nameIndex >= names.size())
        return;
    // A copy, because names.set below overwrites the entry while the old name is still needed for
    // the pending change.
    const auto old = names[nameIndex];
    if (text == old)
        return;
    auto restore = [&] {
        settingText = true;
        label.setText(old, juce::dontSendNotification);
        settingText = false;
    };
    // The store knows the groups as last applied, names knows the edits still waiting. A group
    // deleted here therefore keeps its name taken until OK.
    if (store->hasGroup(text) || names.contains(text)) {
        panel_dialogs::showMessage(utf8("板块名称已存在！"), panel_dialogs::okButton);
        restore();
        return;
    }
    const int code = store->checkGroupName(text);
    if (code != WatchListStore::done) {
        restore();
        tellNameProblem(code);
        return;
    }
    names.set(nameIndex, text);
    pending.push_back({old, text, PendingChange::rename});
    repaint();
}

void ChooseBlockPanel::buttonClicked(juce::Button* button) {
    if (button == &newButton)
        addGroupRow();
    else if (button == &renameButton)
        renameSelected();
    else if (button == &deleteButton)
        deleteSelected();
    else if (button == &okButton)
        applyAndAdd();
    else if (button == &cancelButton)
        cancel();
}

void ChooseBlockPanel::addGroupRow() {
    if (names.size() >= maxUserGroups) {
        panel_dialogs::showMessage(utf8("最多只能创建9个组合，谢谢！"), panel_dialogs::okButton);
        return;
    }
    // Takes the first hidden slot, which may be a gap left by a deletion. The slots before it are
    // all visible, so its slot number is also its row number.
    for (int i = 0; i < labelCount; ++i) {
        auto& label = *labels[static_cast<size_t>(i)];
        if (label.isVisible())
            continue;
        settingText = true;
        label.setText(defaultNewName(), juce::dontSendNotification);
        settingText = false;
        label.setVisible(true);
        labelIndex = rowIndex = i;
        // Places the label before its editor opens on it; groupNameEdited records the name when
        // that editor closes.
        resized();
        repaint();
        label.showEditor();
        return;
    }
}

// Opens the editor and nothing more; the rename is recorded by groupNameEdited.
void ChooseBlockPanel::renameSelected() {
    if (nameIndex < 0 || nameIndex >= names.size() || labelIndex < 0) {
        panel_dialogs::showMessage(utf8("请选择板块"), panel_dialogs::okAndCancel);
        return;
    }
    labels[static_cast<size_t>(labelIndex)]->showEditor();
}

void ChooseBlockPanel::deleteSelected() {
    if (rowIndex < 0 || rowIndex >= names.size() || labelIndex < 0 || nameIndex < 0) {
        panel_dialogs::showMessage(utf8("请选择板块"), panel_dialogs::okAndCancel);
        return;
    }
    auto& label = *labels[static_cast<size_t>(labelIndex)];
    const auto text = label.getText();
    names.remove(nameIndex);
    label.setVisible(false);
    // Removing a name shifts the later names and rows, so the old numbers would point at other
    // groups.
    labelIndex = rowIndex = nameIndex = -1;
    resized();
    repaint();
    pending.push_back({text, {}, PendingChange::remove});
}

void ChooseBlockPanel::applyAndAdd() {
    auto* store = MyStockLocalData::getInstance();
    // Applied once: an OK that keeps the panel open does not apply them again.
    const auto changes = std::move(pending);
    pending.clear();
    // The order matters: a group created as "自选板1" and then renamed must exist before its rename
    // is applied.
    for (const auto& change : changes) {
        if (change.kind == PendingChange::create)
            store->addGroup(change.name);
        else if (change.kind == PendingChange::remove)
            store->removeGroup(change.name);
        else
            store->renameGroup(change.name, change.newName);
    }
    // With no group chosen the changes are still applied and the dialog closes, but the codes stay
    // waiting.
    if (nameIndex >= 0 && nameIndex < names.size()) {
        const auto group = names[nameIndex];
        if (group.isEmpty())
            return;
        // A code the lookup does not find is skipped.
        for (const auto& code : codes)
            if (const auto record = security_lookup::findExact(code))
                store->addStock(*record, group);
        codes.clear();
    }
    // OK and Cancel both close with 1, so this call is what tells the caller that the changes were
    // applied.
    if (listener != nullptr)
        listener->chooseBlockFinished();
    panel_dialogs::closeDialogOf(*this, 1);
}

void ChooseBlockPanel::cancel() {
    // The codes stay for the next OK; the changes go with the next reload.
    pending.clear();
    panel_dialogs::closeDialogOf(*this, 1);
}

// A point outside the rows keeps the earlier selection. At width 360 rows end before x 235 and
// buttons start at 250, so pressing a button does not lose the row it acts on.
void ChooseBlockPanel::selectRowAt(juce::Point<int> point) {
    for (int i = 0; i < names.size() && i < labelCount; ++i)
        if (rowArea(i).contains(point)) {
            rowIndex = i;
            break;
        }
    if (rowIndex >= 0) {
        int visible = 0;
        for (int i = 0; i < labelCount; ++i) {
            if (!labels[static_cast<size_t>(i)]->isVisible())
                continue;
            if (visible++ == rowIndex) {
                labelIndex = i;
                // Looked up by text because slots and names can be in different order. With A, B,
                // C listed, deleting B and adding D shows A, D, C, while names holds A, C, D.
                nameIndex = names.indexOf(labels[static_cast<size_t>(i)]->getText());
                break;
            }
        }
    }
    repaint();
}

void ChooseBlockPanel::mouseDown(const juce::MouseEvent& e) { selectRowAt(e.getEventRelativeTo(this).getPosition()); }

// Rows are 30 high in steps of 31: row 0 starts at y 5, row 2 at 67, and a tenth row ends at 314.
juce::Rectangle<int> ChooseBlockPanel::rowArea(int index) const {
    return {5, 31 * index + 5, getWidth() - 130, 30};
}

void ChooseBlockPanel::paint(juce::Graphics& g) {
    g.fillAll(juce::Colour::fromRGB(250, 250, 250));
    g.setColour(juce::Colour(0xFF808080u));
    g.drawVerticalLine(getWidth() - 120, 0.0f, static_cast<float>(getHeight()));
    if (rowIndex >= 0) {
        g.setColour(juce::Colours::black);
        g.drawRect(rowArea(rowIndex).expanded(1), 1);
    }
}

// Visible labels are stacked without gaps, so a label's row is its rank among the visible ones and
// not its slot.
void ChooseBlockPanel::resized() {
    const int x = getWidth() - 110;
    newButton.setBounds(x, 30, 100, 30);
    renameButton.setBounds(x, 70, 100, 30);
    deleteButton.setBounds(x, 110, 100, 30);
    okButton.setBounds(x, 280, 100, 30);
    cancelButton.setBounds(x, 320, 100, 30);
    int visible = 0;
    for (auto& label : labels)
        if (label->isVisible())
            label->setBounds(rowArea(visible++));
}
