// The page the host shows where a page failed to load, in place of the engine's own English one:
// "页面加载失败", the reason in the user's terms, and "重试", which goes to the failed address again.
#pragma once

#include <glib.h>

#include <string>

namespace browser_host {

// The reason a load failed, in Chinese.
const char* failureReason(const GError* error);

// The page's HTML for the address that failed, on the background ("#rrggbb", the skin's), its text
// in a colour that reads on it; "重试" has the keyboard focus as the page opens, and wears the
// program's focus mark while the page has the keys.
std::string failurePage(const GError* error, const std::string& address, const std::string& background);

}  // namespace browser_host
