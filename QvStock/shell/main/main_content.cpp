/*
 * Builds the main window's content (menu, page tabs, page and status bar) and carries out what its
 * parts ask for. A page change runs through showPage, which replaces the page container and keeps
 * the current request, the page list and the back history in step. Reports from the data module
 * arrive on its own threads and are only posted there; handleMessage picks them up on the message
 * thread, next to the text messages of the components. Construction and destruction follow a fixed
 * order, because several members hold references to one another.
 */
#include "shell/main/main_content.h"

#include <cstring>
#include <map>

#include "QvData2/Qvdata.h"
#include "account/account_services.h"
#include "shell/about/audio_play.h"
#include "shell/commands/menu_commands.h"
#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "frame/components/recent_browse.h"
#include "frame/components/web_page_title.h"
#include "look/desktop/program_log.h"
#include "shell/keys/key_dispatcher.h"
#include "shell/keys/page_back.h"
#include "frame/layout/base_content.h"
#include "shell/main/pushed_messages.h"
#include "shell/main/search_registration.h"
#include "frame/menu/main_menu_component.h"
#include "frame/pages/page_files.h"
#include "frame/pages/page_mgr.h"
#include "frame/security/security_lookup.h"
#include "formula/formula_store.h"
#include "look/settings/custom_mgr.h"
#include "look/skin/colour_ids.h"
#include "web/web_services.h"
#include "look/text/utf8.h"

namespace {

constexpr int tooltipDelayMs = 700;

// The real data source behind the DataModule interface; it has no state of its own and hands each
// call to the library or the security lookup.
class QvdataModule : public MainContentComponent::DataModule {
public:
    void registerConnectionStatus(std::weak_ptr<Quote_conn_callback> callback) override {
        Qvdata_regConnStatusCallback(std::move(callback));
    }

    void subscribePush(const std::string& categoryId, const std::string& sToken, const std::string& token,
                       std::weak_ptr<Halvor_recv_callback> callback) override {
        Qvdata_subscribeHalvorMsg(categoryId, sToken, token, callback);
    }

    juce::String securityName(const juce::String& code) override {
        const auto info = security_lookup::findExact(code);
        if (!info.has_value())
            return {};
        // The field's size goes along so that the read stays within the fixed-size name field.
        return utf8Field(info->CNName, sizeof(info->CNName));
    }
};

}  // namespace

MainContentComponent::DataModule& MainContentComponent::dataModule() {
    // Built at the first call and kept until the program ends, so a reference to it outlives the
    // components that hold one.
    static QvdataModule module;
    return module;
}

MainContentComponent::MainContentComponent(DataModule& dataModuleToUse)
    : WithTextCommands<BaseComponent>(component_names::mainComponent), data(dataModuleToUse), notificationSound(playNotificationSound) {
    // An opaque component promises JUCE to cover its whole area, which paint does by filling it.
    setOpaque(true);
    // The user's settings are loaded before the child components are built. With nobody logged in
    // the empty name is used.
    const auto* user = account_services::account().currentUser();
    CustomMgr::getInstance()->load(user != nullptr ? user->name : juce::String());

    // The commands come first: the key dispatcher keeps a reference to them and buildMainMenu sets
    // them as the menu's listener.
    commands = std::make_unique<MenuCommands>(*this);
    keys = std::make_unique<KeyDispatcher>(*this, *commands);
    // This and replacePageContainer call resized while later members are still null, which is why
    // resized tests each of them.
    buildMainMenu();
    pageTabs = std::make_unique<LabelPageComponent>();
    pageTabs->setListener(this);
    addAndMakeVisible(*pageTabs);
    replacePageContainer();
    statusBar = StatusBar::make();
    addAndMakeVisible(*statusBar);
    backQueue.setListener(this);

    setWantsKeyboardFocus(true);
    addKeyListener(this);
    // JUCE asks the listener added last first, so the menu keys see a key before keyPressed, which
    // consumes nearly everything it gets.
    addKeyListener(&menuKeys);

    // The data module's threads post to this component from the moment it registers.
    model_change::prepare(*this);
    // The data module receives weak pointers, so the shared pointers kept here are what holds the
    // two callbacks alive.
    connectionCallback = std::make_shared<ConnectionStatus_CallBack>(*this);
    data.registerConnectionStatus(connectionCallback);
    messageCallback = std::make_shared<CMessageCallBack>(*this);
    tooltips = std::make_unique<RestingPointerTooltip>(*this, tooltipDelayMs);
    // The notice pop-up exists before the first push can reach it.
    web_services::prepareNotices();
    subscribePush();
}

