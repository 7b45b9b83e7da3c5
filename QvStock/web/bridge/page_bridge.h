// How a web page talks to the program: page requests and links, texts that the page sends
// through its browser host.
//
// A page request is "messageId=" and a request name in its first piece, ";", and its argument in
// the last piece ("messageId=toKPage;SH600000"). The name is the first of the page's names, in the
// page's order, that the first piece contains ("toPageWithURL" is tried before "toPage"). A link
// is any text that holds "software://" followed by one of the link names; what follows the name
// is the link's rest.
//
// Only a page of the maker's hosts (token_address::makerHosts, from the settings) reaches the
// bridge: the requests and links of any other page, a notice written to a file included, are
// refused and logged, and nothing of them is carried out. Only the page's main frame reaches it:
// the host refuses what any other frame sends and says so, and that is logged with the frame's
// origin.
//
// Values from pages are checked before they act: counts and chat numbers are digits, addresses
// are opened only when they are http or https, and what goes into an address is percent-encoded.
// Message thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

namespace page_bridge {

enum class Request {
    addMyStockGroup,
    deleteMyStockGroup,
    registerQuotation,
    cancelQuotation,
    updatePersonalInfo,
    toTimePage,
    toKPage,
    toF10Page,
    unReadNotice,
    unReadMessage,
    toQQHelper,
    toMessageCenter,
    toPopupWindow,
    toPageWithURL,
    toPage,
    setBrowserTitle,
    reload,
    onClose,
};

// The requests of an embedded web page, and of the pop-up web window, in matching order.
const std::vector<Request>& webPageRequests();
const std::vector<Request>& popupWindowRequests();
// The requests of the indicator-usage video window and of the notice pop-up.
const std::vector<Request>& videoWindowRequests();
const std::vector<Request>& noticePopupRequests();
const char* nameOf(Request request);

struct PageRequest {
    Request request;
    juce::String firstPiece;
    // The last piece.
    juce::String argument;
};

// The request the text names among those given; nothing for a text without "messageId=", with
// fewer than two pieces at ";" (runs of ";" count as one) or naming none of them.
std::optional<PageRequest> parseRequest(const juce::String& text, const std::vector<Request>& requests);

// The argument without its commas, and split at its commas (runs count as one).
juce::String withoutCommas(const juce::String& argument);
juce::StringArray splitAtCommas(const juce::String& argument);

// The page that requests and links act on, and the outside they reach.
class Page {
public:
    virtual ~Page() = default;
    // The sender name of the component messages and page requests it makes.
    virtual juce::String bridgeSenderName() const = 0;
    // The address of the page its view shows now (empty while the view has not said).
    virtual juce::String shownAddress() const = 0;
    virtual void setPageTitle(const juce::String& title) = 0;
    // Its view loads the address, not forced.
    virtual void loadAddress(const juce::String& address) {}
    virtual void reloadPage() {}
    virtual void closePage() {}
    virtual void holdQuotes(const std::vector<std::string>& codes) {}
    virtual void releaseQuotes(const std::vector<std::string>& codes) {}
    // The pop-up web window shows the address (not wrapped) under the title.
    virtual void openPopupWindow(const juce::String& address, const juce::String& title);
    // The user's default web browser opens the address, as OutsideStarts allows: refused (logged)
    // while the last one still opens or past its rate. Returns at once.
    virtual void openOutside(const std::string& address);
};

// Carries the request out; its answer (true: carried out).
bool carryOut(const PageRequest& request, Page& page);

// Whether the page that the view shows is on one of the maker's hosts.
bool mayUseBridge(const Page& page);

// The text as a request among those given, carried out: true when it was one and was carried out.
// A page that may not use the bridge has its request refused (false, logged); so has the host's
// word of a frame's refused text (false, logged with the frame's origin).
bool handlePageRequest(const juce::String& text, Page& page, const std::vector<Request>& requests);

// A web page's link handling: true for an empty text, a carried-out request and a text that is no
// link; false for a link, which the program has followed (the view must not open it itself) or,
// for a page that may not use the bridge, refused (logged). A news or notice link ("newsInfo/",
// "noticeInfo/") opens its address in the page with the user's token and skin (withCurrentUser).
bool handleLink(const juce::String& text, Page& page);

// The chat service's contact page for the number (digits): "http://" + the "web.chatHost"
// setting + "/msgrd?v=3&site=qq&menu=yes&uin=" + the number.
std::string chatContactAddress(const juce::String& number);

// The message centre's page for a "toMessageCenter" argument split at its commas: the
// "web.messageCenterPage" setting (ending in "/#/messageCenter/"), then "2/" + the second piece +
// "/" when the first piece is "2", else "1/0/", then "#token#/?style=#style#" (the skin, as every
// page of the program has it). The second piece is percent-encoded.
juce::String messageCenterAddress(const juce::StringArray& pieces);

}  // namespace page_bridge
