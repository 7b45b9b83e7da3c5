/*
 * Turns choices in the main menu into actions on the ShellHost. An entry arrives at menuItemChosen
 * and becomes a page to show or a command picked by its text; a fixed button arrives at
 * menuButtonClicked by its code. The two roads share relogin, confirmExit and
 * showAboutDialog-style dialogs run from here, and the account menu feeds its choice back into
 * menuItemChosen. The host may have no menu strip or page yet, so both are checked for null before
 * use.
 */
#include "shell/commands/menu_commands.h"

#include "account/account_services.h"
#include "shell/about/about_component.h"
#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "frame/components/token_address.h"
#include "frame/components/web_popup.h"
#include "look/constants/app_constants.h"
#include "look/desktop/program_log.h"
#include "look/desktop/window_placement.h"
#include "look/dialogs/message_components.h"
#include "look/dialogs/message_dialogs.h"
#include "shell/host/shell_host.h"
#include "shell/keys/page_back.h"
#include "frame/layout/base_content.h"
#include "frame/pages/page_mgr.h"
#include "frame/security/security_lookup.h"
#include "shell/settings_page/common_setting.h"
#include "look/skin/look_and_feel_mgr.h"
#include "frame/tabs/back_queue.h"
#include "look/widgets/popup_menus.h"
#include "look/widgets/qv_bubble.h"
#include "QvData2/Qvdata.h"
#include "platform/browser.h"
#include "look/text/utf8.h"

namespace {

// The security a security page opened from the menu shows: the one the shown page is about,
// "SH600000" when the data module does not know it.
juce::String shownSecurity(BaseComponent& mainModule) {
    // An unknown code and a found security with an empty code both end in the fallback.
    const auto found = security_lookup::find(mainModule.getCode());
    const auto code = found.has_value() ? found->code : juce::String();
    return code.isNotEmpty() ? code : juce::String("SH600000");
}

}  // namespace

// Passing nullptr installs the default runner, so runPopup is never empty when a menu is shown.
MenuCommands::MenuCommands(ShellHost& host_) : host(host_) { setPopupRunner(nullptr); }

MenuCommands::~MenuCommands() = default;

void MenuCommands::setPopupRunner(PopupRunner runner) {
    if (runner) {
        runPopup = std::move(runner);
        return;
    }
    runPopup = [this](const juce::PopupMenu& menu, juce::Rectangle<int> target) {
        // A copy, because the caller's menu is const and setting the look-and-feel changes it.
        juce::PopupMenu shown(menu);
        shown.setLookAndFeel(&popupLookAndFeel);
        return shown.showMenu(juce::PopupMenu::Options().withTargetScreenArea(target));
    };
}

void MenuCommands::menuItemChosen(const MenuPropery::Item& entry) {
    if (entry.page_name.isEmpty())
        runTextCommand(entry.menu_name);
    else
        openEntryPage(entry);
}

void MenuCommands::openEntryPage(const MenuPropery::Item& entry) {
    const auto page = entry.page_name.toStdString();
    auto* content = host.getPage();
    auto* mainModule = content != nullptr ? content->findMainModule() : nullptr;

    // A preset code wins here; only a security page without one takes the shown security. With no
    // main module to ask, the code stays empty.
    auto code = entry.page_stock;
    if (code.isEmpty() && CPageMgr::getPageKind(page) == CPageMgr::securityPage && mainModule != nullptr)
        code = shownSecurity(*mainModule);
    // These two pages take the shown security even over a preset code: an entry with "SH600000"
    // chosen on a page about a known "SZ000001" opens with "SZ000001".
    if ((page == "min4.json" || page == "min9.json") && mainModule != nullptr)
        code = shownSecurity(*mainModule);

    // A chart page takes no block path from the menu.
    const bool chartPage = page == "min.json" || page == "kline.json";
    host.showPage(page, code, chartPage ? juce::String() : entry.page_block, 0, {}, false);
}

