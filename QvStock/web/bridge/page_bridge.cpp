/*
 * Turns texts from a web page into actions of the program. A text is first checked for the host's
 * word of a refused frame, then matched against the requests the caller allows; only after the
 * shown page's host has passed does carryOut act. It works on the view through Page, and reaches
 * the rest through component messages, the watch list store and the page openers. handleLink tries
 * a text as a request first and then as a link, under the same host check. The boolean answers are
 * for the caller's next step and don't always tell whether something happened.
 */
#include "web/bridge/page_bridge.h"

#include <cstring>

#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "frame/components/token_address.h"
#include "frame/components/watch_list_store.h"
#include "frame/security/security_lookup.h"
#include "platform/browser.h"
#include "platform/log.h"
#include "platform/percent_encoding.h"
#include "platform/settings.h"
#include "web/bridge/outside_starts.h"
#include "platform/browser_host_texts.h"
#include "web/dialog/web_dialog.h"
#include "web/page/page_address.h"
#include "web/url_text.h"
#include "look/text/utf8.h"

namespace page_bridge {
namespace {

constexpr const char* kRequestMark = "messageId=";
constexpr const char* kLinkMark = "software://";
// Counts fit an int with these many digits; chat numbers are at most this long.
constexpr int kMaxCountDigits = 9;
constexpr int kMaxChatNumberDigits = 15;

struct Named {
    Request request;
    const char* name;
};

// Row order has no effect on matching, which follows the lists below. Each Request needs a row,
// since nameOf gives "" without one and parseRequest would find "" in any first piece.
const Named kNames[] = {
    {Request::addMyStockGroup, "addMyStockGroup"},
    {Request::deleteMyStockGroup, "deleteMyStockGroup"},
    {Request::registerQuotation, "registerQuotation"},
    {Request::cancelQuotation, "cancelQuotation"},
    {Request::updatePersonalInfo, "updatePersonalInfo"},
    {Request::toTimePage, "toTimePage"},
    {Request::toKPage, "toKPage"},
    {Request::toF10Page, "toF10Page"},
    {Request::unReadNotice, "unReadNotice"},
    {Request::unReadMessage, "unReadMessage"},
    {Request::toQQHelper, "toQQHelper"},
    {Request::toMessageCenter, "toMessageCenter"},
    {Request::toPopupWindow, "toPopupWindow"},
    {Request::toPageWithURL, "toPageWithURL"},
    {Request::toPage, "toPage"},
    {Request::setBrowserTitle, "setBrowserTitle"},
    {Request::reload, "reload"},
    {Request::onClose, "onClose"},
};

std::vector<std::string> codesOf(const juce::StringArray& pieces) {
    std::vector<std::string> codes;
    for (const auto& piece : pieces)
        codes.push_back(piece.toStdString());
    return codes;
}

void postMessage(const juce::String& message) { CComponentMgr::getInstance()->postMessage(message); }

// The code must match a known security exactly. An unknown code, or no installed store, leaves the
// list as it was without a word to the caller.
void addToDefaultWatchList(const juce::String& code) {
    auto* store = WatchListStore::installed();
    const auto record = security_lookup::findExact(code);
    if (store != nullptr && record.has_value())
        store->addStock(*record, WatchListStore::defaultGroupKey());
}

// Unlike adding, this needs no security record: the code goes to the store as the page gave it.
void removeFromDefaultWatchList(const juce::String& code) {
    if (auto* store = WatchListStore::installed())
        store->removeStock(code, WatchListStore::defaultGroupKey());
}

// The default watch list's codes, each percent-encoded, joined with ",".
juce::String defaultWatchListCodes() {
    std::vector<juce::String> codes;
    // Without an installed store the list stays empty and the result is an empty string.
    if (const auto* store = WatchListStore::installed())
        store->copyGroupCodes(WatchListStore::defaultGroupKey(), codes);
    juce::StringArray encoded;
    for (const auto& code : codes)
        encoded.add(url_text::percentEncode(code, "$"));
    return encoded.joinIntoString(",");
}

// A page-supplied address goes only where web addresses go.
bool webAddressOrLogged(const juce::String& address) {
    if (url_text::isWebAddress(address))
        return true;
    QV_LOG_AT(platform::log::createLogger("QvStock"), platform::log::Level::Warn,
              "a web page asked to open an address that is not http or https; refused");
    return false;
}

// The bridge serves the page when its view shows one of the maker's pages; any other is refused
// and logged with its origin (never the rest of its address).
bool bridgeOpenTo(const Page& page, const char* what) {
    if (mayUseBridge(page))
        return true;
    // Empty while the view has not said what it shows; the log then has "unknown" for the origin.
    const auto address = page.shownAddress();
    // The search starts three characters past the start of "://", so the two slashes of that mark
    // are not taken for the start of the path.
    const int pathStart = address.indexOf(address.indexOf("://") + 3, "/");
    const auto origin = pathStart < 0 ? address : address.substring(0, pathStart);
    QV_LOG_AT(platform::log::createLogger("QvStock"), platform::log::Level::Warn,
              "a page that is not the maker's (" << (origin.isEmpty() ? juce::String("unknown") : origin).toStdString()
                                                 << ") asked for " << what << "; refused");
    return false;
}

// The host's word that a frame within the page sent a text, which it refused: logged with the
// frame's origin.
bool isFrameRefusal(const juce::String& text) {
    if (!text.startsWith(platform::host_texts::frameRefused))
        return false;
    // What follows the mark is the frame's origin; with nothing after it the log says "unknown
    // origin".
    const auto origin = text.substring(static_cast<int>(std::strlen(platform::host_texts::frameRefused)));
    QV_LOG_AT(platform::log::createLogger("QvStock"), platform::log::Level::Warn,
              "a frame of " << (origin.isEmpty() ? juce::String("unknown origin") : origin).toStdString()
                            << " within the page asked for the program; refused");
    return true;
}

// Any request other than the first two opens the F10 page, so callers must pass just the three
// security page requests.
bool openSecurityPage(Request request, const juce::String& code, const juce::String& sender) {
    if (code.isEmpty())
        return false;
    if (request == Request::toTimePage)
        openMinutePage(sender, code, 0, {});
    else if (request == Request::toKPage)
        openKlinePage(sender, code, 0, {});
    else
        openF10Page(sender, code, 0, {});
    return true;
}

}  // namespace

const std::vector<Request>& webPageRequests() {
    // toMessageCenter and onClose are left out: a text naming one of them is no request to an
    // embedded page, and handleLink goes on to look for a link in it.
    static const std::vector<Request> order{
        Request::addMyStockGroup, Request::deleteMyStockGroup, Request::registerQuotation, Request::cancelQuotation,
        Request::updatePersonalInfo, Request::toTimePage, Request::toKPage, Request::toF10Page,
        Request::unReadNotice, Request::unReadMessage, Request::toQQHelper, Request::toPopupWindow,
        Request::toPageWithURL, Request::toPage, Request::setBrowserTitle, Request::reload};
    return order;
}

const std::vector<Request>& popupWindowRequests() {
    // toPageWithURL must stay ahead of toPage. The name is found by containment, so in the other
    // order its address would be taken for toPage's first argument.
    static const std::vector<Request> order{
        Request::addMyStockGroup, Request::deleteMyStockGroup, Request::unReadMessage, Request::unReadNotice,
        Request::toTimePage, Request::toKPage, Request::toF10Page, Request::toPageWithURL,
        Request::toPage, Request::setBrowserTitle, Request::onClose};
    return order;
}

const std::vector<Request>& videoWindowRequests() {
    static const std::vector<Request> order{
        Request::addMyStockGroup, Request::deleteMyStockGroup, Request::toTimePage, Request::toKPage,
        Request::toF10Page,       Request::toPage,             Request::setBrowserTitle, Request::onClose};
    return order;
}

const std::vector<Request>& noticePopupRequests() {
    // Of the four lists, this is the one that lets a page open the message centre.
    static const std::vector<Request> order{
        Request::addMyStockGroup, Request::deleteMyStockGroup, Request::toTimePage,    Request::toKPage,
        Request::toF10Page,       Request::toMessageCenter,    Request::toPopupWindow, Request::toPage,
        Request::setBrowserTitle, Request::onClose};
    return order;
}

const char* nameOf(Request request) {
    for (const auto& named : kNames)
        if (named.request == request)
            return named.name;
    return "";
}

// The mark may stand anywhere in the text, but the name is looked for in the first piece. Pieces
// between the first and the last are ignored: "messageId=toKPage;x;SH600000" has the argument
// "SH600000".
std::optional<PageRequest> parseRequest(const juce::String& text, const std::vector<Request>& requests) {
    if (!text.contains(kRequestMark))
        return std::nullopt;
    juce::StringArray pieces;
    pieces.addTokens(text, ";", "");
    // Empty pieces go before the count, so "messageId=reload;" has one piece and is no request.
    // Even requests that use no argument need a second piece; one of blanks will do, as blanks are
    // kept.
    pieces.removeEmptyStrings(false);
    if (pieces.size() < 2)
        return std::nullopt;
    // The caller's list is the outer loop, so when a first piece holds several names, the list's
    // order decides and not their place in the text.
    for (const auto request : requests)
        if (pieces[0].contains(nameOf(request)))
            return PageRequest{request, pieces[0], pieces[pieces.size() - 1]};
    return std::nullopt;
}

// Joins what the commas parted: "SH600000," becomes "SH600000", but two codes with a comma between
// them would run together into one.
juce::String withoutCommas(const juce::String& argument) { return argument.removeCharacters(","); }

juce::StringArray splitAtCommas(const juce::String& argument) {
    juce::StringArray pieces;
    pieces.addTokens(argument, ",", "");
    // Dropping empty pieces moves later ones forward: "a,,b" gives two pieces, not three. A page
    // can't leave a field empty to hold its place, and the piece counts in carryOut rely on what
    // is left.
    pieces.removeEmptyStrings(false);
    return pieces;
}

std::string chatContactAddress(const juce::String& number) {
    const auto host = platform::Settings::current().getString("web.chatHost", "localhost");
    return "http://" + host + "/msgrd?v=3&site=qq&menu=yes&uin=" + platform::percentEncode(number.toStdString());
}

// Callers see to it that there are two pieces. "2,15" ends in "2/15/#token#/?style=#style#", while
// "1,15" gives "1/0/" and ignores the 15. The "#token#" and "#style#" marks stay in the result as
// written.
juce::String messageCenterAddress(const juce::StringArray& pieces) {
    const auto appHost = platform::Settings::current().getString("web.appHost", "localhost");
    // The whole-page setting wins; the application host matters just for the default address.
    const auto page = platform::Settings::current().getString("web.messageCenterPage", "http://" + appHost + "/#/messageCenter/");
    auto address = utf8(page.c_str());
    if (pieces[0] == "2")
        address << "2/" << url_text::percentEncode(pieces[1]) << "/";
    else
        address << "1/0/";
    return address + "#token#/?style=#style#";
}

void Page::openPopupWindow(const juce::String& address, const juce::String& title) {
    WebDialog::getInstance()->openPage(address, false, title);
}

void Page::openOutside(const std::string& address) {
    // The address is captured by value because the start runs on another thread after this call
    // has returned. On false, OutsideStarts clears the running mark itself, so a failed start does
    // not block the next one, though it still counts towards the rate.
    OutsideStarts::shared().request("the browser", [address](std::function<void()> ended) {
        std::string error;
        if (platform::openInDefaultBrowser(address, &error, "xdg-open", {}, std::move(ended)))
            return true;
        QV_LOG_AT(platform::log::createLogger("QvStock"), platform::log::Level::Error,
                  "cannot open the chat page in the browser: " << error);
        return false;
    });
}

// False mostly means that the argument was unusable and nothing was done. True means the request
// was accepted: a watch list code nobody knows or a browser start refused for its rate still gives
// true.
bool carryOut(const PageRequest& request, Page& page) {
    const auto& argument = request.argument;
    const auto sender = page.bridgeSenderName();
    switch (request.request) {
        case Request::addMyStockGroup:
        case Request::deleteMyStockGroup: {
            const auto code = withoutCommas(argument);
            // An argument of nothing but commas ends up empty here too.
            if (code.isEmpty())
                return false;
            if (request.request == Request::addMyStockGroup)
                addToDefaultWatchList(code);
            else
                removeFromDefaultWatchList(code);
            return true;
        }
        case Request::registerQuotation:
        case Request::cancelQuotation: {
            // Quotes take a list of codes, so the commas part them here, where the watch list
            // requests read the whole argument as one code.
            const auto codes = codesOf(splitAtCommas(argument));
            if (codes.empty())
                return false;
            if (request.request == Request::registerQuotation)
                page.holdQuotes(codes);
            else
                page.releaseQuotes(codes);
            return true;
        }
        case Request::updatePersonalInfo: {
            const auto pieces = splitAtCommas(argument);
            // Pieces past the third are ignored; an empty field shortens the list and so fails
            // this check.
            if (pieces.size() < 3)
                return false;
            postMessage(component_messages::UserProfile{sender, pieces[0], pieces[1], pieces[2]}.text());
            return true;
        }
        case Request::toTimePage:
        case Request::toKPage:
        case Request::toF10Page:
            return openSecurityPage(request.request, withoutCommas(argument), sender);
        case Request::unReadNotice:
        case Request::unReadMessage: {
            const auto count = withoutCommas(argument);
            // Commas are gone by now, so a count written "1,234" is read as 1234. Nine digits
            // reach 999999999, well inside an int; ten could overflow getIntValue.
            if (!url_text::isDigits(count, kMaxCountDigits))
                return false;
            postMessage(component_messages::UnreadCount{sender, request.request == Request::unReadNotice,
                                                        count.getIntValue()}
                            .text());
            return true;
        }
        case Request::toQQHelper: {
            const auto number = withoutCommas(argument);
            if (!url_text::isDigits(number, kMaxChatNumberDigits))
                return false;
            // Returns before the browser has started, and the answer below is true whether or not
            // the start is allowed.
            page.openOutside(chatContactAddress(number));
            return true;
        }
        case Request::toMessageCenter: {
            const auto pieces = splitAtCommas(argument);
            // Two pieces are needed even when the first is not "2" and the second goes unused.
            if (pieces.size() < 2)
                return false;
            openBlankWebPage(sender, messageCenterAddress(pieces), utf8("通知中心"));
            return true;
        }
        case Request::toPopupWindow: {
            const auto pieces = splitAtCommas(argument);
            // The count is checked first, so a short argument is dropped without a log line. Here
            // the title comes first and the address second, the reverse of toPageWithURL, and a
            // third piece must be there though it is not read.
            if (pieces.size() < 3 || !webAddressOrLogged(pieces[1]))
                return false;
            page.openPopupWindow(pieces[1], pieces[0]);
            return true;
        }
        case Request::toPageWithURL: {
            const auto pieces = splitAtCommas(argument);
            // The address comes first and the title second; pieces after them are ignored.
            if (pieces.size() < 2 || !webAddressOrLogged(pieces[0]))
                return false;
            openBlankWebPage(sender, pieces[0], pieces[1]);
            return true;
        }
        case Request::toPage: {
            const auto pieces = splitAtCommas(argument);
            if (pieces.size() < 2)
                return false;
            // Both pieces go on as the page sent them; no web address check applies, as this opens
            // a page by name and not by address.
            openPage(sender, pieces[0], pieces[1], 0, {});
            return true;
        }
        case Request::setBrowserTitle: {
            const auto title = withoutCommas(argument);
            if (title.isEmpty())
                return false;
            page.setPageTitle(title);
            return true;
        }
        case Request::reload:
            page.reloadPage();
            // The answer is false although the page reloads, so handlePageRequest reports false as
            // well. handleLink then searches the same text for a link and, finding none, still
            // answers true.
            return false;
        case Request::onClose:
            page.closePage();
            return true;
    }
    // Reached just for a value outside the enum, as each named request returns from its own case.
    return false;
}

// Judged by the address the view shows now, not the one it was told to load, so a page that has
// moved to another host loses the bridge.
bool mayUseBridge(const Page& page) { return token_address::isMakerAddress(page.shownAddress()); }

bool handlePageRequest(const juce::String& text, Page& page, const std::vector<Request>& requests) {
    // Must come first: the host's word quotes a frame's origin and must not be read as a request
    // of the page.
    if (isFrameRefusal(text))
        return false;
    const auto request = parseRequest(text, requests);
    // Parsing precedes the host check, so a text that is no request is not logged as refused, and
    // the log can give the request's name.
    return request.has_value() && bridgeOpenTo(page, nameOf(request->request)) && carryOut(*request, page);
}

bool handleLink(const juce::String& text, Page& page) {
    // A request that was refused or not carried out goes on to the link search below; if it holds
    // no link, the answer is true all the same.
    if (text.isEmpty() || handlePageRequest(text, page, webPageRequests()))
        return true;
    const juce::String names[] = {"mystockInfo/", "newsInfo/", "noticeInfo/", "toPage/", "addMyStockGroup/",
                                  "param/", "toPopupWindow/", ""};
    for (const auto& name : names) {
        const auto prefix = kLinkMark + name;
        // The mark may stand anywhere in the text; whatever comes before it is dropped.
        const int at = text.indexOf(prefix);
        if (at < 0)
            continue;
        if (!bridgeOpenTo(page, "a program link"))
            return false;
        const auto rest = text.substring(at + prefix.length());
        if (name == "mystockInfo/") {
            // An address with "?color=" already has a query, so the codes join it with "&stock=";
            // one without it gets "?stock=".
            if (webAddressOrLogged(rest))
                page.loadAddress(rest + (rest.contains("?color=") ? "&stock=" : "?stock=") + defaultWatchListCodes());
        } else if (name == "newsInfo/" || name == "noticeInfo/") {
            if (webAddressOrLogged(rest))
                page.loadAddress(withCurrentUser(rest));
        } else if (name == "toPage/") {
            if (rest.isNotEmpty())
                openPage(page.bridgeSenderName(), rest, {}, 0, {});
        } else if (name == "addMyStockGroup/") {
            if (rest.isNotEmpty())
                addToDefaultWatchList(rest);
        } else if (name == "param/") {
            if (rest.isNotEmpty())
                openMinutePage(page.bridgeSenderName(), rest, 0, {});
        } else if (webAddressOrLogged(rest)) {
            // The bare mark: what follows it must itself be a web address. A link with an unknown
            // name also ends up here and is refused, because "name/..." is none.
            page.openPopupWindow(rest, {});
        }
        // Also false when the rest was empty or refused: the text is a program link either way,
        // and the view must not open it.
        return false;
    }
    return true;
}

}  // namespace page_bridge
