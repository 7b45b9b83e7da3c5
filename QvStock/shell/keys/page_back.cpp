#include "shell/keys/page_back.h"

#include "frame/components/browser_history.h"
#include "frame/components/content_factory.h"
#include "shell/host/shell_host.h"
#include "frame/layout/base_content.h"
#include "frame/menu/main_menu_component.h"
#include "frame/pages/page_mgr.h"
#include "frame/tabs/back_queue.h"
#include "frame/tabs/label_page_component.h"

bool goBackInHistory(ShellHost& host) {
    if (!host.getBackQueue().back().empty())
        return true;
    const auto* tabs = host.getPageTabs();
    if (tabs != nullptr && CPageMgr::isHomePage(tabs->getSelectedPageName())) {
        if (auto* menu = host.getMainMenu())
            menu->updateBackButton();
        return false;
    }
    host.showPage("home.json", "SH000001", {}, 0, {}, true);
    return true;
}

bool escapeBack(ShellHost& host) {
    const auto* page = host.getPage();
    auto* mainModule = page != nullptr ? page->findMainModule() : nullptr;
    if (mainModule != nullptr && ContentFactory::getInstance().isWebPageName(mainModule->getComponentName()))
        if (auto* browser = dynamic_cast<BrowserHistory*>(mainModule); browser != nullptr && browser->goBackInBrowser())
            return true;
    return goBackInHistory(host);
}

bool canGoBackInHistory(ShellHost& host) {
    if (!host.getBackQueue().getHistory().empty())
        return true;
    const auto* tabs = host.getPageTabs();
    const auto shown = tabs != nullptr ? tabs->getSelectedPageName() : host.getBackQueue().current().page;
    return !CPageMgr::isHomePage(shown);
}