void MenuCommands::runTextCommand(const juce::String& text) {
    // The texts are compared whole, so an entry renamed in the menu must be renamed here too, or
    // it does nothing.
    if (text == utf8("登录")) {
        if (relogin())
            CComponentMgr::getInstance()->postMessage(component_messages::refreshText(component_names::mainComponent));
    } else if (text == utf8("修改密码")) {
        // A changed password is taken up by logging in again.
        if (runChangePasswordDialog() != 0)
            relogin();
    } else if (text == utf8("注册")) {
        // Only the result 1 leads on to the login dialog.
        if (runRegistrationDialog() == 1)
            relogin();
    } else if (text == utf8("系统设置")) {
        runSystemSettingsDialog();
    } else if (text == utf8("关于Tobrin终端") || text == utf8("关于Halvor终端") || text == utf8("关于我们") ||
               text == utf8("关于Tobrin")) {
        showAboutDialog();
    } else if (text == utf8("客服服务") || text == utf8("客服")) {
        showServiceDialog();
    } else if (text == utf8("退出系统") || text == utf8("退出")) {
        confirmExit(false);
    } else if (text == utf8("退出登录")) {
        confirmExit(true);
    } else if (text == utf8("公式管理器")) {
        host.openFormulaManager();
    }
}

bool MenuCommands::isBackQueueEmpty() { return !canGoBackInHistory(host); }

void MenuCommands::menuButtonClicked(int code) {
    switch (code) {
        case logoCode:
            openMainSite();
            break;
        case backCode:
            goBackInHistory(host);
            break;
        case serviceCode:
            openOnlineService();
            break;
        case noticeCode:
            // The token in its route, the skin in its query as every page of the program has it.
            openBlankWebPage(component_names::mainWindowSender,
                             AppConstants::webPageAddress(AppConstants::WebPage::messageCentre) +
                                 "1/0/#token#/?style=#style#",
                             utf8("通知中心"));
            break;
        // Photo and name open the same menu, placed under the photo for both.
        case photoCode:
        case userNameCode:
            showUserMenu();
            break;
        case styleCode:
            showStyleMenu();
            break;
        case minimiseCode:
            toggleMinimised();
            break;
        case maximiseCode:
            toggleMaximised();
            break;
        case closeCode:
            confirmExit(false);
            break;
        default:
            break;
    }
}

void MenuCommands::openOnlineService() {
    // A guest who gives up the login gets no service page.
    if (host.getAccount().isGuest() && !relogin())
        return;
    // Built after the login above, so that the address carries the token of the account now logged
    // in.
    const auto address = token_address::appendToken(
        juce::String(AppConstants::webPageAddress(AppConstants::WebPage::onlineHelp)), token_address::loginToken());
    // Also asked for after the login, which may have changed the user.
    auto* user = host.getAccount().currentUser();
    // The pending service messages count as read once the service page opens.
    if (user != nullptr && user->pendingServiceMessages.isNotEmpty())
        Qvdata_setRead(user->pendingServiceMessages.toStdString(), user->id.toStdString());
    web_popup::open(address, false, utf8("在线客服"));
    // Emptied only after Qvdata_setRead has been given the text; the next click then does not
    // report the same messages again.
    if (user != nullptr)
        user->pendingServiceMessages = {};
    if (auto* menu = host.getMainMenu())
        menu->setServiceButtonState(false);
}

