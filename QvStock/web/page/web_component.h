// The embedded web page: the content component of a page layout leaf (or a tab) of type
// "WebBrowser". It borrows a browser view from the pool and keeps the page shown there in step
// with the program: the address from its template (the security in focus, the skin, the default
// watch list, the login token), the page's loading (the host's events arrive as component
// message 207), the watch list and the login token pushed to the page as it starts loading, and
// live quotes for the codes the page asks for. Every other text of the page goes to the page
// bridge (requests and links). Once its page has loaded the component takes the keys, unless they
// are in the page already (the user clicked into it before the load ended).
// Until its page has loaded, the view's host window stays away and the component's own
// place-holder shows. The view is borrowed for the component's kind (its template): a page of the
// kind shown before comes back as it was left, without a new load.
//
// The login token goes only to the maker's pages: "#token#" is filled only in a maker address,
// and "qvUserInfo=" is sent only while the view shows one. The watch list ("qvClientData=") goes
// only to a page whose host reports it on one of the maker's hosts, and only such a page reaches
// the page bridge.
// Message thread only; the quote feed reaches the page's host from the data module's thread
// through a listener of its own, never through this component.
#pragma once

#include <memory>

#include "frame/components/base_component.h"
#include "frame/components/watch_list_store.h"
#include "frame/components/web_page_title.h"
#include "web/bridge/page_bridge.h"
#include "web/browser/base_browser.h"

class CCefBrowser;
class Global_QuoteDataMgr;
namespace component_messages {
struct BrowserHostText;
}

class Web_Component : public BaseComponent,
                      public BrowserListener,
                      public WatchListStore::Listener,
                      public WebPageTitle,
                      private page_bridge::Page {
public:
    // The code answered while no security is in focus.
    static constexpr const char* kDefaultCode = "SH600000";

    // Registers under the name, borrows a view and, when the view's host is already running (a
    // reused view), loads the page straight away.
    Web_Component(const juce::String& name, const juce::String& urlTemplate, const juce::String& title);
    // Gives the view back (parked) and lets go of the watch list and of the page's quotes.
    ~Web_Component() override;

    // The template filled in for the code (see page_address.h).
    juce::String buildAddress(const juce::String& urlTemplate, const juce::String& code) const;
    // "qvUserInfo=" with the login token, to a maker page only.
    void sendUserInfo();
    // "qvClientData=" with the default watch list's codes, to a page of the maker's hosts only.
    void sendClientData();

    const juce::String& getPageTitle() const noexcept { return pageTitle; }
    bool isPageLoaded() const noexcept { return pageLoaded; }
    BaseBrowser* getBrowser() const noexcept { return browser; }

    // The first paint starts the view's host; "Loading..." shows until its page has loaded.
    void paint(juce::Graphics&) override;
    void resized() override;
    // The view's window follows once the page has loaded.
    void setVisible(bool shouldBeVisible) override;
    // "#style#" follows the skin.
    void lookAndFeelChanged() override;
    // Tab while the component itself has the keys takes them into its view, to what shows there:
    // "重试" where the view's host stopped, or the host's page (its first control).
    bool keyPressed(const juce::KeyPress& key) override;

    // 200 linkage, 207 a text of the view's host, 209 refresh.
    void handleMessage(const juce::Message&) override;
    // The security in focus: ignored when empty or while the component is hidden.
    void setCode(const juce::String& newCode) override;
    // The code in focus, "SH600000" while there is none; its name from the code tables.
    juce::String getCode() override;
    juce::String getSecurityName() override;

    bool mayOpen(const juce::String& address) override;
    // Kind 3 on the default group: the page gets the watch list again.
    void onMyStockChanged(const juce::String& group, int kind, const juce::String& text) override;
    juce::String getWebPageTitle() const override { return pageTitle; }

private:
    class PageQuotes;

    CCefBrowser* hostView() const;
    void handleHostText(const component_messages::BrowserHostText& hostText);
    // The keys to the page, unless they are in it already; nothing while it does not show.
    void takeTheKeys();
    // The page came back as it was left, and the component has its place (a moment after its
    // construction): the host's window goes where the view is now, and the page takes the keys as a
    // page that loads does.
    void cameBack();
    void load(const juce::String& address, bool force);

    // page_bridge::Page
    juce::String bridgeSenderName() const override { return getComponentName(); }
    juce::String shownAddress() const override;
    void setPageTitle(const juce::String& title) override;
    void loadAddress(const juce::String& address) override { load(address, false); }
    void reloadPage() override { load(buildAddress(urlTemplate, code), true); }
    void holdQuotes(const std::vector<std::string>& codes) override;
    void releaseQuotes(const std::vector<std::string>& codes) override;

    const juce::String urlTemplate;
    juce::String code;
    juce::String pageTitle;
    bool pageLoaded = false;
    BaseBrowser* browser = nullptr;
    WatchListStore* watchLists = nullptr;
    std::shared_ptr<PageQuotes> quotes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Web_Component)
};
