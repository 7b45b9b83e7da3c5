/*
 * Runs a keyword search box with a drop-down of suggestions and a no-match message. Each change of
 * the field's text asks the listener for matches and shows either the list or the message under
 * the box. Keys stay with the editor, which forwards them so that the arrows and Return can work
 * the list while the user types. Return without a list, or the button, runs an explicit search
 * that accepts only a whole-name match. Both routes, and a double-click, end in itemChosen, which
 * clears the field and reports the choice. attachTo must run first, since list and message are
 * siblings of the box, not children.
 */
#include "formula_editor/search/search_box.h"

#include "formula_editor/widgets/skin_scroll_bars.h"
#include "look/text/utf8.h"

namespace {

const juce::Colour kSearchBlue(0xff1563a9);
const juce::Colour kSearchFrame(169, 176, 196);
const juce::Colour kSearchText(51, 51, 51);

// A keyword longer than this breaks its no-match message onto a second line.
constexpr int kOneLineKeyword = 8;

}  // namespace

// ---- suggestions --------------------------------------------------------------------------------

void CSearchSourceItemListboxContents::setItems(const std::vector<juce::String>& newItems,
                                                const juce::String& newKeyword) {
    // Changes only the model; the list box learns the new row count when its updateContent is
    // called.
    items = newItems;
    keyword = newKeyword;
}

// Returns a copy, so the text handed to itemChosen stays valid even if the items are replaced
// during that call.
juce::String CSearchSourceItemListboxContents::getItem(int row) const {
    return row >= 0 && row < static_cast<int>(items.size()) ? items[static_cast<size_t>(row)] : juce::String();
}

void CSearchSourceItemListboxContents::paintListBoxItem(int row, juce::Graphics& g, int width, int height,
                                                        bool selected) {
    // juce::ListBox may ask for rows past the last item, so the range is checked here.
    if (row < 0 || row >= static_cast<int>(items.size()))
        return;
    if (selected)
        g.fillAll(juce::Colour(229, 229, 229));
    const juce::Font font(15.0f, juce::Font::plain);
    g.setFont(font);
    const juce::String& item = items[static_cast<size_t>(row)];
    // Finds only the first occurrence, ignoring case. A match that does not contain the keyword
    // literally gives -1 and is drawn in one colour.
    const int at = keyword.isEmpty() ? -1 : item.indexOfIgnoreCase(keyword);
    if (at < 0) {
        g.setColour(kSearchText);
        g.drawText(item, 2, 0, width - 2, height, juce::Justification::centredLeft, true);
        return;
    }
    // The pieces are cut from the item, so its own case is kept: "MACD" with the keyword "ac"
    // gives "M", "AC" and "D", with "AC" in blue.
    const juce::String runs[] = {item.substring(0, at), item.substring(at, at + keyword.length()),
                                 item.substring(at + keyword.length())};
    const juce::Colour colours[] = {juce::Colour(0xff333333), juce::Colour(0xff1f76c4), juce::Colour(0xff333333)};
    float x = 3.0f;
    for (int i = 0; i < 3; ++i) {
        const float runWidth = font.getStringWidthFloat(runs[i]);
        g.setColour(colours[i]);
        // The extra pixel of width leaves room for rounding; x advances by the measured width
        // alone, so the runs still join up.
        g.drawText(runs[i], juce::Rectangle<float>(x, 0.0f, runWidth + 1.0f, static_cast<float>(height)),
                   juce::Justification::centredLeft, false);
        x += runWidth;
    }
}

void CSearchSourceItemListboxContents::listBoxItemDoubleClicked(int row, const juce::MouseEvent&) {
    if (listener != nullptr && row >= 0 && row < static_cast<int>(items.size()))
        listener->itemChosen(getItem(row));
}

void CSearchSourceItemListboxContents::returnKeyPressed(int lastRowSelected) {
    if (listener != nullptr && lastRowSelected >= 0 && lastRowSelected < static_cast<int>(items.size()))
        listener->itemChosen(getItem(lastRowSelected));
}

// ---- parts that report focus and keys -----------------------------------------------------------

bool CSearchEditor::keyPressed(const juce::KeyPress& key) {
    // The listener hears the key before the editor applies it. For a typed character the field
    // still holds the old text here; the new text arrives through textEditorTextChanged.
    if (listener != nullptr)
        listener->editorKeyPressed(key);
    return CCustomTextEditor::keyPressed(key);
}

