// The logged-in user, as far as the shell needs it before the account subsystem exists: the
// guest record that a guest login fills, the current user type and the login tokens. The account
// subsystem replaces this store with the full one (remembered users, accounts, device id).
// Message thread only, apart from creating and deleting the singleton.
#pragma once

#include <string>

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include "app/menu/current_account.h"

// The account record with what the login adds to what the main window shows.
struct UserRecord : AccountRecord {
    std::string token;
    std::string s_token;
    int unreadMessageCount = 0;
    int unreadNoticeCount = 0;

    // Sets both counts; the has-unread flag follows them (set when either is above 0).
    void setUnreadCounts(int noticeCount, int messageCount);
};

class CUserMgr : public CurrentAccount {
public:
    // Current user types: nobody logged in yet, an account, the guest.
    enum UserType { nobody = 0, account = 1, guest = 2 };

    JUCE_DECLARE_SINGLETON(CUserMgr, false)

    CUserMgr() = default;
    ~CUserMgr() override;

    int getUserType() const noexcept { return userType; }
    void setUserType(int type) noexcept { userType = type; }

    // The guest record (filled by a guest login).
    UserRecord& guestRecord() noexcept { return guest_; }

    // The current account record: the guest record for the guest; null when nobody is logged in.
    UserRecord* currentUser() override;
    bool isGuest() const override { return userType == guest; }

    // The current user's tokens; "" when nobody is logged in.
    static std::string getToken();
    static std::string getSToken();

private:
    int userType = nobody;
    UserRecord guest_;

    JUCE_DECLARE_NON_COPYABLE(CUserMgr)
};
