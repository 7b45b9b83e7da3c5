/*
 * Searches securities and blocks as the user types and toggles the hits in one watch-list group.
 * Text typed in the box starts a search; its reply is parsed in receive, parked in incoming under
 * a lock, and becomes the rows when the posted message is handled. Whether a row offers to add or
 * to remove comes from groupCodes, a copy of the group's codes that has to be read again after
 * each change to the store. Clicks, double clicks and Return all end in toggleRow. One key handler
 * serves the box, the list, the content and the dialog window, and shares the keys out between box
 * and list.
 */
#include "quotes/search/code_list.h"

#include <algorithm>
#include <cstring>

#include "look/desktop/keys_return.h"
#include "look/images/embedded_skin_images.h"
#include "quotes/model/quote_data.h"
#include "quotes/panels/panel_dialogs.h"
#include "quotes/search/spirit_search.h"
#include "quotes/store/my_stock_local_data.h"
#include "quotes/widgets/common_component.h"
#include "look/text/utf8.h"

namespace {

constexpr int searchIconId = 14, clearImageId = 15, clearOverImageId = 16;
constexpr int margin = 20, rowAreaHeight = 30, gap = 10, bottomSpace = 30;
const juce::Colour inGroupInk(0xFF3A486Du), outOfGroupInk(0xFF2864F0u), categoryInk(0xFF666666u);
const juce::Colour frameInk(0xFF999999u), selectedRow(0xFFD5D5D5u), listBackground(0xFFFAFAFAu);

// A static inside the function exists from its first use, whichever of the setter and
// openAddStockDialog comes first. It starts empty, which means the normal dialog window.
std::function<void(const juce::String&)>& dialogOpener() {
    static std::function<void(const juce::String&)> opener;
    return opener;
}

}  // namespace

// ---- receiver and hint ----------------------------------------------------------------------------

void CodeData::recv(int qid, unsigned short kind, int param, const char* data, int bytes) {
    // The search is given shared ownership of the receiver, which can therefore outlive the list;
    // the reference is used only inside whileAttached for that reason.
    whileAttached([&] { list.receive(qid, kind, param, data, bytes); });
}

TipCom::TipCom() {
    setWantsKeyboardFocus(false);
    // The hint lies over the list box, so clicks have to pass through it to what is below.
    setInterceptsMouseClicks(false, false);
}

void TipCom::paint(juce::Graphics& g) {
    g.fillAll(listBackground);
    g.setColour(categoryInk);
    g.setFont(juce::Font(18.0f));
    g.drawMultiLineText(utf8("提示：\n\n可搜索内容：股票代码、股票名称简拼、板块"), 20, 40, getWidth() - 40);
}

// ---- the list ---------------------------------------------------------------------------------------

CodeList::CodeList(const juce::String& key) : groupKey(key) {
    refreshGroupCodes();
    const int style = CommonComponent::skinStyleOf(*this);

    searchIcon.setImage(loadEmbeddedSkinImage(style, searchIconId));
    addAndMakeVisible(searchIcon);

    searchBox.setFont(juce::Font(18.0f));
    searchBox.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0x00FFFFFFu));
    searchBox.setColour(juce::TextEditor::outlineColourId, juce::Colour(0x00FFFFFFu));
    searchBox.setColour(juce::TextEditor::backgroundColourId, juce::Colours::white);
    searchBox.setColour(juce::TextEditor::textColourId, juce::Colours::black);
    searchBox.setTextToShowWhenEmpty(utf8("请输入搜索代码/名称简拼/板块"), categoryInk);
    searchBox.addListener(this);
    searchBox.addKeyListener(this);
    addAndMakeVisible(searchBox);

    const auto clear = loadEmbeddedSkinImage(style, clearImageId);
    const auto clearOver = loadEmbeddedSkinImage(style, clearOverImageId);
    clearButton.setImages(true, true, true, clear, 1.0f, {}, clearOver, 1.0f, {}, clearOver, 1.0f, {});
    clearButton.addListener(this);
    // Added hidden: it appears once the box holds text, and textEditorTextChanged hides it again
    // when the box is emptied.
    addChildComponent(clearButton);

    listBox.setModel(this);
    listBox.addKeyListener(this);
    listBox.setRowHeight(rowHeight);
    listBox.setMouseMoveSelectsRows(true);
    listBox.setColour(juce::ListBox::backgroundColourId, listBackground);
    listBox.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xFFCACACAu));
    listBox.getVerticalScrollBar().setColour(juce::ScrollBar::trackColourId, juce::Colour(0xFF9C9FA9u));
    listBox.getViewport()->setScrollBarThickness(13);
    addAndMakeVisible(listBox);

    receiver = std::make_shared<CodeData>(*this);
    model_change::prepare(*this);
    hint.setAlwaysOnTop(true);
    addAndMakeVisible(hint);
    addKeyListener(this);
    // Sizing comes last because it calls resized, which lays out the children set up above.
    setSize(contentWidth, contentHeight);
}

