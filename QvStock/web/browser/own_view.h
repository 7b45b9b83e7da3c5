// A window with a browser view of its own (the video window, the notice pop-up): the view is
// made with the pool's host place but is not the pool's; the window takes its host's texts.
// Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "web/bridge/page_bridge.h"
#include "web/browser/cef_browser.h"

namespace own_view {

// A new, un-parked view with the id, its host started from where the pool starts its hosts.
std::unique_ptr<CCefBrowser> makeView(std::uint32_t id);

// Hides the window, deletes its view (its host closes its page and ends) and takes the window off
// the desktop, in that order: the window's X window holds the host's window, and a host whose
// window is destroyed under it dies of the X error that follows.
void closeWindow(juce::ResizableWindow& window, std::unique_ptr<CCefBrowser>& view);

// A host text (command 74) for the window that owns the view, read by its frame; texts of other
// views and texts without the frame are dropped. "OnLoadEnd" gives the page the login token as
// its user info (a maker page only) and repaints the window; "HWND" gives the view its host
// window, loads the address (not forced) and makes the view the window's content; other load
// events are dropped and any other text is one of the page's requests. True for the view's
// "OnPagePainted": a page that has loaded in the view (after a failed load, the host's own page
// saying so) is drawn, its text there wherever the view shows.
bool handleHostText(juce::DocumentWindow& window, CCefBrowser* view, const juce::String& commandText,
                    const juce::String& address, page_bridge::Page& page,
                    const std::vector<page_bridge::Request>& requests);

}  // namespace own_view
