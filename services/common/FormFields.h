// Decoding of application/x-www-form-urlencoded texts (form bodies and URL queries).
#pragma once

#include <map>
#include <optional>
#include <string>

namespace qvservice {

// "k1=v1&k2=v2" into its fields: "+" is a blank, "%XX" the byte XX. A piece without "="
// is a key with an empty value; empty pieces are skipped; a later equal key wins.
// Nothing when a "%" is not followed by two hexadecimal digits.
std::optional<std::map<std::string, std::string>> decodeForm(const std::string& text);

}  // namespace qvservice
