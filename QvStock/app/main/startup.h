// The program's road from start to the main window and back:
//  initialise: the data module (Qvdata_init), the skins, the formula store and the login page;
//  the guest login: the login reply makes the guest current and brings the menu tree, then the
//    pre-market loading fills the data module's code tables and block lists with its progress on
//    the login page (a failure offers a retry);
//  when the loading is done: the login page goes, the function keys and formulas are
//    registered with the keyboard search, the main window opens on the home page, and the
//    upgrade launcher starts;
//  shutdown: the main window, the application-wide managers in a fixed order (the pop-up web
//    window before the browser pool), then Qvdata_fini and the web pages' quote feed; the upgrade
//    launcher last.
// Closing the login page quits without a main window. Message thread only.
#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/login_stub/guest_login_page.h"
#include "app/login_stub/premarket_loader.h"

namespace platform {
class UpgradeLauncher;
}
class MainWindow;

class StartupSequence : public GuestLoginPage::Listener, public PreMarketLoader::Listener {
public:
    // quit asks the message loop to end (shutdown follows).
    explicit StartupSequence(std::function<void()> quit);
    // Deletes the upgrade launcher.
    ~StartupSequence() override;

    // What the program adds to the road; each may be empty.
    struct Hooks {
        // After the login, before the main window (the watch lists are loaded here).
        std::function<void()> afterLogin;
        // The main content's refresh: the account's data is loaded again.
        std::function<void()> reloadData;
        // After the main window, before the data module ends (application-wide singletons).
        std::function<void()> beforeDataEnd;
    };
    void setHooks(Hooks newHooks) { hooks = std::move(newHooks); }

    // Start-up up to the login page. appName names the main window.
    void initialise(const juce::String& appName);
    void shutdown();

    // The login page and its window while they are shown; null otherwise.
    GuestLoginPage* getLoginPage() const noexcept { return loginPage.get(); }
    LoginWindow* getLoginWindow() const noexcept { return loginWindow.get(); }
    // The main window once the login succeeded.
    MainWindow* getMainWindow() const noexcept { return mainWindow.get(); }

    void guestLoginRequested() override;
    void loadingProgress(double progress) override;
    void loadingFinished() override;
    void loadingFailed() override;

private:
    void loginSucceeded();
    void loginCancelled();
    void releaseLoginPage();
    void startUpgradeLauncher();

    std::function<void()> quit;
    Hooks hooks;
    juce::String windowName;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<platform::UpgradeLauncher> upgradeLauncher;
    std::unique_ptr<GuestLoginPage> loginPage;
    std::unique_ptr<LoginWindow> loginWindow;
    std::unique_ptr<PreMarketLoader> loader;
};
