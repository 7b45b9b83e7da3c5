// What the shell asks of the account subsystem beyond its content types: the login window, the
// account dialogs the menu opens, the account logged in now and the program's quit procedure.
// Message thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace juce {
class Component;
}
class CNonModalDialog;
class CurrentAccount;
class login;

// What the quit procedure needs of the shell.
struct ApplicationExit {
    // The upgrade launcher's state: 2 when the upgrade program has nothing to do.
    std::function<int()> upgradeState;
    // Ends the upgrade program the shell started (by its process id).
    std::function<void()> endUpgradeProgram;
    // Asks the message loop to end.
    std::function<void()> quit;
    // Asks for the main window to close and the login page to show again.
    std::function<void()> logOut;
    // Where a logout's progress shows (the main window's content); empty or null: nowhere.
    std::function<juce::Component*()> window;
};

// Who hears how the login page ended.
class LoginListener {
public:
    virtual ~LoginListener() = default;
    virtual void loginCancelled() {}
    virtual void loginSucceeded() {}
};

// A login page run modally in the dialog frame, without the minimise button, the phone box's
// editor open; 1 after a successful login, 0 when closed. With loadMarketData false the login completes without the
// pre-market loading.
int runLoginDialog(bool showGuestLogin, bool loadMarketData);
// Asks "确定要退出此账户？" (logOut) or "确定要退出系统？" in a "提示" message box and answers
// whether the user confirmed; the caller then runs the quit procedure (account_services::quit).
// While the question is open, a second request (the window manager's close during the menu's
// question, say) is refused at once: every way of leaving asks once.
bool confirmExit(bool logOut);
// The page in a modal "修改密码" dialog of 450 x 300; 1 after a successful change, else 0.
int runChangePasswordDialog();
// The page in a modal "注册" dialog of 530 x 360; 1 when the user goes on to the login.
int runRegistrationDialog();

namespace account_services {

// The login page in its own window, as at start-up (with the guest link); the page reports to
// the listener. Closing the window (its close button, the page's, Escape) asks "确定要退出系统？"
// and runs closed once the user confirmed. The holders keep both while they show.
void showLoginWindow(std::shared_ptr<login>& page, std::shared_ptr<CNonModalDialog>& window, bool loadMarketData,
                     LoginListener& listener, std::function<void()> closed);
// Logs in as the guest, as a click on the page's guest link does (from the message loop).
void clickGuestLogin(login& page);
void hideLoginWindow(CNonModalDialog& window);

// The account logged in now (the store of accounts, made on first use).
CurrentAccount& account();
// The account service's tokens of the login now; empty when nobody is logged in.
std::string loginToken();
std::string sessionToken();
// The installation's device id.
std::string deviceId();
// The folders the store of accounts saves its files in: the remembered users' and the
// installation's secrets'.
std::vector<std::filesystem::path> storeFolders();
// Nobody is logged in any more (after a logout closed the main window).
void forgetLogin();
// Keeps the unread count of notices (or of service messages) in the current account's record and
// answers whether the account has anything unread; with nobody logged in there is no record, and
// the answer is whether the count is above 0.
bool keepUnreadCount(bool notices, int count);

void setApplicationExit(ApplicationExit exit);
// The quit procedure: ends the upgrade program unless it has nothing to do (killUpdater), clears
// the current account's auto-login (clearAutoLogin), logs an account (not the guest) out, then
// asks the program to quit. The logout is not waited for: the window stays live with its progress
// shown, and the quit follows its end.
void quit(bool killUpdater, bool clearAutoLogin);
// Logs the account out and brings the login page back once the logout ended (as quit waits for
// it); a logout the service did not answer is told over the login page. A stored auto-login waits
// for the next start from then on (the guest's logout included).
void logOut();

// At shut-down: the pre-market loading's data goes with the windows, the store of accounts
// (which writes the remembered users) later.
void endPreMarketData();
void endAccounts();
// At the program's end, before anything waits for them: the account service's requests under way
// end at once.
void cancelRequests();

}  // namespace account_services
