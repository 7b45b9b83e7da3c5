#include "web/browser/web_component_mgr.h"

#include "web/browser/cef_browser.h"

JUCE_IMPLEMENT_SINGLETON(CWebComponentMgr)

CWebComponentMgr::~CWebComponentMgr() {
    browsers.clear();
    clearSingletonInstance();
}

std::unique_ptr<BaseBrowser> CWebComponentMgr::makeBrowser() {
    const auto id = static_cast<std::uint32_t>(idCounter) * 10;
    ++idCounter;
    return std::make_unique<CCefBrowser>(id, hostPlace);
}

BaseBrowser* CWebComponentMgr::createBrowser() {
    for (auto& browser : browsers) {
        if (!browser->isParked() || browser->nativeHandle() == 0)
            continue;
        if (browser->findHostWindow()) {
            browser->setParked(false);
            browser->renewId();
            return browser.get();
        }
        // Its host is gone: a new view takes its place.
        browser = makeBrowser();
        return browser.get();
    }
    browsers.push_back(makeBrowser());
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