void CSearchEditor::focusLost(FocusChangeType cause) {
    CCustomTextEditor::focusLost(cause);
    if (listener != nullptr)
        listener->editorFocusLost();
}

void CExtendButton::focusLost(FocusChangeType cause) {
    CFormulaDrawButton::focusLost(cause);
    if (listener != nullptr)
        listener->buttonFocusLost();
}

void CSimilarListBox::focusLost(FocusChangeType cause) {
    juce::ListBox::focusLost(cause);
    if (listener != nullptr)
        listener->listFocusLost();
}

// ---- the box ------------------------------------------------------------------------------------

CLookComponent::CLookComponent() {
    button = std::make_unique<CExtendButton>(utf8("查找"), CFormulaDrawButton::plain, 0, 0,
                                             kSearchBlue);
    addAndMakeVisible(*button);
    button->addListener(this);
    button->setListener(this);

    field = std::make_unique<CSearchEditor>();
    addAndMakeVisible(*field);
    field->setColour(juce::TextEditor::outlineColourId, kSearchFrame);
    field->setColour(juce::TextEditor::focusedOutlineColourId, kSearchBlue);
    field->setColour(juce::TextEditor::textColourId, kSearchText);
    field->addListener(this);
    field->setListener(this);
    field->setFont(juce::Font(15.0f, juce::Font::plain));
    field->setTextToShowWhenEmpty(utf8("请输入关键字"), juce::Colour(0xffcccccc));
    // Caps the keyword at 16 characters, which also bounds the length of the no-match message.
    field->setInputRestrictions(16);

    suggestions.setListener(this);
    suggestionList.setModel(&suggestions);
    suggestionList.setColour(juce::ListBox::outlineColourId, kSearchBlue);
    suggestionList.setOutlineThickness(1);
    suggestionList.getViewport()->setScrollBarThickness(13);
    suggestionList.setRowHeight(suggestionRowHeight);
    listLookAndFeel = makeSkinScrollBarLookAndFeel();
    suggestionList.setLookAndFeel(listLookAndFeel.get());
    suggestionList.setListener(this);

    messageLabel.setColour(juce::Label::backgroundColourId, juce::Colours::white);
    messageLabel.setColour(juce::Label::textColourId, kSearchText);
    messageLabel.setColour(juce::Label::outlineColourId, kSearchText);
}

CLookComponent::~CLookComponent() {
    // A LookAndFeel must not be destroyed while a component still uses it.
    suggestionList.setLookAndFeel(nullptr);
    field->removeListener(this);
    button->removeListener(this);
}

// List and message go into the owner so they can extend below the box's own bounds. They are
// positioned with getX() and getBottom(), which are owner coordinates, and start hidden.
void CLookComponent::attachTo(juce::Component& owner) {
    owner.addAndMakeVisible(this);
    owner.addChildComponent(suggestionList);
    owner.addChildComponent(messageLabel);
}

// Sends the change notification, so textEditorTextChanged also resets lastKeyword and refreshes
// the list and message.
void CLookComponent::clearSearchText() { field->setText({}, true); }

void CLookComponent::paint(juce::Graphics& g) { g.fillAll(juce::Colours::white); }

// The box needs a width of fieldWidth + 50, or the button is cut off.
void CLookComponent::resized() {
    field->setBounds(0, 0, fieldWidth, getHeight());
    button->setBounds(fieldWidth, 0, 50, getHeight());
}

void CLookComponent::selectSuggestion(int row) {
    suggestionList.selectRow(row, false, true);
    suggestionList.scrollToEnsureRowIsOnscreen(row);
}

