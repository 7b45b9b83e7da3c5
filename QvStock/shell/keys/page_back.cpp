/*
 * Goes back through the host's page history and falls back to the home page once the history is
 * used up.
 */
#include "shell/keys/page_back.h"

#include "shell/host/shell_host.h"
#include "frame/menu/main_menu_component.h"
#include "frame/pages/page_mgr.h"
#include "frame/tabs/back_queue.h"
#include "frame/tabs/label_page_component.h"

bool goBackInHistory(ShellHost& host) {
    // back() names the page it returned to; an empty name means the history had none to give.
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

bool canGoBackInHistory(ShellHost& host) {
    if (!host.getBackQueue().getHistory().empty())
        return true;
    const auto* tabs = host.getPageTabs();
    // Without page tabs the history's current entry tells which page is shown.
    const auto shown = tabs != nullptr ? tabs->getSelectedPageName() : host.getBackQueue().current().page;
    return !CPageMgr::isHomePage(shown);
}
