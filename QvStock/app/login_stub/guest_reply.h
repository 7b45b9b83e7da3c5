// The guest login's reply. Until the account service client exists, the guest login is answered
// by a local stand-in of the account service's reply: a success with the guest's tokens and the
// main-menu tree. The reply is read as the account service's replies are: "code" 10000 accepts,
// "msg" tells why not, "token" and "s_token" are the guest's tokens and "menu" the menu tree.
#pragma once

#include <string>

#include <juce_core/juce_core.h>

namespace guest_login {

constexpr int kAccepted = 10000;

struct Reply {
    bool accepted = false;
    juce::String message;
    std::string token;
    std::string sToken;
    // "data"."nickname": the name the main window shows.
    juce::String nickName;
    juce::var menu;
};

// The stand-in reply text.
const juce::String& localReplyText();

// Reads a reply text; a text that is not a JSON object is not accepted, with the message
// "数据解析失败！".
Reply parseReply(const juce::String& text);

// Makes an accepted reply's guest current: the guest record gets the tokens, the current user
// type becomes the guest, a nick name in the reply replaces the record's, and the menu tree is
// replaced by the reply's menu.
void applyReply(const Reply& reply);

}  // namespace guest_login
