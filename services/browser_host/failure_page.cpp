/*
 * Builds the Chinese HTML page that stands in for one that did not load. failurePage picks one of
 * two colour sets by the brightness isDark finds in the background, then joins the style, the
 * sentence failureReason gives for the error and a retry button into one string. The failed
 * address passes through scriptString before it enters the button's script. Nothing is kept
 * between calls.
 */
#include "failure_page.h"

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace browser_host {
namespace {

// Whether text on the background reads best light (a dark background) or dark.
bool isDark(const std::string& background) {
    // Anything but seven characters starting with "#" counts as light, so the page then gets the
    // dark text colours.
    if (background.size() != 7 || background[0] != '#') return false;
    const long rgb = std::strtol(background.c_str() + 1, nullptr, 16);
    const long red = (rgb >> 16) & 0xff, green = (rgb >> 8) & 0xff, blue = rgb & 0xff;
    // The weights add up to 1000, so the sum is a brightness of 0 to 255 times 1000, and 128 is
    // the middle. "#1c2230" has the parts 28, 34 and 48, which give 8372 + 19958 + 5472 = 33802,
    // below 128000: dark.
    return red * 299 + green * 587 + blue * 114 < 128 * 1000;
}

// The text as a JavaScript string literal that can stand in an HTML script: every character
// outside letters, digits and a few marks of addresses written as "\uXXXX" (the address an engine
// names is ASCII; anything else comes out as its bytes).
std::string scriptString(const std::string& text) {
    std::string literal = "\"";
    for (const char c : text) {
        // Where char is signed, a byte above 0x7f would be negative and print as "ffffffc3"
        // instead of "00c3".
        const auto byte = static_cast<unsigned char>(c);
        if (g_ascii_isalnum(c) || std::string_view("-._~:/?#@!$&()*+,;=%").find(c) != std::string_view::npos) {
            literal += c;
        } else {
            // The escape is six characters, seven bytes with the closing zero.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            literal += escaped;
        }
    }
    return literal + "\"";
}

}  // namespace

// The domain is compared before the code because each domain numbers its codes on its own. The
// results are literals: the caller must not free them, and failurePage puts them into the HTML
// unescaped, so a new one must hold no markup.
const char* failureReason(const GError* error) {
    if (error == nullptr) return "未知错误";
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
            case G_IO_ERROR_CONNECTION_REFUSED: return "无法连接到服务器：连接被拒绝";
            case G_IO_ERROR_TIMED_OUT: return "连接服务器超时";
            case G_IO_ERROR_HOST_UNREACHABLE:
            case G_IO_ERROR_NETWORK_UNREACHABLE: return "网络不通，无法到达服务器";
            case G_IO_ERROR_CONNECTION_CLOSED: return "服务器断开了连接";
            default: return "网络错误";
        }
    }
    if (error->domain == SOUP_HTTP_ERROR) {
        switch (error->code) {
            case SOUP_STATUS_CANT_RESOLVE:
            case SOUP_STATUS_CANT_RESOLVE_PROXY: return "找不到服务器";
            case SOUP_STATUS_CANT_CONNECT:
            case SOUP_STATUS_CANT_CONNECT_PROXY: return "无法连接到服务器";
            case SOUP_STATUS_SSL_FAILED:
            case SOUP_STATUS_TLS_FAILED: return "安全连接失败";
            case SOUP_STATUS_IO_ERROR: return "与服务器的连接中断";
            case SOUP_STATUS_MALFORMED: return "服务器的回答无法识别";
            case SOUP_STATUS_TOO_MANY_REDIRECTS: return "页面转向次数过多";
            default: return "网络错误";
        }
    }
    if (error->domain == G_RESOLVER_ERROR) return "找不到服务器";
    if (error->domain == G_TLS_ERROR) return "安全连接失败";
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        switch (error->code) {
            case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST: return "文件不存在";
            case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL: return "不支持的网址";
            default: return "网络错误";
        }
    }
    if (error->domain == WEBKIT_POLICY_ERROR) return "页面无法显示";
    return "未知错误";
}

std::string failurePage(const GError* error, const std::string& address, const std::string& background) {
    // The background is also written into the style as it is given, so it has to be a colour CSS
    // can read.
    const bool dark = isDark(background);
    const std::string text = dark ? "#c8cdd8" : "#333333";
    const std::string quiet = dark ? "#8a93a8" : "#777777";
    const std::string button = dark ? "#1c2230" : "#f2f4f8";
    const std::string edge = dark ? "#3a486d" : "#c8ccd4";
    // The program's focus mark in the skin of that background.
    const std::string focus = dark ? "#3d8bff" : "#0063cc";
    return std::string("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>页面加载失败</title>"
                       "<style>html, body { height: 100%; margin: 0; }"
                       "body { display: flex; flex-direction: column; align-items: center; justify-content: center;"
                       " font: 14px \"WenQuanYi Micro Hei\", sans-serif; background: ") +
           background + "; color: " + text +
           "; }"
           "h1 { font-size: 16px; font-weight: normal; margin: 0 0 8px 0; }"
           "p { margin: 0 0 16px 0; color: " +
           quiet +
           "; }"
           "button { font: inherit; padding: 4px 18px; border-radius: 3px; cursor: pointer; background: " +
           button + "; color: " + text + "; border: 1px solid " + edge +
           "; }"
           "button:focus { outline: 2px solid " +
           focus + "; outline-offset: 3px; }</style></head><body><h1>页面加载失败</h1><p id=\"reason\">" +
           failureReason(error) +
           "</p><button id=\"retry\" autofocus>重试</button><script>document.getElementById(\"retry\").onclick = "
           "function () { location.href = " +
           scriptString(address) + "; };</script></body></html>";
}

}  // namespace browser_host
