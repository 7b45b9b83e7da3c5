// The one vocabulary of component messages. A component message is a small JSON object that a
// component addresses to another by registered name; the router (CComponentMgr) posts its text,
// and the receiver reads it later on the message thread. Peers and web pages read these texts, so
// each builder writes its keys in a fixed order, numbers as numbers, in JUCE's multi-line form.
//
// Here stand, once each: the function numbers, the registered names with a fixed text, the keys,
// and per kind of message a builder of its text and a reader of its values. Nothing else in the
// program spells a function number or a fixed registered name.
//
// Readers take the parsed message (BaseComponent::getLastMessage); a missing key reads as its
// default (empty text, 0, void). Builders and readers run on any thread; the posting builders
// (openPage ...) on the message thread only.
#pragma once

#include <juce_core/juce_core.h>

// The function number of a message, its "FunctionNo"; it selects the receiver's reaction.
enum class FunctionNo : int {
    none = 0,
    // Through the router.
    securityLinkage = 200,
    openPage = 201,
    openWebPage = 202,
    functionKey = 203,
    formulaKey = 204,
    pastDayMinutes = 206,
    browserHostText = 207,
    klineShortcut = 208,
    refresh = 209,
    formulasSaved = 210,
    formulaManagerClosed = 211,
    commonFormulaChanged = 212,
    userProfile = 222,
    unreadCount = 223,
    groupBarReport = 406,
    showWatchListGroup = 503,
};

// Registered names with a fixed text, and the sender names that messages carry.
namespace component_names {
// The main content component, the page router.
inline constexpr const char* mainComponent = "MAINCOMPONENT";
// The sender of the page requests that the main window makes itself.
inline constexpr const char* mainWindowSender = "MainComponent";
// The keyboard search popup.
inline constexpr const char* keyboardSearch = "KEYBOARDSPIRIT";
// The sender of the page requests of the status bar's index tickers.
inline constexpr const char* statusBarSender = "Status";
// The past-day minute chart and the dialog that sends to it.
inline constexpr const char* pastDayMinuteChart = "Dlg_MinuteView";
inline constexpr const char* pastDayMinuteDialog = "MinuteDlg";
// The K-line chart and the intraday chart, also as the cells of the chart grid.
inline constexpr const char* klineChart = "KChart";
inline constexpr const char* minuteChart = "MinuteView";
// The addressee of what goes to every embedded web page at once.
inline constexpr const char* webPages = "WebBrowser";
// The pop-up web window, as the sender of what its pages ask for.
inline constexpr const char* webDialog = "WebDialog";
// The indicator-usage video window and the notice pop-up, as the senders of their pages' requests.
inline constexpr const char* videoWindow = "CVideoWindow";
inline constexpr const char* noticePopup = "MessagePostDialog";
// The panels of the single-security column: order book, quote details, tick-by-tick trades.
inline constexpr const char* orderBookPanel = "PanKouList";
inline constexpr const char* quoteDetailsPanel = "CommodityInfo";
inline constexpr const char* ticksPanel = "TimeDetailLite";
// The side bars: a security's pages, the news pages, the stock-picking pages.
inline constexpr const char* securitySideBar = "SliderBar_Stock";
inline constexpr const char* newsSideBar = "SliderBar_News";
inline constexpr const char* pickingSideBar = "SliderBar_SS";
}  // namespace component_names

// The keys of the messages.
namespace message_keys {
inline constexpr const char* sender = "BY_COMPONENT_NAME";
inline constexpr const char* receiver = "TO_COMPONENT_NAME";
inline constexpr const char* functionNo = "FunctionNo";
inline constexpr const char* code = "Code";
inline constexpr const char* blockPath = "BlockPath";
inline constexpr const char* page = "Page";
inline constexpr const char* address = "URL";
inline constexpr const char* pageTitle = "PageTitle";
inline constexpr const char* typeLinkage = "TypeLinkage";
inline constexpr const char* sourceLinkage = "SourceLinkage";
inline constexpr const char* offset = "Offset";
inline constexpr const char* pageKeySpace = "PageKeySpace";
inline constexpr const char* functionKey = "FunctionKey";
inline constexpr const char* formulaKey = "FormulaKey";
inline constexpr const char* historyDate = "HistoryDate";
inline constexpr const char* shortcut = "shortcut";
inline constexpr const char* hostText = "Text";
inline constexpr const char* hostId = "ID";
inline constexpr const char* hostWindow = "CEF_HWND";
inline constexpr const char* nickName = "NickName";
inline constexpr const char* photo = "Photo";
inline constexpr const char* sex = "Sex";
inline constexpr const char* messageFlag = "MessageFlag";
inline constexpr const char* messageCount = "MessageCount";
inline constexpr const char* componentName = "ComponentName";
inline constexpr const char* groupName = "GroupName";
inline constexpr const char* sourceComponent = "SourceComponent";
// A key press forwarded to a chart: the key's code and the modifiers (Shift 1, Ctrl 2, Alt 4).
inline constexpr const char* keyCode = "KEYCODE";
inline constexpr const char* keyModifiers = "KEYMODIFIERS";
}  // namespace message_keys

