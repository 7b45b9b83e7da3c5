// The content of the main window and the program's page router. From top to bottom it holds the
// main menu strip, the row of page tabs, the current page and the status bar. Every request to
// show a page is a component message to its fixed registered name (component_names); the page
// is laid out from "Page/<name>" into a fresh page container, recorded in the page list (its tab)
// and in the page history.
//
// It also follows the data module: it registers for the gateway connection status (a reopened
// connection makes the current page request its data again; the status bar is told of a lost
// one and of a reopened one) and subscribes the push channel
// (unread counts and notices set the menu strip's marks and play the notification sound).
//
// The menu commands and the keys act through it (ShellHost). The status bar is the one the quote
// lists install (StatusBar::make); keys typed without shift, ctrl or alt go to its keyboard
// search first.
// Message thread only, apart from the data module's callbacks, which hand over to it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/base_component.h"
#include "data_rules/model_change.h"
#include "frame/components/status_bar.h"
#include "frame/components/page_host.h"
#include "frame/components/text_command.h"
#include "shell/host/shell_host.h"
#include "shell/main/data_callbacks.h"
#include "shell/main/pushed_messages.h"
#include "frame/tabs/back_queue.h"
#include "frame/tabs/label_page_component.h"
#include "look/desktop/menu_keys.h"
#include "look/widgets/resting_tooltip.h"
#include "formula_editor/formula_editor_services.h"

class BaseContent;
namespace component_messages {
struct UnreadCount;
}
class KeyDispatcher;
class MainMenuComponent;
class MenuCommands;

// The five values of a page request, kept for every page shown.
struct PageRequest {
    // The layout file name in the folder "Page" ("home.json", "min.json" ...).
    std::string name;
    // The security code; for web pages the page address.
    juce::String code;
    // The block path; for web pages the page title.
    juce::String blockPath;
    int typeLinkage = 0;
    juce::String sourceLinkage;
};

