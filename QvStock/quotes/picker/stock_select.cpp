/*
 * Lets the user pick one security, from a tree of blocks and watch lists with a grid of
 * candidates, or by typing a code. A click in the tree posts a command, whose handler has the
 * model load a block from the quote feed or a group from the local store. The model fills its rows
 * under a lock and posts a change, on which the grid refreshes. Painting the selected grid row
 * stores which candidate is chosen, and confirm and getSelected read it back. A security found by
 * code goes through codeChosen and bypasses the model. chooseStocks wraps the whole exchange in
 * one modal call.
 */
#include "quotes/picker/stock_select.h"

#include "look/images/stored_image.h"
#include <cstring>

#include "data_rules/model_change.h"
#include "frame/security/security_lookup.h"
#include "look/skin/colour_ids.h"
#include "quotes/model/record_receiver.h"
#include "quotes/panels/panel_dialogs.h"
#include "quotes/store/my_stock_local_data.h"
#include "look/text/utf8.h"

namespace {

constexpr int pickerRowHeight = 25;
constexpr int pickerScrollBarThickness = 13;
const juce::Colour pickerTextColour(0xFF333333);
const juce::Colour thumbColour(0xFF9C9FA9);

// Relative to the process's working directory; the callers test isValid and draw without the
// picture if it did not load.
juce::Image pictureFromCurrentFolder(const char* relativePath) {
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(relativePath);
    return stored_image::load(file);
}

// The path is left off when none is given, so headings carry just a text.
juce::ValueTree node(const juce::String& text, const juce::var& path = {}) {
    juce::ValueTree item("ValueTreeItem");
    item.setProperty("text", text, nullptr);
    item.setProperty("open", 0, nullptr);
    if (!path.isVoid())
        item.setProperty("path", path, nullptr);
    return item;
}

// A name that is empty or a single space gets no node in the tree.
bool shownName(const juce::String& name) { return name.isNotEmpty() && name != " "; }

}  // namespace

// ---- tree -----------------------------------------------------------------------------------

CStockSelectTreeViewItem::CStockSelectTreeViewItem(juce::ValueTree treeNode, CStockSelect& picker)
    : node(std::move(treeNode)), owner(picker) {
    // Listeners belong to this ValueTree object and not to the shared data, so the destructor must
    // remove this one from the same member.
    node.addListener(this);
    setDrawsInLeftMargin(false);
    setLinesDrawnForSubItems(false);
}

CStockSelectTreeViewItem::~CStockSelectTreeViewItem() { node.removeListener(this); }

juce::String CStockSelectTreeViewItem::getUniqueName() const { return node.getProperty("text").toString(); }

// Rebuilds the direct children from the data; addSubItem takes ownership of the new items. Opening
// a child brings it back here for its own children.
void CStockSelectTreeViewItem::refreshSubItems() {
    clearSubItems();
    for (int i = 0; i < node.getNumChildren(); ++i) {
        auto child = node.getChild(i);
        auto* item = new CStockSelectTreeViewItem(child, owner);
        addSubItem(item);
        // The data's "open" flag is not updated when the user opens an item, so a rebuild returns
        // the children to their initial state.
        item->setOpen(static_cast<bool>(child.getProperty("open")));
    }
}

// Items exist below open nodes only, which spares building the long block lists until they are
// looked at.
void CStockSelectTreeViewItem::itemOpennessChanged(bool isNowOpen) {
    if (isNowOpen)
        refreshSubItems();
    else
        clearSubItems();
}

void CStockSelectTreeViewItem::paintItem(juce::Graphics& g, int width, int height) {
    g.setFont(juce::Font(16.0f));
    g.setColour(pickerTextColour);
    g.drawText(node.getProperty("text").toString(), 2, 0, width - 2, height, juce::Justification::centredLeft, true);
}

void CStockSelectTreeViewItem::paintOpenCloseButton(juce::Graphics& g, const juce::Rectangle<float>& area,
                                                    juce::Colour, bool) {
    const auto picture = pictureFromCurrentFolder(isOpen() ? "res/openbutton.png" : "res/closebutton.png");
    if (!picture.isValid())
        return;
    const float y = (area.getHeight() - g.getCurrentFont().getHeight()) / 2.0f + 2.0f;
    g.drawImage(picture, juce::Rectangle<float>(area.getX() + 10.0f, y, 9.0f, 9.0f));
}

