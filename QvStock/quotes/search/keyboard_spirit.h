// The keyboard search popup "键盘精灵" (registered as "KEYBOARDSPIRIT"). It has no text box of its
// own: its owner (the status bar's code box, the stock picker's search box) hands it every key
// of its box with the box's text (handleKey); the popup searches, lists the hits, and reports the
// chosen hit to the owner's listener (codeChosen). The owner places and sizes it.
//
// Keys: a printable character or a keypad digit searches and shows the popup; with the popup
// shown, Return chooses the selected hit, Escape hides, Backspace and Delete search again (an
// empty text hides), the cursor keys move the selection without wrapping. Any other key searches
// a non-empty text and is reported as not taken.
//
// The hits come synchronously from the search index on the message thread, through a receiver
// that the data module holds (weakly) and that the popup detaches when it goes.
// Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "QvData2/records.h"
#include "frame/components/base_component.h"
#include "quotes/search/text_layouts.h"

// The hit list: the records of the last search and how a row is painted.
class SourceItemListboxContents : public juce::ListBoxModel {
public:
    // What setItemColour sets (the owners' own colours, not the skin's).
    static constexpr int rowBackgroundId = static_cast<int>(0xA1011000u);
    static constexpr int selectedRowBackgroundId = static_cast<int>(0xA1011001u);
    static constexpr int listOutlineId = static_cast<int>(0xA1011005u);
    static constexpr int scrollThumbId = static_cast<int>(0xA1011006u);

    class Listener {
    public:
        virtual ~Listener() = default;
        // The hits were replaced.
        virtual void listRefreshed() = 0;
        // Return was pressed in the list.
        virtual void itemChosen() = 0;
    };

    explicit SourceItemListboxContents(bool threeColumns);

    void setListener(Listener* newListener);
    // 0xA1011000 row background, 0xA1011001 selected row background; other ids are ignored.
    void setItemColour(int colourId, juce::Colour colour);
    // A copy of the row's record; an all-zero record for a row outside the hits.
    ObjInfo getItem(int row) const;

    int getNumRows() override { return static_cast<int>(rows.size()); }
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    void returnKeyPressed(int lastRowSelected) override;

    // The hits of one search reply (kind 4 ObjInfo records); any other reply empties the list.
    // Nothing happens while there is no listener.
    void recv(int qid, unsigned short kind, int param, const char* data, int bytes);

    // The 16-point font of the rows and the message, kept with its typeface between paints.
    const juce::Font& getFont() const noexcept { return texts.getFont(); }
    // The skin's fonts changed: the typeface, and the layouts made with it, are made again.
    void typefacesChanged();

private:
    static constexpr float fontHeight = 16.0f;

    std::vector<ObjInfo> rows;
    // Consecutive searches list mostly the same hits: their texts are laid out once.
    TextLayouts texts{juce::Font(fontHeight)};
    juce::Colour rowBackground{0xFFFFFFFFu};
    juce::Colour selectedRowBackground{0xFFE6E6E6u};
    Listener* listener = nullptr;
    const bool threeColumns;
};

class keyboardspirit : public BaseComponent, public SourceItemListboxContents::Listener, public juce::KeyListener {
public:
    static constexpr int titleHeight = 30;

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void codeChosen(ObjInfo item) = 0;
        // A key reached the popup itself (it or its list has the focus); true in the default.
        virtual bool popupKeyPressed(const juce::KeyPress&) { return true; }
    };

    keyboardspirit(bool threeColumns, int categoryMask, juce::Colour listBackground);
    ~keyboardspirit() override;

    void setListener(Listener* newListener) { listener = newListener; }
    void setShowTitle(bool show);
    // 0xA1011000 and 0xA1011001 for the rows, 0xA1011005 the list's outline, 0xA1011006 its
    // scroll bar thumb, 0xA1011100 its background until the next paint; other ids are ignored.
    void setItemColour(int colourId, juce::Colour colour);

    // The owner's key with its box's text; true when the popup took the key.
    bool handleKey(const juce::KeyPress& key, const juce::String& text);
    void search(const juce::String& text);
    // Reports the selected hit (when there is one) and hides the popup.
    void chooseSelected();

    juce::ListBox& getListBox() { return listBox; }
    SourceItemListboxContents& getResults() { return *results; }
    const juce::String& getCurrentText() const noexcept { return currentText; }

    void mouseDoubleClick(const juce::MouseEvent&) override { chooseSelected(); }
    void paint(juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    bool keyPressed(const juce::KeyPress&, juce::Component*) override;
    using BaseComponent::keyPressed;

    void listRefreshed() override;
    void itemChosen() override;

private:
    void showInFront();
    void moveSelection(int step);
    void setThumbColour(juce::Colour colour);
    // The scroll bar's thumb is drawn only while the hits do not fit the list.
    void showThumbWhenNeeded();

    // Hands the search replies to the hit list until detached.
    class HitsReceiver;

    juce::ListBox listBox;
    std::unique_ptr<SourceItemListboxContents> results;
    std::shared_ptr<HitsReceiver> receiver;
    juce::String currentText;
    juce::Colour listBackground;
    juce::Colour thumbColour{0xFF9C9FA9u};
    bool showTitle = true;
    Listener* listener = nullptr;
    const int categoryMask;
};
