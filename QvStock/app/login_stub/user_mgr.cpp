/*
 * Keeps the current user type and the guest's record, and hands out tokens only while the guest is
 * current.
 */
#include "app/login_stub/user_mgr.h"

JUCE_IMPLEMENT_SINGLETON(CUserMgr)

void UserRecord::setUnreadCounts(int noticeCount, int messageCount) {
    unreadNoticeCount = noticeCount;
    unreadMessageCount = messageCount;
    hasUnread = noticeCount > 0 || messageCount > 0;
}

CUserMgr::~CUserMgr() { clearSingletonInstance(); }

// Null for every type but guest, which both token getters turn into an empty string.
UserRecord* CUserMgr::currentUser() { return userType == guest ? &guest_ : nullptr; }

std::string CUserMgr::getToken() {
    const auto* user = getInstance()->currentUser();
    return user != nullptr ? user->token : std::string();
}

std::string CUserMgr::getSToken() {
    const auto* user = getInstance()->currentUser();
    return user != nullptr ? user->s_token : std::string();
}
