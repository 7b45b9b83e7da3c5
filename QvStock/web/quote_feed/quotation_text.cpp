#include "web/quote_feed/quotation_text.h"

#include <charconv>
#include <cmath>

#include "web/browser/host_texts.h"

namespace quotation_text {
namespace {

void appendString(std::string& out, const std::string& text) {
    static const char* const hex = "0123456789abcdef";
    out.push_back('"');
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20) {
            out += "\\u00";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    out.push_back('"');
}

void appendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    out.append(digits, end);
}

void appendNumber(std::string& out, std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    out.append(digits, end);
}

template <typename Value>
void appendField(std::string& out, const char* key, Value value) {
    out += ",\r\n  \"";
    out += key;
    out += "\": ";
    appendNumber(out, value);
}

}  // namespace

void writePush(std::string& out, const std::string& code, const Dyna& quote) {
    out.assign(host_texts::quotation);
    out += "{\r\n  \"StockCode\": ";
    appendString(out, code);
    appendField(out, "ZuiXinJia", quote.ZuiXinJia);
    appendField(out, "ZuoShouJia", quote.ZuoShou);
    appendField(out, "ZhangDie", quote.ZhangDie);
    appendField(out, "ZhangFu", quote.ZhangFu);
    appendField(out, "ChengJiaoLiang", quote.ChengJiaoLiang);
    appendField(out, "ChengJiaoE", quote.ChengJiaoE);
    appendField(out, "JunJia", quote.JunJia);
    appendField(out, "HuanShouLv", quote.HuanShou);
    appendField(out, "LiangBi", quote.LiangBi);
    out += "\r\n}";
}

std::string push(const std::string& code, const Dyna& quote) {
    std::string out;
    writePush(out, code, quote);
    return out;
}

}  // namespace quotation_text
