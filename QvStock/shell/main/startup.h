// The program's road from start to the main window and back:
//  initialise: the program log, the sweep of children a library left unreaped (every 2 s), the
//    watch of termination signals (SIGTERM, SIGINT and SIGHUP end
//    the message loop, so the shutdown below runs), the wake that keeps the message loop awake
//    once it is asked to end (every way of quitting ends it at once, from inside a message or a
//    modal loop too), the watch of X events left in Xlib's queue
//    (so that a click or a close is handled without waiting for the next event), a notice when the settings file could not
//    be read, the data module (Qvdata_init), the skins, the formula store and the login page of
//    this build in a window of its own;
//  the login (account or guest, against the account service) makes its user current and brings
//    the menu tree, then the pre-market loading fills the data module's code tables and block
//    lists, with its progress on the login page (a failure offers a retry);
//  when the login page reports success: it goes, the function keys and formulas are registered
//    with the keyboard search, the main window opens on the home page, and the upgrade launcher
//    starts (an update it reports logs the account out and quits);
//  logging out (the account menu's "退出登录", and any change of user asked from the main window,
//    the guest's "登录" among them): once the command that asked for it is over, the
//    main window and its pages close, what belongs to the user goes (the watch lists and the
//    recently viewed list are saved), the login page shows again (without the pre-market
//    loading: the code tables stay), and the next login, of any account or the guest, opens a
//    new main window for that user;
//  shutdown: the main window, the application-wide managers in a fixed order (the pre-market
//    loader early, the pop-up web window before the browser pool, the user store late, which
//    writes set.xml), then Qvdata_fini and the web pages' quote feed; the upgrade
//    launcher last.
// Closing the login page (once the user confirmed "确定要退出系统？") quits without a main window.
// One copy of the program runs per run folder (the current directory), held by a lock file in the
// folder itself: a second start there says so in a notice and ends.
//
// With the environment variable QV_GUEST_LOGIN set to 1 the login page's guest link is clicked
// once the page shows (the start-up benchmark launches the program so). Message thread only.
#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "account/account_services.h"
#include "look/desktop/loop_end_wake.h"
#include "look/desktop/queued_x_events.h"

namespace platform {
class RunFolderLock;
class TerminationSignals;
class UpgradeLauncher;
}
class MainWindow;
class LeftChildrenSweep;

class StartupSequence : public LoginListener {
public:
    static constexpr const char* kGuestLoginVariable = "QV_GUEST_LOGIN";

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
        // After a logout closed the main window: what belongs to the user that left goes.
        std::function<void()> afterLogout;
    };
    void setHooks(Hooks newHooks) { hooks = std::move(newHooks); }

    // Start-up up to the login page (or, with another copy running in this folder, the notice
    // that says so, then quit). appName names the main window.
    void initialise(const juce::String& appName);
    void shutdown();

    // The login page and its window while they are shown; null otherwise.
    login* getLoginPage() const noexcept { return loginPage.get(); }
    CNonModalDialog* getLoginWindow() const noexcept { return loginWindow.get(); }
    // The main window once the login succeeded.
    MainWindow* getMainWindow() const noexcept { return mainWindow.get(); }

    void loginSucceeded() override;
    void loginCancelled() override;

    // Asks for the logout described above; it runs from the message loop. Nothing while no
    // main window is open.
    void logOut();

private:
    // Asks the message loop to end and keeps it awake until it has.
    void endLoop();
    void showLoginPage(bool loadMarketData);
    void closeMainWindowForLogout();
    // Where the account's logout shows its progress: the main window's content, while it is open.
    juce::Component* logoutProgressPlace() const;
    void releaseLoginPage();
    void startSignalWatch();
    void startUpgradeLauncher();

    std::function<void()> quit;
    Hooks hooks;
    juce::String windowName;
    std::unique_ptr<platform::RunFolderLock> runFolderLock;
    bool started = false;
    bool loggedInBefore = false;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<platform::UpgradeLauncher> upgradeLauncher;
    std::unique_ptr<platform::TerminationSignals> signalWatch;
    std::unique_ptr<LoopEndWake> loopEndWake;
    std::unique_ptr<QueuedXEventsWatch> queuedXEvents;
    std::unique_ptr<LeftChildrenSweep> leftChildren;
    std::shared_ptr<login> loginPage;
    std::shared_ptr<CNonModalDialog> loginWindow;
};
