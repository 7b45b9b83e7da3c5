#include "account/login/login_reply.h"

#include "account/service/account_json.h"
#include "account/service/http_interface.h"
#include "look/text/utf8.h"

namespace login_reply {

namespace {

std::string textOf(const juce::var& value) { return value.toString().toStdString(); }

}  // namespace

Reading read(int requestId, const juce::String& reply, UserRecord& record, UserRecord& guest,
             const juce::File& fallbackMenu) {
    Reading reading;
    if (reply.isEmpty())
        return reading;
    const auto parsed = account_json::parse(reply);
    if (parsed.getDynamicObject() == nullptr) {
        reading.message = utf8("数据解析失败！");
        return reading;
    }
    const int code = parsed.getProperty("code", 0);
    reading.message = parsed.getProperty("msg", {}).toString();

    const auto data = parsed.getProperty("data", {});
    record.inUse = static_cast<int>(data.getProperty("is_login", 0)) > 0;
    record.login_time = textOf(data.getProperty("login_time", {}));
    record.token = textOf(data.getProperty("token", {}));
    record.s_token = textOf(data.getProperty("s_token", {}));
    record.is_charge = static_cast<int>(data.getProperty("is_charge", 0)) != 0;
    const auto nickName = data.getProperty("nickname", {}).toString();
    if (nickName.isNotEmpty())
        record.nickName = nickName;
    const auto avatar = data.getProperty("avatar", {}).toString();
    if (avatar.isNotEmpty())
        record.headPortrait = avatar;
    record.id = juce::String(static_cast<int>(data.getProperty("userid", 0)));

    if (requestId == CHttpInterface::guestLogin || requestId == CHttpInterface::productLineGuestLogin) {
        // Also into the page's record, which becomes the guest record when the login completes.
        record.token = guest.token = textOf(parsed.getProperty("token", {}));
        record.s_token = guest.s_token = textOf(parsed.getProperty("s_token", {}));
    }

    reading.menu = parsed.getProperty("menu", {});
    if (reading.menu.isVoid()) {
        const auto file = fallbackMenu.existsAsFile() ? account_json::parse(fallbackMenu.loadFileAsString()) : juce::var();
        if (file.isVoid())
            return reading;
        reading.menu = file.getProperty("menu", {});
    }
    reading.accepted = code == 10000;
    return reading;
}

}  // namespace login_reply
