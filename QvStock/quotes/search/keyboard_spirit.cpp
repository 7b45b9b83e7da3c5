/*
 * Turns the keys of an owner's text box into a search, a list of hits and a chosen record.
 * handleKey decides what a key does; search hands the receiver to spirit_search, and the reply
 * comes back through HitsReceiver to SourceItemListboxContents::recv, which replaces the rows and
 * calls listRefreshed. chooseSelected passes the selected row to the listener and hides the popup.
 * The row count drives the look: it decides between list and message in paint, and whether the
 * scroll thumb shows.
 */
#include "quotes/search/keyboard_spirit.h"

#include <cstring>

#include "QvData2/detachable_receiver.h"
#include "frame/components/component_messages.h"
#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"
#include "quotes/search/spirit_search.h"

namespace {

constexpr int spiritRowHeight = 24;
constexpr int spiritScrollBarThickness = 8;
const juce::Colour nameInk(0xFF333333u);
const juce::Colour spiritCategoryInk(0xFF666666u);
const juce::Colour missLine(0xFF999999u);

bool isKeypadDigit(int keyCode) {
    return keyCode >= juce::KeyPress::numberPad0 && keyCode <= juce::KeyPress::numberPad9;
}

// A printable character without the space (by key code, or by the character a key types).
bool isSearchCharacter(const juce::KeyPress& key) {
    const auto typed = key.getTextCharacter();
    const int code = key.getKeyCode();
    return (code >= 33 && code <= 126) || (typed >= 33 && typed <= 126);
}

}  // namespace

// ---- hit list -----------------------------------------------------------------------------------

SourceItemListboxContents::SourceItemListboxContents(bool threeColumns_) : threeColumns(threeColumns_) {}

void SourceItemListboxContents::setListener(Listener* newListener) { listener = newListener; }

void SourceItemListboxContents::setItemColour(int colourId, juce::Colour colour) {
    if (colourId == rowBackgroundId)
        rowBackground = colour;
    else if (colourId == selectedRowBackgroundId)
        selectedRowBackground = colour;
}

ObjInfo SourceItemListboxContents::getItem(int row) const {
    ObjInfo item;
    std::memset(&item, 0, sizeof(item));
    if (row >= 0 && row < static_cast<int>(rows.size()))
        item = rows[static_cast<size_t>(row)];
    return item;
}

void SourceItemListboxContents::recv(int, unsigned short kind, int, const char* data, int bytes) {
    if (listener == nullptr)
        return;
    // The new hits replace the old ones, and listRefreshed follows even when there are none, since
    // the popup then has to show its message.
    rows = spirit_search::hitsOf(kind, data, bytes);
    listener->listRefreshed();
}

void SourceItemListboxContents::typefacesChanged() { texts.setFont(juce::Font(fontHeight)); }

void SourceItemListboxContents::returnKeyPressed(int) {
    if (listener != nullptr)
        listener->itemChosen();
}

void SourceItemListboxContents::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) {
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    const auto& item = rows[static_cast<size_t>(row)];
    g.fillAll(selected ? selectedRowBackground : rowBackground);
    const auto code = utf8Field(item.ShowCode, sizeof(item.ShowCode));
    const auto name = utf8Field(item.CNName, sizeof(item.CNName));
    const auto left = juce::Justification(juce::Justification::centredLeft);
    g.setColour(nameInk);
    if (!threeColumns) {
        texts.draw(g, code, {10, 0, width / 2, height}, left, true);
        texts.draw(g, name, {width / 2 + 10, 0, width - width / 2 - 10, height}, left, true);
        return;
    }
    const auto category = spirit_search::categoryText(item.Type);
    // The category is measured first and the name takes what is left. At width 300 with a category
    // 32 wide, the name runs from 85 to 258 and the category from 258 to 290. An empty category
    // measures 0, so its draw does nothing and the name reaches 290.
    const int categoryWidth = texts.widthOf(category);
    texts.draw(g, code, {10, 0, width / 4, height}, left, true);
    texts.draw(g, name, {width / 4 + 10, 0, width - width / 4 - categoryWidth - 20, height}, left, true);
    g.setColour(spiritCategoryInk);
    texts.draw(g, category, {width - categoryWidth - 10, 0, categoryWidth, height}, juce::Justification::centredRight,
               false);
}

// ---- popup --------------------------------------------------------------------------------------

class keyboardspirit::HitsReceiver : public DetachableReceiver {
public:
    explicit HitsReceiver(SourceItemListboxContents& hits_) : hits(hits_) {}

