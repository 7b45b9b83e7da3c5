// The indicator-usage window: a 900 x 620 window that shows the usage page of a chart indicator
// in a browser view of its own (not borrowed from the pool), created when the window opens and
// deleted when it closes. The view's host starts at the window's first paint and the page loads
// once the host has reported its window; the host's texts reach the window as text command 74.
// A JUCE singleton, deleted at shutdown before the browser pool. Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/text_command.h"
#include "web/bridge/page_bridge.h"
#include "web/browser/base_browser.h"

class CCefBrowser;

class CVideoWindow : public WithTextCommands<juce::DocumentWindow>,
                     public juce::KeyListener,
                     public BrowserListener,
                     private page_bridge::Page {
public:
    static constexpr int width = 900, height = 620;
    static constexpr int titleBarHeight = 30;
    // Its own view's id; the notice pop-up's view has another, so their hosts never share a channel.
    static constexpr std::uint32_t viewId = 4000;

    JUCE_DECLARE_SINGLETON(CVideoWindow, false)

    CVideoWindow();
    // Deletes a remaining view (its host is told to close).
    ~CVideoWindow() override;

    // "http://" + the "web.indicatorHost" setting + "/#/quota/" + the id + "/" and the login
    // token (only when that host is one of the maker's), under the title "指标用法-" + name.
    void showIndicatorUsage(const juce::String& indicatorName, const juce::String& indicatorId);
    // Shows the address: nothing when it is already showing; loaded at once in a showing window;
    // otherwise the window opens (with a new view when it has none).
    void showAddress(const juce::String& newAddress);

    const juce::String& getAddress() const noexcept { return address; }
    // Null while the window is closed.
    CCefBrowser* getBrowser() const noexcept { return browser.get(); }

    // The first paint starts the view's host.
    void paint(juce::Graphics&) override;
    // Hides the window and deletes the view (its host closes the page and ends) before the window
    // leaves the desktop (own_view::closeWindow).
    void userTriedToCloseWindow() override;
    void closeButtonPressed() override { userTriedToCloseWindow(); }
    // Command 74, a text of the view's host, read by its frame.
    void handleCommandMessage(int commandId, const juce::String& text) override;
    // Takes no key: Escape does not close the window.
    bool keyPressed(const juce::KeyPress&, juce::Component*) override { return false; }

private:
    // page_bridge::Page
    juce::String bridgeSenderName() const override;
    juce::String shownAddress() const override;
    void setPageTitle(const juce::String& title) override { setName(title); }
    void closePage() override { userTriedToCloseWindow(); }

    std::unique_ptr<CCefBrowser> browser;
    juce::String address;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CVideoWindow)
};
