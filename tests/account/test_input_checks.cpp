// The account pages' text checks.
#include <gtest/gtest.h>

#include "account/users/input_checks.h"

namespace {

// Runs the text checks for phone numbers, account names and passwords over tables of accepted and
// refused texts. The functions are plain calls without shared state, so no fixture is needed.
TEST(InputChecks, PhoneNumbersAreElevenDigitsFromOne) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Ten and twelve digits fall on either side of the length. The last row begins with a
    // full-width 1: digits outside ASCII do not count.
    const Case cases[] = {
        {"13800138000", true}, {"19999999999", true}, {"1380013800", false},  {"23800138000", false},
        {"1380013800a", false}, {"138001380000", false}, {"", false},         {"1380013800 ", false},
        {"１3800138000", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isValidPhoneNumber(c.text), c.valid) << c.text;
}

TEST(InputChecks, AccountNamesBeginWithLowerCaseQv) {
    struct Case {
        const char* text;
        bool valid;
    };
    // qv12 passes and qv1 does not, so two letters and one character are too short.
    const Case cases[] = {{"qv12", true}, {"qv1", false}, {"QV123", false}, {"qvabc", true}, {"aqv12", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(isQvUserName(c.text), c.valid) << c.text;
}

TEST(InputChecks, PasswordsMixSixToTwelveLettersAndDigits) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Both ends are tried: a1b2c has 5 characters, abcdef123456 has 12 and abcdef1234567 has 13.
    const Case cases[] = {
        {"abc123", true},        {"abcdef", false},       {"123456", false},        {"abc_12", false},
        {"abcdef1234567", false}, {"abcdef123456", true}, {"a1b2c", false},         {"", false},
        {"密码abc123", false},    {"ABC123", true},        {"abc 123", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isValidPassword(c.text), c.valid) << c.text;
}

}  // namespace
