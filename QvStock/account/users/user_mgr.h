// The store of accounts: the accounts remembered between runs (at most ten, the most recently
// used first) with their remember-password and auto-login choices, the built-in guest record,
// the kind of user logged in now, and the device id the account service receives. It reads the
// remembered users from "set.xml" when it is made and writes them back when it is deleted at
// shutdown (not after a guest login). A set.xml that cannot be read (not XML, out of the XML
// reader's bounds, another root, no version or an older one) is set aside (damaged_files.h)
// and the store starts empty; one that could not be moved aside is never written over.
//
// set.xml: root "property" with "version" 20180502, "currentUserType" and one "user" element a
// remembered account (attributes name, psw, nick_name, head_portraits, remember_psw,
// auto_login, id, message_service, unRead_message, unRead_notice, img). "psw" holds a password
// only for an account whose remember flag is set, and then sealed under the installation's key
// (InstallSecrets), never in clear; a password that does not open loads the user without one.
//
// The quit procedure quitApplication logs an account out before the program quits; logOut logs
// it out and brings the login page back instead. Neither waits on the message thread: the logout
// runs as a LogoutRequest with its progress over the shell's window, and what follows it runs once
// it ended. One logout at a time: a quit or logout asked while one is under way takes its place
// as what follows, without another request.
// Message thread only, apart from creating and deleting the singleton.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include "account/account_services.h"
#include "account/users/install_secrets.h"
#include "account/users/logout_request.h"
#include "account/users/user_record.h"

// Where the store keeps its files.
struct UserStoreFiles {
    // The remembered users.
    juce::File setXml;
    // The installation's key and device id (InstallSecrets).
    juce::File secrets;

    // "set.xml" in the executable's folder, and InstallSecrets::defaultFile().
    static UserStoreFiles forThisInstallation();
};

class CUserMgr : public CurrentAccount {
public:
    enum UserType { nobody = 0, account = 1, guest = 2 };
    static constexpr int maxUsers = 10;
    static constexpr const char* kFileVersion = "20180502";
    static constexpr int kUpgradeNothingToDo = 2;

    JUCE_DECLARE_SINGLETON(CUserMgr, false)

    // The files of the next store made (tests and tools; the program keeps the default).
    static void useFiles(const UserStoreFiles& files);

    // Reads the installation's secrets, then set.xml.
    CUserMgr();
    // Writes set.xml (unless the guest is current or a damaged file stayed in its place), then
    // forgets every record.
    ~CUserMgr() override;

    // The guest record when the guest is current, else the most recently used account; null
    // when there is none.
    UserRecord* currentUser() override;
    bool isGuest() const override { return currentUserType == guest; }
    int getCurrentUserType() const noexcept { return currentUserType; }
    void setCurrentUserType(int type) noexcept { currentUserType = type; }

    // The current user's tokens; "" without a current user.
    static std::string getToken();
    static std::string getSToken();
    // "" when the installation's secrets could not be kept.
    const std::string& getDeviceId() const noexcept { return deviceId; }

    UserRecord* firstUser() { return userAt(0); }
    int userCount() const noexcept { return static_cast<int>(users.size()); }
    // 0 is the most recent; null outside the list.
    UserRecord* userAt(int index);
    // The remembered account of exactly that name; null for none or an empty name.
    UserRecord* findUser(const juce::String& name);
    // Keeps a copy of an account record (an empty name is ignored): a known name takes every
    // field and moves to the front; a new one goes to the front or the back, and the list is
    // cut to maxUsers from the back.
    void addUser(const UserRecord& record, bool toFront);

    UserRecord& guestRecord() noexcept { return guest_; }
    void setGuestRecord(const UserRecord& record) { guest_ = record; }

    void setApplicationExit(ApplicationExit exit) { applicationExit = std::move(exit); }
    // Ends the upgrade program unless it has nothing to do (killUpdater), clears the current
    // account's auto-login (clearAutoLogin), logs an account (not the guest) out, then asks the
    // program to quit once the logout ended (at once for the guest).
    void quitApplication(bool killUpdater, bool clearAutoLogin);
    // Clears the current account's auto-login, logs it out (not the guest) as quitApplication
    // does, then asks for the login page (the program quits when the shell gave no way back); a
    // logout the service did not answer is told ("logoutFailedText") once the login page shows.
    void logOut();
    static juce::String logoutFailedText();
    // The logout under way; null when none.
    LogoutRequest* logoutUnderWay() const noexcept { return logout.get(); }

private:
    // Clears the auto-login when asked and logs an account out; then runs once the logout ended
    // (at once without one), with whether the service answered.
    void endSession(bool clearAutoLogin, std::function<void(bool answered)> then);
    void logoutEnded(bool answered);
    void load();
    void save() const;

    const UserStoreFiles files;
    std::unique_ptr<InstallSecrets> secrets;
    std::vector<std::unique_ptr<UserRecord>> users;
    int currentUserType = nobody;
    bool setXmlWritable = true;
    UserRecord guest_;
    std::string deviceId;
    ApplicationExit applicationExit;
    std::unique_ptr<LogoutRequest> logout;
    std::function<void(bool answered)> afterLogout;

    JUCE_DECLARE_NON_COPYABLE(CUserMgr)
};
