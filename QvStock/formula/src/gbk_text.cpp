#include "formula/gbk_text.h"

#include <iconv.h>

#include <stdexcept>

namespace formula {
namespace {

// One conversion with its own descriptor; the process locale is not involved.
std::string convert(const char* to, const char* from, std::string_view text) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no converter from ") + from + " to " + to);
    std::string in(text);
    std::string out(in.size() * 2 + 4, '\0');  // UTF-8 needs at most 3 bytes per 2-byte GBK character
    char* src = in.data();
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) throw std::runtime_error(std::string("text is not valid ") + from);
    out.resize(out.size() - dstLeft);
    return out;
}

}  // namespace

std::string utf8ToGbk(std::string_view utf8) { return convert("GBK", "UTF-8", utf8); }

std::string gbkToUtf8(std::string_view gbk) { return convert("UTF-8", "GBK", gbk); }

}  // namespace formula