CodeList::~CodeList() {
    // The receiver goes first, so that no reply reaches incoming or posts a message while the list
    // is being taken down.
    receiver->detach();
    // Members are destroyed in reverse order, so rows is gone before listBox; without this the
    // list box would still have a model whose rows no longer exist.
    listBox.setModel(nullptr);
    listBox.removeKeyListener(this);
    searchBox.removeKeyListener(this);
    removeKeyListener(this);
}

// groupHolds reads this copy, not the store. Left stale after a change, it would make a row paint
// the wrong word and toggleRow take the wrong branch.
void CodeList::refreshGroupCodes() {
    groupCodes.clear();
    MyStockLocalData::getInstance()->copyGroupCodes(groupKey, groupCodes);
}

bool CodeList::groupHolds(const juce::String& code) const {
    return std::find(groupCodes.begin(), groupCodes.end(), code) != groupCodes.end();
}

ObjInfo CodeList::getRow(int row) const {
    ObjInfo record;
    // A row out of range yields a zeroed record, so its text fields read as empty.
    std::memset(&record, 0, sizeof(record));
    if (row >= 0 && row < static_cast<int>(rows.size()))
        record = rows[static_cast<size_t>(row)];
    return record;
}

// ---- searching ----------------------------------------------------------------------------------

void CodeList::textEditorTextChanged(juce::TextEditor& editor) {
    if (editor.getName() != searchBox.getName())
        return;
    const auto text = editor.getText();
    if (text.isEmpty()) {
        rows.clear();
        listBox.updateContent();
        clearButton.setVisible(false);
        // If the box had the focus, handing it to the list also brings the hint back, through
        // textEditorFocusLost, since the text is now empty.
        if (listBox.isShowing())
            listBox.grabKeyboardFocus();
        return;
    }
    spirit_search::search(text, receiver, spirit_search::securitiesAndBlocks);
    clearButton.setVisible(true);
    if (hint.isVisible())
        hint.setVisible(false);
}

void CodeList::textEditorFocusLost(juce::TextEditor& editor) {
    if (editor.getName() == searchBox.getName() && editor.getText().isEmpty())
        hint.setVisible(true);
}

void CodeList::receive(int, unsigned short kind, int, const char* data, int bytes) {
    {
        // Parsed before the lock is taken, so the lock covers only the swap. A newer reply
        // overwrites one not yet shown.
        auto hits = spirit_search::hitsOf(kind, data, bytes);
        std::lock_guard<std::mutex> guard(incomingLock);
        incoming = std::move(hits);
    }
    model_change::post(*this, Change::hits);
}

void CodeList::handleMessage(const juce::Message& message) {
    if (model_change::read<Change>(message) == nullptr)
        return;
    {
        std::lock_guard<std::mutex> guard(incomingLock);
        // Copied, not moved: if two replies arrive before the first message is handled, both
        // messages show the second reply's hits, and a move would leave the second message an
        // empty list.
        rows = incoming;
    }
    // The list box must learn the new row count before a row is selected, as it checks the row
    // against the count it knows. Selecting the first hit lets Return toggle it straight away.
    listBox.updateContent();
    listBox.selectRow(0);
    repaint();
}

// ---- rows ---------------------------------------------------------------------------------------

void CodeList::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) {
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    if (selected)
        g.fillAll(selectedRow);
    const auto& record = rows[static_cast<size_t>(row)];
    const bool held = groupHolds(codeOf(record));
    g.setFont(juce::Font(18.0f));
    juce::Rectangle<int> area(0, 0, width, height);
    const auto codeCell = area.removeFromLeft(codeCellWidth);
    const auto nameCell = area.removeFromLeft(nameCellWidth);
    const auto categoryCell = area.removeFromLeft(categoryCellWidth);
    const auto ink = held ? inGroupInk : outOfGroupInk;
    g.setColour(ink);
    g.drawText("  " + utf8Field(record.ShowCode, sizeof(record.ShowCode)), codeCell, juce::Justification::centredLeft, true);
    g.drawText(nameOf(record), nameCell, juce::Justification::centredLeft, true);
    g.setColour(categoryInk);
    g.drawText(spirit_search::categoryText(record.Type), categoryCell, juce::Justification::centredLeft, true);
    // What is left of the row is the action cell: 360 - 300 = 60 pixels, or 47 once the 13 pixel
    // scroll bar shows, from 11 hits on (330 pixels of rows in a list 320 high).
    g.setColour(ink);
    g.drawText(utf8(held ? "删除  " : "添加  "), area, juce::Justification::centredRight, false);
}

void CodeList::toggleRow(int row) {
    // Return can arrive with no row selected, as -1, and ends here.
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    const auto& record = rows[static_cast<size_t>(row)];
    auto* store = MyStockLocalData::getInstance();
    if (groupHolds(codeOf(record)))
        store->removeStock(codeOf(record), groupKey);
    else if (store->addStock(record, groupKey) == WatchListStore::groupFull)
        panel_dialogs::tellGroupFull();
    // Read again whatever the store answered: after an add refused for a full group the code is
    // still absent, and the row goes on offering "添加".
    refreshGroupCodes();
    listBox.repaintRow(row);
}