void CStockSelectTreeViewItem::itemClicked(const juce::MouseEvent& event) {
    // Posted so that the load starts after the click has been handled; the handler then reads the
    // tree's selection.
    if (!event.mods.isRightButtonDown())
        owner.postCommandMessage(CStockSelect::commandTreeClicked);
}

void CStockSelectTreeViewItem::valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) {
    // An item that is in no tree has no view to repaint.
    if (auto* view = getOwnerView())
        view->repaint();
}

void CStockSelectTreeViewItem::valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree&) {
    // A ValueTree listener also hears of changes deeper down; those are left to the item whose own
    // node changed.
    if (parent == node)
        refreshSubItems();
}

void CStockSelectTreeViewItem::valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree&, int) {
    if (parent == node)
        refreshSubItems();
}

void CStockSelectTreeViewItem::valueTreeChildOrderChanged(juce::ValueTree& parent, int, int) {
    if (parent == node)
        refreshSubItems();
}

void subTreeView::paint(juce::Graphics& g) {
    // The base paint comes first so that it does not cover the bar; the rows are child components
    // and draw their text over it.
    juce::TreeView::paint(g);
    if (getNumSelectedItems() == 0)
        return;
    // The selected row across the tree, leaving out the scroll bar.
    const auto row = getSelectedItem(0)->getItemPosition(true);
    g.setColour(findColour(juce::TreeView::selectedItemBackgroundColourId));
    g.fillRect(0, row.getY() - getViewport()->getViewPositionY(), getWidth() - pickerScrollBarThickness, row.getHeight());
}

// ---- model ----------------------------------------------------------------------------------

class CStockSelect::CModel::BlockQuotes : public RecordReceiver<ObjInfo> {
public:
    // Remembers the load it was made for, so that onRows can tell an outdated reply from a current
    // one.
    BlockQuotes(CModel& owner, int load) : RecordReceiver(RequestKind::SecurityRows), model(owner), load(load) {}

private:
    void deliver(const ObjInfo* records, int count) override { model.onRows(load, records, count); }

    CModel& model;
    int load;
};

CStockSelect::CModel::CModel(CStockSelect& picker, QuoteFeed& feed) : owner(picker), quotes(feed) {}

// The receiver holds a reference to this model, so it is cut off before the members go.
CStockSelect::CModel::~CModel() { dropReceiver(); }

void CStockSelect::CModel::dropReceiver() {
    // Detached first: a reply being delivered on the data module's thread has ended when this returns.
    if (receiver != nullptr)
        receiver->detach();
    receiver.reset();
}

// Empties the rows, forgets the choice and raises the load number in one locked step, so a reply
// to an earlier load cannot slip in between.
int CStockSelect::CModel::beginLoad() {
    std::lock_guard<std::mutex> guard(lock);
    rows.clear();
    chosen = -1;
    return ++load;
}

void CStockSelect::CModel::loadBlock(const juce::String& path) {
    const int thisLoad = beginLoad();
    // Posted before the request, so the grid shows empty while the reply is on its way.
    model_change::post(owner, Change::rows);
    // The receiver of the previous load goes: the data module drops its late replies.
    dropReceiver();
    receiver = std::make_shared<BlockQuotes>(*this, thisLoad);
    quotes.requestBlockMembers(path.toStdString(), {}, false, receiver);
}

void CStockSelect::CModel::onRows(int forLoad, const ObjInfo* records, int count) {
    {
        std::lock_guard<std::mutex> guard(lock);
        // If load 4 answers after load 5 has begun, its rows are ignored.
        if (forLoad != load)
            return;
        // A delivery replaces the rows and does not add to them.
        rows.clear();
        for (int i = 0; i < count; ++i)
            rows.push_back(candidateOf(records[i]));
    }
    // Posted after the lock is released, because refreshing the grid takes the same lock.
    model_change::post(owner, Change::rows);
}

