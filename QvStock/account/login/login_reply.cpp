#include "account/login/login_reply.h"

#include "account/service/account_json.h"
#include "account/service/http_interface.h"
#include "look/desktop/program_log.h"
#include "look/settings/json_reader.h"
#include "look/text/utf8.h"

namespace login_reply {

namespace {

std::string textOf(const juce::var& value) { return value.toString().toStdString(); }

bool isText(const juce::var& value) { return value.isString(); }
bool isCode(const juce::var& value) { return value.isInt() || value.isInt64(); }
// A user id comes as a number or as its decimal text.
bool isUserId(const juce::var& value) {
    return isCode(value) || (value.isString() && value.toString().isNotEmpty() &&
                             value.toString().containsOnly("0123456789"));
}
bool isFlag(const juce::var& value) { return isCode(value) || value.isBool() || value.isDouble(); }
bool isObject(const juce::var& value) { return value.getDynamicObject() != nullptr; }
bool isList(const juce::var& value) { return value.isArray(); }

// A field of a reply with the type the service gives it; a field left out (or null) passes.
struct Field {
    const char* name;
    bool (*hasType)(const juce::var&);
    const char* type;
};

constexpr Field replyFields[] = {
    {"code", isCode, "a whole number"}, {"msg", isText, "a text"},   {"data", isObject, "an object"},
    {"menu", isList, "a list"},         {"token", isText, "a text"}, {"s_token", isText, "a text"},
};

constexpr Field dataFields[] = {
    {"userid", isUserId, "a whole number"}, {"nickname", isText, "a text"}, {"avatar", isText, "a text"},
    {"is_login", isFlag, "a number"},       {"is_charge", isFlag, "a number"}, {"login_time", isText, "a text"},
    {"token", isText, "a text"},            {"s_token", isText, "a text"},
};

template <std::size_t count>
juce::String wrongField(const juce::var& object, const Field (&fields)[count], const char* prefix) {
    for (const auto& field : fields) {
        const auto value = object.getProperty(field.name, {});
        if (!value.isVoid() && !field.hasType(value))
            return juce::String(prefix) + field.name + " is not " + field.type;
    }
    return {};
}

// Which field of the reply has a type the service never gives it; empty when none.
juce::String wrongField(const juce::var& reply) {
    const auto top = wrongField(reply, replyFields, "");
    return top.isNotEmpty() ? top : wrongField(reply.getProperty("data", {}), dataFields, "data.");
}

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
    if (const auto wrong = wrongField(parsed); wrong.isNotEmpty()) {
        QV_PROGRAM_LOG(Error, "login reply " << requestId << " refused: " << wrong);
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
        juce::var file;
        if (!fallbackMenu.exists())
            return reading;
        if (const auto read = json_reader::parseFile(fallbackMenu, file); read.failed()) {
            QV_PROGRAM_LOG(Warn, "the menu " << fallbackMenu.getFullPathName()
                                             << " is not read: " << read.getErrorMessage());
            return reading;
        }
        reading.menu = file.getProperty("menu", {});
    }
    reading.accepted = code == 10000;
    return reading;
}

}  // namespace login_reply
