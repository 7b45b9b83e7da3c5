#include "web/page/web_component.h"

#include "frame/components/component_messages.h"
#include "frame/components/page_host.h"
#include "frame/security/security_lookup.h"
#include "look/skin/colour_ids.h"
#include "web/browser/cef_browser.h"
#include "platform/browser_host_texts.h"
#include "web/browser/web_component_mgr.h"
#include "web/page_style.h"
#include "web/page/page_address.h"
#include "web/quote_feed/global_quote_data_mgr.h"
#include "web/url_text.h"
#include "look/text/utf8.h"

namespace {

// An id or window handle of a host text: a decimal number, or nothing (-1, which no view has).
juce::int64 hostNumber(const juce::String& text) {
    const bool negative = text.startsWithChar('-');
    return url_text::isDigits(negative ? text.substring(1) : text, 18) ? text.getLargeIntValue() : -1;
}

}  // namespace

// The page's listener of the quote feed: it hands each push to the page's host from the data
// module's thread, and needs nothing of the component.
class Web_Component::PageQuotes : public Global_QuoteDataMgr::Listener {
public:
    explicit PageQuotes(std::weak_ptr<HostLink> hostLink) : link(std::move(hostLink)) {}

    void onQuote(const std::string&, const Dyna&, const std::string& push) override {
        if (const auto host = link.lock())
            host->send(push);
    }
    void onQuotes(const std::shared_ptr<const Global_QuoteDataMgr::Quotes>& delivered) override {
        if (const auto host = link.lock())
            host->sendAll(delivered, delivered->pushes.data(), delivered->pushes.size());
    }

private:
    const std::weak_ptr<HostLink> link;
};

Web_Component::Web_Component(const juce::String& name, const juce::String& templateToUse, const juce::String& title)
    : BaseComponent(name), urlTemplate(templateToUse), pageTitle(title) {
    // Pages of the same template share a kind: the last one shown comes back as it was left.
    browser = CWebComponentMgr::getInstance()->createBrowser(urlTemplate);
    browser->setListener(this);
    addAndMakeVisible(*browser);
    const bool keptForUs = browser->getKind() == urlTemplate;
    browser->setKind(urlTemplate);
    auto* view = hostView();
    pageLoaded = keptForUs && view != nullptr && view->getAddress().isNotEmpty() && view->isPageShown();
    if (view != nullptr && !pageLoaded)
        view->setPageShown(false);
    // A page kept for a template with the security is brought up to date by the security's
    // linkage; any other is, unless the user or the skin changed, the same address (not loaded).
    if ((!pageLoaded || !takesCode(urlTemplate)) && browser->nativeHandle() != 0)
        load(buildAddress(urlTemplate, {}), false);
    if (pageLoaded)
        juce::MessageManager::callAsync([page = SafePointer<Web_Component>(this)] {
            if (page != nullptr)
                page->cameBack();
        });
    watchLists = WatchListStore::installed();
    if (watchLists != nullptr)
        watchLists->addListener(this);
    setOpaque(true);
    setWantsKeyboardFocus(true);
}

Web_Component::~Web_Component() {
    if (watchLists != nullptr)
        watchLists->removeListener(this);
    if (quotes != nullptr)
        Global_QuoteDataMgr::getInstance()->removeListener(quotes);
    removeChildComponent(browser);
    browser->setParked(true);
    browser->setListener(nullptr);
    pageLoaded = false;
}

CCefBrowser* Web_Component::hostView() const { return dynamic_cast<CCefBrowser*>(browser); }

juce::String Web_Component::buildAddress(const juce::String& templateText, const juce::String& codeInFocus) const {
    auto values = currentUserValues();
    values.code = codeInFocus;
    if (watchLists != nullptr)
        watchLists->copyGroupCodes(WatchListStore::defaultGroupKey(), values.watchListCodes);
    return fillPageAddress(templateText, values);
}

void Web_Component::load(const juce::String& address, bool force) {
    if (browser == nullptr || !browser->loadUrl(address, force))
        return;
    // The place-holder shows until the page has loaded.
    pageLoaded = false;
    if (auto* view = hostView())
        view->setPageShown(false);
    repaint();
}

void Web_Component::sendUserInfo() {
    auto* view = hostView();
    if (view != nullptr)
        view->sendLoggedInUser();
}

void Web_Component::sendClientData() {
    auto* view = hostView();
    if (view == nullptr || watchLists == nullptr || !page_bridge::mayUseBridge(*this))
        return;
    view->sendClientData(watchLists->getGroupCodesText(WatchListStore::defaultGroupKey()));
}

// ---- juce::Component --------------------------------------------------------------------------

void Web_Component::paint(juce::Graphics& g) {
    if (auto* view = hostView(); view != nullptr && getParentComponent() != nullptr)
        view->launchHost(currentStyleName());
    drawPageNotice(g, *this, "Loading...", getLocalBounds(), juce::Justification::centred);
}

void Web_Component::resized() {
    if (browser != nullptr)
        browser->setBounds(getLocalBounds());
}

void Web_Component::setVisible(bool shouldBeVisible) {
    BaseComponent::setVisible(shouldBeVisible);
    if (browser != nullptr)
        browser->setVisible(shouldBeVisible);
}

