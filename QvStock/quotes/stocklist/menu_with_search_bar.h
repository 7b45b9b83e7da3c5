// The A-Z block menu: a pop-up grid of blocks (sectors) sorted by the first pinyin initial of
// their names, laid out column by column. When the blocks need more columns than the grid has,
// the menu pages: "<" and ">" turn pages, and a strip of letters A to Z jumps to the first page
// holding that initial and highlights its blocks. A click on a block tells the listener; the
// owner hides the menu.
// Message thread only.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "QvData2/records.h"
#include "look/widgets/hv_button.h"

namespace CustomComp {

class MenuWithSeachBar : public juce::Component, public juce::Button::Listener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void itemChosen(int index, juce::String name, juce::String blockPath) = 0;
    };

    struct Sizes {
        int rowsPerColumn = 23;
        int columns = 3;
        int columnWidth = 120;
        int gridHeight = 529;
        int itemHeight = 23;
    };

    struct Item {
        juce::String name;
        juce::String blockPath;
        juce::String key;
    };

    static constexpr int letterCount = 26;
    static constexpr int letterStripWidth = 60;

    MenuWithSeachBar();
    explicit MenuWithSeachBar(Sizes sizes);
    ~MenuWithSeachBar() override;

    // Replaces the items and resizes the menu to them; fitHeight makes a single short column
    // only as tall as its items.
    void setItems(const BlockInfo* records, int count, bool fitHeight);
    void setListener(Listener* newListener) noexcept { listener = newListener; }
    void clearLetter() { letter.clear(); }
    // Shows the current page.
    void refresh();

    // The first pinyin initial (A to Z) of a name; else its last initial; empty for no initials.
    static juce::String firstLetterKey(const juce::String& name);

    bool isPaged() const noexcept { return paged; }
    int getPage() const noexcept { return page; }
    int getPageCount() const noexcept { return pageCount; }
    const juce::String& getLetter() const noexcept { return letter; }
    std::vector<Item> copyItems() const;
    CHvButton& getItemButton(int index) { return *itemButtons[static_cast<size_t>(index)]; }
    CHvButton& getLetterButton(int index) { return *letterButtons[static_cast<size_t>(index)]; }
    CHvButton& getPreviousButton() { return *previousButton; }
    CHvButton& getNextButton() { return *nextButton; }
    // Whether the item button at a grid position is drawn highlighted.
    bool isHighlighted(int buttonIndex) const;

    void buttonClicked(juce::Button*) override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    int itemsPerPage() const noexcept { return sizes.rowsPerColumn * sizes.columns; }
    void colourButton(CHvButton& button, int background, int backgroundOver, int text, int textOver, int textOn);

    Sizes sizes;
    std::vector<std::unique_ptr<CHvButton>> itemButtons;
    std::array<std::unique_ptr<CHvButton>, letterCount> letterButtons;
    std::unique_ptr<CHvButton> previousButton;
    std::unique_ptr<CHvButton> nextButton;
    std::vector<Item> items;
    bool paged = false;
    int page = 0;
    int pageCount = 0;
    int shownColumns = 0;
    juce::String letter;
    juce::HashMap<juce::String, int> firstPageOfLetter;
    juce::CriticalSection lock;
    Listener* listener = nullptr;
};

}  // namespace CustomComp