MainContentComponent::~MainContentComponent() {
    // From here on the data module's threads reach nothing of this component.
    connectionCallback->detach();
    connectionCallback.reset();
    messageCallback->detach();
    if (auto* recent = RecentBrowseList::installed())
        recent->clearListeners();

    // The order matters from here on. The tabs and the page go before the page manager and the
    // settings they may use are deleted, and the key dispatcher and the menu go before the
    // commands both refer to.
    pageTabs.reset();
    page.reset();
    statusBar.reset();
    removeKeyListener(&menuKeys);
    removeKeyListener(this);
    CPageMgr::deleteInstance();
    messageCallback.reset();
    keys.reset();
    mainMenu.reset();
    commands.reset();
    CustomMgr::deleteInstance();
}

void MainContentComponent::setStatusBar(std::unique_ptr<StatusBar> bar) {
    // The old bar is destroyed by the assignment, and a JUCE component leaves its parent when
    // destroyed. Null is allowed and gives the bar's height to the page at the next layout.
    statusBar = std::move(bar);
    if (statusBar != nullptr)
        addAndMakeVisible(*statusBar);
    resized();
}

void MainContentComponent::setNotificationSound(std::function<void()> play) { notificationSound = std::move(play); }

CurrentAccount& MainContentComponent::getAccount() { return account_services::account(); }

bool MainContentComponent::offerKeyToSearch(const juce::KeyPress& key) {
    // Without a status bar no key is taken, and the dispatcher passes it on to the page.
    return statusBar != nullptr && statusBar->offerKey(key);
}

void MainContentComponent::openFormulaManager() {
    // A formula store set on this component takes precedence; otherwise the shared formula manager
    // is used. formulasChanged makes the same choice, so the dialog and the search work on the
    // same formulas.
    showFormulaManagerDialog(this, false, false,
                             formulaStore != nullptr ? *formulaStore : *formula::CFormulaMgr::getInstance());
}

void MainContentComponent::formulaManagerClosed() {
    CComponentMgr::getInstance()->postMessage(component_messages::formulaEventText(FunctionNo::formulaManagerClosed));
}

void MainContentComponent::commonFlagChanged(formula::CFormula*, bool) {
    CComponentMgr::getInstance()->postMessage(component_messages::formulaEventText(FunctionNo::commonFormulaChanged));
}

void MainContentComponent::formulasChanged() {
    // The search learns the new formulas before the components are told that they were saved.
    search_registration::registerFormulas(
        formulaStore != nullptr ? *formulaStore : *formula::CFormulaMgr::getInstance(), false);
    CComponentMgr::getInstance()->postMessage(component_messages::formulaEventText(FunctionNo::formulasSaved));
}

// Shows the formula on the K-line chart of the security now on the page. Returns false, before any
// page is changed, when there is no formula, no main module, no code or no exact match for the
// code. The message parameter is left untouched.
bool MainContentComponent::showFormulaPreview(formula::CFormula* formula, juce::String&) {
    auto* module = page != nullptr ? page->findMainModule() : nullptr;
    if (formula == nullptr || module == nullptr)
        return false;
    const auto code = module->getCode();
    if (code.isEmpty())
        return false;
    const auto security = security_lookup::findExact(code);
    if (!security.has_value())
        return false;
    // showPage destroys the container that owns module, so module must not be used after this; the
    // security was copied out before. The page is tested again for the same reason.
    if (backQueue.current().page != "kline.json")
        showPage("kline.json", utf8Field(security->Code, sizeof(security->Code)), "", 0, "", false);
    if (page == nullptr)
        return false;
    // The page gets a clone, so it never shares the caller's formula object.
    page->previewFormula(formula::FormulaPtr(formula->clone()));
    return true;
}

void MainContentComponent::buildMainMenu() {
    // The old menu leaves the component before its pointer is replaced, which destroys it; the new
    // one needs its listener set again.
    if (mainMenu != nullptr)
        removeChildComponent(mainMenu.get());
    mainMenu = std::make_unique<MainMenuComponent>(getAccount());
    mainMenu->setListener(commands.get());
    addAndMakeVisible(*mainMenu);
    resized();
}

bool MainContentComponent::login() {
    // Another login is a change of user: this user's pages close and keep what is theirs, and the
    // login page shows, as at 退出登录; whoever logs in next gets a main window of their own.
    account_services::logOut();
    return false;
}

