#include "web/quote_feed/quotation_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "web/browser/host_texts.h"

namespace quotation_text {
namespace {

bool needsEscape(unsigned char c) { return c == '"' || c == '\\' || c < 0x20; }

void appendString(std::string& out, const std::string& text) {
    static const char* const hex = "0123456789abcdef";
    out.push_back('"');
    if (std::none_of(text.begin(), text.end(), [](char c) { return needsEscape(static_cast<unsigned char>(c)); })) {
        out += text;
        out.push_back('"');
        return;
    }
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

// Each field with the line break and indent before it, written as one piece.
template <typename Value>
void appendField(std::string& out, std::string_view keyWithBreak, Value value) {
    out += keyWithBreak;
    appendNumber(out, value);
}

}  // namespace

void writePush(std::string& out, const std::string& code, const Dyna& quote) {
    out.assign(host_texts::quotation);
    out += "{\r\n  \"StockCode\": ";
    appendString(out, code);
    appendField(out, ",\r\n  \"ZuiXinJia\": ", quote.ZuiXinJia);
    appendField(out, ",\r\n  \"ZuoShouJia\": ", quote.ZuoShou);
    appendField(out, ",\r\n  \"ZhangDie\": ", quote.ZhangDie);
    appendField(out, ",\r\n  \"ZhangFu\": ", quote.ZhangFu);
    appendField(out, ",\r\n  \"ChengJiaoLiang\": ", quote.ChengJiaoLiang);
    appendField(out, ",\r\n  \"ChengJiaoE\": ", quote.ChengJiaoE);
    appendField(out, ",\r\n  \"JunJia\": ", quote.JunJia);
    appendField(out, ",\r\n  \"HuanShouLv\": ", quote.HuanShou);
    appendField(out, ",\r\n  \"LiangBi\": ", quote.LiangBi);
    out += "\r\n}";
}

std::string push(const std::string& code, const Dyna& quote) {
    std::string out;
    writePush(out, code, quote);
    return out;
}

}  // namespace quotation_text
