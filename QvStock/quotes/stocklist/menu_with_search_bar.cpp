/*
 * Shows named blocks in a grid of buttons, sorted by the first letter of their initials, with
 * paging and letter buttons when they do not fit. setItems sorts the records, notes the page on
 * which each letter starts and sizes the menu; clicks then change the page or the letter, and
 * refresh relabels the buttons from both. The grid buttons are made once and reused for every
 * page, so a button's item is always worked out from the page and its position. The item list is
 * guarded by a lock and read through copies.
 */
#include "quotes/stocklist/menu_with_search_bar.h"

#include <algorithm>
#include <cstring>

#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"
#include "quotes/text/pinyin_table.h"

namespace CustomComp {

namespace {

constexpr int letterButtonWidth = 22;
constexpr int letterButtonHeight = 19;
constexpr int pageButtonSize = 25;
// Tells colourButton to leave that colour of the button as it is.
constexpr int unset = -1;

// Division rounded up: 41 items by 20 give 60 / 20 = 3. A divisor of zero or less gives 0 instead
// of dividing.
int ceilDiv(int count, int by) { return by <= 0 ? 0 : (count + by - 1) / by; }

}  // namespace

MenuWithSeachBar::MenuWithSeachBar() : MenuWithSeachBar(Sizes{}) {}

MenuWithSeachBar::MenuWithSeachBar(Sizes menuSizes) : sizes(menuSizes) {
    for (int i = 0; i < sizes.columns * sizes.rowsPerColumn; ++i) {
        auto button = std::make_unique<CHvButton>(juce::String());
        button->setFont(juce::Font(18.0f));
        button->addListener(this);
        addChildComponent(*button);
        itemButtons.push_back(std::move(button));
    }
    for (int i = 0; i < letterCount; ++i) {
        auto& button = letterButtons[static_cast<size_t>(i)];
        button = std::make_unique<CHvButton>(juce::String::charToString(static_cast<juce::juce_wchar>('A' + i)));
        button->setRadioGroupId(1);
        button->setFont(juce::Font(16.0f));
        button->addListener(this);
        addChildComponent(*button);
    }
    previousButton = std::make_unique<CHvButton>("<");
    nextButton = std::make_unique<CHvButton>(">");
    for (auto* button : {previousButton.get(), nextButton.get()}) {
        button->addListener(this);
        addChildComponent(*button);
    }
    // Needs all the buttons above, as it colours each one and then calls refresh.
    lookAndFeelChanged();
}

MenuWithSeachBar::~MenuWithSeachBar() = default;

// The sort key of a name: the first A to Z in its upper-cased initials, else their last character.
// Initials "3D" give "D", "300" gives "0"; such a key has no letter button but still orders the
// items. An empty name or empty initials give an empty key.
juce::String MenuWithSeachBar::firstLetterKey(const juce::String& name) {
    if (name.isEmpty())
        return {};
    const auto initials = PinyinTable::instance().toInitials(name).toUpperCase();
    if (initials.isEmpty())
        return {};
    for (auto character : initials)
        if (character >= 'A' && character <= 'Z')
            return juce::String::charToString(character);
    return initials.getLastCharacters(1);
}

// Replaces the whole content and returns to the first page. Null records count as an empty list,
// and records without a name are dropped, so later counts use items.size() and not count.
void MenuWithSeachBar::setItems(const BlockInfo* records, int count, bool fitHeight) {
    {
        const juce::ScopedLock guard(lock);
        items.clear();
        firstPageOfLetter.clear();
        for (int i = 0; records != nullptr && i < count; ++i) {
            const auto& record = records[i];
            Item item{utf8Field(record.Name, sizeof record.Name), utf8Field(record.BlockPath, sizeof record.BlockPath),
                      {}};
            if (item.name.isEmpty())
                continue;
            item.key = firstLetterKey(item.name);
            items.push_back(item);
        }
        // Stable, so items with the same key keep the order they were given in. Items with an
        // empty key come first.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
        // Must follow the sort, since it turns positions into pages: with 40 items to a page, a
        // letter whose first item is at index 85 starts on page 2, counted from 0.
        for (size_t j = 0; j < items.size(); ++j)
            if (items[j].key.isNotEmpty() && !firstPageOfLetter.contains(items[j].key))
                firstPageOfLetter.set(items[j].key, static_cast<int>(j) / itemsPerPage());
    }
    for (auto& button : letterButtons)
        button->setToggleState(false, juce::dontSendNotification);

    const int itemCount = static_cast<int>(items.size());
    const int neededColumns = ceilDiv(itemCount, sizes.rowsPerColumn);
    // With 3 columns of 20 rows, 45 items need 3 columns and fit on one page without the letter
    // strip; 61 need a fourth, so the menu shows 3 and pages.
    paged = neededColumns > sizes.columns;
    shownColumns = paged ? sizes.columns : neededColumns;
    const int width = shownColumns * sizes.columnWidth + (paged ? letterStripWidth : 0);
    page = 0;
    pageCount = ceilDiv(itemCount, itemsPerPage());
    // Only a single, partly filled column shrinks to its items: 7 items of height 30 give 212. A
    // full column, or several, keeps the grid's height.
    const bool shortColumn = fitHeight && shownColumns == 1 && itemCount % sizes.rowsPerColumn != 0;
    const int height = shortColumn ? itemCount * sizes.itemHeight + 2 : sizes.gridHeight + 2;
    // One pixel for the line before each column and one for the right edge.
    setSize(width + shownColumns + 1, height);
    // Called directly because setSize does not lay out again when the size is unchanged, while the
    // names have changed.
    refresh();
}

std::vector<MenuWithSeachBar::Item> MenuWithSeachBar::copyItems() const {
    const juce::ScopedLock guard(lock);
    return items;
}

// True when the button's item on the current page has the chosen letter as its key; false for all
// while no letter is chosen.
bool MenuWithSeachBar::isHighlighted(int buttonIndex) const {
    const auto shown = copyItems();
    const int index = page * itemsPerPage() + buttonIndex;
    return letter.isNotEmpty() && index >= 0 && index < static_cast<int>(shown.size()) &&
           shown[static_cast<size_t>(index)].key.toUpperCase() == letter;
}

void MenuWithSeachBar::refresh() {
    const auto shown = copyItems();
    const int count = static_cast<int>(shown.size());
    for (int b = 0; b < static_cast<int>(itemButtons.size()); ++b) {
        auto& button = *itemButtons[static_cast<size_t>(b)];
        const int index = page * itemsPerPage() + b;
        // On a last page that is not full, the buttons past the last item are hidden and keep
        // their old text.
        button.setVisible(index < count);
        if (index >= count)
            continue;
        button.setButtonText(shown[static_cast<size_t>(index)].name);
        button.setColour(colour_ids::buttonText,
                         findColour(isHighlighted(b) ? colour_ids::azMenuAccent : colour_ids::azMenuText));
    }
    for (auto& button : letterButtons) {
        button->setVisible(paged);
        button->setColour(colour_ids::buttonText,
                          findColour(button->getButtonText() == letter ? colour_ids::azMenuAccent : colour_ids::azMenuText));
    }
    previousButton->setVisible(paged);
    nextButton->setVisible(paged);
    repaint();
}

void MenuWithSeachBar::buttonClicked(juce::Button* button) {
    if (button == previousButton.get()) {
        page = std::max(0, page - 1);
        refresh();
        return;
    }
    if (button == nextButton.get()) {
        // The inner max keeps the page at 0 when there are no items and pageCount is 0.
        page = std::min(std::max(0, pageCount - 1), page + 1);
        refresh();
        return;
    }
    for (auto& letterButton : letterButtons)
        if (letterButton.get() == button) {
            letter = button->getButtonText().toUpperCase();
            // A letter without items leaves the page where it is, but still becomes the chosen
            // one.
            if (firstPageOfLetter.contains(letter))
                page = firstPageOfLetter[letter];
            refresh();
            return;
        }
    for (int b = 0; b < static_cast<int>(itemButtons.size()); ++b)
        if (itemButtons[static_cast<size_t>(b)].get() == button) {
            // The item handed to the listener lives in this copy, so it stays valid even if the
            // listener calls setItems.
            const auto shown = copyItems();
            const int index = page * itemsPerPage() + b;
            if (listener != nullptr && index < static_cast<int>(shown.size())) {
                const auto& item = shown[static_cast<size_t>(index)];
                listener->itemChosen(index, item.name, item.blockPath);
            }
            return;
        }
}

void MenuWithSeachBar::paint(juce::Graphics& g) {
    g.fillAll(findColour(colour_ids::azMenuBackground));
    g.setColour(findColour(colour_ids::azMenuOutline));
    g.drawRect(getLocalBounds(), 1);
    // Matches resized: with columns 100 wide the first line is at x = 101 and the second column's
    // buttons start at 102.
    for (int i = 1; i < shownColumns; ++i)
        g.fillRect(i * (sizes.columnWidth + 1), 0, 1, getHeight());
}

void MenuWithSeachBar::resized() {
    // Fills each column from top to bottom before the next, the same order in which refresh
    // assigns items.
    for (int i = 0; i < sizes.columns; ++i)
        for (int j = 0; j < sizes.rowsPerColumn; ++j)
            itemButtons[static_cast<size_t>(i * sizes.rowsPerColumn + j)]->setBounds(
                i * sizes.columnWidth + i + 1, j * sizes.itemHeight + 1, sizes.columnWidth, sizes.itemHeight);
    for (int k = 0; k < letterCount; ++k)
        letterButtons[static_cast<size_t>(k)]->setBounds(getWidth() - 34, k * letterButtonHeight + 1, letterButtonWidth,
                                                         letterButtonHeight);
    previousButton->setBounds(getWidth() - 50, getHeight() - 35, pageButtonSize, pageButtonSize);
    nextButton->setBounds(getWidth() - 28, getHeight() - 35, pageButtonSize, pageButtonSize);
}

void MenuWithSeachBar::colourButton(CHvButton& button, int background, int backgroundOver, int text, int textOver,
                                    int textOn) {
    button.setColour(colour_ids::buttonBackground, findColour(background));
    button.setColour(colour_ids::buttonBackgroundOver, findColour(backgroundOver));
    button.setColour(colour_ids::buttonText, findColour(text));
    if (textOver != unset)
        button.setColour(colour_ids::buttonTextOver, findColour(textOver));
    if (textOn != unset)
        button.setColour(colour_ids::buttonTextOn, findColour(textOn));
}

void MenuWithSeachBar::lookAndFeelChanged() {
    using namespace colour_ids;
    for (auto& button : itemButtons)
        colourButton(*button, azMenuBackground, azMenuAccent, azMenuText, azMenuTextSelected, unset);
    for (auto& button : letterButtons)
        colourButton(*button, azMenuBackground, azMenuAccent, azMenuText, unset, azMenuTextSelected);
    for (auto* button : {previousButton.get(), nextButton.get()})
        colourButton(*button, azMenuBackground, azMenuBackground, azMenuText, azMenuAccent, unset);
    // Comes last: colourButton has just given every button the plain text colour, and refresh puts
    // the accent back on the chosen letter and its items.
    refresh();
}

}  // namespace CustomComp
