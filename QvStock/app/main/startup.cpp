#include "app/main/startup.h"

#include "QvData2/Qvdata.h"
#include "app/about/audio_play.h"
#include "app/components/component_mgr.h"
#include "app/desktop/program_log.h"
#include "app/login_stub/guest_reply.h"
#include "app/login_stub/user_mgr.h"
#include "app/main/main_content.h"
#include "app/main/main_window.h"
#include "app/main/search_registration.h"
#include "app/main/shell_content_types.h"
#include "app/skin/look_and_feel_mgr.h"
#include "app/skin/menu_property.h"
#include "formula/formula_store.h"
#include "platform/settings.h"
#include "platform/upgrade_launcher.h"

namespace {

// One copy of the program per run folder: the lock's name stands for the current directory.
juce::String runFolderLockName() {
    const auto folder = juce::File::getCurrentWorkingDirectory().getFullPathName();
    return "QvStock_" + juce::String::toHexString(folder.hashCode64());
}

}  // namespace

StartupSequence::StartupSequence(std::function<void()> quitLoop) : quit(std::move(quitLoop)) {}

StartupSequence::~StartupSequence() { upgradeLauncher.reset(); }

void StartupSequence::initialise(const juce::String& appName) {
    windowName = appName;
    runFolderLock = std::make_unique<juce::InterProcessLock>(runFolderLockName());
    if (!runFolderLock->enter(0)) {
        QV_PROGRAM_LOG(Warn, "another copy of the program runs in this folder; this one ends");
        quit();
        return;
    }
    started = true;
    QV_PROGRAM_LOG(Info, "start: " << appName.toStdString());
    Qvdata_init(0);
    // The skins first: every window draws with the stored one.
    CLookAndFeelMgr::getInstance();
    auto* formulas = formula::CFormulaMgr::getInstance();
    if (!formulas->loadFormulas())
        QV_PROGRAM_LOG(Error, "formula store not loaded: " << formulas->lastError());

    loader = std::make_unique<PreMarketLoader>(*this);
    loginPage = std::make_unique<GuestLoginPage>(*this);
    loginWindow = std::make_unique<LoginWindow>(*loginPage, [this] { loginCancelled(); });
    if (juce::SystemStats::getEnvironmentVariable(kGuestLoginVariable, {}) == "1")
        juce::MessageManager::callAsync([this] {
            if (loginPage != nullptr && !loginPage->isLoading())
                guestLoginRequested();
        });
}

void StartupSequence::guestLoginRequested() {
    const auto reply = guest_login::parseReply(guest_login::localReplyText());
    if (!reply.accepted) {
        // The reply carries the tokens: only the service's message goes into the log.
        QV_PROGRAM_LOG(Warn, "guest login refused: " << reply.message.toStdString());
        loginPage->showFailure(reply.message);
        return;
    }
    QV_PROGRAM_LOG(Info, "guest login; pre-market loading");
    guest_login::applyReply(reply);
    loginPage->showLoading();
    loader->start();
}

void StartupSequence::loadingProgress(double progress) {
    if (loginPage != nullptr)
        loginPage->setProgress(progress);
}

void StartupSequence::loadingFinished() { loginSucceeded(); }

void StartupSequence::loadingFailed() {
    QV_PROGRAM_LOG(Warn, "pre-market loading timed out");
    if (loginPage != nullptr)
        loginPage->showFailure(juce::String::fromUTF8("盘前数据加载失败"));
}

void StartupSequence::loginSucceeded() {
    QV_PROGRAM_LOG(Info, "pre-market loading done; main window opens");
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
    QV_PROGRAM_LOG(Info, "login closed; the program ends");
    if (loginWindow != nullptr)
        loginWindow->setVisible(false);
    quit();
}

void StartupSequence::releaseLoginPage() {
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
    if (!started)
        return;
    QV_PROGRAM_LOG(Info, "shutdown");
    mainWindow.reset();
    if (hooks.beforeDataEnd)
        hooks.beforeDataEnd();
    releaseLoginPage();
    formula::CFormulaMgr::releaseInstance();
    loader.reset();
    CLookAndFeelMgr::deleteInstance();
    CComponentMgr::deleteInstance();
    MenuPropery::deleteInstance();
    CUserMgr::deleteInstance();
    CAudioPlay::deleteInstance();
    Qvdata_fini();
}
