// The pool of browser views: it creates every view, owns them all, and hands them to owners (web
// pages, the pop-up web window), which borrow them and give them back by parking them. A parked
// view keeps its page: handed to the next owner of the same kind, under its next generation id,
// it shows that page as it was left. Up to kKeptPages parked views are kept for their kinds; past
// that an owner of another kind takes one over (and loads its own page there). A parked view whose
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

    // The parked views kept with their pages before one is handed to an owner of another kind.
    static constexpr int kKeptPages = 2;

    // A view for a new owner of the kind, reused or new; never null. The pool keeps it. A view taken
    // over from another kind keeps that kind until its owner sets its own: the kind tells the owner
    // whether the page there was kept for it.
    BaseBrowser* createBrowser(const juce::String& kind = {});
    // A host reported its window: a parked view of that id's group takes it and stays parked
    // (its window hidden). Views in use learn their window from their owners.
    void adoptBrowserWindow(std::int64_t id, HostWindow window);
    // The first view whose base id is that of the id; null for none.
    BaseBrowser* findByBaseId(std::int64_t id) const;

    int getNumBrowsers() const noexcept { return static_cast<int>(browsers.size()); }

private:
    std::unique_ptr<BaseBrowser> makeBrowser(const juce::String& kind);

    HostPlace hostPlace;
    std::int32_t idCounter = 10000;
    std::vector<std::unique_ptr<BaseBrowser>> browsers;

    JUCE_DECLARE_NON_COPYABLE(CWebComponentMgr)
};