void MenuCommands::openMainSite() {
    const auto address = AppConstants::webPageAddress(AppConstants::WebPage::mainSite);
    // Said on the message thread, whenever the failure shows.
    const auto tellNoBrowser = [](const std::string& why) {
        // Used for both failures: called directly below when the opener cannot start, and handed
        // to it for one that shows later. It captures nothing, so a late call does not depend on
        // this object still existing.
        QV_PROGRAM_LOG(Error, "cannot open the web site in the browser: " << why);
        juce::MessageManager::callAsync([] {
            showQvMessageBox(utf8("提示"), utf8("未找到可用的浏览器，无法打开官网"), CQvMessageBox::okFlag);
        });
    };
    std::string error;
    if (!platform::openInDefaultBrowser(address, &error, browserOpener, tellNoBrowser)) {
        // The return keeps the bubble from announcing a browser that was never started.
        tellNoBrowser(error);
        return;
    }
    // The opener may take a while to find a browser, or to find none: the click is answered now.
    auto* menu = host.getMainMenu();
    QvBubble::showOn(menu != nullptr ? menu->getTopLevelComponent() : nullptr, utf8("正在打开浏览器…"));
}

void MenuCommands::toggleMinimised() {
    auto* menu = host.getMainMenu();
    // Null when the strip is not inside a resizable window; the click then does nothing.
    auto* window = menu != nullptr ? dynamic_cast<juce::ResizableWindow*>(menu->getTopLevelComponent()) : nullptr;
    if (window != nullptr)
        window->setMinimised(!window->isMinimised());
}

void MenuCommands::toggleMaximised() {
    auto* menu = host.getMainMenu();
    auto* window = menu != nullptr ? dynamic_cast<juce::ResizableWindow*>(menu->getTopLevelComponent()) : nullptr;
    if (window == nullptr)
        return;
    ::toggleMaximised(*window);
    // Comes after the window has changed, so that the button is updated for the new state.
    menu->updateMaximiseButton();
}

juce::Rectangle<int> MenuCommands::menuTarget(int buttonCode) const {
    const auto* menu = host.getMainMenu();
    if (menu == nullptr)
        return {};
    // One pixel at the button's left edge and the strip's bottom edge, so menus line up under the
    // whole strip whatever the button's height. A button at x 900 in a strip ending at y 60 gives
    // {900, 60, 1, 1}.
    return {menu->getButtonScreenBounds(buttonCode).getX(), menu->getScreenBounds().getBottom(), 1, 1};
}

void MenuCommands::showUserMenu() {
    // Read once and used for both the menu and the reading of its result, so the chosen id is
    // matched against the same menu that was shown.
    const bool guest = host.getAccount().isGuest();
    const auto menu = accountMenu(guest);
    // Carried out once the click that chose it is over: a dialog it opens then finds the window
    // under the menu drawn again.
    MenuPropery::Item entry;
    // The entry is copied into the callback and this object held by a weak reference, because it
    // may be gone by the time the callback runs.
    if (accountMenuEntry(guest, runPopup(menu, menuTarget(photoCode)), entry))
        juce::MessageManager::callAsync([commands = juce::WeakReference<MenuCommands>(this), entry] {
            if (commands != nullptr)
                commands->menuItemChosen(entry);
        });
}

void MenuCommands::showStyleMenu() {
    auto* skins = CLookAndFeelMgr::getInstance();
    const auto menu = styleMenu(skins->getStyle());
    const int chosen = runPopup(menu, menuTarget(styleCode));
    // Item ids start at 1, since 0 means dismissed, while styles start at 0: item 2, white,
    // becomes style 1.
    if (chosen == 1 || chosen == 2) {
        QV_PROGRAM_LOG(Info, "skin: " << (chosen == 1 ? "black" : "white"));
        skins->chooseStyle(chosen - 1);
    }
}

bool MenuCommands::relogin() {
    // The host has loaded the new user's data when this returns true, so the strip and page
    // refreshed below show the new account.
    if (!host.login())
        return false;
    if (auto* menu = host.getMainMenu())
        menu->refreshSkin();
    if (auto* page = host.getPage())
        page->refreshAll();
    return true;
}

void MenuCommands::confirmExit(bool logOutOnly) {
    // The leading :: calls the free function that asks the question; without it this method would
    // call itself.
    if (::confirmExit(logOutOnly))
        host.quit(logOutOnly);
}
