/*
 * Shows web pages in one window around a borrowed browser view. attachBrowser() must come first,
 * or openPage() shows the window with nothing to load into. openPage() stores the address and asks
 * the view to load it, while paint() launches the host. The host's window-ready text then arrives
 * in handleCommandMessage(), which hands the view its window and loads the stored address again,
 * so a page asked for before the host was up still appears. Closing keeps the view and the address
 * for the next opening.
 */
#include "web/dialog/web_dialog.h"

#include "frame/components/component_messages.h"
#include "frame/components/token_address.h"
#include "look/constants/app_constants.h"
#include "look/desktop/window_placement.h"
#include "platform/copy_data.h"
#include "platform/settings.h"
#include "web/browser/cef_browser.h"
#include "platform/browser_host_texts.h"
#include "web/browser/web_component_mgr.h"
#include "web/page_style.h"
#include "web/url_text.h"
#include "look/text/utf8.h"

namespace {

// The news page of the API service that shows another page inside it.
juce::String wrapPrefix() {
    // Read at each call, so a wrapped page uses the host name set at that moment.
    const auto host = platform::Settings::current().getString("web.apiHost", "localhost");
    return utf8(("http://" + host + "/soft_news/info2.html?url=").c_str());
}

}  // namespace

JUCE_IMPLEMENT_SINGLETON(WebDialog)

WebDialog::WebDialog()
    : WithTextCommands<juce::DocumentWindow>(component_names::webDialog, juce::Colours::white,
                                             juce::DocumentWindow::maximiseButton | juce::DocumentWindow::closeButton,
                                             false) {
    styleWebPageWindow(*this, *this);
    setName(AppConstants::productDisplayName());
}

WebDialog::~WebDialog() {
    removeKeyListener(this);
    // The view was set as non-owned content, so this only detaches it; the pool still owns it.
    clearContentComponent();
    if (browser != nullptr) {
        browser->setParked(true);
        // The view outlives the window, so it must not keep a pointer to it as listener.
        browser->setListener(nullptr);
    }
    clearSingletonInstance();
}

void WebDialog::attachBrowser(juce::Component* ownerToUse) {
    // Set before the early return below: after a logout the view stays, but the owner has to
    // become the new main window, since paint() launches the host only while an owner exists.
    owner = ownerToUse;
    // The view stays with the window for every later main window (after a logout).
    if (browser != nullptr)
        return;
    browser = CWebComponentMgr::getInstance()->createBrowser();
    browser->setListener(this);
    // The view is the window's content from the start, so that its host's texts reach the window.
    setContentNonOwned(browser, false);
    setSize(width, height);
}

void WebDialog::openPage(const juce::String& pageAddress, bool wrap, const juce::String& title) {
    centreWithSize(width, height);
    // Cleared first, so that a page without a title does not inherit the flag from the page before
    // it.
    questionPage = false;
    if (title.isNotEmpty()) {
        questionPage = title.contains(utf8("提问"));
        setName(title);
    } else {
        setName(AppConstants::productDisplayName());
    }
    setAddress(pageAddress, wrap);
    // The filled text is what gets stored, so the load after the window-ready text uses the same
    // address as the one below.
    address = fillPlaceholders(address);
    if (!isOnDesktop())
        addToDesktop();
    setVisible(true);
    toFront(true);
    if (browser != nullptr)
        browser->loadUrl(address, true);
}

void WebDialog::setAddress(const juce::String& pageAddress, bool wrap) {
    if (pageAddress.isEmpty())
        return;
    // Encoding keeps the "?" and "&" of the inner address from being read as parameters of the
    // wrapping page.
    address = wrap ? wrapPrefix() + url_text::percentEncode(pageAddress) : pageAddress;
}

juce::String WebDialog::fillPlaceholders(const juce::String& text) const {
    return token_address::fillTokenPlaceholder(text, token_address::loginToken()).replace("#style#", currentStyleName());
}

bool WebDialog::isQuestionPageShowing() const { return isVisible() && questionPage; }

juce::String WebDialog::bridgeSenderName() const { return component_names::webDialog; }

juce::String WebDialog::shownAddress() const {
    // The cast gives null both for no view and for a view of another class; either way the address
    // is empty.
    const auto* view = dynamic_cast<const CCefBrowser*>(browser);
    return view != nullptr ? view->getShownAddress() : juce::String();
}

void WebDialog::paint(juce::Graphics& g) {
    juce::DocumentWindow::paint(g);
    // owner turns null by itself when the main window is deleted, and from then on a repaint
    // launches nothing.
    if (auto* view = dynamic_cast<CCefBrowser*>(browser); view != nullptr && owner != nullptr)
        view->launchHost(currentStyleName());
}

void WebDialog::closeButtonPressed() {
    setVisible(false);
    // Undone here so that the next opening starts from a normal window, which openPage() centres
    // at 900 x 620.
    setMaximised(*this, false);
    // Only the view goes blank; address is left alone, so openPage() with an empty address can
    // bring the last page back.
    if (browser != nullptr)
        browser->loadUrl(platform::host_texts::blankPage, false);
    questionPage = false;
}

void WebDialog::maximiseButtonPressed() { setMaximised(*this, !isFullScreen()); }

bool WebDialog::keyPressed(const juce::KeyPress& key, juce::Component*) {
    if (key != juce::KeyPress::escapeKey)
        return false;
    closeButtonPressed();
    return true;
}

void WebDialog::handleCommandMessage(int commandId, const juce::String& text) {
    if (commandId != platform::kCopyDataCommand)
        return;
    const auto frame = platform::readCopyDataCommandText(text.toStdString());
    auto* view = dynamic_cast<CCefBrowser*>(browser);
    // The whole id is compared, not the base id as in the pool, so a text sent under another
    // generation of the same view is ignored.
    if (!frame || view == nullptr || static_cast<std::int64_t>(view->getBrowserId()) != frame->id)
        return;
    const auto event = utf8(frame->payload.c_str());
    if (event == platform::host_texts::windowReady) {
        // The handle goes in first, so that the sizing and loading after it concern the new host
        // window.
        view->setHostBrowserWindow(frame->senderHandle);
        view->resized();
        view->loadUrl(address, false);
    } else if (event != platform::host_texts::loadStarted && event != platform::host_texts::loadEnded &&
               event != platform::host_texts::pagePainted && event != platform::host_texts::loadFailed) {
        // The host's own progress reports have been sorted out above; what remains is taken as a
        // request from the page.
        page_bridge::handlePageRequest(event, *this, page_bridge::popupWindowRequests());
    }
}
