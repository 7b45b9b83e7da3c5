// The answers of the account service, without any networking: text-message codes, logins of
// accounts and of guests, logouts, registration and password changes, over an in-memory table
// of accounts that starts with the demo account. Test controls, when enabled, change how the
// following answers come (late, never, with another HTTP status, refused, cut short).
//
// The service speaks the contract the client expects: a code request answers with the code and
// the account's password, and the client compares the codes itself. Not thread-safe: the
// server calls it from its one thread.
#pragma once

#include "FormPostServer.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>

namespace qvaccount {

// The demo account (see the README).
inline constexpr const char* kDemoPhone = "13800138000";
inline constexpr const char* kDemoCode = "135790";
inline constexpr const char* kDemoPassword = "qvdemo2018";
// Demo accounts of the second product line's service tiers (see the README): one whose paid
// service has begun, one whose service begins only in 2099.
inline constexpr const char* kStartedPhone = "13800138001";
inline constexpr const char* kStartedPassword = "qvstar2019";
inline constexpr const char* kNotStartedPhone = "13800138002";
inline constexpr const char* kNotStartedPassword = "qvstar2099";
// The service period of the accounts above and of the guest: seconds since 1970-01-01 UTC.
inline constexpr std::int64_t kStartedFrom = 1514736000;    // 2018-01-01 00:00 +08:00
inline constexpr std::int64_t kFutureFrom = 4070880000;     // 2099-01-01 00:00 +08:00
inline constexpr std::int64_t kServiceUntil = 4102415999;   // 2099-12-31 23:59:59 +08:00

// The path of the test controls.
inline constexpr const char* kControlPath = "/test/controls";

// Reply codes.
inline constexpr int kOk = 10000;
inline constexpr int kMissingField = 40001;
inline constexpr int kBadPassword = 40002;
inline constexpr int kWrongCredentials = 40003;
inline constexpr int kNameTaken = 40004;
inline constexpr int kUnknownAccount = 40005;
inline constexpr int kBadPhone = 40006;
inline constexpr int kRefused = 40009;

struct AccountOptions {
    // The raw JSON of the menu tree handed out with every login; empty: replies carry no menu.
    std::string menuJson;
    // Serves kControlPath.
    bool testControls = false;
    // Seeds codes, passwords and tokens; 0 takes a random seed.
    std::uint32_t seed = 0;
};

class AccountApi {
public:
    explicit AccountApi(AccountOptions options);

    // The nine paths of the service, and kControlPath with test controls.
    bool serves(const std::string& path) const;

    // The answer to a form post to a served path.
    qvservice::FormAnswer answer(const std::string& path, const std::string& body);

private:
    struct Account {
        std::string password;
        long userId = 0;
        std::string nickname;
        std::string avatar = "default";
        bool charged = false;
        std::string lastCode;
        // The service tier ("pid") and its period; 119 is the free tier.
        int tier = 119;
        std::int64_t serviceStart = 0;
        std::int64_t serviceEnd = 0;
    };
    struct Controls {
        std::chrono::milliseconds delay{0};
        bool stall = false;
        int status = 0;       // 0: every answer has its own status
        std::string refusal;  // not empty: every account answer is this refusal
        std::string code;     // not empty: every text-message code is this one
        std::string cut;      // "head", "half" or "byte": every answer cut short so; empty: whole
    };
    using Fields = std::map<std::string, std::string>;

    std::string serve(const std::string& path, const Fields& fields);
    std::string sendPhoneCode(const Fields& fields);
    std::string sendMobileCode(const Fields& fields);
    std::string accountLogin(const std::string& name, const Fields& fields, bool servicePeriod);
    std::string guestLogin(const Fields& fields, bool servicePeriod);
    std::string logout(const Fields& fields);
    std::string registerUser(const Fields& fields);
    std::string editPassword(const Fields& fields);
    qvservice::FormAnswer control(const Fields& fields);

    Account& accountFor(const std::string& name);
    // servicePeriod: the second product line's "appsso" (the service's clock) and "power_data".
    std::string loginData(const Account& account, bool elsewhere, const std::string& token,
                          const std::string& sToken, bool servicePeriod) const;
    std::string newCode();
    std::string withMenu(std::string reply) const;
    std::string randomText(const char* alphabet, int length);
    std::string newPassword();

    const AccountOptions options_;
    std::mt19937 random_;
    std::map<std::string, Account> accounts_;
    std::map<std::string, std::string> sessions_;  // device id -> account name
    long nextUserId_ = 100001;
    Controls controls_;
};

// An 11-digit mobile number that starts with 1.
bool isPhoneNumber(const std::string& text);

}  // namespace qvaccount