void CStockSelect::CModel::loadWatchList(const juce::String& groupText) {
    if (groupText.isEmpty())
        return;
    // The returned number is not needed, as the rows are read right here; raising it still shuts
    // out a block reply on its way.
    beginLoad();
    dropReceiver();
    model_change::post(owner, Change::rows);
    auto* store = MyStockLocalData::getInstance();
    // Undoes the swap made in buildTree, which shows the default group under its title instead of
    // its key.
    const auto group = groupText == store->defaultGroupTitle ? store->defaultGroupKey : groupText;
    juce::Array<ObjInfo> records;
    store->getGroupCodes(records, group);
    std::vector<Candidate> fresh;
    for (const auto& record : records) {
        if (record.Code[0] == '\0')
            continue;
        ObjInfo known;
        // Zeroed so that a code the table does not know ends up with an empty name and type name.
        std::memset(&known, 0, sizeof(known));
        if (const auto found = security_lookup::findExact(utf8Field(record.Code, sizeof record.Code)))
            known = *found;
        // The code as stored; name and type name as the code table knows them.
        std::memcpy(known.Code, record.Code, sizeof known.Code);
        fresh.push_back(candidateOf(known));
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        rows = std::move(fresh);
    }
    // For an empty group the change posted above already cleared the grid.
    if (!records.isEmpty())
        model_change::post(owner, Change::rows);
}

CStockSelect::Candidate CStockSelect::CModel::getCurrent() {
    std::lock_guard<std::mutex> guard(lock);
    // The choice can lie past the end, since a click on a blank cell is stored too. With five
    // candidates at four per row, the last cell of the second row is index 7 and gives an empty
    // candidate.
    if (chosen < 0 || chosen >= static_cast<int>(rows.size()))
        return {};
    return rows[static_cast<size_t>(chosen)];
}

void CStockSelect::CModel::setChosen(int index) {
    std::lock_guard<std::mutex> guard(lock);
    chosen = index;
}

int CStockSelect::CModel::getChosen() {
    std::lock_guard<std::mutex> guard(lock);
    return chosen;
}

// A copy, so that painting does not hold the lock while it draws.
std::vector<CStockSelect::Candidate> CStockSelect::CModel::copyRows() {
    std::lock_guard<std::mutex> guard(lock);
    return rows;
}

int CStockSelect::CModel::rowCount() {
    std::lock_guard<std::mutex> guard(lock);
    return static_cast<int>(rows.size());
}

// ---- candidate grid -------------------------------------------------------------------------

CStockSelect::SourceItemListboxContents::SourceItemListboxContents(CStockSelect& picker)
    : owner(picker), icon(pictureFromCurrentFolder("res/popup_icon_shares_default.png")) {}

// One more than the full rows, to hold a partial one: nine candidates give three rows. Eight give
// three as well, the last one blank, and none give a single blank row.
int CStockSelect::SourceItemListboxContents::getNumRows() { return owner.getModel().rowCount() / candidatesPerRow + 1; }

// Besides drawing, this decides the chosen candidate: the list box knows just the selected row,
// and the column comes from where the last click fell.
void CStockSelect::SourceItemListboxContents::paintListBoxItem(int row, juce::Graphics& g, int width, int height,
                                                               bool selected) {
    const auto rows = owner.getModel().copyRows();
    const int first = row * candidatesPerRow;
    const int cell = width / candidatesPerRow;
    if (selected) {
        // With cells 109 wide, a click at x 109 falls in column 0, 110 to 218 in column 1, 219 to
        // 327 in column 2, and 328 or more in column 3.
        int column = 2;
        if (cell >= lastClickX)
            column = 0;
        else if (2 * cell >= lastClickX)
            column = 1;
        else if (3 * cell < lastClickX)
            column = 3;
        // Stored even for a blank cell, so that clicking one clears the earlier choice; getCurrent
        // checks the range.
        owner.getModel().setChosen(first + column);
        if (first + column < static_cast<int>(rows.size())) {
            g.setColour(juce::Colour(0xFFADD8E6));
            g.fillRect(column * cell, 0, cell, height);
        }
    }
    const juce::Font font(16.0f);
    g.setFont(font);
    g.setColour(pickerTextColour);
    // Without the icon its width is 0 and the text moves left to take its place.
    const int side = icon.isValid() ? static_cast<int>(font.getHeight()) : 0;
    for (int column = 0; column < candidatesPerRow; ++column) {
        const int index = first + column;
        if (index >= static_cast<int>(rows.size()))
            break;
        if (icon.isValid())
            g.drawImage(icon, juce::Rectangle<float>(static_cast<float>(column * cell + 8),
                                                     static_cast<float>(height - side) / 2.0f, static_cast<float>(side),
                                                     static_cast<float>(side)));
        g.drawText(rows[static_cast<size_t>(index)].first, column * cell + side + 10, 0, cell - side - 10, height,
                   juce::Justification::centredLeft, true);
    }
}

