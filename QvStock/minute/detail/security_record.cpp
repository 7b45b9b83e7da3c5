/*
 * Reads the code and trading unit from a code-table row and finds rows by exact code.
 */
#include "minute/detail/security_record.h"

#include <cstring>

#include "look/text/utf8.h"

namespace detail_record {

// strnlen stops after 16 bytes, so a code filling the field without a NUL is not read past its
// end.
std::string codeOf(const char (&field)[16]) { return std::string(field, strnlen(field, sizeof(field))); }

juce::String codeTextOf(const ObjInfo& info) { return utf8Field(info.Code, sizeof(info.Code)); }

std::int64_t unitOf(const ObjInfo& info) { return info.SecuUnit > 0 ? info.SecuUnit : 1; }

bool lookUpExactly(DetailSource& source, ObjInfo& out, const std::string& code) {
    out = ObjInfo();
    if (code.empty() || !source.lookUp(out, code, 0) || codeOf(out.Code) != code) {
        out = ObjInfo();
        return false;
    }
    return true;
}

}  // namespace detail_record