void MainContentComponent::quit(bool logOut) {
    if (logOut)
        account_services::logOut();
    else
        account_services::quit(true, false);
}

// ---- pages ------------------------------------------------------------------------------------

void MainContentComponent::replacePageContainer() {
    if (page != nullptr)
        removeChildComponent(page.get());
    // The old page is destroyed before the new container is built, so the two never exist side by
    // side. Pointers to its modules are invalid from here on.
    page.reset();
    page = std::make_unique<BaseContent>();
    page->setName("BaseContent");
    addAndMakeVisible(*page);
    resized();
}

// Replaces the page container and fills it from the layout file. When the layout can't be read,
// the result is false and an empty container stays in place of the old page. The history and the
// page list are left to the caller.
bool MainContentComponent::loadPage(const PageRequest& request) {
    if (mainMenu != nullptr)
        mainMenu->updateBackButton();
    const auto layout = page_files::readLayout(juce::String(request.name));
    replacePageContainer();
    if (layout.isVoid()) {
        QV_PROGRAM_LOG(Error, "page layout missing or not JSON: " << request.name);
        return false;
    }
    page->loadLayout(layout, request.code, request.blockPath, request.typeLinkage, request.sourceLinkage);
    // The container got its bounds while it was still empty, so it is laid out once more with its
    // contents.
    page->resized();
    return true;
}

// Opens a page and records it. With noHistory the old page's view state is not kept, no earlier
// choices are brought back and nothing is pushed, which suits going back: there the caller
// restores the state itself. The page is still entered in the page list and becomes the current
// request either way.
void MainContentComponent::showPage(const PageRequest& request, bool noHistory) {
    // A name that is no page's (a path, for one) is refused before the shown page is touched.
    if (!page_files::isPageName(utf8(request.name.c_str()))) {
        QV_PROGRAM_LOG(Warn, "page refused, not a page name: " << request.name);
        return;
    }
    QV_PROGRAM_LOG(Info, "page: " << request.name << " " << request.code.toStdString());
    // The view state has to be read now, since loadPage destroys the page that holds it. It must
    // also reach the history before the new entry is pushed below.
    if (!noHistory && page != nullptr)
        backQueue.keepViewState(page->collectViewStates());
    // A page opened again (by its tab, a key, a menu) comes back with what the user chose on it,
    // as by going back.
    const juce::var chosen = noHistory ? juce::var() : backQueue.lastViewStateOf(request.name);
    loadPage(request);
    if (!chosen.isVoid() && page != nullptr)
        page->restoreViewStates(chosen);
    // Set before addPage, so that a title asked for while the page is being listed is matched
    // against the new page's name.
    current = request;
    const bool listed = CPageMgr::getInstance()->addPage(request.name, request.code, request.blockPath,
                                                         request.typeLinkage, request.sourceLinkage);
    // A page the manager did not list is not recorded either, even though it has been loaded.
    if (listed && !noHistory)
        backQueue.push(BackEntry{request.name, request.code.toStdString(), request.blockPath, request.typeLinkage,
                                 request.sourceLinkage, {}});
    // The back button shows the history as it is now that the page is recorded.
    if (mainMenu != nullptr)
        mainMenu->updateBackButton();
}

void MainContentComponent::showPage(const std::string& pageName, const juce::String& code,
                                    const juce::String& blockPath, int typeLinkage,
                                    const juce::String& sourceLinkage, bool noHistory) {
    showPage(PageRequest{pageName, code, blockPath, typeLinkage, sourceLinkage}, noHistory);
}

// Loads the home page directly: unlike showPage it neither enters it in the page list nor touches
// the history or view states.
void MainContentComponent::openHomePage() {
    current = PageRequest{kHomePage, kHomeCode, {}, 0, {}};
    loadPage(current);
}

void MainContentComponent::setCurrentPageTitle(const juce::String& title) {
    if (pageTabs != nullptr)
        pageTabs->setSelectedTitle(title);
}

// Goes back a single page; the home page comes up only when the history is empty.
void MainContentComponent::goHome() { goBackInHistory(*this); }

// The back queue calls this with the entry to return to. An empty name counts as handled, and
// false reports a page that is no longer in the page list. The page is shown without history, as
// going back must not add an entry, and the view state kept with the entry is then restored.
bool MainContentComponent::onBack(CBackQueue*, const std::string& pageName, const std::string& code,
                                  const juce::String& blockPath, int typeLinkage, const juce::String& sourceLinkage,
                                  const juce::var& viewState) {
    if (pageName.empty())
        return true;
    if (!CPageMgr::getInstance()->hasPage(pageName))
        return false;
    showPage(PageRequest{pageName, utf8(code.c_str()), blockPath, typeLinkage, sourceLinkage}, true);
    if (page != nullptr)
        page->restoreViewStates(viewState);
    return true;
}