namespace component_messages {

// What every message may carry: its number (none when absent), sender and receiver (empty).
FunctionNo functionNoOf(const juce::var& message);
juce::String senderOf(const juce::var& message);
juce::String receiverOf(const juce::var& message);

// A parsed message written again as text, on one line (the main content passes a security
// linkage on to the subscribers this way).
juce::String relayText(const juce::var& message);

// Writes a message with its keys in the order they are set, for a kind that has no builder here.
class MessageWriter {
public:
    MessageWriter();
    MessageWriter& set(const char* key, const juce::var& value);
    MessageWriter& set(const char* key, FunctionNo number);
    juce::String text() const;

private:
    juce::DynamicObject::Ptr object;
};

// 200, security linkage, in its three forms. Every form reads back with Linkage::read.
struct Linkage {
    juce::String sender;
    juce::String code;
    juce::String blockPath;
    int typeLinkage = 0;
    juce::String sourceLinkage;
    // As the layout gave them; void when absent.
    juce::var offset;
    juce::var pageKeySpace;

    static Linkage read(const juce::var& message);
};
// A content's security changed: to "MAINCOMPONENT", which passes it to the subscribers.
// "FunctionNo", "BY_COMPONENT_NAME", "TO_COMPONENT_NAME", "Code", "BlockPath" (also when empty),
// "TypeLinkage", "SourceLinkage".
juce::String linkageText(const juce::String& sender, const juce::String& code, const juce::String& blockPath,
                         int typeLinkage, const juce::String& sourceLinkage);
// The page container tells a content it made its first security: "TO_COMPONENT_NAME",
// "FunctionNo", "Code", "Offset" and "PageKeySpace" (each only when not void), "TypeLinkage",
// "SourceLinkage".
juce::String firstLinkageText(const juce::String& receiver, const juce::String& code, const juce::var& offset,
                              const juce::var& pageKeySpace, int typeLinkage, const juce::String& sourceLinkage);
// A container tells a content the security: "TO_COMPONENT_NAME", "FunctionNo", "Code".
juce::String codeText(const juce::String& receiver, const juce::String& code);

// 201, open a page (a layout file name such as "min.json"), to "MAINCOMPONENT":
// "BY_COMPONENT_NAME", "TO_COMPONENT_NAME", "FunctionNo", "Page", "Code", "TypeLinkage",
// "SourceLinkage".
struct OpenPage {
    juce::String sender;
    juce::String page;
    juce::String code;
    int typeLinkage = 0;
    juce::String sourceLinkage;

    juce::String text() const;
    static OpenPage read(const juce::var& message);
};

// 202, open a web page, to "MAINCOMPONENT": "BY_COMPONENT_NAME", "TO_COMPONENT_NAME",
// "FunctionNo", "Page", "URL", "PageTitle".
struct OpenWebPage {
    juce::String sender;
    juce::String page;
    juce::String address;
    juce::String title;

    juce::String text() const;
    static OpenWebPage read(const juce::var& message);
};

// 203, a function key chosen in the keyboard search, to "MAINCOMPONENT": "TO_COMPONENT_NAME",
// "FunctionNo", "FunctionKey".
struct FunctionKey {
    juce::String key;

    juce::String text() const;
    static FunctionKey read(const juce::var& message);
};

// 204, a formula chosen in the keyboard search, to "KChart": "TO_COMPONENT_NAME", "FunctionNo",
// "FormulaKey".
struct FormulaKey {
    juce::String key;

    juce::String text() const;
    static FormulaKey read(const juce::var& message);
};

// 206, a past day of the minute chart, from "MinuteDlg" to "Dlg_MinuteView": "BY_COMPONENT_NAME",
// "TO_COMPONENT_NAME", "FunctionNo", "Code", "HistoryDate" (yyyymmdd).
struct PastDayMinutes {
    juce::String code;
    int date = 0;

