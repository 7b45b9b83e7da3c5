// The pool of browser views: it creates every view, owns them all, and hands them to owners (web
// pages, the pop-up web window), which borrow them and give them back by parking them. A parked
// view whose host still runs is handed to the next owner under its next generation id; one whose
// host has gone is replaced by a new view.
//
// Views get the ids 100000, 100010, 100020 ... in creation order. Deleting the pool deletes every
// view, and each view ends its own host (our child, by its process id).
// A JUCE singleton, deleted at shutdown after the windows that borrow views. Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "web/browser/base_browser.h"
#include "web/browser/host_link.h"

class CWebComponentMgr {
public:
    JUCE_DECLARE_SINGLETON(CWebComponentMgr, false)

    CWebComponentMgr() = default;
    ~CWebComponentMgr();

    // Where the hosts of views created from now on are started from.
    void setHostPlace(HostPlace place) { hostPlace = std::move(place); }
    const HostPlace& getHostPlace() const noexcept { return hostPlace; }

    // A view for a new owner, reused or new; never null. The pool keeps it.
    BaseBrowser* createBrowser();
    // A host reported its window: a parked view of that id's group takes it and stays parked
    // (its page blanked, its window hidden). Views in use learn their window from their owners.
    void adoptBrowserWindow(std::int64_t id, HostWindow window);
    // The first view whose base id is that of the id; null for none.
    BaseBrowser* findByBaseId(std::int64_t id) const;

    int getNumBrowsers() const noexcept { return static_cast<int>(browsers.size()); }

private:
    std::unique_ptr<BaseBrowser> makeBrowser();

    HostPlace hostPlace;
    std::int32_t idCounter = 10000;
    std::vector<std::unique_ptr<BaseBrowser>> browsers;

    JUCE_DECLARE_NON_COPYABLE(CWebComponentMgr)
};
