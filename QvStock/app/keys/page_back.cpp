/*
 * Takes the user one step back. escapeBack first offers the step to a web main module and
 * otherwise falls through to goBackInHistory, which tries the back queue and then the home page.
 */
#include "app/keys/page_back.h"

#include "app/components/browser_history.h"
#include "app/components/content_factory.h"
#include "app/host/shell_host.h"
#include "app/layout/base_content.h"
#include "app/menu/main_menu_component.h"
#include "app/pages/page_mgr.h"
#include "app/tabs/back_queue.h"
#include "app/tabs/label_page_component.h"

bool goBackInHistory(ShellHost& host) {
    // A non-empty answer from the queue ends the step here.
    if (!host.getBackQueue().back().empty())
        return true;
    const auto* tabs = host.getPageTabs();
    // False means there is nowhere further back; without page tabs, home.json is opened instead.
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
    // A web page uses up the step even when the cast fails, so the page history stays untouched.
    if (mainModule != nullptr && ContentFactory::getInstance().isWebPageName(mainModule->getComponentName())) {
        if (auto* browser = dynamic_cast<BrowserHistory*>(mainModule))
            browser->goBackInBrowser();
        return true;
    }
    return goBackInHistory(host);
}
