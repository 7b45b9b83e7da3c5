// The program's fixed vocabulary, one value each for the whole program: display names, day
// and period names, search categories, web page addresses, the page layout files with their
// titles, option lists of the drawing tools, chart number formats, quote-list column keys,
// the minute chart's indicator defaults and the formula categories. Every table is built on
// first use and never changes.
#pragma once

#include <juce_core/juce_core.h>

#include <cfloat>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace AppConstants {

// The product's display name, in the titles of the message-post and web dialogs and of the
// login window.
const juce::String& productDisplayName();
// The program's one version ("1.9.186"), the build's project version, and the release date the
// about page shows with it.
const juce::String& productVersion();
const juce::String& productReleaseDate();
// The product title of the main window and the tray icon: "Quillfen（v1.9.186）".
const juce::String& productTitle();
// The class of every window of the program, as the window manager and task bar group them.
inline constexpr const char* kWindowClass = "QvStock";

// The value that marks a missing point in every chart and formula series.
inline constexpr double kMissingValue = -DBL_MAX;

// Weekday names indexed by weekday, 0 = Sunday: "日" … "六" and "星期日" … "星期六".
const std::vector<juce::String>& shortWeekdayNames();
const std::vector<juce::String>& longWeekdayNames();

// K-line period names by period index 0 ("1分钟") to 8 ("月线").
const std::vector<juce::String>& klinePeriodNames();

// Keyboard-search category code → name (0 "指数", 1 "股票", 9001 "功能", 9002 "指标", 9900 "板块").
const std::map<int, juce::String>& searchCategoryNames();

// The maker's web pages. Their hosts come from "settings.json": "web.siteHost" for the main
// site, "web.appHost" for the web application's pages.
enum class WebPage { mainSite, onlineHelp, messageCentre };
std::string webPageAddress(WebPage page);

// Page layout file → page title, in lookup order.
using PageTitle = std::pair<std::string, juce::String>;
const std::vector<PageTitle>& pageTitles();
// The title of the first entry with that file name; empty for a file that is not listed.
juce::String pageTitleFor(const std::string& layoutFile);

// The layout files of the pages that show one security (intraday, K-line, F10, ticks,
// price table, multi-period).
const std::vector<std::string>& securityPages();
// The layout file of the blank web page.
inline constexpr const char* kWebBlankPage = "web_blank.json";

// Quote-list column title → market-data field key; titles without a field have an empty key.
const std::map<juce::String, juce::String>& quoteColumnKeys();

// Option lists of the drawing tools' dialogs.
const std::vector<juce::String>& lineWeightNames();
const std::vector<juce::String>& lineStyleNames();
const std::vector<juce::String>& fontSizeNames();
const std::vector<juce::String>& fontNames();

// Chart axis number formats indexed by the number of decimals 0 to 6 ("%d", "%.1f" …), as many as
// a price is shown with.
const std::vector<juce::String>& axisNumberFormats();

// The minute chart's lower-pane indicators, and its built-in indicators' default parameters
// by indicator name (AVERAGE, DKX and LINGXIAN have none).
const std::vector<juce::String>& minuteIndicatorNames();
const std::map<std::string, std::vector<int>>& minuteIndicatorDefaults();

// Formula category names in GBK, indexed by category id 0 to 7 (7 is empty).
const std::vector<std::string>& formulaCategoryNames();
// The categories listed under the formula manager's indicator-system root.
const std::vector<int>& indicatorSystemCategories();

// The account service: the category id sent with registration and login, its host (setting
// "account.host"), and the lock that serialises writes to its failure log.
const juce::String& accountCategoryId();
std::string accountServiceHost();
std::mutex& accountFailureLogMutex();

}  // namespace AppConstants
