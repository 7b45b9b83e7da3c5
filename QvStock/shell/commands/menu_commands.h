// What the main menu does: the entries the user chooses from the menu tree, the account menu
// and the function keys (pages to open, or commands named by the entry's text), and the fixed
// buttons of the menu strip. It is the menu strip's listener and acts through the main content
// (ShellHost).
// Message thread only.
#pragma once

#include <functional>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/menu/main_menu_component.h"
#include "look/skin/main_popup_menu_look_and_feel.h"
#include "look/skin/menu_property.h"

class ShellHost;

class MenuCommands : public MainMenuComponent::Listener {
public:
    // Shows a popup menu next to the target (a screen area) and returns the chosen item's id,
    // 0 when it was dismissed.
    using PopupRunner = std::function<int(const juce::PopupMenu& menu, juce::Rectangle<int> target)>;

    explicit MenuCommands(ShellHost& host);
    ~MenuCommands() override;

    // Where popup menus run; the default shows them synchronously in the popup look-and-feel.
    void setPopupRunner(PopupRunner runner);
    // The program that opens web addresses in the user's browser ("xdg-open").
    void setBrowserOpener(const std::string& program) { browserOpener = program; }

    // An entry with a page opens it: a security page without a preset code shows the security
    // of the page shown now ("SH600000" when that is unknown). An entry without a page is a
    // command named by its text; unknown texts do nothing.
    void menuItemChosen(const MenuPropery::Item& entry) override;
    // True when going back would show no other page (the back button then looks inactive).
    bool isBackQueueEmpty() override;
    // Logo: the maker's site in the user's browser (a bubble over the window says at once that
    // the browser is being opened, a notice that no browser opens it: at once when the opener
    // cannot start, when it gives up otherwise); back:
    // as Escape; online service: the help page in the pop-up web window (a guest logs in
    // first); notices: the notification centre page; photo and name: the account menu; style:
    // the skin menu; minimise, maximise, close: the main window.
    void menuButtonClicked(int code) override;

    // The account menu; the chosen item runs once the click is over.
    void showUserMenu();
    void showStyleMenu();
    // The login dialog; after a successful login the menu strip and the page show the new
    // account. False when the login was cancelled (nothing changes).
    bool relogin();
    // Asks "确定要退出此账户？" (logOutOnly) or "确定要退出系统？"; quits on confirmation. Every
    // way of leaving the main window comes here (menu, close button, tray, window manager).
    void confirmExit(bool logOutOnly);

    juce::LookAndFeel& getPopupLookAndFeel() noexcept { return popupLookAndFeel; }

private:
    void openEntryPage(const MenuPropery::Item& entry);
    void runTextCommand(const juce::String& text);
    void openMainSite();
    void openOnlineService();
    void toggleMinimised();
    void toggleMaximised();
    juce::Rectangle<int> menuTarget(int buttonCode) const;

    ShellHost& host;
    CMainPopupMenuLookAndFeel popupLookAndFeel;
    PopupRunner runPopup;
    std::string browserOpener = "xdg-open";

    JUCE_DECLARE_WEAK_REFERENCEABLE(MenuCommands)
    JUCE_DECLARE_NON_COPYABLE(MenuCommands)
};