void MainContentComponent::pageTabSelected(LabelPageComponent*, const juce::String& pageName) {
    const auto name = pageName.toStdString();
    // The tab gives just a name; the code, block and linkage come from the page list, where
    // handleLinkage keeps the code up to date.
    const auto entry = CPageMgr::getInstance()->getPage(name);
    showPage(PageRequest{name, entry.code, entry.blockPath, entry.typeLinkage, entry.sourceLinkage}, false);
}

void MainContentComponent::pageTabClosed(LabelPageComponent*, const juce::String&) {
    // Closing a tab leads to the previous page of the history; when none is left, the home page
    // opens unrecorded.
    if (backQueue.back().empty())
        showPage(PageRequest{kHomePage, kHomeCode, {}, 0, {}}, true);
}

juce::String MainContentComponent::getWebPageTitle(LabelPageComponent*) {
    auto* module = page != nullptr ? page->findMainModule() : nullptr;
    // Casting a null module gives null as well, so a missing page, a missing module and a page
    // that is not a web page all end in an empty title.
    const auto* webPage = dynamic_cast<const WebPageTitle*>(module);
    return webPage != nullptr ? webPage->getWebPageTitle() : juce::String();
}

juce::String MainContentComponent::getDataPageTitle(LabelPageComponent*, const juce::String& pageNameText) {
    const auto pageName = pageNameText.toStdString();
    // Just the shown page has a live module to ask. Its own security name is preferred, then the
    // data module's name for its code; other tabs use the page manager's title.
    if (pageName == current.name && page != nullptr) {
        if (auto* module = page->findMainModule()) {
            const auto name = module->getSecurityName();
            return name.isNotEmpty() ? name : data.securityName(module->getCode());
        }
    }
    return CPageMgr::getPageTitle(pageName);
}

// ---- account marks ----------------------------------------------------------------------------

void MainContentComponent::subscribePush() {
    // Called at construction and again at each refresh, so that the subscription carries the
    // tokens of the login in force at that time.
    data.subscribePush(kPushCategory, account_services::sessionToken(), account_services::loginToken(), messageCallback);
}

void MainContentComponent::setServiceMark(bool marked) {
    serviceMarked = marked;
    if (mainMenu != nullptr)
        mainMenu->setServiceButtonState(marked);
}

void MainContentComponent::setNoticeMark(bool marked) {
    noticeMarked = marked;
    if (mainMenu != nullptr)
        mainMenu->setNoticeButtonState(marked);
}

void MainContentComponent::playSound() {
    // An empty function means no sound.
    if (notificationSound)
        notificationSound();
}

// ---- messages ---------------------------------------------------------------------------------

void MainContentComponent::handleMessage(const juce::Message& message) {
    // The base class handles the message first. What follows tells two kinds apart: changes posted
    // from the data module's threads, and text messages whose function number selects the case.
    BaseComponent::handleMessage(message);
    if (const auto* change = model_change::read<Change>(message)) {
        handleChange(change->what);
        return;
    }
    juce::var parsed;
    if (!getLastMessage(parsed))
        return;
    using namespace component_messages;
    switch (functionNoOf(parsed)) {
        case FunctionNo::securityLinkage: handleLinkage(parsed); break;
        case FunctionNo::openPage: {
            const auto request = OpenPage::read(parsed);
            showPage({request.page.toStdString(), request.code, {}, request.typeLinkage, request.sourceLinkage}, false);
            break;
        }
        case FunctionNo::openWebPage: {
            const auto request = OpenWebPage::read(parsed);
            // A web page travels in the same request as any other: the address takes the place of
            // the code and the title that of the block path.
            showPage({request.page.toStdString(), request.address, request.title, 0, {}}, false);
            break;
        }
        case FunctionNo::functionKey: keys->functionKey(FunctionKey::read(parsed).key); break;
        case FunctionNo::refresh: {
            // Another user may have logged in: the components' settings become that user's.
            const auto* user = account_services::account().currentUser();
            auto* settings = CustomMgr::getInstance();
            const auto name = user != nullptr ? user->name : juce::String();
            // The file is compared first, so a refresh by the same user does not load the settings
            // again.
            if (settings->getSettingsFile() != CustomMgr::fileFor(name))
                settings->load(name);
            // The data is reloaded first, so that the page, told and refreshed next, reads the new
            // data. The push subscription is renewed and the web pages are informed after that.
            if (dataReload)
                dataReload();
            page->notifyDataReloaded();
            page->refreshAll();
            subscribePush();
            CComponentMgr::getInstance()->broadcastToWebPages(refreshText(component_names::webPages));
            break;
        }
        case FunctionNo::userProfile: {
            const auto profile = UserProfile::read(parsed);
            mainMenu->setUserPhoto(profile.photo);
            mainMenu->setUserName(profile.nickName);
            break;
        }
        case FunctionNo::unreadCount: handleUnreadCount(UnreadCount::read(parsed)); break;
        default: break;
    }
}

