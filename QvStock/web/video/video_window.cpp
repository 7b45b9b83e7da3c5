/*
 * Runs the single usage window and the browser view it owns. showIndicatorUsage builds the address
 * and showAddress either reloads the open view or opens the window with a new one. The first paint
 * then launches the view's host, whose texts come back through handleCommandMessage together with
 * the stored address. Closing hands the view to own_view, and the next showAddress starts again
 * from a null browser.
 */
#include "web/video/video_window.h"

#include "frame/components/component_messages.h"
#include "platform/copy_data.h"
#include "platform/settings.h"
#include "web/browser/cef_browser.h"
#include "web/browser/own_view.h"
#include "web/page/page_address.h"
#include "web/page_style.h"
#include "look/text/utf8.h"

JUCE_IMPLEMENT_SINGLETON(CVideoWindow)

CVideoWindow::CVideoWindow()
    : WithTextCommands<juce::DocumentWindow>("VideoWindow", juce::Colours::white,
                                             juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                                             true) {
    styleWebPageWindow(*this, *this);
    centreWithSize(width, height);
}

CVideoWindow::~CVideoWindow() {
    removeKeyListener(this);
    // The content is set as non-owned, so the window must let go of the view before
    // browser.reset() deletes it.
    clearContentComponent();
    if (browser != nullptr)
        browser->setParked(true);
    browser.reset();
    // Clears JUCE's stored instance pointer, which would otherwise dangle after the deletion.
    clearSingletonInstance();
}

void CVideoWindow::showIndicatorUsage(const juce::String& indicatorName, const juce::String& indicatorId) {
    const auto& settings = platform::Settings::current();
    // The indicator host falls back to "web.appHost", and that to "localhost".
    const auto host = settings.getString("web.indicatorHost", settings.getString("web.appHost", "localhost"));
    // The user's token and skin as the pages of the 资讯 menu take them.
    const auto page = "http://" + utf8(host.c_str()) + "/#/quota/" + indicatorId +
                      "/?token=#token#&style=#style#";
    setName(utf8("指标用法-") + indicatorName);
    showAddress(fillPageAddress(page, currentUserValues()));
}

void CVideoWindow::showAddress(const juce::String& newAddress) {
    const bool showing = isOnDesktop() && isVisible();
    // The address outlives a close, so equality alone is not enough: a closed window asked for the
    // same page must still open.
    if (showing && newAddress == address)
        return;
    address = newAddress;
    if (showing) {
        if (browser != nullptr)
            browser->loadUrl(address, true);
        return;
    }
    if (isMinimised())
        setMinimised(false);
    if (!isOnDesktop())
        addToDesktop();
    setVisible(true);
    // A new view gets no loadUrl here; the address waits in the member and goes to
    // own_view::handleHostText with the host's texts.
    if (browser == nullptr) {
        browser = own_view::makeView(viewId);
        browser->setListener(this);
        // The view sits in the window from the start, so that its host has a place to show in.
        setContentNonOwned(browser.get(), false);
    } else {
        browser->loadUrl(address, false);
    }
}

void CVideoWindow::paint(juce::Graphics& g) {
    juce::DocumentWindow::paint(g);
    // The window can be painted without a view, since it becomes visible above before makeView
    // runs.
    if (browser != nullptr)
        browser->launchHost(currentStyleName());
}

// Passes the owning pointer itself, not the raw view, so that the close can empty it.
void CVideoWindow::userTriedToCloseWindow() { own_view::closeWindow(*this, browser); }

void CVideoWindow::handleCommandMessage(int commandId, const juce::String& text) {
    if (commandId == platform::kCopyDataCommand)
        own_view::handleHostText(*this, browser.get(), text, address, *this, page_bridge::videoWindowRequests());
}

juce::String CVideoWindow::bridgeSenderName() const { return component_names::videoWindow; }

juce::String CVideoWindow::shownAddress() const { return browser != nullptr ? browser->getShownAddress() : juce::String(); }
