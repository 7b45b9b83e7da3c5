/*
 * Passes the shell's requests on to the login window, the user store (CUserMgr), the pre-market
 * data and the HTTP interface, keeping no state of its own. Callers need only the forward
 * declarations of the header, not the classes behind it. Only the login window, the unread counts
 * and the logout add steps here, and in the window and the logout the order of those steps
 * matters.
 */
#include "account/account_services.h"

#include "account/login/login_dialogs.h"
#include "account/login/login_qva.h"
#include "account/premarket/premarket_data.h"
#include "account/service/http_interface.h"
#include "account/users/user_mgr.h"

namespace account_services {

void showLoginWindow(std::shared_ptr<login>& page, std::shared_ptr<CNonModalDialog>& window, bool loadMarketData,
                     LoginListener& listener, std::function<void()> closed) {
    // Fills both holders, which the lines below dereference, so it has to come first.
    showStartupLoginWindow(page, window, true);
    page->setLoadMarketData(loadMarketData);
    // Closing it ends the program: asked first, as the main window asks.
    window->setCloseAction([closed = std::move(closed)] {
        // confirmExit() also answers false while a question is already open, so a repeated close
        // request does not run closed.
        if (confirmExit(false))
            closed();
    });
    // The page gets the listener's address, so the listener has to live as long as the page may
    // report to it.
    page->setLoginListener(&listener);
}

void clickGuestLogin(login& page) { page.getGuestLink().triggerClick(); }

void hideLoginWindow(CNonModalDialog& window) { window.setVisible(false); }

CurrentAccount& account() { return *CUserMgr::getInstance(); }

std::string loginToken() { return CUserMgr::getToken(); }

std::string sessionToken() { return CUserMgr::getSToken(); }

std::string deviceId() { return CUserMgr::getInstance()->getDeviceId(); }

// Parent folders of the two store files, in this order; nothing here removes a duplicate if both
// files share a folder.
std::vector<std::filesystem::path> storeFolders() {
    const auto files = UserStoreFiles::forThisInstallation();
    return {files.setXml.getParentDirectory().getFullPathName().toStdString(),
            files.secrets.getParentDirectory().getFullPathName().toStdString()};
}

void forgetLogin() { CUserMgr::getInstance()->setCurrentUserType(CUserMgr::nobody); }

bool keepUnreadCount(bool notices, int count) {
    auto* user = CUserMgr::getInstance()->currentUser();
    if (user == nullptr)
        return count > 0;
    if (notices)
        user->setUnreadCounts(count, user->unRead_message);
    else
        user->setUnreadCounts(user->unRead_notice, count);
    // Read after the update, and taken from the record rather than from count.
    return user->hasUnread;
}

void setApplicationExit(ApplicationExit exit) { CUserMgr::getInstance()->setApplicationExit(std::move(exit)); }

void quit(bool killUpdater, bool clearAutoLogin) { CUserMgr::getInstance()->quitApplication(killUpdater, clearAutoLogin); }

void logOut() {
    // The stored auto-login waits for the next start, or for the user to choose that account in
    // the list of the login page that follows; otherwise that page asks by hand.
    CLoginQva::autoLoginAvailable() = false;
    // Follows the clearing of the flag, so that a login page shown from here on already finds it
    // false.
    CUserMgr::getInstance()->logOut();
}

void endPreMarketData() { PreMarket_Data::deleteInstance(); }

void endAccounts() { CUserMgr::deleteInstance(); }

void cancelRequests() { CHttpInterface::cancelAll(); }

}  // namespace account_services
