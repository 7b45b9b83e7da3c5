// The account the main window shows and acts for: whoever the last login made current. The
// main menu reads its name, photo and unread marks from it and writes back the name and photo
// it shows; the menu commands read the account kind and the login token. The login keeps it;
// the shell only borrows it. Message thread only.
#pragma once

#include <juce_core/juce_core.h>

// The fields of the current account that the main window uses.
struct AccountRecord {
    juce::String id;
    // Also the name of the user's settings folder.
    juce::String name;
    juce::String nickName;
    // The name of the user's picture in "res/head_portraits".
    juce::String headPortrait;
    // Service messages not yet read; not empty while one is pending.
    juce::String pendingServiceMessages;
    bool hasUnread = false;

    // The longest nick name kept, in characters: a longer one, whoever sends it (the account
    // service, a page, the remembered-users file), is cut to it.
    static constexpr int maxNickNameLength = 32;
    static juce::String boundedNickName(const juce::String& nickName) {
        return nickName.substring(0, maxNickNameLength);
    }
};

class CurrentAccount {
public:
    virtual ~CurrentAccount() = default;

    // The record of the current account; null when nobody is logged in.
    virtual AccountRecord* currentUser() = 0;
    // A guest login rather than a real account.
    virtual bool isGuest() const = 0;
};
