// The keyboard of the main window and the function keys typed into the keyboard search. A key
// goes first to the keyboard search (without ctrl or alt; with shift only when it types a
// character), then to the page's active pane, then to this table:
//
//   Escape         back one page (a web page is left as any other)
//   Ctrl+F         the formula manager
//   F1, F2         the ticks page, the price table page
//   F3, F4         the intraday chart of the Shanghai, the Shenzhen composite index
//   Return, F5     switch the shown security between its intraday and its K-line chart
//   F6             the watch list
//   F10            the security's F10 page (not for an index); Shift+F10, like the Menu key,
//                  opens the right-click menu of what has the keys before it gets here (MenuKeys)
//
// A function key with Alt (Alt+F4 closes the window) reaches neither the page nor this table.
// Tab and Shift+Tab that the page leaves take the keys to the menu strip's buttons
// (MainMenuComponent::takeKeys), which give them back past either end. Every other key is consumed
// and does nothing. Function keys ("03", "60", "91" ...) open
// market lists and the same pages, or choose the K-line chart's period (functionKey).
// Message thread only.
#pragma once

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/menu/main_menu_component.h"

class BaseComponent;
class ShellHost;

class KeyDispatcher {
public:
    // Entries of the menu go to menu (the main menu's commands).
    KeyDispatcher(ShellHost& host, MainMenuComponent::Listener& menu);

    // True when the key was consumed; false only for Escape with nothing to go back to.
    bool keyPressed(const juce::KeyPress& key);
    // A function key from the keyboard search; keys outside the table do nothing.
    void functionKey(const juce::String& key);

    // The block path of a market list by index 0 to 6; empty outside.
    static juce::String marketListBlock(int index);

private:
    void switchMinuteAndKline();
    void showF10Page();
    void openMarketList(const std::string& page, const juce::String& key, int base);
    void klinePeriodKey(const juce::String& key);
    void chooseEntry(const char* page, const juce::String& blockPath = {});
    BaseComponent* findMainModule() const;

    ShellHost& host;
    MainMenuComponent::Listener& menu;

    JUCE_DECLARE_NON_COPYABLE(KeyDispatcher)
};
