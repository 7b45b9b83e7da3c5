// The text checks of the account pages: phone numbers, "qv" account names and passwords.
#pragma once

#include <string>

// Exactly 11 characters, the first "1", all ASCII digits.
bool isValidPhoneNumber(const std::string& text);

// At least 4 bytes, beginning with the two letters "qv" (case-sensitive).
bool isQvUserName(const std::string& name);

// 6 to 12 ASCII letters and digits with at least one of each.
bool isValidPassword(const std::string& password);
