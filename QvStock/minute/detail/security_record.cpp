#include "minute/detail/security_record.h"

#include <algorithm>
#include <cstring>

#include "look/text/utf8.h"

namespace detail_record {

namespace {
constexpr int maxDecimals = 6;
}

std::string codeOf(const char (&field)[16]) { return std::string(field, strnlen(field, sizeof(field))); }

juce::String codeTextOf(const ObjInfo& info) { return utf8Field(info.Code, sizeof(info.Code)); }

int decimalsOf(const ObjInfo& info) { return std::clamp(info.getDecimal(), 0, maxDecimals); }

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
