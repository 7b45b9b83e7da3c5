// The pop-up web window: the program's one window of its own for web pages (news and notices
// opened elsewhere in the program, pages that a web page asks to open in a window, the question
// page of the online service). A 900 x 620 window with a 30-pixel title bar, holding one browser
// view borrowed from the pool, whose host's texts it takes itself (text command 74) and whose
// page requests it understands in part.
// The window goes on the desktop when a page is first opened and stays there (the browser host
// is embedded in it): a window on the desktop, a hidden one too, has JUCE tick a repaint timer
// on the message thread at the display's refresh rate.
// A JUCE singleton, deleted at shutdown before the pool. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/text_command.h"
#include "web/bridge/page_bridge.h"
#include "web/browser/base_browser.h"

class WebDialog : public WithTextCommands<juce::DocumentWindow>,
                  public juce::KeyListener,
                  public BrowserListener,
                  private page_bridge::Page {
public:
    static constexpr int width = 900, height = 620;
    static constexpr int titleBarHeight = 30;

    JUCE_DECLARE_SINGLETON(WebDialog, false)

    WebDialog();
    // Parks the view; the pool keeps it.
    ~WebDialog() override;

    // Called by each main window (a new one opens after a logout): the first call takes a view
    // from the pool, which the window keeps; owner is watched, not owned.
    void attachBrowser(juce::Component* owner);
    // Shows the address (an empty one: the last one again, reloaded) under the title (empty: the
    // product's name), centred on the screen. With wrap the address is shown inside the news
    // page of the API service, percent-encoded into its address. "#token#" is filled in a maker
    // address only, "#style#" with the skin.
    void openPage(const juce::String& pageAddress, bool wrap, const juce::String& title);
    // Showing, with a page opened under a title that holds "提问".
    bool isQuestionPageShowing() const;

    const juce::String& getAddress() const noexcept { return address; }
    BaseBrowser* getBrowser() const noexcept { return browser; }

    // The first paint starts the view's host.
    void paint(juce::Graphics&) override;
    // Hides the window, no longer maximised, and blanks its page.
    void closeButtonPressed() override;
    // Maximises the window or restores it, telling the window manager.
    void maximiseButtonPressed() override;
    // Command 74, a text of the view's host, read by its frame.
    void handleCommandMessage(int commandId, const juce::String& text) override;
    // Escape closes the window; other keys are passed on.
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

private:
    void setAddress(const juce::String& pageAddress, bool wrap);
    juce::String fillPlaceholders(const juce::String& text) const;

    // page_bridge::Page
    juce::String bridgeSenderName() const override;
    juce::String shownAddress() const override;
    void setPageTitle(const juce::String& title) override { setName(title); }
    void closePage() override { setVisible(false); }

    juce::Component::SafePointer<juce::Component> owner;
    BaseBrowser* browser = nullptr;
    juce::String address;
    bool questionPage = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WebDialog)
};
