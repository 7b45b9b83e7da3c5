/*
 * Checks text byte by byte against fixed rules, with no locale and no trimming: a blank or a
 * non-ASCII character makes a phone number or a password fail.
 */
#include "account/users/input_checks.h"

#include <algorithm>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool isValidPhoneNumber(const std::string& text) {
    return text.size() == 11 && text[0] == '1' && std::all_of(text.begin(), text.end(), isDigit);
}

bool isQvUserName(const std::string& name) { return name.size() >= 4 && name.compare(0, 2, "qv") == 0; }

bool isValidPassword(const std::string& password) {
    if (password.size() < 6 || password.size() > 12)
        return false;
    if (!std::all_of(password.begin(), password.end(), [](char c) { return isDigit(c) || isLetter(c); }))
        return false;
    // Both kinds are required: "abc123" passes, "abcdef" and "123456" do not.
    return std::any_of(password.begin(), password.end(), isDigit) &&
           std::any_of(password.begin(), password.end(), isLetter);
}
