// Reading the account service's answer to a login: "code" 10000 accepts it; "msg" tells why
// not; "data" describes the account (userid, nickname, avatar, is_login, is_charge, login_time,
// token, s_token); a guest's tokens stand at the top level; "menu" is the main-menu tree, and
// a reply without one takes the tree of "test.json".
#pragma once

#include <juce_core/juce_core.h>

#include "account/users/user_record.h"

namespace login_reply {

struct Reading {
    bool accepted = false;
    // The service's "msg", or "数据解析失败！" for a text that is not a JSON object or holds a
    // field that cannot be read; for a reply the service accepted that cannot go on for want of
    // a menu, why not: "登录失败：缺少菜单文件 test.json", "登录失败：菜单文件 test.json 无法读取"
    // or "登录失败：菜单文件 test.json 中没有菜单".
    juce::String message;
    // The menu tree to load: the reply's, else the fallback file's; void when neither has one.
    juce::var menu;
};

// Fills record from the reply's "data" (a nick name or picture only when not empty); for a
// guest login (10004, 10002) the top-level tokens go into the record and into guest. An accepted
// reply without "menu" goes on only when fallbackMenu is a JSON file whose "menu" is a list or an
// object; else it is refused with the reason as its message (never the service's "msg", which
// tells of success), and the reason logged with the file. The fields are read as account_reply
// reads them ("code", "userid", "is_login" and "is_charge" numbers, also as their digits; "msg",
// the tokens, "nickname", "avatar" and "login_time" texts; "data" an object; "menu" a list or an
// object); a reply with a field that cannot be read so is refused with "数据解析失败！", the field
// logged, the records untouched. A nick name longer than a nick name is kept is cut
// (AccountRecord::boundedNickName).
Reading read(int requestId, const juce::String& reply, UserRecord& record, UserRecord& guest,
             const juce::File& fallbackMenu);

}  // namespace login_reply
