/*
 * Ties the web subsystem's singletons to the program's life and forwards the shell's calls to
 * them. start only installs callbacks for the two windows, which are made at their first use.
 * closeWindows and end then take everything down in two stages, with the data module ending in
 * between.
 */
#include "web/web_services.h"

#include "frame/components/indicator_usage.h"
#include "frame/components/web_popup.h"
#include "web/algorithm/algorithm_data.h"
#include "platform/browser_host_texts.h"
#include "web/browser/web_component_mgr.h"
#include "web/dialog/web_dialog.h"
#include "web/landing/sell_page.h"
#include "web/notice/message_post_dialog.h"
#include "web/quote_feed/global_quote_data_mgr.h"
#include "web/video/video_window.h"

namespace web_services {

void start() {
    Algorithm::AlgorithmCaches::create();
    web_popup::install([](const juce::String& address, bool wrap, const juce::String& title) {
        WebDialog::getInstance()->openPage(address, wrap, title);
    });
    indicator_usage::install([](const juce::String& name, const juce::String& id) {
        CVideoWindow::getInstance()->showIndicatorUsage(name, id);
    });
}

void closeWindows() {
    // The windows that borrow browser views park them before the pool ends the views' hosts.
    web_popup::install(nullptr);
    // With both callbacks gone before the deletions, a late request cannot reach getInstance and
    // make a window again.
    indicator_usage::install(nullptr);
    WebDialog::deleteInstance();
    CVideoWindow::deleteInstance();
    MessagePostDialog::deleteInstance();
    CWebComponentMgr::deleteInstance();
}

void end() {
    Global_QuoteDataMgr::deleteInstance();
    Algorithm::AlgorithmCaches::release();
}

void showPopupWindowIn(juce::Component& content) { WebDialog::getInstance()->attachBrowser(&content); }

// Called for its side effect alone: getInstance creates the pop-up.
void prepareNotices() { MessagePostDialog::getInstance(); }

bool isQuestionPageShowing() {
    // Asking must not create the window, so a pop-up that was never made counts as not showing.
    const auto* popup = WebDialog::getInstanceWithoutCreating();
    return popup != nullptr && popup->isQuestionPageShowing();
}

void showNotice(const juce::String& pushedText) { MessagePostDialog::postPageInfo(pushedText); }

void browserHostReport(const juce::String& text, std::int64_t id, std::int64_t window) {
    // Any other report text is ignored here.
    if (text == platform::host_texts::windowReady)
        CWebComponentMgr::getInstance()->adoptBrowserWindow(id, window);
}

std::shared_ptr<CSellPage> requestLandingPage(const std::string& deviceId, LandingPageListener& listener,
                                              juce::Component& owner) {
    auto page = std::make_shared<CSellPage>(CSellPage::dataModuleMarketing(deviceId));
    // Listener and owner are set before the request goes out, so they are in place when the answer
    // is handled.
    page->setListener(&listener);
    page->setOwner(&owner);
    page->requestLandingPage();
    return page;
}

}  // namespace web_services
