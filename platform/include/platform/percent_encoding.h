// Percent-encoding of text that goes into an address or a form body, so that it can never add or
// change a part of it (a key, a path step, a fragment). Free functions without state, any thread.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Every byte of the text outside the unreserved characters (ASCII letters, digits and "-._~") and
// the bytes of alsoKept is written as "%" and two upper-case hexadecimal digits. UTF-8 text is
// encoded byte by byte.
std::string percentEncode(std::string_view text, std::string_view alsoKept = {});

// The same for a value of an "application/x-www-form-urlencoded" body: a space is "+".
std::string formEncode(std::string_view text);

}  // namespace platform
