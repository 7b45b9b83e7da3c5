// The notice pop-up: a 270 x 180 window that slides up into the bottom-right corner of the screen
// with a pushed notice's HTML page in a browser view of its own (the page on white in either
// skin), stays for 8 seconds (restarted
// while the mouse comes over it, and by a new notice) and slides away again, deleting the view.
// A notice comes up once its host has drawn its loaded page (the host's word that the page is
// painted, which follows the load's end after the engine's first drawing of it, seconds later on
// a busy machine), so that its text shows as it appears: meanwhile the window waits on the
// desktop, hidden below the screen, with the view's host started in it (the start takes longest
// for the first notice); it comes up anyway after pageWaitMs, and its stay counts from then. A
// notice that replaces the one shown waits for its page the same way while the one shown goes on.
//
// The notice's HTML is written alternately to "message0.html" and "message1.html" in a folder of
// this copy of the program within the user's private folder (not the working folder), so that the
// copies the user runs side by side show each its own. The movement runs on the window's own timer
// against a clock that tests may replace.
// A JUCE singleton, created by the main content and deleted at shutdown. postPageInfo may be
// called on any thread; everything else runs on the message thread.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/text_command.h"
#include "look/dialogs/common_dialog.h"
#include "web/bridge/page_bridge.h"

class CCefBrowser;

class MessagePostDialog : public WithTextCommands<CQvCommonDialog>,
                          private juce::Timer,
                          private juce::MessageListener,
                          private page_bridge::Page {
public:
    static constexpr int width = 270, height = 180;
    static constexpr int slideMs = 1000;
    static constexpr int defaultStayMs = 8000;
    // The longest a notice waits for its page before it comes up without it.
    static constexpr int pageWaitMs = 5000;
    // Its own view's id; the video window's view has another.
    static constexpr std::uint32_t viewId = 4010;

    JUCE_DECLARE_SINGLETON(MessagePostDialog, false)

    MessagePostDialog();
    ~MessagePostDialog() override;

    // Any thread. A JSON object's "title" and "page_html" are handed to the pop-up on the message
    // thread; any other text is dropped. Nothing happens while no pop-up exists. Of the notices
    // posted before the message thread gets to them, the newest alone is shown.
    static void postPageInfo(const juce::String& noticeText);

    // Where the notice files go; by default the run folder's (the current directory's) "notices"
    // in the user's private folder (look/settings/run_folder_files.h), which is made private
    // (0700) before each write.
    void setNoticeFolder(std::filesystem::path folder) { noticeFolder = std::move(folder); }
    // The clock of the movement and the stay, in milliseconds.
    void setClock(std::function<double()> clock) { now = std::move(clock); }
    // One step of the movement at the clock's time (the timer calls it).
    void step();

    bool isShown() const noexcept { return shown; }
    // Whether a notice waits for its page to be drawn before it comes up.
    bool isWaitingForPage() const noexcept { return pageDue != 0; }
    bool isMoving() const noexcept { return moving; }
    const juce::String& getAddress() const noexcept { return address; }
    CCefBrowser* getBrowser() const noexcept { return browser.get(); }
    // Below the bottom-right corner of the screen, and the place where the pop-up shows.
    juce::Rectangle<int> getHiddenBounds() const;
    juce::Rectangle<int> getShownBounds() const;

    void mouseEnter(const juce::MouseEvent&) override;
    // JUCE gives the keys to a window as it is pressed (its title, its close button): they go
    // straight back to the window that had them, before the program has heard they left it.
    void mouseDown(const juce::MouseEvent&) override;
    // Never the active window, it keeps its close button working, which JUCE turns off in a window
    // that is not the active one.
    void activeWindowStatusChanged() override;
    void closeButtonPressed() override;
    void handleCommandMessage(int commandId, const juce::String& text) override;
    // The pop-up slides in beside the user's work and away again, and leaves that work alone: it
    // takes no keys, neither as it shows nor when it or its page is clicked (keys it took would
    // reach no window once it has gone), and it is a window of the program's own that no window
    // manager takes in, as a menu's is. A manager would frame it, and the frame's moves as it
    // slides in told JUCE that the user was moving a window, which closes an open menu. It stays
    // above the windows a manager stacks, which it came over.
    int getDesktopWindowStyleFlags() const override;

private:
    enum class Change { noticeWaits };

    // The notice that postPageInfo left waiting is shown.
    void handleMessage(const juce::Message&) override;
    void timerCallback() override { step(); }
    void showNotice(const juce::String& title, const juce::String& html);
    void showNoticeFile(const juce::File& file);
    // The notice's page is drawn, or the wait for it is over.
    void pageReady();
    void slideIn();
    void moveTo(juce::Rectangle<int> target);
    void slideOut();
    void hidden();
    juce::File nextNoticeFile();

    // page_bridge::Page
    juce::String bridgeSenderName() const override;
    juce::String shownAddress() const override;
    void setPageTitle(const juce::String& title) override { setName(title); }
    void closePage() override { closeButtonPressed(); }

    std::unique_ptr<CCefBrowser> browser;
    juce::String address;
    bool shown = false;
    bool closing = false;
    int stayMs = defaultStayMs;
    std::filesystem::path noticeFolder;
    std::function<double()> now;
    // The movement under way, the end of the stay and the end of the wait for the notice's page
    // (0: none).
    bool moving = false;
    juce::Rectangle<int> moveFrom, moveTarget;
    double moveStart = 0;
    double stayEnd = 0;
    double pageDue = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MessagePostDialog)
};
