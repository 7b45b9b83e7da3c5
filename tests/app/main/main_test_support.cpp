/*
 * Builds and takes down the surroundings of the main window tests: a scratch folder with page
 * layouts, the program's manager singletons and, for the live tests, a real window with a fake
 * browser host. Each SetUp runs its base first and stops if that failed; each TearDown undoes its
 * own layer before the base's. The singletons are shared by the whole process, so they are deleted
 * after each test. A notice test calls pushNotice, waits for noticeHostStarted, calls noticeDrawn
 * and then waits for noticeInPlace.
 */
#include "main_test_support.h"

#include <thread>

#include "qv_build_paths.h"
#include "account/users/user_mgr.h"
#include "frame/components/component_mgr.h"
#include "look/desktop/queued_x_events.h"
#include "look/images/skin_image_mgr.h"
#include "shell/main/shell_content_types.h"
#include "frame/pages/page_mgr.h"
#include "look/settings/custom_mgr.h"
#include "look/skin/look_and_feel_mgr.h"
#include "look/skin/menu_property.h"
#include "shell/main/main_window.h"
#include "test_support/content_doubles.h"
#include "platform/browser_host_texts.h"
#include "test_support/outside_x_events.h"
#include "test_support/real_input.h"
#include "test_support/real_windows.h"
#include "web/browser/cef_browser.h"
#include "web/browser/web_component_mgr.h"
#include "web/notice/message_post_dialog.h"

namespace {

// The content types registered as at start-up.
const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new ContentSession(registerContentTypes));

}  // namespace

void ScratchDirectoryTest::SetUp() {
    SkinnedFolderTest::SetUp();
    // A failed ASSERT in the base leaves only the base's function, so this check is what stops the
    // set-up here.
    if (HasFatalFailure())
        return;
    // The user store keeps its files in the test's folder.
    CUserMgr::useFiles({dir.getChildFile("set.xml"), dir.getChildFile("private").getChildFile("install")});
}

void ScratchDirectoryTest::TearDown() {
    // Messages already posted get 20 ms to run while the managers they may use still exist.
    runMessages(20);
    CPageMgr::deleteInstance();
    CustomMgr::deleteInstance();
    CUserMgr::deleteInstance();
    MenuPropery::deleteInstance();
    CComponentMgr::deleteInstance();
    CLookAndFeelMgr::deleteInstance();
    CSkinImageMgr::deleteInstance();
    SkinnedFolderTest::TearDown();
}

// Creates the Page folder when needed and replaces a layout of the same name. A failed ASSERT
// returns from this helper only, not from the calling test.
void ScratchDirectoryTest::writePage(const char* name, const char* json) {
    const auto file = dir.getChildFile("Page").getChildFile(name);
    ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE(file.replaceWithText(json));
}

// Empty when the window has no native peer or xprop cannot be started.
juce::String windowProperties(juce::Component& window) {
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return {};
    // On X11 the native handle is the window's id, which xprop accepts as a decimal number.
    const auto id = juce::String(static_cast<juce::int64>(reinterpret_cast<juce::pointer_sized_int>(peer->getNativeHandle())));
    juce::ChildProcess xprop;
    if (!xprop.start(juce::StringArray{"xprop", "-id", id, "WM_NORMAL_HINTS", "WM_NAME"}))
        return {};
    return xprop.readAllProcessOutput();
}

// Constructor and destructor are defined here because the header only forward-declares MainWindow
// and QueuedXEventsWatch, and unique_ptr needs the complete types to delete them.
LiveMainWindowTest::LiveMainWindowTest() = default;

LiveMainWindowTest::~LiveMainWindowTest() = default;

void LiveMainWindowTest::SetUp() {
    ScratchDirectoryTest::SetUp();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(real_input::available()) << "the X server has no test extension";
    CWebComponentMgr::getInstance()->setHostPlace(
        {QV_FAKE_BROWSER_HOST, dir.getChildFile("channels").getFullPathName().toStdString()});
    writePage("min.json", intradayPage);
    window = std::make_unique<MainWindow>("Quillfen", data, false);
    queuedEvents = std::make_unique<QueuedXEventsWatch>();
}

void LiveMainWindowTest::TearDown() {
    // The window goes first, while the managers and data it was built over still exist. After a
    // failed SetUp the pointer is null and reset does nothing.
    window.reset();
    MessagePostDialog::deleteInstance();
    CWebComponentMgr::deleteInstance();
    queuedEvents.reset();
    ScratchDirectoryTest::TearDown();
}

bool LiveMainWindowTest::mainWindowHasTheKeys() const {
    // Focus alone could still change with an event under way, so the server's events must have
    // been handled too.
    return settled(*window) && real_input::hasInputFocus(nativeWindowOf(*window)) &&
           window->getContent().hasKeyboardFocus(true) && programHandledTheServersEvents();
}

void LiveMainWindowTest::pushNotice() {
    // The module holds the callback weakly; locking it keeps it alive until the worker thread has
    // finished.
    auto channel = data.push.lock();
    ASSERT_NE(channel, nullptr) << "the main window took no pushed texts";
    MessagePostDialog::getInstance()->setNoticeFolder(dir.getChildFile("notices").getFullPathName().toStdString());
    std::thread([&channel] {
        // The immediate join keeps the captured reference valid. On return the text has been
        // delivered, but the popup may not be up yet.
        channel->recv(R"({"type":2,"title":"通知","page_html":"<p>收盘提醒</p>"})");
    }).join();
}

bool LiveMainWindowTest::noticeHostStarted() {
    auto* view = MessagePostDialog::getInstance()->getBrowser();
    return view != nullptr && view->getHostBrowserWindow() != 0;
}

void LiveMainWindowTest::noticeDrawn() {
    // Uses the browser without a null check, so call it only once noticeHostStarted has returned
    // true.
    MessagePostDialog::getInstance()->getBrowser()->sendHostMessage("say:", platform::host_texts::pagePainted);
}

bool LiveMainWindowTest::noticeInPlace() {
    auto* popup = MessagePostDialog::getInstance();
    // Standing still is not enough: the popup must also have reached its shown bounds.
    return popup->isShown() && !popup->isMoving() && popup->getBounds() == popup->getShownBounds() && settled(*popup) &&
           programHandledTheServersEvents();
}