void CLookComponent::textEditorTextChanged(juce::TextEditor& editor) {
    if (&editor != field.get())
        return;
    const juce::String text = field->getText();
    // Skips notifications that leave the text as it was, so a list closed by a focus change does
    // not reopen by itself.
    if (text == lastKeyword)
        return;
    lastKeyword = text;
    std::vector<juce::String> results;
    // An empty text is searched as well, and whatever the listener returns for it is listed.
    if (listener != nullptr)
        listener->search(text, results);
    suggestions.setItems(results, text);
    const int count = static_cast<int>(results.size());
    if (count >= 1) {
        messageLabel.setVisible(false);
        // Must come before the selection, since the list box checks rows against the count it last
        // read from the model.
        suggestionList.updateContent();
        // The 2 pixels hold the 1-pixel outline above and below the rows. With more matches than
        // maxVisibleSuggestions the height stays at 242 and the list scrolls.
        const int height = count <= maxVisibleSuggestions ? suggestionRowHeight * count + 2 : 242;
        suggestionList.setBounds(getX(), getBottom(), fieldWidth, height);
        selectSuggestion(0);
        suggestionList.getViewport()->setViewPosition(0, 0);
        suggestionList.setVisible(true);
        // Passing false leaves the keyboard focus in the field, so typing can go on.
        suggestionList.toFront(false);
        return;
    }
    // An empty field without results shows nothing; a no-match message needs a keyword.
    suggestionList.setVisible(false);
    if (text.isEmpty())
        messageLabel.setVisible(false);
    else
        showNoMatch(text, true);
}

// With line breaks allowed, a keyword of 8 characters stays on one line, 24 pixels high, while 9
// characters move the message text to a second line and double the height.
void CLookComponent::showNoMatch(const juce::String& keyword, bool allowLineBreak) {
    const bool twoLines = allowLineBreak && keyword.length() > kOneLineKeyword;
    messageLabel.setText("\"" + keyword + "\"" + (twoLines ? "\n" : "") + utf8(" 未找到匹配项"),
                         juce::dontSendNotification);
    messageLabel.setBounds(getX(), getBottom(), fieldWidth, twoLines ? 48 : 24);
    messageLabel.setVisible(true);
    messageLabel.toFront(false);
}

// While the list is visible, Return takes the selected row and does not start an explicit search.
// The arrows wrap around: with 3 rows, Down from row 2 goes to 0, and Up from row 0, or from no
// selection, goes to 2.
void CLookComponent::editorKeyPressed(const juce::KeyPress& key) {
    if (suggestionList.isVisible()) {
        const int rows = suggestions.getNumRows();
        const int selected = suggestionList.getSelectedRow();
        if (key.getKeyCode() == juce::KeyPress::downKey)
            selectSuggestion(selected + 1 >= rows ? 0 : selected + 1);
        else if (key.getKeyCode() == juce::KeyPress::upKey)
            selectSuggestion(selected <= 0 ? rows - 1 : selected - 1);
        else if (key.getKeyCode() == juce::KeyPress::returnKey && selected >= 0)
            itemChosen(suggestions.getItem(selected));
        return;
    }
    if (key.getKeyCode() == juce::KeyPress::returnKey)
        runExplicitSearch();
}

void CLookComponent::buttonClicked(juce::Button*) { runExplicitSearch(); }

// Accepts only a result equal to the whole text, ignoring case: "macd" chooses "MACD", but "mac"
// ends in the message even if the listener returned "MACD" for it.
void CLookComponent::runExplicitSearch() {
    const juce::String text = field->getText();
    if (text.isEmpty())
        return;
    std::vector<juce::String> results;
    if (listener != nullptr)
        listener->search(text, results);
    for (const auto& result : results) {
        if (result.equalsIgnoreCase(text)) {
            itemChosen(result);
            return;
        }
    }
    showNoMatch(text, false);
}

void CLookComponent::itemChosen(const juce::String& item) {
    suggestionList.setVisible(false);
    // The notification arrives later with an empty text and resets lastKeyword; without it, typing
    // the same keyword again would be ignored as unchanged.
    field->setText({}, true);
    if (listener != nullptr)
        listener->resultChosen(item);
}

void CLookComponent::editorFocusLost() {
    // Clicking into the list takes the focus from the field. The list must stay then, or a
    // double-click on a row could not finish; passing true counts its child components too.
    if (!suggestionList.hasKeyboardFocus(true))
        suggestionList.setVisible(false);
    messageLabel.setVisible(false);
}

void CLookComponent::listFocusLost() { suggestionList.setVisible(false); }

// A message brought up by a button click comes after the field lost its focus, so editorFocusLost
// cannot remove it; this does once the button loses the focus.
void CLookComponent::buttonFocusLost() { messageLabel.setVisible(false); }
