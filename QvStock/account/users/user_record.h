// One account as the login keeps it: what the main window shows of it (AccountRecord: id, name,
// nick name, picture, pending service messages, the unread mark) and what the login adds. Texts
// are UTF-8. A plain record, copied field by field.
#pragma once

#include <cstdint>
#include <string>

#include "frame/menu/current_account.h"

struct UserRecord : AccountRecord {
    // The password of the last account login; kept on disk only for a remembered account,
    // and then sealed (see CUserMgr).
    std::string psw;
    std::string login_time;
    // The login token and the message service's token of the login reply.
    std::string token;
    std::string s_token;
    int unRead_message = 0;
    int unRead_notice = 0;
    // The login page fills in the password, and logs in by itself at start.
    bool remember_psw = false;
    bool auto_login = false;
    // A remembered password that did not open under the installation's key (the secrets were
    // replaced): kept sealed as it was stored, with its auto-login choice, and written back so
    // until the account logs in again. Meanwhile remember_psw and auto_login are off.
    std::string unopenedPsw;
    bool unopenedAutoLogin = false;
    // The login reply said the account is logged in elsewhere.
    bool inUse = false;
    bool is_charge = false;
    // 1 account login, 2 guest login, 0 unset.
    std::int16_t loginType = 0;

    // Stores both counts; the unread mark follows them (set when either is above 0).
    void setUnreadCounts(int notices, int messages) {
        unRead_notice = notices;
        unRead_message = messages;
        hasUnread = notices > 0 || messages > 0;
    }
};