    void recv(int qid, unsigned short kind, int param, const char* data, int bytes) override {
        // Forwarding ends with detach, so a receiver that a caller still holds cannot reach the
        // hit list once it is destroyed.
        whileAttached([&] { hits.recv(qid, kind, param, data, bytes); });
    }

private:
    SourceItemListboxContents& hits;
};

// results is declared before receiver in the class, so it exists when the receiver takes its
// reference; swapping the two members would break that.
keyboardspirit::keyboardspirit(bool threeColumns, int mask, juce::Colour background)
    : BaseComponent(component_names::keyboardSearch),
      results(std::make_unique<SourceItemListboxContents>(threeColumns)),
      receiver(std::make_shared<HitsReceiver>(*results)),
      listBackground(background),
      categoryMask(mask) {
    setOpaque(true);
    setWantsKeyboardFocus(false);
    addMouseListener(this, true);
    addKeyListener(this);
    addAndMakeVisible(listBox);
    listBox.setName("stock list");
    listBox.addKeyListener(this);
    results->setListener(this);
    listBox.setModel(results.get());
    listBox.setColour(juce::ListBox::backgroundColourId, listBackground);
    listBox.setRowHeight(spiritRowHeight);
    listBox.setMouseMoveSelectsRows(true);
    // The scroll bar keeps its place whether the hits fill the list or not, its thumb shown only
    // when they do not fit: rows that changed width with every search would each be laid out
    // again, and every move of a component on screen asks the window system whether its window
    // is minimised.
    listBox.getVerticalScrollBar().setAutoHide(false);
    listBox.getViewport()->setScrollBarThickness(spiritScrollBarThickness);
    setThumbColour(thumbColour);
    setVisible(false);
}

keyboardspirit::~keyboardspirit() {
    receiver->detach();
    // results is destroyed before listBox, being declared after it, so the list box has to let go
    // of its model here.
    listBox.setModel(nullptr);
    listBox.removeKeyListener(this);
    removeKeyListener(this);
    removeMouseListener(this);
}

void keyboardspirit::setShowTitle(bool show) {
    showTitle = show;
    resized();
}

void keyboardspirit::setItemColour(int colourId, juce::Colour colour) {
    if (colourId == SourceItemListboxContents::rowBackgroundId || colourId == SourceItemListboxContents::selectedRowBackgroundId)
        results->setItemColour(colourId, colour);
    else if (colourId == SourceItemListboxContents::listOutlineId)
        listBox.setColour(juce::ListBox::outlineColourId, colour);
    else if (colourId == SourceItemListboxContents::scrollThumbId)
        setThumbColour(colour);
    else if (colourId == colour_ids::searchPopupBackground)
        listBox.setColour(juce::ListBox::backgroundColourId, colour);
}

void keyboardspirit::search(const juce::String& textToFind) {
    spirit_search::search(textToFind, receiver, categoryMask & 0xFF);
}

// Raised once as it shows: it stays on top of the main window while shown. Shown in a window, it
// goes to the front of that window's children. A temporary window of its own (no window manager
// looks after it) is put on top of the others by being mapped; asking the window manager to raise
// it as well would change nothing and cost a round trip to the window system.
void keyboardspirit::showInFront() {
    if (isVisible())
        return;
    setVisible(true);
    // For a child component getPeer gives the window around it, so isOnDesktop is needed to tell
    // that the window is the popup's own. The false argument leaves the keyboard focus where it
    // is.
    const auto* peer = getPeer();
    if (peer == nullptr || !isOnDesktop() || (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) == 0)
        toFront(false);
}

// Expects the owner's text as it stands after the key, since it is searched as given. Characters
// search whether or not the popup shows; the editing and cursor keys have their own meaning only
// while it is visible.
bool keyboardspirit::handleKey(const juce::KeyPress& key, const juce::String& ownerText) {
    // Stored before any search because paint quotes it in the no-match message.
    currentText = ownerText;
    const int code = key.getKeyCode();
    if (code <= 0)
        return false;
    if (isSearchCharacter(key) || isKeypadDigit(code)) {
        // Searched before it shows, so that it shows the hits of this text rather than those of
        // the last one (a popup that becomes a window of its own paints at once).
        search(ownerText);
        showInFront();
        return true;
    }
    if (isVisible()) {
        if (code == juce::KeyPress::returnKey) {
            chooseSelected();
            setVisible(false);
            return true;
        }
        if (code == juce::KeyPress::escapeKey) {
            setVisible(false);
            return true;
        }
        if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey) {
            if (ownerText.isEmpty())
                setVisible(false);
            else
                search(ownerText);
            return true;
        }
        if (code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey) {
            moveSelection(-1);
            return true;
        }
        if (code == juce::KeyPress::downKey || code == juce::KeyPress::rightKey) {
            moveSelection(1);
            return true;
        }
    }
    // With the popup hidden and the text "600", Down ends up here: it searches and shows the hits
    // but returns false. A second Down finds the popup visible, moves the selection and returns
    // true.
    if (ownerText.isNotEmpty()) {
        search(ownerText);
        showInFront();
    }
    return false;
}

