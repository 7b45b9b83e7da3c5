/*
 * Keeps browser views in one owning vector and lends out raw pointers, looking for a parked view
 * to reuse before making another. Growing the vector moves only the owning pointers, so a lent
 * view stays at its address. It is destroyed when the pool ends, or earlier if it is parked, its
 * host is gone and createBrowser() puts a new view in its slot.
 */
#include "web/browser/web_component_mgr.h"

#include "web/browser/cef_browser.h"

JUCE_IMPLEMENT_SINGLETON(CWebComponentMgr)

CWebComponentMgr::~CWebComponentMgr() {
    browsers.clear();
    clearSingletonInstance();
}

std::unique_ptr<BaseBrowser> CWebComponentMgr::makeBrowser(const juce::String& kind) {
    // The first view gets 10000 * 10 = 100000, the next 100010. The free last digit is what
    // findByBaseId() rounds away: 100013 / 10 * 10 = 100010.
    const auto id = static_cast<std::uint32_t>(idCounter) * 10;
    ++idCounter;
    auto browser = std::make_unique<CCefBrowser>(id, hostPlace);
    browser->setKind(kind);
    return browser;
}

BaseBrowser* CWebComponentMgr::createBrowser(const juce::String& kind) {
    std::unique_ptr<BaseBrowser>* hostGone = nullptr;
    BaseBrowser* sameKind = nullptr;
    BaseBrowser* otherKind = nullptr;
    int kept = 0;
    for (auto& browser : browsers) {
        // A parked view without a window handle is passed over entirely: neither reused nor
        // replaced.
        if (!browser->isParked() || browser->nativeHandle() == 0)
            continue;
        if (!browser->findHostWindow()) {
            if (hostGone == nullptr)
                hostGone = &browser;
            continue;
        }
        ++kept;
        auto*& found = browser->getKind() == kind ? sameKind : otherKind;
        if (found == nullptr)
            found = browser.get();
    }
    // With one parked page of another kind a new view is made; with two, the first of them is
    // taken over.
    if (auto* reused = sameKind != nullptr ? sameKind : (kept >= kKeptPages ? otherKind : nullptr)) {
        reused->setParked(false);
        reused->renewId();
        return reused;
    }
    // A view whose host is gone gives its place to a new one.
    if (hostGone != nullptr) {
        *hostGone = makeBrowser(kind);
        return hostGone->get();
    }
    browsers.push_back(makeBrowser(kind));
    return browsers.back().get();
}

BaseBrowser* CWebComponentMgr::findByBaseId(std::int64_t id) const {
    if (id < 0)
        return nullptr;
    const auto baseId = id / 10 * 10;
    for (const auto& browser : browsers)
        if (browser->getBaseId() == baseId)
            return browser.get();
    return nullptr;
}

void CWebComponentMgr::adoptBrowserWindow(std::int64_t id, HostWindow window) {
    auto* browser = dynamic_cast<CCefBrowser*>(findByBaseId(id));
    if (browser == nullptr || !browser->isParked())
        return;
    browser->setHostBrowserWindow(window);
    browser->setParked(true);
}
