// Right-click menus by keys: the Menu key and Shift+F10 open the right-click menu of what has the
// keys, as on every desktop; F10 alone is left to the program.
//
// A component with a right-click menu is a MenuByKeys: it opens the menu through the same function
// its right click calls, at a place of its own (the selected row, the crosshair, its centre). A
// container whose keys go to one of its children (a page's pane, a grid's selected cell, a tab's
// content) is one too and passes the request on with openIn. MenuKeys, a key listener on a
// window, walks up from the focused component and asks each MenuByKeys on the way until one opens
// its menu (a drawing layer with no drawing selected leaves it to its chart).
//
// JUCE on Linux reports no key press for the Menu key (its X key symbol is neither a character nor
// one of the keys it names), only a change of the keys held; MenuKeys reads that change. Message
// thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MenuByKeys {
public:
    virtual ~MenuByKeys() = default;
    // Opens the right-click menu as the right button would, placed where the keys are; false when
    // there is no menu to open now (nothing selected that has one, no child that has one).
    virtual bool openMenuByKeys() = 0;
};

namespace menu_keys {

// Whether the key press asks for the right-click menu (Shift+F10).
bool isMenuKeyPress(const juce::KeyPress& key);
// Whether the Menu key is held now (a component that takes every key-state change, as JUCE's
// TextEditor does, lets the change go on to MenuKeys while it is).
bool isMenuKeyDown();
// Opens the menu of the component when it is a MenuByKeys; false for none or nullptr.
bool openIn(juce::Component* component);
// Opens the menu of the first MenuByKeys from the component up through its parents that has one
// to open now; false for none.
bool openFrom(juce::Component* component);
// Menu options that place a menu beside the part of the area (in the component's coordinates) that
// lies within the component; beside its top left corner where none does.
juce::PopupMenu::Options beside(const juce::Component& component, juce::Rectangle<int> area);

}  // namespace menu_keys

class MenuKeys : public juce::KeyListener {
public:
    // Shift+F10 opens the focused component's menu and is consumed, with a menu or without.
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    // A key going down while the Menu key is down opens the focused component's menu and is
    // consumed; any other change goes on.
    bool keyStateChanged(bool isKeyDown, juce::Component* origin) override;
};