// A code found by the keyboard search opens the intraday page when the shown page has no use for
// it. In the other cases the code is relayed to the components and the page stays.
void MainContentComponent::handleLinkage(const juce::var& message) {
    const auto linkage = component_messages::Linkage::read(message);
    const auto& code = linkage.code;
    if (linkage.sender == component_names::keyboardSearch && !pageTakesSearchedCode()) {
        showPage(PageRequest{"min.json", code, {}, 0, {}}, false);
        return;
    }
    CComponentMgr::getInstance()->broadcastLinkage(component_messages::relayText(message));
    if (pageTabs != nullptr) {
        // The page list takes the new code, so that choosing this tab later reopens the page with
        // it and not with the code it was first opened with.
        CPageMgr::getInstance()->setPageCode(current.name, code);
        pageTabs->refreshSelectedTitle();
    }
}

bool MainContentComponent::pageTakesSearchedCode() const {
    if (CPageMgr::getPageKind(current.name) == CPageMgr::securityPage)
        return true;
    // A page of several charts whose grid follows the keyboard search shows the code in its own
    // selected chart instead of leaving for the intraday page.
    const auto* mainModule = page != nullptr ? page->findMainModule() : nullptr;
    return mainModule != nullptr &&
           mainModule->isSubscribed(static_cast<int>(FunctionNo::securityLinkage), component_names::keyboardSearch);
}

void MainContentComponent::handleUnreadCount(const component_messages::UnreadCount& unread) {
    // The count is stored with the account, and the result decides whether the notice mark shows.
    setNoticeMark(account_services::keepUnreadCount(unread.notices, unread.count));
}

// Receives the commands that handlePushedTexts and handleNotice post to this component, as well as
// the browser host's texts.
void MainContentComponent::handleCommandMessage(int commandId, const juce::String& text) {
    using namespace pushed_messages;
    switch (commandId) {
        case kBrowserHostCommand: handleBrowserHostText(text); break;
        case kUnreadCountsCommand: {
            playSound();
            const auto marks = readUnreadCommand(text);
            // The service mark follows the message both ways, but the notice mark is only ever set
            // here: a message without notices leaves it as it was.
            setServiceMark(marks.service);
            if (marks.notices) {
                if (auto* user = account_services::account().currentUser())
                    user->hasUnread = true;
                setNoticeMark(true);
            }
            break;
        }
        case kNoticeCommand:
            playSound();
            // "1" sets the mark; "0", or a text that does not start with a number, reads as 0 and
            // clears it.
            setNoticeMark(text.getIntValue() != 0);
            break;
        default: break;
    }
}

void MainContentComponent::handleBrowserHostText(const juce::String& text) {
    std::map<juce::String, juce::String> values;
    pushed_messages::parseCopyDataText(values, text);
    if (values.empty())
        return;
    // A name missing from the text gives an empty string through the map's operator[], and the
    // number conversions below then give 0.
    CComponentMgr::getInstance()->broadcastToWebPages(
        component_messages::BrowserHostText{values["Text"], values["ID"], values["CEF_HWND"]}.text());
    web_services::browserHostReport(values["Text"], values["ID"].getLargeIntValue(), values["CEF_HWND"].getLargeIntValue());
}

// ---- the data module's reports ------------------------------------------------------------------

void MainContentComponent::connectionStatusChanged(unsigned short status) {
    // Runs on the data module's thread, so it touches no component and just posts. Failed and
    // closed are reported alike, and other status values are ignored.
    if (status == Quote_conn_callback::Open)
        model_change::post(*this, Change::connectionOpened);
    else if (status == Quote_conn_callback::Failed || status == Quote_conn_callback::Closed)
        model_change::post(*this, Change::connectionLost);
}