    juce::String text() const;
    static PastDayMinutes read(const juce::var& message);
};

// 207, a text of the browser host, to every web page ("WebBrowser"): "TO_COMPONENT_NAME",
// "FunctionNo", "Text", "ID", "CEF_HWND", the three as texts.
struct BrowserHostText {
    juce::String hostText;
    juce::String id;
    juce::String window;

    juce::String text() const;
    static BrowserHostText read(const juce::var& message);
};

// 208, a K-line period shortcut (a function key "91" to "98"), to "KChart": "TO_COMPONENT_NAME",
// "FunctionNo", "shortcut".
struct KlineShortcut {
    juce::String shortcut;

    juce::String text() const;
    static KlineShortcut read(const juce::var& message);
};

// 209, refresh (the account changed), to "MAINCOMPONENT" or to every web page:
// "TO_COMPONENT_NAME", "FunctionNo".
juce::String refreshText(const juce::String& receiver);

// 210 formulas saved, 211 formula manager closed, 212 a formula's common flag changed, to
// "KChart": "TO_COMPONENT_NAME", "FunctionNo".
juce::String formulaEventText(FunctionNo event);

// 222, the user's photo and nickname from a web page, to "MAINCOMPONENT": "BY_COMPONENT_NAME",
// "TO_COMPONENT_NAME", "FunctionNo", "NickName", "Photo", "Sex".
struct UserProfile {
    juce::String sender;
    juce::String nickName;
    juce::String photo;
    juce::String sex;

    juce::String text() const;
    static UserProfile read(const juce::var& message);
};

// 223, an unread count, to "MAINCOMPONENT": "BY_COMPONENT_NAME", "TO_COMPONENT_NAME",
// "FunctionNo", "MessageFlag" ("1": the count is of notices, "0": of messages), "MessageCount"
// (the count as a text, as the web page gave it).
struct UnreadCount {
    juce::String sender;
    bool notices = false;
    int count = 0;

    juce::String text() const;
    static UnreadCount read(const juce::var& message);
};

// 406, a watch-list group bar reports itself by handle (CComponentMgr::handleOf): "FunctionNo",
// "SourceComponent".
struct GroupBarReport {
    juce::int64 handle = 0;

    juce::String text() const;
    static GroupBarReport read(const juce::var& message);
};

// 503, show a watch-list group: "FunctionNo", "GroupName", "ComponentName" (the content meant).
struct ShowWatchListGroup {
    juce::String group;
    juce::String componentName;

    juce::String text() const;
    static ShowWatchListGroup read(const juce::var& message);
};

}  // namespace component_messages

// Posting builders: each builds its message and hands it to the router; the receiver gets it
// later, on the message thread. Message thread only.

// 201 to "MAINCOMPONENT".
void openPage(const juce::String& sender, const juce::String& page, const juce::String& code, int typeLinkage,
              const juce::String& sourceLinkage);
// openPage with "min.json", "kline.json", "f10.json" and "mystock.json".
void openMinutePage(const juce::String& sender, const juce::String& code, int typeLinkage,
                    const juce::String& sourceLinkage);
void openKlinePage(const juce::String& sender, const juce::String& code, int typeLinkage,
                   const juce::String& sourceLinkage);
void openF10Page(const juce::String& sender, const juce::String& code, int typeLinkage,
                 const juce::String& sourceLinkage);
void openMyStockPage(const juce::String& sender, const juce::String& code, int typeLinkage,
                     const juce::String& sourceLinkage);
// openPage with "timedetail.json" (the tick detail page) and "pricedetail.json" (the price detail
// page).
void openTimeDetailPage(const juce::String& sender, const juce::String& code, int typeLinkage,
                        const juce::String& sourceLinkage);
void openPriceDetailPage(const juce::String& sender, const juce::String& code, int typeLinkage,
                         const juce::String& sourceLinkage);
// openKlinePage with the code text code + "|" + period (a K-line period index, in decimal).
void openKlinePageWithParam(const juce::String& sender, const juce::String& code, int period, int typeLinkage,
                            const juce::String& sourceLinkage);

// 202 to "MAINCOMPONENT".
void openWebPage(const juce::String& sender, const juce::String& page, const juce::String& address,
                 const juce::String& title);
// openWebPage with "web_blank.json".
void openBlankWebPage(const juce::String& sender, const juce::String& address, const juce::String& title);

// 200 to "MAINCOMPONENT": a content tells the page its security changed.
void sendCodeLinkageMessage(const juce::String& sender, const juce::String& code, const juce::String& blockPath,
                            const juce::String& sourceLinkage, int typeLinkage);