void CStockSelect::SourceItemListboxContents::listBoxItemClicked(int row, const juce::MouseEvent& event) {
    lastClickX = event.x;
    // Clicking another column of the row already selected does not change the selection, so the
    // repaint that moves the choice has to be asked for.
    owner.getListBox().repaintRow(row);
}

void CStockSelect::SourceItemListboxContents::listBoxItemDoubleClicked(int, const juce::MouseEvent&) {
    // A double click on a blank cell is ignored without a message.
    owner.confirm(false);
}

// ---- picker ---------------------------------------------------------------------------------

CStockSelect::CStockSelect(BlockFeed& blocks, QuoteFeed& quotes) {
    // Comes before the model is made, since the model posts its changes to this component.
    model_change::prepare(*this);
    listContents = std::make_unique<SourceItemListboxContents>(*this);
    model = std::make_unique<CModel>(*this, quotes);

    okButton = std::make_unique<CHvButton>(utf8("确 定"));
    cancelButton = std::make_unique<CHvButton>(utf8("取 消"));
    for (auto* button : {okButton.get(), cancelButton.get()}) {
        addAndMakeVisible(*button);
        button->addListener(this);
        button->setCornerSize(3);
        button->setFont(juce::Font(16.0f));
    }
    cancelButton->setColour(colour_ids::buttonBackground, juce::Colour(0xFF999999));
    cancelButton->setColour(colour_ids::buttonBackgroundOver, juce::Colour(0xFF999999).darker(0.4f));
    cancelButton->setColour(colour_ids::buttonText, juce::Colours::white);
    cancelButton->setColour(colour_ids::buttonTextOn, juce::Colours::white);

    searchPopup = std::make_unique<keyboardspirit>(false, 0x39, juce::Colours::white);
    addChildComponent(*searchPopup);
    searchPopup->setShowTitle(false);
    searchPopup->setItemColour(static_cast<int>(0xA1011001u), juce::Colour(0xFFD5D5D5));
    searchPopup->setItemColour(static_cast<int>(0xA1011002u), pickerTextColour);
    searchPopup->setItemColour(static_cast<int>(0xA1011005u), juce::Colours::black);
    searchPopup->setItemColour(static_cast<int>(0xA1011006u), thumbColour);
    searchPopup->setSize(160, 150);
    // The tree and the list are added later and would otherwise lie in front of the popup, which
    // opens over them.
    searchPopup->setAlwaysOnTop(true);
    searchPopup->setListener(this);

    codeBox = std::make_unique<MyEditor>();
    addAndMakeVisible(*codeBox);
    codeBox->setListener(this);
    codeBox->setColour(juce::TextEditor::backgroundColourId, juce::Colours::white);
    codeBox->setColour(juce::TextEditor::outlineColourId, juce::Colour(0xFF3A4053));
    codeBox->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0xFF3A4053));
    codeBox->setColour(juce::TextEditor::textColourId, pickerTextColour);
    codeBox->setIndents(6, 6);
    codeBox->setFont(juce::Font(14.0f));
    codeBox->setWantsKeyboardFocus(true);
    // The dialog opens with the keys in the code box: a code can be typed at once.
    codeBox->setExplicitFocusOrder(1);

    // Triggers resized, which uses the buttons, the popup and the code box, so they are made
    // first.
    setSize(600, 400);

    tree.setMultiSelectEnabled(false);
    tree.setColour(juce::TreeView::backgroundColourId, juce::Colours::white);
    tree.setColour(juce::TreeView::selectedItemBackgroundColourId, juce::Colour(0xFFE6E6E6));
    addAndMakeVisible(tree);
    // The data must be complete before the root item opens, because opening is what builds the
    // first level of items.
    buildTree(blocks);
    rootItem = std::make_unique<CStockSelectTreeViewItem>(rootNode, *this);
    tree.setRootItem(rootItem.get());
    // The root is hidden below, so it must be open for its children to show.
    rootItem->setOpen(true);
    tree.setRootItemVisible(false);
    tree.getViewport()->getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, thumbColour);
    tree.getViewport()->setScrollBarThickness(pickerScrollBarThickness);
    // The tree is one stop of Tab: its viewport takes no keys of its own.
    tree.getViewport()->setWantsKeyboardFocus(false);

    listBox.setModel(listContents.get());
    listBox.setRowHeight(pickerRowHeight);
    listBox.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, thumbColour);
    listBox.getViewport()->setScrollBarThickness(pickerScrollBarThickness);
    addAndMakeVisible(listBox);
}

