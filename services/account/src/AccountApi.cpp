/*
 * Turns form posts into JSON replies over state held in memory: accounts by name, sessions by
 * device id, and the test controls. answer() decodes the body, hands control posts to control(),
 * and otherwise lets the controls replace the reply or has serve() choose a handler; delay, stall
 * and cut are applied around that. Handlers return only a body, so their refusals show as a reply
 * code in the JSON, not as an HTTP status. Codes, passwords and tokens draw on one generator, so
 * even with a fixed seed their values depend on the order of requests.
 */
#include "AccountApi.h"

#include "FormFields.h"
#include "JsonText.h"
#include "platform/account_routes.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace qvaccount {

namespace {

using namespace platform::account_routes;

const char kDigits[] = "0123456789";
const char kHex[] = "0123456789abcdef";
// Has no "l" and no "o", so a generated password cannot mix them up with the digits 1 and 0.
const char kLetters[] = "abcdefghijkmnpqrstuvwxyz";

// The quotes around the message have to come from jsonString, since none are written here.
std::string reply(int code, const std::string& message) {
    return R"({"code":)" + std::to_string(code) + R"(,"msg":)" + jsonString(message) + "}";
}

// A missing field and an empty one look the same to the caller. Where the difference matters, as
// in control(), fields.count() is asked instead.
std::string field(const std::map<std::string, std::string>& fields, const char* key) {
    const auto found = fields.find(key);
    return found == fields.end() ? std::string() : found->second;
}

// A name the text-message login accepts besides a phone number: "qv" and at least two more bytes.
bool isQvName(const std::string& text) { return text.size() >= 4 && text.compare(0, 2, "qv") == 0; }

// 6 to 12 ASCII letters and digits, at least one of each.
bool isGoodPassword(const std::string& text) {
    if (text.size() < 6 || text.size() > 12) return false;
    // The parameters are unsigned char because std::isdigit and std::isalpha are undefined for the
    // negative values a plain char can hold.
    const auto isDigit = [](unsigned char c) { return std::isdigit(c) != 0; };
    const auto isLetter = [](unsigned char c) { return std::isalpha(c) != 0; };
    if (!std::all_of(text.begin(), text.end(), [&](unsigned char c) { return isDigit(c) || isLetter(c); })) return false;
    return std::any_of(text.begin(), text.end(), isDigit) && std::any_of(text.begin(), text.end(), isLetter);
}

// Local time of the machine, not UTC. The text takes 19 characters plus the terminator, well
// within the buffer.
std::string now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace

bool isPhoneNumber(const std::string& text) {
    return text.size() == 11 && text[0] == '1' &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// The generator must read the seed from options_, as the parameter has already been moved from.
// This relies on options_ being declared before random_, because members are initialized in
// declaration order.
AccountApi::AccountApi(AccountOptions options)
    : options_(std::move(options)), random_(options_.seed != 0 ? options_.seed : std::random_device{}()) {
    Account demo;
    demo.password = kDemoPassword;
    demo.userId = 100000;
    demo.nickname = "演示用户";
    demo.charged = true;
    demo.tier = 120;
    demo.serviceStart = kStartedFrom;
    demo.serviceEnd = kServiceUntil;
    accounts_[kDemoPhone] = demo;

    // The second product line's demo accounts differ from the first in their tier and period.
    const auto addTierAccount = [&](const char* phone, const char* password, long userId, const char* nickname,
                                    int tier, std::int64_t start) {
        // Starting from a copy of demo carries over its charged flag and the end of its service
        // period.
        Account account = demo;
        account.password = password;
        account.userId = userId;
        account.nickname = nickname;
        account.tier = tier;
        account.serviceStart = start;
        accounts_[phone] = account;
    };
    addTierAccount(kStartedPhone, kStartedPassword, 100001, "四星用户", 121, kStartedFrom);
    addTierAccount(kNotStartedPhone, kNotStartedPassword, 100002, "五星用户", 122, kFutureFrom);
    // The accounts above hold 100000 to 100002. Another built-in account must raise this number
    // too, or the first new account would share its id.
    nextUserId_ = 100003;
}

bool AccountApi::serves(const std::string& path) const {
    if (options_.testControls && path == kControlPath) return true;
    return std::any_of(std::begin(kAll), std::end(kAll), [&](const char* p) { return path == p; });
}

qvservice::FormAnswer AccountApi::answer(const std::string& path, const std::string& body) {
    const auto fields = qvservice::decodeForm(body);
    if (!fields) return {400, qvservice::statusJson(400, "malformed form body")};
    // Control posts are answered before the controls take effect, so a test can still lift a
    // stall, a status or a refusal it has set.
    if (path == kControlPath) return control(*fields);

    qvservice::FormAnswer out;
    out.delay = controls_.delay;
    out.silent = controls_.stall;
    // A test status wins over a refusal, and both skip serve(): no account is created, no password
    // changes and no session opens or closes while one of them is set.
    if (controls_.status != 0) {
        out.status = controls_.status;
        out.body = qvservice::statusJson(controls_.status, "test status");
    } else if (!controls_.refusal.empty()) {
        // The code request of registration and recovery carries its code as text.
        out.body = path == kMobileCode ? R"({"code":"","msg":)" + jsonString(controls_.refusal) + "}"
                                       : reply(kRefused, controls_.refusal);
    } else {
        out.body = serve(path, *fields);
    }
    // The cut is measured on the finished body: of 101 bytes, "half" keeps 50 and "byte" keeps
    // 100.
    if (controls_.cut == "head") out.cutAfter = 0;
    if (controls_.cut == "half") out.cutAfter = out.body.size() / 2;
    // The lower limit of 1 makes an empty body give 0; without it the unsigned subtraction would
    // wrap to a huge count.
    if (controls_.cut == "byte") out.cutAfter = std::max<std::size_t>(out.body.size(), 1) - 1;
    return out;
}

std::string AccountApi::serve(const std::string& path, const Fields& fields) {
    if (path == kPhoneCode) return sendPhoneCode(fields);
    if (path == kMobileCode) return sendMobileCode(fields);
    // Both logins share one handler. They differ in the field that carries the name and in whether
    // the reply includes the service period.
    if (path == kLogin) return accountLogin(field(fields, "phone"), fields, false);
    if (path == kSoftClientLogin) return accountLogin(field(fields, "username"), fields, true);
    if (path == kGuest || path == kSoftClientGuest) return guestLogin(fields, path == kSoftClientGuest);
    if (path == kLogout) return logout(fields);
    if (path == kRegister) return registerUser(fields);
    // Whatever matched nothing above is taken as a password change, so a path must have passed
    // serves() first, and a newly served path needs its own line before this one.
    return editPassword(fields);
}

std::string AccountApi::randomText(const char* alphabet, int length) {
    const std::string letters(alphabet);
    // The distribution includes both ends, hence size minus 1. The alphabet must not be empty, or
    // that subtraction would wrap.
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::string text;
    for (int i = 0; i < length; ++i) text += letters[pick(random_)];
    return text;
}

// Five letters and three digits make 8 characters, which meets the rule isGoodPassword sets for
// chosen passwords.
std::string AccountApi::newPassword() { return randomText(kLetters, 5) + randomText(kDigits, 3); }

std::string AccountApi::newCode() { return controls_.code.empty() ? randomText(kDigits, 6) : controls_.code; }

// Finds the account or creates it with a generated password and the next user id. The reference
// stays valid when more accounts are added, because std::map does not move its elements. A caller
// that must not touch an existing account has to check for it first.
AccountApi::Account& AccountApi::accountFor(const std::string& name) {
    auto found = accounts_.find(name);
    if (found != accounts_.end()) return found->second;
    Account account;
    account.password = newPassword();
    account.userId = nextUserId_++;
    account.nickname = "用户" + name.substr(name.size() - 4);
    return accounts_[name] = account;
}

std::string AccountApi::sendPhoneCode(const Fields& fields) {
    const std::string phone = field(fields, "phone");
    if (!isPhoneNumber(phone) && !isQvName(phone)) return reply(kBadPhone, "手机号不正确");
    // A number that has no account yet gets one: the text-message login also registers.
    Account& account = accountFor(phone);
    // The demo number keeps its fixed code even while a test control sets another one.
    account.lastCode = phone == kDemoPhone ? kDemoCode : newCode();
    return R"({"code":10000,"msg":"发送成功","phone_code":)" + jsonString(account.lastCode) +
           R"(,"password":)" + jsonString(account.password) + "}";
}

// Unlike sendPhoneCode, this creates no account: an unknown number still gets a code, but the code
// is only in the reply. Because "code" holds the code itself here, a failure is marked by an empty
// one.
std::string AccountApi::sendMobileCode(const Fields& fields) {
    const std::string phone = field(fields, "mobile");
    if (!isPhoneNumber(phone)) return R"({"code":"","msg":"手机号不正确"})";
    const std::string code = phone == kDemoPhone ? std::string(kDemoCode) : newCode();
    auto found = accounts_.find(phone);
    if (found != accounts_.end()) found->second.lastCode = code;
    return R"({"code":)" + jsonString(code) + R"(,"msg":"发送成功"})";
}

// Builds the object piece by piece and closes it last, so each optional part starts with a comma.
// elsewhere is reported as is_login, and an empty token leaves out both token fields.
std::string AccountApi::loginData(const Account& account, bool elsewhere, const std::string& token,
                                  const std::string& sToken, bool servicePeriod) const {
    std::string data = R"({"userid":)" + std::to_string(account.userId) + R"(,"nickname":)" +
                       jsonString(account.nickname) + R"(,"avatar":)" + jsonString(account.avatar) +
                       R"(,"is_login":)" + (elsewhere ? "1" : "0") + R"(,"is_charge":)" + (account.charged ? "1" : "0") +
                       R"(,"login_time":)" + jsonString(now());
    // A guest's tokens stand at the top level of the reply instead.
    if (!token.empty()) data += R"(,"token":)" + jsonString(token) + R"(,"s_token":)" + jsonString(sToken);
    // Every value of the service period is text, as the real service sends it.
    if (servicePeriod)
        data += R"(,"appsso":)" + jsonString(std::to_string(std::time(nullptr))) + R"(,"power_data":{"pid":)" +
                jsonString(std::to_string(account.tier)) + R"(,"start_time":)" +
                jsonString(std::to_string(account.serviceStart)) + R"(,"end_time":)" +
                jsonString(std::to_string(account.serviceEnd)) + "}";
    return data + "}";
}

// Replaces the closing brace with a further member, so the text must be an object that ends in "}"
// and has at least one member. The menu goes in unescaped and must therefore be valid JSON
// already.
std::string AccountApi::withMenu(std::string text) const {
    if (options_.menuJson.empty()) return text;
    text.pop_back();
    return text + R"(,"menu":)" + options_.menuJson + "}";
}

std::string AccountApi::accountLogin(const std::string& name, const Fields& fields, bool servicePeriod) {
    const std::string password = field(fields, "password");
    const std::string deviceId = field(fields, "device_id");
    if (name.empty() || password.empty() || field(fields, "catid").empty())
        return reply(kMissingField, "账号、密码和产品编号不能为空");
    const auto found = accounts_.find(name);
    // An unknown name and a wrong password get the same reply.
    if (found == accounts_.end() || found->second.password != password) return reply(kWrongCredentials, "账号或密码错误");
    // Only other devices count: logging in again on the same device does not set the flag. After a
    // login on device A, one on device B reports 1, and A's session stays in the table.
    const bool elsewhere = std::any_of(sessions_.begin(), sessions_.end(), [&](const auto& session) {
        return session.second == name && session.first != deviceId;
    });
    // A device holds one session, so logging in with a different account replaces the earlier one.
    sessions_[deviceId] = name;
    const std::string data =
        loginData(found->second, elsewhere, randomText(kHex, 32), randomText(kHex, 32), servicePeriod);
    return withMenu(R"({"code":10000,"msg":"登录成功","data":)" + data + "}");
}

// A guest gets no entry in the account or session tables, so guest logins do not affect the check
// for logins elsewhere. The user id stays 0.
std::string AccountApi::guestLogin(const Fields& fields, bool servicePeriod) {
    if (field(fields, "catid").empty()) return reply(kMissingField, "产品编号不能为空");
    // The guest's tier is the top one, not begun: a guest is never told so.
    Account guest;
    guest.nickname = "游客";
    guest.tier = 122;
    guest.serviceStart = kFutureFrom;
    guest.serviceEnd = kServiceUntil;
    const std::string token = randomText(kHex, 32);
    const std::string sToken = randomText(kHex, 32);
    // The tokens passed to loginData are empty on purpose, which keeps them out of "data".
    return withMenu(R"({"code":10000,"msg":"登录成功","token":)" + jsonString(token) + R"(,"s_token":)" +
                    jsonString(sToken) + R"(,"data":)" + loginData(guest, false, "", "", servicePeriod) + "}");
}

std::string AccountApi::logout(const Fields& fields) {
    const std::string deviceId = field(fields, "device_id");
    if (deviceId.empty()) return reply(kMissingField, "设备号不能为空");
    // Erasing a device that has no session does nothing, so repeating a logout also succeeds.
    sessions_.erase(deviceId);
    return reply(kOk, "退出成功");
}

std::string AccountApi::registerUser(const Fields& fields) {
    const std::string name = field(fields, "username");
    const std::string password = field(fields, "password");
    if (name.empty() || password.empty() || field(fields, "catid").empty())
        return reply(kMissingField, "用户名、密码和产品编号不能为空");
    if (!isGoodPassword(password)) return reply(kBadPassword, "密码须为6-12位字母和数字的组合");
    // This must come before accountFor, which would return the existing account and let its
    // password be overwritten. A number that has asked for a login code already has an account and
    // is refused here too.
    if (accounts_.count(name) != 0) return reply(kNameTaken, "该用户已注册");
    Account& account = accountFor(name);
    // Takes the place of the password accountFor has just generated.
    account.password = password;
    // A new account is on the free tier from now on.
    account.serviceStart = std::time(nullptr);
    // 365 days are 31,536,000 seconds, which fits in an int.
    account.serviceEnd = account.serviceStart + 365 * 24 * 3600;
    return reply(kOk, "注册成功");
}

std::string AccountApi::editPassword(const Fields& fields) {
    const std::string name = field(fields, "username");
    const std::string password = field(fields, "password");
    if (name.empty() || password.empty()) return reply(kMissingField, "用户名和密码不能为空");
    if (!isGoodPassword(password)) return reply(kBadPassword, "密码须为6-12位字母和数字的组合");
    const auto found = accounts_.find(name);
    if (found == accounts_.end()) return reply(kUnknownAccount, "用户不存在");
    found->second.password = password;
    return reply(kOk, "修改成功");
}

qvservice::FormAnswer AccountApi::control(const Fields& fields) {
    // The reset runs first, so other fields of the same post apply on top of the defaults.
    // Accounts and their passwords are kept.
    if (fields.count("reset") != 0) {
        controls_ = Controls{};
        sessions_.clear();
    }
    // Succeeds without touching out when the field is absent, and fails when it is present but
    // empty, not all digits or too long. Nine digits give at most 999999999, which fits in an int,
    // so std::stoi cannot throw.
    const auto number = [&](const char* key, int& out) {
        const std::string text = field(fields, key);
        if (text.empty() || text.size() > 9 ||
            !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
            return fields.count(key) == 0;
        out = std::stoi(text);
        return true;
    };
    int delay = static_cast<int>(controls_.delay.count());
    int stall = controls_.stall ? 1 : 0;
    int status = controls_.status;
    const std::string cut = fields.count("cut") != 0 ? field(fields, "cut") : controls_.cut;
    // Everything that can be refused is checked before the first control is stored, so a bad value
    // leaves no half-applied settings; only a reset in the same post has already happened.
    if (!number("delay", delay) || !number("stall", stall) || !number("status", status) ||
        (status != 0 && (status < 100 || status > 599)) ||
        (cut != "" && cut != "head" && cut != "half" && cut != "byte"))
        return {400, qvservice::statusJson(400, "bad control value")};
    controls_.cut = cut;
    controls_.delay = std::chrono::milliseconds(delay);
    controls_.stall = stall != 0;
    controls_.status = status;
    // Sent empty, "refuse" or "code" switches that control off; left out, it keeps its value.
    if (fields.count("refuse") != 0) controls_.refusal = field(fields, "refuse");
    if (fields.count("code") != 0) controls_.code = field(fields, "code");
    return {200, reply(kOk, "ok")};
}

}  // namespace qvaccount
