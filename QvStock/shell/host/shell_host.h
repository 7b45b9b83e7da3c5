// What the main window's commands and keys need of the main content component, which holds the
// page, the menu strip, the page tabs and the page history. The main content implements it and
// hands itself to MenuCommands and KeyDispatcher. Message thread only.
#pragma once

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

class BaseContent;
class CBackQueue;
class CurrentAccount;
class LabelPageComponent;
class MainMenuComponent;

class ShellHost {
public:
    virtual ~ShellHost() = default;

    // Shows the page (layout file name) with its request values, records it as a tab and,
    // unless noHistory, in the page history.
    virtual void showPage(const std::string& page, const juce::String& code, const juce::String& blockPath,
                          int typeLinkage, const juce::String& sourceLinkage, bool noHistory) = 0;
    // The page container shown now; null before the first page.
    virtual BaseContent* getPage() = 0;
    virtual CBackQueue& getBackQueue() = 0;
    // Null while the main window has none.
    virtual MainMenuComponent* getMainMenu() = 0;
    virtual LabelPageComponent* getPageTabs() = 0;
    virtual CurrentAccount& getAccount() = 0;

    // Offers the key to the status bar's keyboard search; true when it took the key.
    virtual bool offerKeyToSearch(const juce::KeyPress& key) = 0;
    // Asks for another login; true once a login succeeded in this window and the host has loaded
    // what belongs to the new user (its watch lists); false when it was given up, or when the
    // window closes for the next user's own.
    virtual bool login() = 0;
    // Logs out of the account and brings the login page back (logOut), or ends the program.
    virtual void quit(bool logOut) = 0;
    // Runs the formula manager.
    virtual void openFormulaManager() = 0;
};