void MainContentComponent::messageReceived(const std::string& text) {
    // Also on a data thread. The result of add decides whether a message is posted, and
    // handlePushedTexts takes what has gathered in one go, so a burst of texts need not cost one
    // message each.
    if (pushedTexts.add(utf8(text)))
        model_change::post(*this, Change::pushedText);
}

void MainContentComponent::handleChange(Change what) {
    if (what == Change::connectionOpened) {
        handleConnectionOpened();
        return;
    }
    if (what == Change::connectionLost) {
        if (statusBar != nullptr)
            statusBar->connectionLost();
        return;
    }
    // Whatever is not a connection change ends here, so a new Change value needs its own branch
    // above.
    handlePushedTexts();
}

void MainContentComponent::handleConnectionOpened() {
    if (page != nullptr)
        page->tellConnectionReopened();
    if (statusBar != nullptr)
        statusBar->connectionOpened();
}

void MainContentComponent::handlePushedTexts() {
    using namespace pushed_messages;
    const auto batch = pushedTexts.take();
    // The same words each time, so that the log counts a flood's drops instead of writing a line
    // for each batch.
    if (batch.noticesDropped > 0)
        QV_PROGRAM_LOG(Warn, "pushed notices dropped: newer ones came before they could be shown");
    auto* user = account_services::account().currentUser();
    if (const auto& unread = batch.unreadCounts) {
        // The counts are kept with the user here, while the sound and the marks follow when the
        // posted command arrives. For noRead "3" and noticesRead "1" the command text is "3|1",
        // which readUnreadCommand takes apart.
        if (user != nullptr)
            user->pendingServiceMessages = unread->noRead;
        postCommandMessage(kUnreadCountsCommand, unread->noRead + "|" + unread->noticesRead);
    }
    for (const auto& notice : batch.notices)
        handleNotice(notice);
}

void MainContentComponent::handleNotice(const pushed_messages::PushedInbox::Notice& notice) {
    // Such a notice waits while the user is asking a question in the pop-up web window.
    if (notice.type == pushed_messages::kQuestionNotice && web_services::isQuestionPageShowing())
        return;
    if (auto* user = account_services::account().currentUser())
        user->hasUnread = true;
    // Posted, not called, so the sound and the mark come after this function has returned, while
    // the pop-up is asked for at once.
    postCommandMessage(pushed_messages::kNoticeCommand, "1");
    web_services::showNotice(notice.text);
}

// ---- keys and layout ----------------------------------------------------------------------------

bool MainContentComponent::keyPressed(const juce::KeyPress& key, juce::Component*) {
    // The menu hears of the key before it is dispatched, whether or not the dispatcher consumes
    // it.
    if (mainMenu != nullptr)
        mainMenu->windowKeyPressed();
    return keys->keyPressed(key);
}

bool MainContentComponent::openMenuByKeys() { return menu_keys::openIn(BaseContent::getActivePane()); }

void MainContentComponent::modifierKeysChanged(const juce::ModifierKeys& modifiers) {
    if (mainMenu != nullptr)
        mainMenu->windowModifiersChanged(modifiers);
}

void MainContentComponent::resized() {
    // Strips are cut off in turn, so the order sets the layout: menu, gap and tabs from the top,
    // the status bar from the bottom, and the page gets the rest, inset above and below. The
    // menu's and the tabs' strips are cut even while those are missing; the status bar's is not.
    auto area = getLocalBounds();
    const auto menuArea = area.removeFromTop(menuBarHeight);
    if (mainMenu != nullptr)
        mainMenu->setBounds(menuArea);
    area.removeFromTop(menuGap);
    const auto tabsArea = area.removeFromTop(pageTabsHeight);
    if (pageTabs != nullptr)
        pageTabs->setBounds(tabsArea);
    if (statusBar != nullptr)
        statusBar->setBounds(area.removeFromBottom(statusBarHeight));
    if (page != nullptr)
        page->setBounds(area.reduced(0, pageInset));
}

void MainContentComponent::paint(juce::Graphics& g) { g.fillAll(findColour(colour_ids::componentBackground)); }

void MainContentComponent::minimisationStateChanged(bool isNowMinimised) {
    // Both parts are told of minimising and of restoring, with the flag telling which it is.
    if (page != nullptr)
        page->minimisationStateChanged(isNowMinimised);
    if (statusBar != nullptr)
        statusBar->mainWindowMinimised(isNowMinimised);
}
