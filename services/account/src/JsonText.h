// The little JSON the account stand-in writes and reads: string values written with their
// escapes, and the raw text of one member of a top-level object (the menu tree it hands on
// unchanged).
#pragma once

#include <optional>
#include <string>

namespace qvaccount {

// The text as a JSON string, quotes included.
std::string jsonString(const std::string& text);

// The raw text of the value of the member key of the top-level object in json; nothing when
// the text is not an object, has no such member or ends before the value does.
std::optional<std::string> memberText(const std::string& json, const std::string& key);

}  // namespace qvaccount
