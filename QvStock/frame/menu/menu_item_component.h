// The panel that drops below a top-level entry of the main menu: one row per second-level
// entry, its third-level entries under it three to a row. Choosing an entry without children
// reports it to the listener (the main menu strip). Message thread only.
//
// The keys, once the panel has them: Down and Up walk the entries that can be chosen (wrapping),
// Return chooses the one that has the keys (it wears the skin's focus mark), Escape closes the
// panel and Left and Right ask for the panel of the neighbouring top-level entry.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/skin/menu_property.h"
#include "look/widgets/hv_button.h"

class CMenuItemComponent : public juce::PopupMenu::CustomComponent, public juce::Button::Listener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void menuItemChosen(const MenuPropery::Item& entry) = 0;
        // The user left the panel by a key: 0 Escape, -1 Left, +1 Right. Heard as the key is
        // handled, so that the next key finds what it left for; the panel must not be deleted
        // before the key's handling is over.
        virtual void panelLeftByKey(int direction) = 0;
    };

    // The panel of the top-level entry (copied, children included).
    CMenuItemComponent(const MenuPropery::Item& entry, Listener* listener);
    ~CMenuItemComponent() override;

    // The panel shows the entries of another top-level entry (copied), in the same window: a key
    // on its way to the window reaches the new entries. The keys, when an entry had them, go to
    // the panel itself; the ideal size is that of the new entries.
    void showEntry(const MenuPropery::Item& entry);

    // The size that holds every row: an entry's key stands at least 20 pixels after its name and
    // 16 from the panel's right edge.
    void getIdealSize(int& idealWidth, int& idealHeight) override;

    // The entry buttons, second-level entries each followed by their children.
    int getNumButtons() const noexcept { return buttons.size(); }
    CHvButton* getButton(int index) const noexcept { return buttons[index]; }

    // The keys go to the first entry that can be chosen.
    void keysToFirstEntry();

    void paint(juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void buttonClicked(juce::Button*) override;
    bool keyPressed(const juce::KeyPress&) override;
    // The panel's window took the keys (it then gives them to the panel itself), or the entry that
    // had them went: they go back to the entry the keys chose last, when it is still shown. A
    // window takes the keys some time after it asked for them, perhaps after keys that reached it
    // meanwhile moved them on.
    void focusGained(FocusChangeType cause) override;

private:
    struct PopupEntry {
        CHvButton* button = nullptr;
        // 2 for a second-level entry, 3 for a third-level one.
        int level = 2;
        int childCount = 0;
        juce::String shortcut;
    };

    void addEntryButton(const MenuPropery::Item& item, int level, float fontHeight);

    juce::OwnedArray<CHvButton> buttons;
    Listener* const listener;
    int idealWidth = 100;
    int idealHeight = 100;
    MenuPropery::Item entry;
    std::vector<PopupEntry> entries;
    // The entry the keys chose last (null before the first key, and for another entry's entries).
    SafePointer<CHvButton> entryWithKeys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CMenuItemComponent)
};