// With nothing selected (-1) no row is picked, and a step past either end is ignored: with 3 hits,
// down from row 2 gives 3 and row 2 stays selected.
void keyboardspirit::moveSelection(int step) {
    const int selected = listBox.getSelectedRow();
    const int next = selected + step;
    if (selected < 0 || next < 0 || next >= results->getNumRows())
        return;
    listBox.selectRow(next);
}

void keyboardspirit::chooseSelected() {
    const int selected = listBox.getSelectedRow();
    // getItem returns a copy, so a listener that searches again from codeChosen does not change
    // the record it was given. The popup is still used after the call, so the listener must not
    // delete it there.
    if (selected >= 0 && listener != nullptr)
        listener->codeChosen(results->getItem(selected));
    setVisible(false);
}

void keyboardspirit::setThumbColour(juce::Colour colour) {
    thumbColour = colour;
    showThumbWhenNeeded();
}

void keyboardspirit::showThumbWhenNeeded() {
    // With rows 24 high and 250 visible, 10 hits take 240 and fit, while 11 take 264 and show the
    // thumb. The result depends on hits, size and colour, so listRefreshed, resized and
    // setThumbColour each call this.
    const bool needed = results->getNumRows() * listBox.getRowHeight() > listBox.getViewport()->getMaximumVisibleHeight();
    listBox.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId,
                                             needed ? thumbColour : juce::Colours::transparentBlack);
}

void keyboardspirit::listRefreshed() {
    // The list box has to learn the new row count before a row is selected. With no hits this also
    // drops the old selection, leaving chooseSelected nothing to report; otherwise the first hit
    // is selected so that Return can take it at once.
    listBox.updateContent();
    showThumbWhenNeeded();
    if (results->getNumRows() > 0)
        listBox.selectRow(0);
    listBox.repaint();
    repaint();
}

// Reuses the Return case of handleKey, which acts only while the popup is visible; the empty text
// keeps a hidden popup from searching and opening.
void keyboardspirit::itemChosen() { handleKey(juce::KeyPress(juce::KeyPress::returnKey), {}); }

bool keyboardspirit::keyPressed(const juce::KeyPress& key, juce::Component*) {
    // JUCE asks key listeners before the component's own keyPressed, so the list is given the key
    // by hand, which for Return leads to itemChosen. Returning true below keeps the list from
    // handling the same key twice.
    listBox.keyPressed(key);
    if (listener != nullptr)
        listener->popupKeyPressed(key);
    return true;
}

void keyboardspirit::paint(juce::Graphics& g) {
    g.fillAll(findColour(colour_ids::searchPopupBackground));
    listBox.setColour(juce::ListBox::backgroundColourId, listBackground);
    g.setFont(results->getFont());
    auto area = getLocalBounds();
    if (showTitle) {
        const auto title = area.removeFromTop(titleHeight);
        g.setColour(findColour(colour_ids::searchPopupTitleBackground));
        g.fillRect(title);
        g.setColour(findColour(colour_ids::searchPopupText));
        g.drawText(utf8("键盘精灵"), title.withTrimmedLeft(10), juce::Justification::centredLeft, false);
    }
    if (results->getNumRows() == 0) {
        listBox.setVisible(false);
        g.setColour(juce::Colours::black);
        const auto message = utf8("“") + currentText + utf8("”未找到匹配项");
        g.drawText(message, juce::Rectangle<int>(10, area.getY(), getWidth() - 10, titleHeight),
                   juce::Justification::centredLeft, true);
        g.setColour(missLine);
        g.fillRect(0, area.getY() + titleHeight, getWidth(), 1);
    } else {
        listBox.setVisible(true);
    }
    g.setColour(findColour(colour_ids::searchPopupOutline));
    g.drawRect(getLocalBounds(), 1);
}

void keyboardspirit::lookAndFeelChanged() { results->typefacesChanged(); }

void keyboardspirit::resized() {
    auto area = getLocalBounds();
    if (showTitle)
        area.removeFromTop(titleHeight);
    // Children paint over their parent, so a pixel is left on each side for the outline drawn in
    // paint: a popup of 200 by 300 with its title gives the list 198 by 268 at (1, 31).
    listBox.setBounds(area.reduced(1));
    showThumbWhenNeeded();
}