CStockSelect::~CStockSelect() {
    // The tree and the list hold plain pointers to the root item and the list contents, so both
    // are detached before any member is destroyed.
    tree.setRootItem(nullptr);
    listBox.setModel(nullptr);
}

// Gives the shown name and a key of code, comma and type name; code 600000 with type name X
// becomes "600000,X". getSelected takes the key apart again at the first comma.
CStockSelect::Candidate CStockSelect::candidateOf(const ObjInfo& info) {
    return {utf8Field(info.CNName, sizeof info.CNName),
            utf8Field(info.Code, sizeof info.Code) + "," + utf8Field(info.LeiXingMingCheng, sizeof info.LeiXingMingCheng)};
}

// Runs once, from the constructor, so groups and blocks that change later show up in the next
// picker. The path on a node decides how its click is loaded.
void CStockSelect::buildTree(BlockFeed& blocks) {
    rootNode.setProperty("text", utf8("板块"), nullptr);
    rootNode.setProperty("open", 1, nullptr);

    auto system = node(utf8("系统板块"));
    for (const char* name : {"沪深A股", "上证A股", "上证B股", "深证A股", "深证B股", "创业板", "中小板"}) {
        auto segment = utf8(name);
        // Two segments are shown under another name than their path uses: "中小板" leads to
        // "股票/市场分类/中小企业板".
        auto pathName = segment == utf8("沪深A股") ? utf8("全部A股") : segment == utf8("中小板") ? utf8("中小企业板") : segment;
        system.appendChild(node(segment, utf8("股票/市场分类/") + pathName), nullptr);
    }
    rootNode.appendChild(system, nullptr);

    auto watchLists = node(utf8("自选股"));
    auto* store = MyStockLocalData::getInstance();
    juce::StringArray groups;
    store->getGroupNames(groups);
    // These nodes share one path that marks them as watch lists; the text tells which group to
    // load.
    for (const auto& group : groups)
        if (shownName(group))
            watchLists.appendChild(
                node(group == store->defaultGroupKey ? store->defaultGroupTitle : group, watchListPath), nullptr);
    rootNode.appendChild(watchLists, nullptr);

    const std::pair<const char*, int> blockKinds[] = {{"地区板块", 3}, {"行业板块", 1}, {"热点概念板块", 2}};
    for (const auto& [title, blockType] : blockKinds) {
        auto kind = node(utf8(title));
        for (const auto& block : blocks.blocksOfType(blockType)) {
            const auto name = utf8Field(block.Name, sizeof block.Name);
            if (shownName(name))
                kind.appendChild(node(name, utf8Field(block.BlockPath, sizeof block.BlockPath)), nullptr);
        }
        rootNode.appendChild(kind, nullptr);
    }
}

// Returns the dialog's modal result; picked is written for result 1 and otherwise left as it was.
int CStockSelect::chooseStocks(std::pair<juce::String, juce::String>& picked) {
    CStockSelect picker;
    const int modalResult = panel_dialogs::showComponent(&picker, utf8("选择股票"));
    if (modalResult == 1)
        picked = picker.getSelected();
    return modalResult;
}

