// Browser views and their pool: ids and their renewal, what a view sends its host and when, the
// host's argument vector, reuse and replacement of parked views, and ending hosts.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "qv_build_paths.h"
#include "platform/process.h"
#include "web/browser/host_link.h"
#include "web_test_support.h"

namespace {

using namespace web_test;

// A file that cannot be opened gives an empty string, not an error.
std::string readBytes(const juce::File& file) {
    std::ifstream in(file.getFullPathName().toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each argument ends with a zero byte, and bytes after the last one are dropped. A record still
// being written thus gives fewer arguments: "a", zero, "b" yields only "a".
std::vector<std::string> readArguments(const juce::File& file) {
    const auto bytes = readBytes(file);
    std::vector<std::string> arguments;
    std::string current;
    for (const char c : bytes) {
        if (c == '\0') {
            arguments.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return arguments;
}

class BrowserViews : public WebTest {};

TEST_F(BrowserViews, IdsComeInGroupsOfTenAndRenewWithinTheirGroup) {
    auto* pool = CWebComponentMgr::getInstance();
    auto* first = pool->createBrowser();
    auto* second = pool->createBrowser();
    EXPECT_EQ(first->getBrowserId(), 100000u);
    EXPECT_EQ(second->getBrowserId(), 100010u);
    // 100017 lies in the group 100010 to 100019, so any id of a group finds its view, whichever
    // one the view bears at the moment.
    EXPECT_EQ(pool->findByBaseId(100017), second);
    EXPECT_EQ(pool->findByBaseId(100020), nullptr);

    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 10; ++i) {
        first->renewId();
        ids.push_back(first->getBrowserId());
    }
    // Nine renewals count up to 100009 and the tenth wraps to 100000. Going on to 100010 would
    // take the second view's id.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{100001, 100002, 100003, 100004, 100005, 100006, 100007, 100008,
                                                100009, 100000}));
    EXPECT_EQ(first->getBaseId(), 100000u);
}

TEST_F(BrowserViews, TheHostsArgumentsAreOneVectorEachValueWhole) {
    const auto record = dir.getChildFile("arguments");
    ::setenv("QV_FAKE_HOST_ARGS", record.getFullPathName().toRawUTF8(), 1);
    auto* view = startedView();
    // The host writes its record from another process, so the file may exist before it is
    // complete; waiting for all six arguments avoids reading half of it.
    ASSERT_TRUE(runUntil([&] { return record.existsAsFile() && readArguments(record).size() == 6; }));
    const auto arguments = readArguments(record);
    EXPECT_EQ(arguments[0], QV_FAKE_BROWSER_HOST);
    EXPECT_EQ(arguments[1].rfind("--parent-win=", 0), 0u);
    EXPECT_NE(arguments[1], "--parent-win=0") << "the view's own window for the page";
    EXPECT_EQ(arguments[2].rfind("--size=", 0), 0u);
    EXPECT_EQ(arguments[3], "--msgWindowID=100000");
    const auto hostFolder = juce::File(QV_FAKE_BROWSER_HOST).getParentDirectory().getFullPathName().toStdString();
    EXPECT_EQ(arguments[4], "--url=file://" + hostFolder + "/loadError/black_index.html");
    EXPECT_EQ(arguments[5], "--background=#000000") << "the black skin's background";
    // A host is already running for this view, so a second launch is refused with false.
    EXPECT_FALSE(view->launchHost("black")) << "one host per view";

    // The vector as built, for odd places and names: nothing is cut or quoted.
    EXPECT_EQ(hostArguments("/a b/host", 77, 1, 2, 301, 402, 100010, "file:///x y/z;w", "#0a1b2c"),
              (std::vector<std::string>{"/a b/host", "--parent-win=77", "--size=1,2,301,402", "--msgWindowID=100010",
                                        "--url=file:///x y/z;w", "--background=#0a1b2c"}));
    // The space is escaped here, when the address is built from the host's folder; hostArguments
    // above passes its address on unchanged. With no skin name there is no start page and the
    // address is empty.
    EXPECT_EQ(startPageAddress("/opt/q v/qv_browser_host", "white"), "file:///opt/q%20v/loadError/white_index.html");
    EXPECT_EQ(startPageAddress("/opt/qv_browser_host", ""), "");
}

TEST_F(BrowserViews, TheHostIsToldTheSkinsBackgroundWhenItChangesAndOnlyThen) {
    auto* view = startedView();
    auto* skins = CLookAndFeelMgr::getInstance();
    skins->applyStyle(1);
    ASSERT_TRUE(runUntil([&] { return window.hostGot().size() == 1; }));
    // Skin 1 is already on, so this must send nothing. If it did, the second message would be
    // white again and the comparison at the end would fail.
    skins->applyStyle(1);
    skins->applyStyle(0);
    ASSERT_TRUE(runUntil([&] { return window.hostGot().size() == 2; }));
    // A view away from the window while the skin changed tells its host once it is back.
    window.clearContentComponent();
    skins->applyStyle(1);
    window.setContentNonOwned(view, false);
    ASSERT_TRUE(runUntil([&] { return window.hostGot().size() == 3; }));
    // Leaves time for a surplus message to arrive, since the wait above ends as soon as the third
    // is in.
    runMessages(100);
    EXPECT_EQ(window.hostGot(),
              (std::vector<std::string>{"qvBackground=#ffffff", "qvBackground=#000000", "qvBackground=#ffffff"}));
}

TEST_F(BrowserViews, LoadUrlSendsOnlyOnceTheWindowIsKnownAndOnlyWhatChanged) {
    auto* view = dynamic_cast<CCefBrowser*>(CWebComponentMgr::getInstance()->createBrowser());
    window.setContentNonOwned(view, false);
    view->launchHost("");
    ASSERT_TRUE(runUntil([&] { return hostReported(view->getBrowserId()); }));

    view->loadUrl("http://127.0.0.1:18083/a", false);
    // Keeping the address would do harm: the same load after the window is known would count as
    // unchanged and never reach the host.
    EXPECT_EQ(view->getAddress(), "") << "before the host's window is known, nothing is sent or kept";

    // From here on the view has a window to send to.
    view->setHostBrowserWindow(fakeHostWindow(view->getBrowserId()));
    // Of the seven calls that follow, four reach the host. The first load goes out, its repeat is
    // unchanged, an empty address is dropped even when forced, and the forced repeat goes out
    // again. Empty user info is dropped; "T" and the client data are sent, each behind its prefix.
    view->loadUrl("http://127.0.0.1:18083/a", false);
    view->loadUrl("http://127.0.0.1:18083/a", false);
    view->loadUrl("", true);
    view->loadUrl("http://127.0.0.1:18083/a", true);
    view->sendUserInfo("");
    view->sendUserInfo("T");
    view->sendClientData("SH600000");
    ASSERT_TRUE(runUntil([&] { return window.hostGot().size() == 4; }));
    EXPECT_EQ(window.hostGot(), (std::vector<std::string>{"http://127.0.0.1:18083/a", "http://127.0.0.1:18083/a",
                                                           "qvUserInfo=T", "qvClientData=SH600000"}));
    EXPECT_EQ(view->getAddress(), "http://127.0.0.1:18083/a");
}

TEST_F(BrowserViews, AParkedViewIsReusedUnderItsNextIdWithItsPage) {
    auto* pool = CWebComponentMgr::getInstance();
    auto* view = startedView();
    view->loadUrl("http://127.0.0.1:18083/a", false);
    // The first view is not parked yet, so the pool makes another one in the next group.
    EXPECT_EQ(pool->createBrowser()->getBrowserId(), 100010u) << "a view in use is not handed out";
    window.clearContentComponent();
    view->setParked(true);

    EXPECT_EQ(pool->createBrowser(), view) << "the parked view with a running host";
    EXPECT_FALSE(view->isParked());
    // Reuse renews the id within the view's own group, so its base id stays 100000.
    EXPECT_EQ(view->getBrowserId(), 100001u);
    ASSERT_TRUE(runUntil([&] { return window.hostGot().size() == 2; }));
    // The host is told just its new id; the page is not sent a second time because it is still
    // loaded.
    EXPECT_EQ(window.hostGot(), (std::vector<std::string>{"http://127.0.0.1:18083/a", "qvBrowserId=100001"}));
    EXPECT_EQ(view->getAddress(), "http://127.0.0.1:18083/a");
    // The host answers under its new id from then on.
    view->sendHostMessage("say:", "OnLoadEnd");
    EXPECT_TRUE(runUntil([&] {
        // The 100001 in the text shows that the host took over the id it was sent, and not only
        // that the view changed its own.
        return std::find(window.texts.begin(), window.texts.end(), "ID!100001|Text!OnLoadEnd|CEF_HWND!7100001|") !=
               window.texts.end();
    }));
}

TEST_F(BrowserViews, AParkedViewWhoseHostIsGoneIsReplaced) {
    auto* pool = CWebComponentMgr::getInstance();
    auto* view = startedView();
    window.clearContentComponent();
    view->setParked(true);
    view->sendHostMessage("qvCloseBrowser", {});  // the fake host ends on it
    // The host ends in its own time. While its window can still be found, the pool would take the
    // view for a usable one and hand it out again.
    ASSERT_TRUE(runUntil([&] { return !view->findHostWindow(); }));

    auto* replacement = pool->createBrowser();
    EXPECT_EQ(pool->getNumBrowsers(), 1) << "the new view takes the dead one's place";
    // The replacement starts a new group instead of taking over the dead view's ids.
    EXPECT_EQ(replacement->getBrowserId(), 100010u);
    EXPECT_FALSE(replacement->isParked());
}

TEST_F(BrowserViews, AHostsWindowReportGoesToItsParkedView) {
    auto* pool = CWebComponentMgr::getInstance();
    auto* view = dynamic_cast<CCefBrowser*>(pool->createBrowser());
    window.setContentNonOwned(view, false);
    view->launchHost("");
    window.clearContentComponent();
    // No messages have been run since the launch, so the view is already parked when the host's
    // report is handled.
    view->setParked(true);
    // The report arrives at the window the view was started in, which hands it to the pool.
    ASSERT_TRUE(runUntil([&] { return view->getHostBrowserWindow() != 0; }));
    EXPECT_EQ(view->getHostBrowserWindow(), fakeHostWindow(100000));
    EXPECT_TRUE(view->isParked());

    // No view has the base id 100010, and -5 is no browser id at all. Both reports must be ignored
    // and leave the window already known in place.
    pool->adoptBrowserWindow(100010, 99);
    pool->adoptBrowserWindow(-5, 99);
    EXPECT_EQ(view->getHostBrowserWindow(), fakeHostWindow(100000)) << "another group's report";
}

TEST_F(BrowserViews, EndingThePoolEndsOnlyItsOwnHostsEachByItsProcessId) {
    const auto log = dir.getChildFile("host log");
    ::setenv("QV_FAKE_HOST_LOG", log.getFullPathName().toRawUTF8(), 1);
    auto* view = startedView();
    // Taken now because the view goes with the pool. The host started with the log variable set;
    // it is cleared next so that the other process does not write into the same log.
    const auto hostPid = view->getHostLink().lock()->pid();
    ::unsetenv("QV_FAKE_HOST_LOG");
    // Another process of the same program, not started by a view.
    ::setenv("QV_FAKE_HOST_MODE", "mute", 1);
    auto other = platform::ChildProcess::start({QV_FAKE_BROWSER_HOST, "--msgWindowID=1"});
    ASSERT_TRUE(other);

    // The window does not own the view, so it must let go of it before the pool is deleted.
    window.clearContentComponent();
    CWebComponentMgr::deleteInstance();
    EXPECT_EQ(readBytes(log), "qvCloseBrowser\n") << "the page was closed before the host ended";
    // Signal 0 sends nothing and only asks whether the process exists. A process that ended but
    // was not waited for still exists, so a failure here shows both.
    EXPECT_NE(::kill(hostPid, 0), 0) << "our host has ended and was reaped";
    EXPECT_TRUE(other->isRunning()) << "a process of the same program that we did not start for a view";
    // The pool knows nothing of this process, so the test has to end it.
    EXPECT_TRUE(other->end());
}

TEST_F(BrowserViews, TextsComeOnlyFromTheHostStartedForTheView) {
    auto* view = startedView();
    std::vector<std::filesystem::path> channels;
    for (const auto& entry : std::filesystem::directory_iterator(dir.getChildFile("channels").getFullPathName().toStdString()))
        channels.push_back(entry.path());
    // One view was started, so the single entry must be its channel, which the second process is
    // given below.
    ASSERT_EQ(channels.size(), 1u);
    // Another program of ours reaching the view's channel is refused.
    ::setenv("QV_FAKE_HOST_MODE", "mute", 1);
    // This process gets the view's own id and channel, so what tells it from the real host is that
    // the view did not start it.
    auto intruder = platform::ChildProcess::start({QV_FAKE_BROWSER_HOST, "--msgWindowID=100000"},
                                                  {{platform::kChannelVariable, channels[0].string()}});
    ASSERT_TRUE(intruder);
    // Gives a wrongly accepted report time to arrive; without the wait the count of one would
    // prove little.
    runMessages(300);
    EXPECT_EQ(std::count_if(window.texts.begin(), window.texts.end(),
                            [](const juce::String& text) { return text.contains("Text!HWND|"); }),
              1)
        << "only the view's own host reported";
    EXPECT_TRUE(intruder->end());
    // Turning the second process away must not cost the view its own host.
    EXPECT_TRUE(view->findHostWindow());
}

}  // namespace
