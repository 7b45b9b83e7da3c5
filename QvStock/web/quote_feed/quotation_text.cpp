/*
 * Builds the quote text by appending to a single string. writePush lays down the prefix and the
 * stock code, then passes each number through appendField, where the member's type picks the
 * appendNumber overload.
 */
#include "web/quote_feed/quotation_text.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/json_text.h"
#include "platform/browser_host_texts.h"

namespace quotation_text {
namespace {

void appendNumber(std::string& out, double value) {
    // JSON has no notation for NaN or infinity, and to_chars would write "nan" or "inf", which a
    // JSON parser rejects.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char digits[32];
    // to_chars adds no terminating zero, so the end pointer bounds the append. The longest
    // shortest-form double takes 24 characters, as in "-2.2250738585072014e-308".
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
    out.assign(platform::host_texts::quotation);
    // Only this first key lacks a leading comma; the later pieces bring their own, so none is left
    // before the closing brace.
    out += "{\r\n  \"StockCode\": ";
    platform::appendJsonString(out, code);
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
