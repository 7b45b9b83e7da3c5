/*
 * Takes the program from login to the main window and back down, moving from step to step by
 * callbacks. initialise hands this object to the loader and the login page as their listener; an
 * accepted guest login starts the loader, and its end callback replaces the login window with the
 * main window. A refused login or a failed load stays on the login page with a message. shutdown
 * also works when no main window was ever opened, since resetting an empty pointer does nothing.
 */
#include "app/main/startup.h"

#include "QvData2/Qvdata.h"
#include "app/about/audio_play.h"
#include "app/components/component_mgr.h"
#include "app/components/token_address.h"
#include "app/login_stub/guest_reply.h"
#include "app/login_stub/user_mgr.h"
#include "app/main/main_content.h"
#include "app/main/main_window.h"
#include "app/main/search_registration.h"
#include "app/main/shell_content_types.h"
#include "app/skin/look_and_feel_mgr.h"
#include "app/skin/menu_property.h"
#include "formula/formula_store.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/upgrade_launcher.h"
#include "web/browser/web_component_mgr.h"
#include "web/dialog/web_dialog.h"
#include "web/quote_feed/global_quote_data_mgr.h"

namespace {

platform::log::LoggerId programLog() {
    // The static runs the set-up once, on the first call; later calls return the same id.
    static const platform::log::LoggerId id = [] {
        using namespace platform::log;
        const auto logger = createLogger("QvStock");
        setLoggerPath(logger, "log/");
        setLoggerDisplay(logger, false);
        setLoggerLevel(logger, Level::Info);
        start();
        return logger;
    }();
    return id;
}

}  // namespace

StartupSequence::StartupSequence(std::function<void()> quitLoop) : quit(std::move(quitLoop)) {}

StartupSequence::~StartupSequence() { upgradeLauncher.reset(); }

void StartupSequence::initialise(const juce::String& appName) {
    windowName = appName;
    Qvdata_init(0);
    token_address::setLoginTokenSource(CUserMgr::getToken);
    // The skins first: every window draws with the stored one.
    CLookAndFeelMgr::getInstance();
    auto* formulas = formula::CFormulaMgr::getInstance();
    // A failed load is logged and start-up goes on.
    if (!formulas->loadFormulas())
        QV_LOG_AT(programLog(), platform::log::Level::Error, "formula store not loaded: " << formulas->lastError());

    loader = std::make_unique<PreMarketLoader>(*this);
    loginPage = std::make_unique<GuestLoginPage>(*this);
    // The window holds a reference to the page, so the page must exist first and go last.
    loginWindow = std::make_unique<LoginWindow>(*loginPage, [this] { loginCancelled(); });
}

void StartupSequence::guestLoginRequested() {
    const auto reply = guest_login::parseReply(guest_login::localReplyText());
    if (!reply.accepted) {
        // The reply carries the tokens: only the service's message goes into the log.
        QV_LOG_AT(programLog(), platform::log::Level::Warn, "guest login refused: " << reply.message.toStdString());
        loginPage->showFailure(reply.message);
        return;
    }
    // The guest record has to be filled before the loader starts, since the main window follows
    // without another login step.
    guest_login::applyReply(reply);
    loginPage->showLoading();
    loader->start();
}

void StartupSequence::loadingProgress(double progress) {
    // The page may be gone already, as it is released before the main window opens.
    if (loginPage != nullptr)
        loginPage->setProgress(progress);
}

void StartupSequence::loadingFinished() { loginSucceeded(); }

void StartupSequence::loadingFailed() {
    QV_LOG_AT(programLog(), platform::log::Level::Warn, "pre-market loading timed out");
    if (loginPage != nullptr)
        loginPage->showFailure(juce::String::fromUTF8("盘前数据加载失败"));
}

// The loader is not deleted here, because this runs inside its own callback; shutdown does that.
// The order matters: the afterLogin hook must have finished before the main window is built.
void StartupSequence::loginSucceeded() {
    releaseLoginPage();
    search_registration::registerFunctionKeys();
    search_registration::registerFormulas(*formula::CFormulaMgr::getInstance(), true);
    registerContentTypes();
    if (hooks.afterLogin)
        hooks.afterLogin();
    mainWindow = std::make_unique<MainWindow>(windowName);
    mainWindow->getContent().setDataReload(hooks.reloadData);
    mainWindow->grabKeyboardFocus();
    startUpgradeLauncher();
}

void StartupSequence::loginCancelled() {
    // Only hidden: this is called from the window's own callback, so deleting it has to wait for
    // shutdown.
    if (loginWindow != nullptr)
        loginWindow->setVisible(false);
    quit();
}

void StartupSequence::releaseLoginPage() {
    // Window before page, because it refers to the page. Calling this twice does no harm.
    loginWindow.reset();
    loginPage.reset();
}

void StartupSequence::startUpgradeLauncher() {
    auto config = platform::upgradeConfigFromSettings(platform::Settings::current());
    // An update reported by the upgrade program ends the program (on the pipe's reader thread).
    upgradeLauncher = std::make_unique<platform::UpgradeLauncher>(std::move(config), [quitLoop = quit] {
        juce::MessageManager::callAsync(quitLoop);
    });
}

void StartupSequence::shutdown() {
    // The window goes first, while the managers it uses still exist.
    mainWindow.reset();
    if (hooks.beforeDataEnd)
        hooks.beforeDataEnd();
    releaseLoginPage();
    formula::CFormulaMgr::releaseInstance();
    loader.reset();
    // The windows that borrow browser views park them before the pool ends the views' hosts.
    WebDialog::deleteInstance();
    CLookAndFeelMgr::deleteInstance();
    CWebComponentMgr::deleteInstance();
    CComponentMgr::deleteInstance();
    MenuPropery::deleteInstance();
    CUserMgr::deleteInstance();
    CAudioPlay::deleteInstance();
    token_address::setLoginTokenSource(nullptr);
    Qvdata_fini();
    // Last: no quote can arrive once the data module has ended.
    Global_QuoteDataMgr::deleteInstance();
}