void Web_Component::lookAndFeelChanged() { load(buildAddress(urlTemplate, code), false); }

bool Web_Component::keyPressed(const juce::KeyPress& key) {
    const auto* view = hostView();
    if (key != juce::KeyPress(juce::KeyPress::tabKey) || !hasKeyboardFocus(false) || view == nullptr ||
        !view->showsKeyTaker())
        return false;
    // The view's controls come next after the component in the order of the keys.
    moveKeyboardFocusToSibling(true);
    return true;
}

// ---- messages ---------------------------------------------------------------------------------

void Web_Component::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    juce::var parsed;
    if (!getLastMessage(parsed))
        return;
    using namespace component_messages;
    switch (functionNoOf(parsed)) {
        case FunctionNo::securityLinkage: {
            const auto linkage = Linkage::read(parsed);
            typeLinkage = linkage.typeLinkage;
            sourceLinkage = linkage.sourceLinkage;
            setCode(linkage.code);
            break;
        }
        case FunctionNo::refresh: load(buildAddress(urlTemplate, code), true); break;
        case FunctionNo::browserHostText: handleHostText(BrowserHostText::read(parsed)); break;
        default: break;
    }
}

void Web_Component::handleHostText(const component_messages::BrowserHostText& hostText) {
    auto* view = hostView();
    if (view == nullptr)
        return;
    const auto& text = hostText.hostText;
    // Texts of another view's host are not this page's. (Another host's window needs no hiding
    // here: it lives inside its own view.)
    if (hostNumber(hostText.id) != static_cast<juce::int64>(view->getBrowserId()))
        return;
    if (text == platform::host_texts::windowReady) {
        if (view->isParked() || view->nativeHandle() == 0) {
            // A new host in place of one that stopped: the page asks for its quotes again, and they
            // go to the new one.
            if (quotes != nullptr) {
                Global_QuoteDataMgr::getInstance()->removeListener(quotes);
                quotes.reset();
            }
            view->setHostBrowserWindow(hostNumber(hostText.window));
            load(buildAddress(urlTemplate, code), false);
            view->resized();
        }
    } else if (text == platform::host_texts::pageAsksBack) {
        if (auto* host = PageHost::findFor(*this))
            host->goHome();
    } else if (text == platform::host_texts::loadStarted) {
        sendClientData();
        sendUserInfo();
    } else if (text == platform::host_texts::loadEnded) {
        // Again once the page is there: a reused view's load may have started before this
        // component took the view, and its start then reached no one.
        sendClientData();
        sendUserInfo();
        pageLoaded = true;
        view->setPageShown(true);
        takeTheKeys();
    } else if (text == platform::host_texts::loadFailed) {
        onLoadFailed();
    } else {
        page_bridge::handleLink(text, *this);
    }
}

void Web_Component::cameBack() {
    if (!pageLoaded)
        return;
    if (auto* view = hostView())
        view->resized();
    takeTheKeys();
}

void Web_Component::takeTheKeys() {
    // A user who clicked into the page before its load ended (the end of a reused view's load
    // comes late) goes on typing there.
    if (isShowing() && !hasKeyboardFocus(true))
        grabKeyboardFocus();
}

void Web_Component::setCode(const juce::String& newCode) {
    if (newCode.isEmpty() || !isVisible())
        return;
    load(buildAddress(urlTemplate, newCode), false);
    code = newCode;
    if (isMainModule())
        sendCodeLinkageMessage(getComponentName(), code, {}, sourceLinkage, typeLinkage);
}

juce::String Web_Component::getCode() { return code.isEmpty() ? juce::String(kDefaultCode) : code; }

juce::String Web_Component::getSecurityName() {
    const auto record = security_lookup::findExact(code);
    if (!record.has_value())
        return {};
    return utf8Field(record->CNName, sizeof(record->CNName));
}

bool Web_Component::mayOpen(const juce::String& address) {
    return address.isEmpty() || page_bridge::handleLink(address, *this);
}

void Web_Component::onMyStockChanged(const juce::String& group, int kind, const juce::String&) {
    if (kind == WatchListStore::groupContentsChanged && group == WatchListStore::defaultGroupKey())
        sendClientData();
}

// ---- page bridge ------------------------------------------------------------------------------

juce::String Web_Component::shownAddress() const {
    const auto* view = hostView();
    return view != nullptr ? view->getShownAddress() : juce::String();
}

void Web_Component::setPageTitle(const juce::String& title) {
    pageTitle = title;
    if (auto* host = PageHost::findFor(*this))
        host->setCurrentPageTitle(title);
}

void Web_Component::holdQuotes(const std::vector<std::string>& codes) {
    auto* view = hostView();
    if (view == nullptr)
        return;
    if (quotes == nullptr)
        quotes = std::make_shared<PageQuotes>(view->getHostLink());
    Global_QuoteDataMgr::getInstance()->registerCodes(quotes, codes);
}

void Web_Component::releaseQuotes(const std::vector<std::string>& codes) {
    if (quotes == nullptr)
        return;
    auto* feed = Global_QuoteDataMgr::getInstance();
    feed->cancelCodes(quotes, codes);
    if (!feed->holds(quotes)) {
        feed->removeListener(quotes);
        quotes.reset();
    }
}
