// What the shell asks of the web subsystem beyond its content types: the subsystem's windows and
// caches over the program's life, the browser hosts' reports, the pushed notices and the landing
// pop-up. Message thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

class CSellPage;

// Who offers the landing pop-up (the main window).
class LandingPageListener {
public:
    virtual ~LandingPageListener() = default;
    // A picture was clicked: its link.
    virtual void openLink(const juce::String& link) = 0;
    // Asked when the window is due: false when the user has begun working in the main window since
    // it opened; the pop-up then stays away for good.
    virtual bool mayShowLandingPage() { return true; }
};

namespace web_services {

// At start-up, before the data module starts: the algorithm window's caches, and the pop-up web
// window and the video window behind the frame's web_popup and indicator_usage services.
void start();
// At shut-down, while the skins and the data module are still there: the pop-up web window, the
// video window and the notice pop-up go (parking the browser views they borrow), then the browser
// views' pool.
void closeWindows();
// After the data module has ended (no quote can arrive any more): the web pages' quote feed and
// the algorithm window's caches.
void end();

// The pop-up web window shows inside this component (the main content).
void showPopupWindowIn(juce::Component& content);
// Makes the notice pop-up, so that it exists before the first push can reach it.
void prepareNotices();
// True while the user is asking a question in the pop-up web window.
bool isQuestionPageShowing();
// Shows a pushed notice's text in the notice pop-up.
void showNotice(const juce::String& pushedText);
// A browser host's report: a host whose browser window exists hands the window over to the page
// waiting for it.
void browserHostReport(const juce::String& text, std::int64_t id, std::int64_t window);

// Asks the marketing interface for the landing pages of this device; the pop-up belongs to the
// owner window and reports to the listener, which must outlive the returned page (dropping the
// page closes it).
std::shared_ptr<CSellPage> requestLandingPage(const std::string& deviceId, LandingPageListener& listener,
                                              juce::Component& owner);

}  // namespace web_services