std::pair<juce::String, juce::String> CStockSelect::getSelected() {
    juce::String key;
    // A security found by code wins over the grid's choice and is used up by this call.
    if (searchChoice.second.isNotEmpty()) {
        key = searchChoice.second;
        searchChoice = {};
    } else {
        key = model->getCurrent().second;
    }
    return {key.upToFirstOccurrenceOf(",", false, false), key.fromFirstOccurrenceOf(",", false, false)};
}

void CStockSelect::handleCommandMessage(int command) {
    if (command != commandTreeClicked)
        return;
    // With nothing selected the cast gives null and the command is dropped.
    auto* item = dynamic_cast<CStockSelectTreeViewItem*>(tree.getSelectedItem(0));
    if (item == nullptr)
        return;
    const auto path = item->getNode().getProperty("path").toString();
    if (path == watchListPath)
        model->loadWatchList(item->getNode().getProperty("text").toString());
    else
        model->loadBlock(path);
}

void CStockSelect::handleMessage(const juce::Message& message) {
    if (model_change::read<Change>(message) == nullptr)
        return;
    listBox.updateContent();
    listBox.repaint();
    // A row left selected would choose a candidate from the new rows as soon as it was painted.
    listBox.deselectAllRows();
}

void CStockSelect::finish(int modalResult) {
    result = modalResult;
    panel_dialogs::closeDialogOf(*this, modalResult);
}

// A real candidate's key holds at least the comma, so the name decides: a listed code without a
// known name cannot be confirmed.
void CStockSelect::confirm(bool askWhenNone) {
    const auto current = model->getCurrent();
    if (current.first.isNotEmpty() && current.second.isNotEmpty())
        finish(1);
    else if (askWhenNone)
        panel_dialogs::showMessage(utf8("请先选择股票"), panel_dialogs::okButton);
}

void CStockSelect::buttonClicked(juce::Button* button) {
    if (button == okButton.get())
        confirm(true);
    else if (button == cancelButton.get())
        finish(2);
}

bool CStockSelect::onEditorKey(const juce::KeyPress& key, const juce::String& text) {
    // The popup stays hidden until the first key from the code box.
    if (!searchPopup->isVisible())
        searchPopup->setVisible(true);
    return searchPopup->handleKey(key, text);
}

// Ends the dialog at once, without the OK button, when the security has a name.
void CStockSelect::codeChosen(ObjInfo item) {
    searchChoice = candidateOf(item);
    if (searchChoice.first.isNotEmpty() && searchChoice.second.isNotEmpty())
        finish(1);
    else
        panel_dialogs::showMessage(utf8("请先选择股票"), panel_dialogs::okButton);
}

void CStockSelect::paint(juce::Graphics& g) {
    const int w = getWidth();
    const int h = getHeight();
    g.fillAll(juce::Colours::white);
    g.setColour(juce::Colour::fromRGB(40, 40, 40));
    // The lines follow the layout in resized: the lower 40 pixels hold the code box and buttons,
    // and the first quarter of the width holds the tree.
    g.drawLine(0.0f, static_cast<float>(h - 40), static_cast<float>(w), static_cast<float>(h - 40), 0.5f);
    g.drawLine(static_cast<float>(w / 4), 0.0f, static_cast<float>(w / 4), static_cast<float>(h - 40), 0.5f);
    g.setColour(juce::Colours::black);
    g.setFont(juce::Font(14.0f));
    g.drawText(utf8("股票代码/简称"), 15, h - 40, 80, 40, juce::Justification::centred, true);
}

void CStockSelect::resized() {
    const int w = getWidth();
    const int h = getHeight();
    // At 600 by 400 a quarter is 150, so the tree is 148 wide and the list 449, both 353 high.
    const int q = w / 4;
    tree.setBounds(1, 1, q - 2, h - 47);
    listBox.setBounds(q + 1, 1, 3 * q - 1, h - 47);
    okButton->setBounds(3 * q - 10, h - 35, 70, 30);
    cancelButton->setBounds(3 * q + 70, h - 35, 70, 30);
    codeBox->setBounds(100, h - 35, 160, 30);
    // Sits directly above the code box: at height 400 the box starts at y 365, so a popup 150 high
    // starts at 215.
    searchPopup->setTopLeftPosition(codeBox->getX(), codeBox->getY() - searchPopup->getHeight());
}
