#include "shell/main/startup.h"

#include "QvData2/Qvdata.h"
#include "account/account_services.h"
#include "shell/about/audio_play.h"
#include "shell/about/notification_sound.h"
#include "frame/components/component_mgr.h"
#include "frame/menu/current_account.h"
#include "frame/components/token_address.h"
#include "look/desktop/program_log.h"
#include "shell/main/main_content.h"
#include "shell/main/main_window.h"
#include "shell/main/search_registration.h"
#include "shell/main/shell_content_types.h"
#include "shell/main/startup_notices.h"
#include "shell/main/unsaved_at_quit.h"
#include "look/settings/custom_mgr.h"
#include "look/settings/damaged_files.h"
#include "look/skin/look_and_feel_mgr.h"
#include "look/skin/menu_property.h"
#include "look/text/utf8.h"
#include "look/widgets/qv_bubble.h"
#include "formula/formula_store.h"
#include "formula/run_stop.h"
#include "platform/file_save.h"
#include "platform/process.h"
#include "platform/run_folder_lock.h"
#include "platform/settings.h"
#include "platform/termination_signals.h"
#include "platform/upgrade_launcher.h"
#include "web/web_services.h"

namespace {

// The temporary files of saves that a kill cut short, in the folders the program saves its
// files in: the per-user settings and drawings below "UserCustom", the formulas, the
// notification sound, the remembered users beside the program and the installation's secrets.
// Nothing else of the run folder is touched: the user's own files may lie there.
void removeSaveLeftovers() {
    const auto runFolder = std::filesystem::current_path();
    std::vector<std::pair<std::filesystem::path, bool>> folders = {
        {runFolder / CustomMgr::kFolderName, true},
        {formula::CFormulaMgr::getInstance()->folder(), false},
        {notificationSoundFile().getParentDirectory().getFullPathName().toStdString(), false},
    };
    for (const auto& folder : account_services::storeFolders()) folders.emplace_back(folder, false);
    int removed = 0;
    for (const auto& [folder, below] : folders) removed += platform::removeSaveLeftovers(folder, below);
    if (removed > 0)
        QV_PROGRAM_LOG(Info, "removed " << removed << " temporary files of interrupted saves");
}

}  // namespace

// JUCE asks "gsettings" for the desktop's scale and theme (where no settings manager of the desktop
// tells them) and, when the answer takes more than 200 ms, gives up without ever reaping it: the
// child would stay defunct for the whole run.
class LeftChildrenSweep : private juce::Timer {
public:
    LeftChildrenSweep() { startTimer(2000); }
    ~LeftChildrenSweep() override { stopTimer(); }

private:
    void timerCallback() override { platform::reapLeftChildren("gsettings"); }
};

StartupSequence::StartupSequence(std::function<void()> quitLoop) : quit(std::move(quitLoop)) {}

StartupSequence::~StartupSequence() { upgradeLauncher.reset(); }

void StartupSequence::initialise(const juce::String& appName) {
    windowName = appName;
    const auto runFolder = juce::File::getCurrentWorkingDirectory();
    runFolderLock = std::make_unique<platform::RunFolderLock>(runFolder.getFullPathName().toStdString());
    if (runFolderLock->state() == platform::RunFolderLock::State::heldElsewhere) {
        QV_PROGRAM_LOG(Warn, "another copy of the program runs in this folder; this one ends");
        // Told in the stored skin; nothing else of the program starts.
        CLookAndFeelMgr::getInstance();
        startup_notices::tellAnotherCopyRuns(runFolder);
        CLookAndFeelMgr::deleteInstance();
        quit();
        return;
    }
    if (runFolderLock->state() == platform::RunFolderLock::State::failed)
        QV_PROGRAM_LOG(Error, "the run folder cannot be locked, a second copy would not be stopped: "
                                  << runFolderLock->error());
    started = true;
    QV_PROGRAM_LOG(Info, "start: " << appName.toStdString());
    // Before any store is read or written.
    removeSaveLeftovers();
    loopEndWake = std::make_unique<LoopEndWake>();
    leftChildren = std::make_unique<LeftChildrenSweep>();
    // Told with the changes that cannot be saved in this run, once the main window shows.
    for (const auto& entry : unsaved_at_quit::take(unsaved_at_quit::noteFor(std::filesystem::current_path())))
        unsaved_changes::failed(entry.what, utf8("上次退出时：") + entry.reason);
    startSignalWatch();
    queuedXEvents = std::make_unique<QueuedXEventsWatch>();
    // The skins first: every window draws with the stored one, the settings notice included.
    CLookAndFeelMgr::getInstance();
    startup_notices::tellSettingsProblem(platform::Settings::current());
    web_services::start();
    Qvdata_init(0);
    token_address::setLoginTokenSource(account_services::loginToken);
    auto* formulas = formula::CFormulaMgr::getInstance();
    if (!formulas->loadFormulas())
        QV_PROGRAM_LOG(Error, "formula store not loaded: " << formulas->lastError());
    startup_notices::collectSetAsideStores(*formulas);

    // The quit procedure ends the program through the message loop.
    account_services::setApplicationExit({nullptr, nullptr, [this] { endLoop(); }, [this] { logOut(); },
                                          [this] { return logoutProgressPlace(); }});
    showLoginPage(true);
    if (juce::SystemStats::getEnvironmentVariable(kGuestLoginVariable, {}) == "1")
        account_services::clickGuestLogin(*loginPage);  // runs from the message loop, once the page shows
}

void StartupSequence::showLoginPage(bool loadMarketData) {
    account_services::showLoginWindow(loginPage, loginWindow, loadMarketData, *this, [this] { loginCancelled(); });
    QV_PROGRAM_LOG(Info, "login page shown");
}