void CodeList::listBoxItemClicked(int row, const juce::MouseEvent& event) {
    // Measured in the list box, as the limits are. At x = 100 the two presses of a double click
    // are ignored here and the double click toggles once; at x = 300 each press toggles and the
    // double click does nothing.
    const int x = event.getEventRelativeTo(&listBox).x;
    if (x >= singleClickFromX && x < listBox.getWidth())
        toggleRow(row);
}

void CodeList::listBoxItemDoubleClicked(int row, const juce::MouseEvent& event) {
    if (event.getEventRelativeTo(&listBox).x > doubleClickUpToX)
        return;
    toggleRow(row);
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>()) {
        // Closes the window the way the Escape key does, which works because openAddStockDialog
        // sets escapeKeyTriggersCloseButton. The list is not touched afterwards. Without a
        // DialogWindow around it, the list stays open and the row is repainted below.
        window->escapeKeyPressed();
        return;
    }
    refreshGroupCodes();
    listBox.repaintRow(row);
}

void CodeList::returnKeyPressed(int lastRowSelected) { toggleRow(lastRowSelected); }

void CodeList::buttonClicked(juce::Button* button) {
    // The true sends the text change on, so textEditorTextChanged clears the rows and hides this
    // button.
    if (button == &clearButton)
        searchBox.setText({}, true);
}

bool CodeList::keyPressed(const juce::KeyPress& key, juce::Component*) {
    const int code = key.getKeyCode();
    // Escape is the dialog's: it closes it wherever the keys are.
    if (code == juce::KeyPress::escapeKey)
        return false;
    // Up, Down and Return work the list even while the user types, and other keys go to the box
    // even when the list has the focus, so a search can be refined without a click.
    const bool toList = code == juce::KeyPress::upKey || code == juce::KeyPress::downKey || code == juce::KeyPress::returnKey;
    juce::Component& target = toList ? static_cast<juce::Component&>(listBox) : static_cast<juce::Component&>(searchBox);
    if (!target.hasKeyboardFocus(true) && target.isShowing())
        target.grabKeyboardFocus();
    // Calls the target's own handler directly, which does not come back through this listener.
    // True stops the key there, so the focused component does not handle it a second time.
    return target.keyPressed(key);
}

// ---- look ---------------------------------------------------------------------------------------

juce::Rectangle<int> CodeList::searchRow() const { return getLocalBounds().reduced(margin).removeFromTop(rowAreaHeight); }

// At 400 by 430 the margins leave 360 by 390 from (20, 20); less 40 above and 30 below, the list
// is 360 by 320 from y = 60.
juce::Rectangle<int> CodeList::listArea() const {
    auto area = getLocalBounds().reduced(margin);
    area.removeFromTop(rowAreaHeight + gap);
    area.removeFromBottom(bottomSpace);
    return area;
}

void CodeList::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::white);
    g.setColour(frameInk);
    g.drawRect(searchRow().expanded(1), 1);
    auto around = getLocalBounds().reduced(margin);
    around.removeFromBottom(bottomSpace);
    around.setTop(searchRow().getBottom());
    // Trimmed by one pixel so that both frames share a line: the search frame's bottom edge is
    // drawn at y = 50, and this frame's top edge falls on it instead of at 49.
    g.drawRect(around.expanded(1).withTrimmedTop(1), 1);
}

void CodeList::resized() {
    auto row = searchRow();
    searchIcon.setBounds(row.removeFromLeft(rowAreaHeight).reduced(6));
    clearButton.setBounds(row.removeFromRight(rowAreaHeight).reduced(5));
    searchBox.setBounds(row);
    const auto list = listArea();
    listBox.setBounds(list);
    // Starts 8 pixels above the list, at y = 52, to cover most of the gap under the search row yet
    // stay clear of the frame line at 50.
    hint.setBounds(list.withTop(list.getY() - 8));
}

// ---- the dialog ---------------------------------------------------------------------------------

void openAddStockDialog(const juce::String& groupKey) {
    if (dialogOpener()) {
        dialogOpener()(groupKey);
        return;
    }
    // Closed, it gives the keys back to the window it was opened from.
    const KeysReturn keysBefore(juce::TopLevelWindow::getActiveTopLevelWindow());
    auto* content = new CodeList(groupKey);
    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned(content);
    options.dialogTitle = utf8("添加股票");
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.dialogBackgroundColour = juce::Colours::white;
    if (auto* window = options.launchAsync()) {
        window->setTitleBarHeight(30);
        window->setTitleBarTextCentred(false);
        // Keys that reach the window while neither the box nor the list has the focus are passed
        // on too, so typing works at once.
        window->addKeyListener(content);
        // The callback holds keysBefore by value, because this function has returned long before
        // the dialog closes.
        juce::ModalComponentManager::getInstance()->attachCallback(
            window, juce::ModalCallbackFunction::create([keysBefore](int) { keysBefore.giveBack(); }));
    }
}

void setAddStockDialogOpener(std::function<void(const juce::String&)> opener) { dialogOpener() = std::move(opener); }
