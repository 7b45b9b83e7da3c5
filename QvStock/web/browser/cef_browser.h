// The browser view whose page a browser host shows: a program of its own, started once per view
// (launchHost, by the owner once the view sits in a window on the desktop), that embeds its
// browser window into a window of ours inside the view (an XEmbed socket), so the view's bounds
// and visibility carry over to the page.
//
// The host reports its window ("HWND") before any other event; until the view knows that window
// (setHostBrowserWindow) nothing is sent but the view's id. The host's texts reach the window
// that holds the view (the one it was launched in while it is in none) as text command 74, the
// way every top-level window of the program takes them (TextCommandTarget). What waits for the
// message thread is bounded (PendingHostTexts): past it the host's texts are dropped and logged.
//
// A host that ends by itself (killed, crashed) is reaped as soon as the view looks (four times a
// second). A parked view leaves it at that (the pool replaces it); a view in use shows, in the
// page's place, that the page's service stopped and "重试", which starts a new host: its "HWND"
// reaches the owner as the first host's did, and the owner loads its page again.
// The host's window lives inside the X window of the window that holds the view: the view leaves
// that window (or is deleted) before the window leaves the desktop, which destroys its X window
// with whatever is still inside (the host dies of the X error that follows).
// Message thread only.
#pragma once

#include <memory>

#include <juce_gui_extra/juce_gui_extra.h>

#include "frame/components/text_command.h"
#include "web/browser/base_browser.h"
#include "web/browser/host_link.h"
#include "web/browser/pending_host_texts.h"

// A word where a page of the view's shows nothing (loading, stopped): the whole place filled with the
// skin's background, the text in the skin's quiet panel colour, within the area.
void drawPageNotice(juce::Graphics& g, const juce::Component& place, const juce::String& text, juce::Rectangle<int> area,
                    juce::Justification justification);

class CCefBrowser : public BaseBrowser, private juce::Timer {
public:
    CCefBrowser(std::uint32_t id, HostPlace place);
    // Closes the page in the host ("qvCloseBrowser") and ends the host.
    ~CCefBrowser() override;

    // Starts the host once (again only by "重试" once it stopped), with the start page of the skin style ("black", "white"; empty: none)
    // on the skin's background (backgroundColour()). False when it had been started before.
    bool launchHost(const juce::String& startPageStyle);
    // Whether the host's page may have the keys: a click into it, or the page itself, asks the
    // view for them. True unless the view's owner, a window that takes no keys (the notice
    // pop-up), says otherwise before the host starts; its page then never has them, clicked or not.
    void setPageTakesKeys(bool takes) noexcept { pageTakesKeys = takes; }
    // What the page stands on in its host until it has painted, and wherever it paints nothing:
    // the skin's background where the view sits. The host is told it at launch and again when the
    // skin or the view's place changes it.
    juce::Colour backgroundColour() const;
    bool isHostLaunched() const noexcept { return hostLaunched; }
    // Whether the view shows, in the page's place, that its host stopped (and "重试").
    bool isHostGone() const noexcept { return retry.isVisible(); }
    // Whether the view shows something that takes the keys: "重试" where the host stopped (it wears
    // the focus mark, and Return or Space presses it), or the host's page.
    bool showsKeyTaker() const noexcept {
        return isHostGone() || (pageTakesKeys && surface != nullptr && surface->isShowing());
    }

    HostWindow getHostBrowserWindow() const noexcept { return hostBrowserWindow; }
    void setHostBrowserWindow(HostWindow window) noexcept { hostBrowserWindow = window; }

    // The address of the page the host shows now, as the host last reported it (empty before it
    // has); a host text that reports it goes no further than the view.
    const juce::String& getShownAddress() const noexcept { return shownAddress; }
    void setShownAddress(const juce::String& reported) { shownAddress = reported; }

    // The pushes to the page; nothing before the host's window is known, nor for an empty text.
    void sendUserInfo(const juce::String& text);
    // The login token as the user info, to a page of the maker's hosts only (see
    // frame/components/token_address.h); nothing for any other page or with nobody logged in.
    void sendLoggedInUser();
    void sendClientData(const juce::String& text);
    // The one way of talking to the host: the key followed by the value. False when the host
    // is not there or takes no more.
    bool sendHostMessage(const char* key, const juce::String& value);
    // The sending end for another thread (the quote feed); empty before the host is launched.
    std::weak_ptr<HostLink> getHostLink() const { return link; }
    // The host's texts still waiting for the message thread, and those dropped.
    const PendingHostTexts& getPendingTexts() const noexcept { return pendingTexts; }

    bool loadUrl(const juce::String& newAddress, bool force) override;
    // Also tells the host the new id.
    void renewId() override;
    bool findHostWindow() const override;
    // Parking hides the host's window and leaves its page as it is, for the view's next owner.
    void setParked(bool shouldBeParked) override;
    // Whether the host's window shows over the view (while the view is visible and not parked).
    // True from the start; an owner that draws its own place-holder until its page has loaded
    // turns it off for each of its loads and on again at the load's end. Parking keeps it: a view
    // handed back with its page shown shows that page again at once.
    void setPageShown(bool shown);
    bool isPageShown() const noexcept { return pageShown; }
    HostWindow nativeHandle() const override { return hostBrowserWindow; }

    // The host's window follows the view's visibility while the view is not parked and its page shown.
    void setVisible(bool shouldBeVisible) override;
    void resized() override;
    // Space presses "重试" while it has the keys, as Return does.
    bool keyPressed(const juce::KeyPress& key) override;
    // The stopped host's notice, on the skin's background.
    void paint(juce::Graphics& g) override;
    void lookAndFeelChanged() override { tellBackground(); }
    void parentHierarchyChanged() override { tellBackground(); }

private:
    // backgroundColour() as the host reads it: "#rrggbb".
    juce::String backgroundText() const;
    void tellBackground();
    // Shows the host's window where the view is, or takes it away, as parked, visible and
    // page shown say.
    void updateHostWindow();
    void deliverHostText(const juce::String& commandText);
    // Looks whether the host still runs (reaping it when it has ended).
    void timerCallback() override;
    void hostEnded();
    void startNewHost();

    const HostPlace place;
    bool hostLaunched = false;
    bool pageTakesKeys = true;
    juce::String startPageStyle;
    juce::TextButton retry;
    HostWindow hostBrowserWindow = 0;
    juce::String shownAddress;
    bool pageShown = true;
    juce::String toldBackground;
    std::unique_ptr<juce::XEmbedComponent> surface;
    std::shared_ptr<HostLink> link;
    juce::Component::SafePointer<juce::Component> launchWindow;
    PendingHostTexts pendingTexts;
    TextCommandLink hostTexts{[this](int, const juce::String& text) { deliverHostText(text); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CCefBrowser)
};