void StartupSequence::loginSucceeded() {
    QV_PROGRAM_LOG(Info, "main window opens");
    releaseLoginPage();
    // Once a run: the keyboard search's entries, the content types, the upgrade launcher and
    // the landing pop-up; the later logins (after a logout) only open a main window.
    const bool firstLogin = !loggedInBefore;
    loggedInBefore = true;
    if (firstLogin) {
        search_registration::registerFunctionKeys();
        search_registration::registerFormulas(*formula::CFormulaMgr::getInstance(), true);
        registerContentTypes();
    }
    if (hooks.afterLogin)
        hooks.afterLogin();
    mainWindow = std::make_unique<MainWindow>(windowName, MainContentComponent::dataModule(), firstLogin);
    mainWindow->getContent().setDataReload(hooks.reloadData);
    mainWindow->grabKeyboardFocus();
    if (firstLogin)
        startUpgradeLauncher();
    // The damaged files found so far in one notice over the main window, later ones as they come.
    damaged_files::setListener([] { juce::MessageManager::callAsync(startup_notices::tellDamagedFiles); });
    juce::MessageManager::callAsync(startup_notices::tellDamagedFiles);
    // Changes that could not be saved, told as they fail (each store once until it saves again).
    unsaved_changes::setListener([] { juce::MessageManager::callAsync(startup_notices::tellUnsavedChanges); });
    juce::MessageManager::callAsync(startup_notices::tellUnsavedChanges);
}

void StartupSequence::loginCancelled() {
    QV_PROGRAM_LOG(Info, "login closed; the program ends");
    // The page may be inside its own call: it goes with the rest at shutdown.
    if (loginWindow != nullptr)
        account_services::hideLoginWindow(*loginWindow);
    endLoop();
}

void StartupSequence::endLoop() {
    quit();
    if (loopEndWake != nullptr)
        loopEndWake->keepAwake();
}

void StartupSequence::logOut() {
    if (mainWindow == nullptr)
        return;
    // The command that asked for it runs inside the main window: it closes once that is over.
    juce::MessageManager::callAsync([this] { closeMainWindowForLogout(); });
}

juce::Component* StartupSequence::logoutProgressPlace() const {
    return mainWindow != nullptr ? &mainWindow->getContent() : nullptr;
}

void StartupSequence::closeMainWindowForLogout() {
    if (mainWindow == nullptr || loginPage != nullptr)
        return;
    QV_PROGRAM_LOG(Info, "logout of " << (account_services::account().isGuest() ? "the guest" : "the account")
                                      << ": the main window closes, the login page shows");
    mainWindow.reset();
    if (hooks.afterLogout)
        hooks.afterLogout();
    account_services::forgetLogin();
    showLoginPage(false);
}

void StartupSequence::releaseLoginPage() {
    loginWindow.reset();
    loginPage.reset();
}

void StartupSequence::startSignalWatch() {
    // A desktop logout or a kill sends SIGTERM: the program ends as if the user had closed it,
    // through the message loop and the shutdown that saves the user's state.
    // A formula run under way on the message thread ends at once, and so does an account request
    // under way (a logout's, which a quit follows), so that the program need not wait for it.
    signalWatch = std::make_unique<platform::TerminationSignals>([this](int signal) {
        QV_PROGRAM_LOG(Info, "signal " << signal << " received, shutting down");
        formula::stopAllRuns();
        account_services::cancelRequests();
        juce::MessageManager::callAsync([this] { endLoop(); });
    });
    if (!signalWatch->active())
        QV_PROGRAM_LOG(Error, "termination signals are not watched: " << signalWatch->error());
}

void StartupSequence::startUpgradeLauncher() {
    auto config = platform::upgradeConfigFromSettings(platform::Settings::current());
    // An update reported by the upgrade program (on the pipe's reader thread) logs the account
    // out and quits, leaving the upgrade program running.
    upgradeLauncher = std::make_unique<platform::UpgradeLauncher>(std::move(config), [] {
        juce::MessageManager::callAsync([] { account_services::quit(false, false); });
    });
    auto* launcher = upgradeLauncher.get();
    account_services::setApplicationExit({[launcher] { return launcher->getUpgradeState(); },
                                          [launcher] { launcher->endUpgradeProgram(); }, [this] { endLoop(); },
                                          [this] { logOut(); }, [this] { return logoutProgressPlace(); }});
}

void StartupSequence::shutdown() {
    if (!started)
        return;
    QV_PROGRAM_LOG(Info, "shutdown");
    leftChildren.reset();
    // Nothing below waits on the account service's answers.
    account_services::cancelRequests();
    damaged_files::setListener(nullptr);
    unsaved_changes::setListener(nullptr);
    mainWindow.reset();
    QvBubble::deleteInstance();
    if (hooks.beforeDataEnd)
        hooks.beforeDataEnd();
    releaseLoginPage();
    formula::CFormulaMgr::releaseInstance();
    account_services::endPreMarketData();
    web_services::closeWindows();
    CLookAndFeelMgr::deleteInstance();
    CComponentMgr::deleteInstance();
    MenuPropery::deleteInstance();
    account_services::endAccounts();
    CAudioPlay::deleteInstance();
    token_address::setLoginTokenSource(nullptr);
    Qvdata_fini();
    // Last: no quote can arrive once the data module has ended.
    web_services::end();
    // Every store has written its files: what failed now no notice can tell any more.
    unsaved_at_quit::keep(unsaved_at_quit::noteFor(std::filesystem::current_path()), unsaved_changes::takeUnshown());
    QV_PROGRAM_LOG(Info, "shut down");
    platform::log::flush();
    queuedXEvents.reset();
    signalWatch.reset();
    loopEndWake.reset();
}
