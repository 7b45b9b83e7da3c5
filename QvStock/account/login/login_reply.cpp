/*
 * Turns one login reply into a Reading for the page, filling the user record on the way. The
 * reply's fields are copied out first, and the readability test comes after the last of them, so a
 * malformed reply leaves both records as they were. The records are written next, then the
 * service's code is judged, then a menu is found in the reply or in the fallback file. A reply
 * counts as accepted only when it passes all of these steps.
 */
#include "account/login/login_reply.h"

#include "account/service/http_interface.h"
#include "account/service/reply_fields.h"
#include "look/desktop/program_log.h"
#include "look/settings/json_reader.h"
#include "look/text/utf8.h"

namespace login_reply {

namespace {

// What a login reply says of the account, read whole before any of it is stored.
struct Account {
    int userId = 0;
    juce::String nickName, avatar, loginTime, token, sToken;
    int isLogin = 0, isCharge = 0;
};

// Collects the fields without judging them. A field that cannot be read shows up later in the
// isReadable() test of read().
Account readAccount(const account_reply::Fields& data) {
    Account account;
    account.userId = data.number("userid");
    account.nickName = data.text("nickname");
    account.avatar = data.text("avatar");
    account.isLogin = data.number("is_login");
    account.isCharge = data.number("is_charge");
    account.loginTime = data.text("login_time");
    account.token = data.text("token");
    account.sToken = data.text("s_token");
    return account;
}

}  // namespace

Reading read(int requestId, const juce::String& reply, UserRecord& record, UserRecord& guest,
             const juce::File& fallbackMenu) {
    Reading reading;
    // An empty reply comes back refused and without a message, with the records untouched.
    if (reply.isEmpty())
        return reading;
    const auto fields = account_reply::Fields::read(requestId, reply);
    const int code = fields.number("code");
    const auto message = fields.text("msg");
    const auto account = readAccount(fields.object("data"));
    const auto guestToken = fields.text("token");
    const auto guestSToken = fields.text("s_token");
    const auto menu = fields.menu("menu");
    // This test must follow the last field access and precede the first write to record or guest.
    if (!fields.isReadable()) {
        reading.message = utf8("数据解析失败！");
        return reading;
    }
    reading.message = message;

    // From here the record changes even when the code below refuses the login.
    record.inUse = account.isLogin > 0;
    record.login_time = account.loginTime.toStdString();
    record.token = account.token.toStdString();
    record.s_token = account.sToken.toStdString();
    record.is_charge = account.isCharge != 0;
    // An empty nick name or picture keeps the one the record already had.
    if (account.nickName.isNotEmpty())
        record.nickName = AccountRecord::boundedNickName(account.nickName);
    if (account.avatar.isNotEmpty())
        record.headPortrait = account.avatar;
    record.id = juce::String(account.userId);

    // Guest tokens come from the top level and replace the ones just taken from "data".
    if (requestId == CHttpInterface::guestLogin || requestId == CHttpInterface::productLineGuestLogin) {
        // Also into the page's record, which becomes the guest record when the login completes.
        record.token = guest.token = guestToken.toStdString();
        record.s_token = guest.s_token = guestSToken.toStdString();
    }

    if (code != 10000)
        return reading;
    reading.menu = menu;
    if (reading.menu.isVoid()) {
        juce::var file;
        if (!fallbackMenu.exists()) {
            QV_PROGRAM_LOG(Error, "login refused: the reply carries no menu and the menu file "
                                      << fallbackMenu.getFullPathName() << " is missing");
            // Replaces the service's "msg" stored above.
            reading.message = utf8("登录失败：缺少菜单文件 test.json");
            return reading;
        }
        if (const auto read = json_reader::parseFile(fallbackMenu, file); read.failed()) {
            QV_PROGRAM_LOG(Error, "login refused: the reply carries no menu and the menu file "
                                      << fallbackMenu.getFullPathName() << " is not read: " << read.getErrorMessage());
            reading.message = utf8("登录失败：菜单文件 test.json 无法读取");
            return reading;
        }
        // A file whose top level is no object yields a void menu here, which the next test
        // refuses.
        reading.menu = file.getProperty("menu", {});
        if (!reading.menu.isArray() && reading.menu.getDynamicObject() == nullptr) {
            QV_PROGRAM_LOG(Error, "login refused: the reply carries no menu and the menu file "
                                      << fallbackMenu.getFullPathName() << " holds none (a list or an object)");
            reading.message = utf8("登录失败：菜单文件 test.json 中没有菜单");
            // A refused reading must not hand on the unusable value as a menu.
            reading.menu = juce::var();
            return reading;
        }
    }
    reading.accepted = true;
    return reading;
}

}  // namespace login_reply