class MainContentComponent : public WithTextCommands<BaseComponent>,
                             public juce::KeyListener,
                             public ShellHost,
                             public PageHost,
                             public CBackQueue::Listener,
                             public LabelPageComponent::Listener,
                             public ConnectionStatus_CallBack::Listener,
                             public CMessageCallBack::Listener,
                             public FormulaManagerListener,
                             public MenuByKeys {
public:
    static constexpr const char* kHomePage = "home.json";
    static constexpr const char* kHomeCode = "SH000001";
    // The push channel's category id of this product.
    static constexpr const char* kPushCategory = "68";

    static constexpr int menuBarHeight = 30;
    static constexpr int menuGap = 2;
    static constexpr int pageTabsHeight = 24;
    static constexpr int statusBarHeight = 46;
    static constexpr int pageInset = 2;

    // The data-module calls of the main content; the default goes to the data module, tests give
    // their own.
    class DataModule {
    public:
        virtual ~DataModule() = default;
        virtual void registerConnectionStatus(std::weak_ptr<Quote_conn_callback> callback) = 0;
        virtual void subscribePush(const std::string& categoryId, const std::string& sToken, const std::string& token,
                                   std::weak_ptr<Halvor_recv_callback> callback) = 0;
        // The security's name; "" for a code the code tables do not hold.
        virtual juce::String securityName(const juce::String& code) = 0;
    };
    static DataModule& dataModule();

    // Registers under its fixed name, loads the current user's component settings, builds the
    // menu strip, the page tabs and the status bar, registers for the connection status and
    // subscribes the push channel. No page is shown yet.
    explicit MainContentComponent(DataModule& dataModule = MainContentComponent::dataModule());
    ~MainContentComponent() override;

    // Replaces the status bar.
    void setStatusBar(std::unique_ptr<StatusBar> statusBar);
    // What plays the notification sound (the sound player by default).
    void setNotificationSound(std::function<void()> play);
    // What loads the account's data again on a refresh (the watch lists), before the page's
    // contents are told that it was reloaded.
    void setDataReload(std::function<void()> reload) { dataReload = std::move(reload); }

    StatusBar* getStatusBar() const noexcept { return statusBar.get(); }
    MenuCommands& getMenuCommands() const noexcept { return *commands; }

    // ---- ShellHost ----------------------------------------------------------------------------
    // loadPage, then the page list; when the list takes the page and noHistory is false, the
    // history records it. The page becomes the current page either way. A name that names no
    // page file (a path) is refused and logged, and the shown page stays as it was.
    void showPage(const std::string& page, const juce::String& code, const juce::String& blockPath, int typeLinkage,
                  const juce::String& sourceLinkage, bool noHistory) override;
    BaseContent* getPage() override { return page.get(); }
    CBackQueue& getBackQueue() override { return backQueue; }
    MainMenuComponent* getMainMenu() override { return mainMenu.get(); }
    LabelPageComponent* getPageTabs() override { return pageTabs.get(); }
    CurrentAccount& getAccount() override;
    // The status bar's keyboard search.
    bool offerKeyToSearch(const juce::KeyPress& key) override;
    // Another login (the guest's 登录, after a password change or a registration) takes the
    // road of 退出登录: this user's pages and lists close, kept as theirs, and the login page
    // shows; the user logged in next gets a new main window. Always false: nothing more
    // happens in this window.
    bool login() override;
    // With logOut: the account logged out (its auto-login cleared) and the login page brought
    // back. Otherwise the quit procedure: the upgrade program ended, the account logged out,
    // then the program quits.
    void quit(bool logOut) override;
    // Runs the formula manager modally, with this component as its owner.
    void openFormulaManager() override;
    // The formula store the manager works on; the program's unless a test gives its own.
    void setFormulaStore(formula::CFormulaMgr* store) noexcept { formulaStore = store; }

    // ---- the formula manager's owner ------------------------------------------------------------
    // The K-line chart hears of every change: 211 when the manager or an editor it opened
    // closed, 212 for a changed common flag, and 210 after every formula has been registered
    // with the keyboard search again.
    void formulaManagerClosed() override;
    void commonFlagChanged(formula::CFormula* formula, bool isCommon) override;
    void formulasChanged() override;
    void formulaEditCancelled() override { formulaManagerClosed(); }
    // Opens "kline.json" for the current security (unless it shows already) and hands the
    // formula to the page's components; false, with no text, without a current security.
    bool showFormulaPreview(formula::CFormula* formula, juce::String& error) override;

    // ---- pages ----------------------------------------------------------------------------
    // Replaces the page container and lays the page out; false when the layout file is missing
    // or is not JSON (the page area then stays empty).
    bool loadPage(const PageRequest& request);
    // As the ShellHost showPage. A page recorded in the history keeps what the user chose on the
    // page it replaces, for a return to that page, and comes back itself with what the user chose
    // on it when the history holds it (however it is opened again: its tab, a key, a menu).
    void showPage(const PageRequest& request, bool noHistory);
    // The home page "home.json" with "SH000001", neither listed again nor recorded.
    void openHomePage();
    // The page shown last.
    const PageRequest& getCurrentPage() const noexcept { return current; }
    // A new title for the selected tab (a web page's own title).
    void setCurrentPageTitle(const juce::String& title) override;
    // The previous page of the history; the home page when there is none.
    void goHome() override;

    // ---- page history and tabs -----------------------------------------------------------------
    // Shows the page again without recording it, and hands its contents what the user had chosen
    // on them.
    bool onBack(CBackQueue* queue, const std::string& page, const std::string& code, const juce::String& blockPath,
                int typeLinkage, const juce::String& sourceLinkage, const juce::var& viewState) override;
    // The title of a security page's tab: the name of the security its main module shows (the
    // data module's name for its code when the module gives none); a page without a main
    // module, or one not shown now, has its own title from the page-title table.
    juce::String getDataPageTitle(LabelPageComponent* row, const juce::String& pageName) override;
    // The title the web page shown as the page's main module gave itself; empty for none.
    juce::String getWebPageTitle(LabelPageComponent* row) override;
    void pageTabSelected(LabelPageComponent* row, const juce::String& pageName) override;
    // Goes back in the history; the home page when there is nothing to go back to.
    void pageTabClosed(LabelPageComponent* row, const juce::String& pageName) override;

    // ---- account marks ----------------------------------------------------------------------
    bool isServiceMarked() const noexcept { return serviceMarked; }
    bool isNoticeMarked() const noexcept { return noticeMarked; }
    // (Re)subscribes the push channel with the current user's tokens.
    void subscribePush();

    // ---- messages ---------------------------------------------------------------------------
    // Component messages: security linkage, open page, open web page, function key, refresh
    // (the account changed), user profile and unread count.
    void handleMessage(const juce::Message&) override;
    // 74 browser host text (to every web page; a host's window report also to the browser pool),
    // 404 unread counts, 405 notice.
    void handleCommandMessage(int commandId, const juce::String& text) override;

    // Any thread: a change the content posts to itself (a connection opened or lost, a pushed
    // text) and handles on the message thread.
    void connectionStatusChanged(unsigned short status) override;
    void messageReceived(const std::string& text) override;

    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    // With the keys on the content itself, the right-click menu of the page's active pane, where
    // its keys go.
    bool openMenuByKeys() override;
    // Alt alone opens the main menu's first panel (MainMenuComponent::windowModifiersChanged).
    void modifierKeysChanged(const juce::ModifierKeys& modifiers) override;
    void resized() override;
    void paint(juce::Graphics&) override;
    void minimisationStateChanged(bool isNowMinimised) override;

private:
    // What the data module reported.
    enum class Change { connectionOpened, connectionLost, pushedText };

    void handleChange(Change what);
    void handlePushedTexts();
    void handleNotice(const pushed_messages::PushedInbox::Notice& notice);
    void handleConnectionOpened();
    void handleLinkage(const juce::var& message);
    // True when the shown page shows a code chosen in the keyboard search itself: a security's
    // page, or a page whose main module follows the search.
    bool pageTakesSearchedCode() const;
    void handleUnreadCount(const component_messages::UnreadCount& unread);
    void handleBrowserHostText(const juce::String& text);
    void setServiceMark(bool marked);
    void setNoticeMark(bool marked);
    void replacePageContainer();
    void buildMainMenu();
    void playSound();

    DataModule& data;
    formula::CFormulaMgr* formulaStore = nullptr;
    std::unique_ptr<MainMenuComponent> mainMenu;
    std::unique_ptr<LabelPageComponent> pageTabs;
    std::unique_ptr<BaseContent> page;
    std::unique_ptr<StatusBar> statusBar;
    CBackQueue backQueue;
    std::unique_ptr<RestingPointerTooltip> tooltips;
    std::shared_ptr<ConnectionStatus_CallBack> connectionCallback;
    std::shared_ptr<CMessageCallBack> messageCallback;
    std::unique_ptr<MenuCommands> commands;
    std::unique_ptr<KeyDispatcher> keys;
    // Heard before the keys above: the Menu key and Shift+F10 open the focused part's menu.
    MenuKeys menuKeys;
    std::function<void()> notificationSound;
    std::function<void()> dataReload;
    PageRequest current;
    bool serviceMarked = false;
    bool noticeMarked = false;
    // The pushed texts not handled yet: one pushedText change for all that came until they are
    // taken.
    pushed_messages::PushedInbox pushedTexts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainContentComponent)
};
