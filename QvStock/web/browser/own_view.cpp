#include "web/browser/own_view.h"

#include "platform/copy_data.h"
#include "platform/browser_host_texts.h"
#include "web/browser/web_component_mgr.h"
#include "look/text/utf8.h"

namespace own_view {

std::unique_ptr<CCefBrowser> makeView(std::uint32_t id) {
    auto view = std::make_unique<CCefBrowser>(id, CWebComponentMgr::getInstance()->getHostPlace());
    view->setParked(false);
    return view;
}

void closeWindow(juce::ResizableWindow& window, std::unique_ptr<CCefBrowser>& view) {
    window.setVisible(false);
    // The view leaves the window first: its host's window goes out of the window's X window with it.
    window.clearContentComponent();
    view.reset();
    window.removeFromDesktop();
}

bool handleHostText(juce::DocumentWindow& window, CCefBrowser* view, const juce::String& commandText,
                    const juce::String& address, page_bridge::Page& page,
                    const std::vector<page_bridge::Request>& requests) {
    const auto frame = platform::readCopyDataCommandText(commandText.toStdString());
    if (!frame || view == nullptr || static_cast<std::int64_t>(view->getBrowserId()) != frame->id)
        return false;
    const auto event = utf8(frame->payload);
    if (event == platform::host_texts::pagePainted)
        return true;
    if (event == platform::host_texts::loadEnded) {
        // The page learns who is logged in, as the pages in the main window do.
        view->sendLoggedInUser();
        window.repaint();
        return false;
    }
    if (event == platform::host_texts::windowReady) {
        view->setHostBrowserWindow(frame->senderHandle);
        view->loadUrl(address, false);
        window.setContentNonOwned(view, false);
        view->resized();
    } else if (event != platform::host_texts::loadStarted && event != platform::host_texts::loadFailed) {
        page_bridge::handlePageRequest(event, page, requests);
    }
    return false;
}

}  // namespace own_view
