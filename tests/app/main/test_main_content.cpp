/*
 * Feeds the main window's content from outside with component messages, pushed texts, connection
 * reports and tab events, and reads back the page shown, the history, the marks and the user
 * record. The fixture writes small page files into a scratch directory and builds the content over
 * a recording data module, whose weak pointers hand the tests the push and connection callbacks.
 * Component messages are handled within the call that delivers them, while pushed texts,
 * connection reports and messages sent on to other components need the message loop to run before
 * a check. Users, pages, components and hooks sit in process-wide state, so tests set them up and
 * take them back in a fixed order. The last two tests read the inbox and the text parsers without
 * a content.
 */
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "main_test_support.h"

#include "account/account_services.h"
#include "account/users/user_mgr.h"
#include "frame/components/base_component.h"
#include "frame/components/calls_message.h"
#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "shell/commands/menu_commands.h"
#include "frame/components/status_bar.h"
#include "look/dialogs/common_dialog.h"
#include "look/images/skin_image_mgr.h"
#include "look/images/skin_image_table.h"
#include "frame/menu/main_menu_component.h"
#include "frame/layout/base_content.h"
#include "shell/main/pushed_messages.h"
#include "frame/pages/page_mgr.h"
#include "frame/security/security_lookup.h"
#include "look/text/utf8.h"
#include "formula/formula_store.h"
#include "test_support/component_messages.h"
#include "test_support/content_doubles.h"
#include "test_support/pictures.h"

namespace {

// A leaf of the type "MinuteView"; marked as the page's main module or not.
const char* const minutePage = R"({"CONTENTNAME": "MinuteView", "Archive": {"mainModule": true}, "DefaultCode": "SH600000"})";
// With no "mainModule" mark, findMainModule() gives null on this page; the title, preview and
// history tests use it as the page that has no security of its own.
const char* const newsPage = R"({"CONTENTNAME": "MinuteView", "DefaultCode": "SH600000"})";

// The tests reach the content through its public calls and through the callbacks it registered
// with the data module. A test that needs a user from the start, or a fresh content, drops the one
// made here and builds its own, and must then set the sound hook again, since the hook belongs to
// the content that went.
class MainContentTest : public ScratchDirectoryTest {
protected:
    // The base class comes first because the page files go into the directory it prepares, and the
    // pages are on disk before the content that opens them exists.
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        writePage("min.json", minutePage);
        writePage("news.json", newsPage);
        content = std::make_unique<MainContentComponent>(data);
        // Counting takes the place of playing, so a test can tell one sound from several.
        content->setNotificationSound([this] { ++sounds; });
        content->setSize(1280, 768);
    }
    // The reverse of SetUp: the content goes while the scratch directory and the rest of the base
    // fixture still stand.
    void TearDown() override {
        content.reset();
        ScratchDirectoryTest::TearDown();
    }

    // Changes the user manager and tells the content nothing. A content that exists already takes
    // up the tokens with the next refresh (209); otherwise log in before building it.
    void loginAsGuest() {
        CUserMgr::getInstance()->setCurrentUserType(CUserMgr::guest);
        CUserMgr::getInstance()->guestRecord().token = "T";
        CUserMgr::getInstance()->guestRecord().s_token = "S";
    }

    // A component message as the router delivers it.
    void deliver(const juce::String& json) { content->handleMessage(CallsMessage(json)); }

    // A pushed text as the data module delivers it: from its own thread.
    void push(const std::string& text) {
        // The join makes sure the text has been handed over before the message loop is given its
        // turn, and caughtUp() then lets the message thread handle it, so callers can check marks
        // and sounds on the next line. A failing ASSERT here leaves push() but not the test that
        // called it.
        std::thread worker([this, text] { content->messageReceived(text); });
        worker.join();
        ASSERT_TRUE(run_until::caughtUp());
    }

    // Declared ahead of the content, which was built on it, so that it is also destroyed after it.
    RecordingDataModule data;
    std::unique_ptr<MainContentComponent> content;
    int sounds = 0;
};

TEST_F(MainContentTest, SubscribesThePushChannelWithTheCurrentUsersTokens) {
    // This first subscription was made while the content was being built, before any login, which
    // is why its token is empty.
    ASSERT_EQ(data.pushSubscriptions.size(), 1u);
    EXPECT_EQ(data.pushSubscriptions[0].categoryId, "68");
    EXPECT_EQ(data.pushSubscriptions[0].token, "");
    EXPECT_FALSE(data.connection.expired());

    loginAsGuest();
    // The refresh message makes the content subscribe again, now with the tokens the guest record
    // holds at this moment: "T" and "S".
    deliver(R"({"TO_COMPONENT_NAME": "MAINCOMPONENT", "FunctionNo": 209})");
    ASSERT_EQ(data.pushSubscriptions.size(), 2u);
    EXPECT_EQ(data.pushSubscriptions[1].sToken, "S");
    EXPECT_EQ(data.pushSubscriptions[1].token, "T");
    // The data module keeps weak pointers to both callbacks. They must expire together with the
    // content, or a later push or connection report would still find a receiver.
    content.reset();
    EXPECT_TRUE(data.connection.expired());
    EXPECT_TRUE(data.push.expired());
}

// Another login asked from the main window (the guest's 登录, the login after a password change
// or a registration) used to run a login dialog over the window, whose pages then went on, and
// were saved, as the next user's. It takes the road of 退出登录 instead: the user logs out, the
// shell closes the window, and no dialog opens over the pages.
TEST_F(MainContentTest, AnotherLoginLogsTheUserOutInsteadOfLoggingInOverThePages) {
    const struct {
        const char* who;
        CUserMgr::UserType type;
    } cases[] = {{"the guest", CUserMgr::guest}, {"nobody logged in", CUserMgr::nobody}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        CUserMgr::getInstance()->setCurrentUserType(c.type);
        int logOuts = 0;
        std::vector<juce::String> dialogs;
        // Of the five functions of the application's exit, the fourth is the log-out; the others
        // stay empty because this path has no need of them.
        account_services::setApplicationExit({nullptr, nullptr, nullptr, [&logOuts] { ++logOuts; }, nullptr});
        // Runs in place of a dialog's modal loop. A dialog that opened against the expectation
        // would be noted by name and ended at once, so the test fails on the list instead of
        // waiting for an answer.
        CQvCommonDialog::setModalLoopHook([&dialogs](CQvCommonDialog& dialog) {
            dialogs.push_back(dialog.getName());
            dialog.exitModalState(0);
        });
        EXPECT_FALSE(content->login()) << "nothing more happens in this window";
        // Both hooks hold references to this round's locals and live outside the test, so they are
        // taken back before logOuts and dialogs go out of scope.
        CQvCommonDialog::setModalLoopHook(nullptr);
        account_services::setApplicationExit({});
        EXPECT_TRUE(dialogs.empty()) << "a login dialog opened over the pages";
        EXPECT_EQ(logOuts, 1);
    }
}

// The first refresh comes before a hook is set and must pass without one. The second calls the
// hook, and the unread count (223) after it does not, which leaves exactly one reload.
TEST_F(MainContentTest, RefreshLoadsTheAccountsDataAgainThroughItsHook) {
    int reloads = 0;
    deliver(R"({"TO_COMPONENT_NAME": "MAINCOMPONENT", "FunctionNo": 209})");
    content->setDataReload([&reloads] { ++reloads; });
    deliver(R"({"TO_COMPONENT_NAME": "MAINCOMPONENT", "FunctionNo": 209})");
    deliver(R"({"TO_COMPONENT_NAME": "MAINCOMPONENT", "FunctionNo": 223, "MessageCount": 0, "MessageFlag": 0})");
    EXPECT_EQ(reloads, 1);
}

// With nobody logged in there is no record to keep counts on, so the mark follows the latest
// message alone: 3 sets it, 0 clears it.
TEST_F(MainContentTest, UnreadCountWithoutCurrentUserSetsOnlyTheMark) {
    ASSERT_EQ(CUserMgr::getInstance()->currentUser(), nullptr);
    deliver(R"({"FunctionNo": 223, "MessageCount": 3, "MessageFlag": 1})");
    EXPECT_TRUE(content->isNoticeMarked());
    deliver(R"({"FunctionNo": 223, "MessageCount": 0, "MessageFlag": 0})");
    EXPECT_FALSE(content->isNoticeMarked());
}

// MessageFlag 1 carries the count of notices and 0 that of messages, and hasUnread holds while
// either is above zero. Here 2 notices come first, then 0 messages, which must not clear the mark
// because the 2 notices remain; only 0 notices after that brings both counts to zero and clears
// the record and the mark.
TEST_F(MainContentTest, UnreadCountKeepsNoticesAndMessagesApartOnTheRecord) {
    loginAsGuest();
    auto& record = *CUserMgr::getInstance()->currentUser();
    deliver(R"({"FunctionNo": 223, "MessageCount": 2, "MessageFlag": 1})");
    EXPECT_EQ(record.unRead_notice, 2);
    EXPECT_TRUE(content->isNoticeMarked());
    deliver(R"({"FunctionNo": 223, "MessageCount": 0, "MessageFlag": 0})");
    EXPECT_EQ(record.unRead_message, 0);
    EXPECT_TRUE(record.hasUnread) << "the notices are still unread";
    deliver(R"({"FunctionNo": 223, "MessageCount": 0, "MessageFlag": 1})");
    EXPECT_FALSE(record.hasUnread);
    EXPECT_FALSE(content->isNoticeMarked());
}

TEST_F(MainContentTest, PushedMessagesSetTheMarksAndPlayTheSound) {
    struct Case {
        const char* text;
        bool service, notice;
        int sounds;
        const char* pending;
    };
    // In a text of type 1, no_read decides the service mark and gonggao_read the notice mark,
    // where "0" and an empty string both mean none. The record keeps no_read as it was sent, "3"
    // or "". Type 2 sets the notice mark by itself. An unknown type, JSON that is no object and
    // plain garbage change nothing and make no sound.
    const Case cases[] = {
        {R"({"type":1,"no_read":"3","gonggao_read":"0"})", true, false, 1, "3"},
        {R"({"type":1,"no_read":"","gonggao_read":"2"})", false, true, 1, ""},
        {R"({"type":2,"title":"t","page_html":"<p>x</p>"})", false, true, 1, ""},
        {R"({"type":0})", false, false, 0, ""},
        {R"(["type", 1])", false, false, 0, ""},
        {"not json", false, false, 0, ""},
    };
    for (bool withUser : {false, true}) {
        for (const auto& c : cases) {
            // The order matters: the old content goes before the user manager it works with is
            // deleted, and the login comes before the new content is built. Each text thus starts
            // from clean marks and a fresh record, and nothing carries over from the row before.
            content.reset();
            CUserMgr::deleteInstance();
            if (withUser)
                loginAsGuest();
            content = std::make_unique<MainContentComponent>(data);
            content->setNotificationSound([this] { ++sounds; });
            // Reset after the new content is in place, so that the count belongs to the one text
            // pushed below.
            sounds = 0;
            push(c.text);
            EXPECT_EQ(content->isServiceMarked(), c.service) << c.text;
            EXPECT_EQ(content->isNoticeMarked(), c.notice) << c.text;
            EXPECT_EQ(sounds, c.sounds) << c.text;
            if (withUser) {
                const auto& record = *CUserMgr::getInstance()->currentUser();
                EXPECT_EQ(record.pendingServiceMessages, juce::String(c.pending)) << c.text;
                EXPECT_EQ(record.hasUnread, c.notice) << c.text;
            }
        }
    }
}

// Both texts are in before the message thread gets a turn, so they are handled as one batch with
// one sound. The service mark ends up off because the second text's empty no_read replaces the "3"
// of the first, and its gonggao_read of "2" sets the notice mark.
TEST_F(MainContentTest, TextsPushedBeforeTheMessageLoopRunsAreHandledInOrder) {
    content.reset();
    loginAsGuest();
    content = std::make_unique<MainContentComponent>(data);
    content->setNotificationSound([this] { ++sounds; });
    // The lock gives a strong pointer, so the callback stays alive while the worker thread uses
    // it.
    auto callback = data.push.lock();
    ASSERT_NE(callback, nullptr);
    std::thread worker([&callback] {
        callback->recv(R"({"type":1,"no_read":"3","gonggao_read":"0"})");
        callback->recv(R"({"type":1,"no_read":"","gonggao_read":"2"})");
    });
    worker.join();
    EXPECT_TRUE(runUntil([this] { return sounds == 1; })) << "waited for the texts to be handled";
    EXPECT_FALSE(content->isServiceMarked()) << "the later text's counts hold";
    EXPECT_TRUE(content->isNoticeMarked());
    EXPECT_EQ(CUserMgr::getInstance()->currentUser()->pendingServiceMessages, "");
}

// A push server that floods unread counts faster than the message thread runs: what waits is
// their newest value, handled once, not one posted message (and one sound) for each text.
TEST_F(MainContentTest, AFloodOfUnreadCountsIsHandledOnceAsItsNewestValue) {
    auto callback = data.push.lock();
    ASSERT_NE(callback, nullptr);
    // The test holds the message thread in the join below, so all 5000 texts are waiting before
    // the first can be handled.
    std::thread worker([&callback] {
        for (int i = 1; i <= 5000; ++i)
            callback->recv(R"({"type":1,"no_read":")" + std::to_string(i) + R"(","gonggao_read":"0"})");
    });
    worker.join();
    EXPECT_TRUE(runUntil([this] { return sounds >= 1 && content->isServiceMarked(); }));
    // The wait above ends with the first sound. Running the loop a little longer gives any further
    // message of the flood time to sound, without which the count of 1 would prove little.
    runMessages(100);
    EXPECT_EQ(sounds, 1);
}

// The strong pointer taken here keeps the callback itself alive beyond the content, as a data
// module in the middle of a delivery would. The text that comes afterwards must find the content
// gone and leave it alone.
TEST_F(MainContentTest, NoPushReachesTheContentOnceItIsGone) {
    auto callback = data.push.lock();
    ASSERT_NE(callback, nullptr);
    content.reset();
    callback->recv(R"({"type":2})");
    // Whatever the late text may have posted gets its turn here. There is no value to compare: the
    // test passes by getting through without touching the destroyed content.
    runMessages(50);
}

// Records what the main content asks of its status bar, and on which thread.
class RecordingStatusBar : public StatusBar {
public:
    // Notes the key before answering, so a key that is refused is on the list as well.
    bool offerKey(const juce::KeyPress& key) override {
        offered.push_back(key);
        return takesKeys;
    }
    void connectionOpened() override { heard("opened"); }
    void connectionLost() override { heard("lost"); }
    void mainWindowMinimised(bool minimised) override { minimisedStates.push_back(minimised); }

    std::vector<juce::KeyPress> offered;
    bool takesKeys = true;
    std::vector<std::string> connection;
    bool allOnMessageThread = true;
    std::vector<bool> minimisedStates;

private:
    // The thread flag can go from true to false but not back, so one call from a wrong thread
    // shows at the end, whatever came after it.
    void heard(const char* what) {
        connection.emplace_back(what);
        allOnMessageThread = allOnMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    }
};

TEST_F(MainContentTest, TheStatusBarHearsKeysTheConnectionAndMinimising) {
    auto owned = std::make_unique<RecordingStatusBar>();
    // The content owns the bar after the move below; this plain pointer is good for as long as the
    // content keeps that bar.
    auto* bar = owned.get();
    content->setStatusBar(std::move(owned));
    EXPECT_EQ(content->getStatusBar(), bar);
    EXPECT_EQ(bar->getHeight(), StatusBar::preferredHeight);
    EXPECT_EQ(bar->getBottom(), content->getHeight());

    // The content hands the key to the bar and returns the bar's own answer, so the result turns
    // from true to false with takesKeys while both keys arrive there.
    EXPECT_TRUE(content->offerKeyToSearch(juce::KeyPress('6')));
    bar->takesKeys = false;
    EXPECT_FALSE(content->offerKeyToSearch(juce::KeyPress(juce::KeyPress::F5Key)));
    ASSERT_EQ(bar->offered.size(), 2u);

    // The data module reports from its connection keeper; the status bar hears of a connection
    // that failed or closed and of one that opened, in that order, on the message thread.
    auto connection = data.connection.lock();
    ASSERT_NE(connection, nullptr);
    // Reports from a thread of its own, as the connection keeper does, and joins it, so the report
    // has been made when this returns but nothing has been handled yet.
    const auto report = [&connection](unsigned short status) {
        std::thread keeper([&connection, status] { connection->onStatus(status); });
        keeper.join();
    };
    for (unsigned short status : {Quote_conn_callback::Failed, Quote_conn_callback::Open, Quote_conn_callback::Closed}) {
        report(status);
        // Taken after the report and still ahead of its handling, since the message thread is this
        // one and runs messages first in runUntil(). Waiting for every status in turn keeps the
        // three reports from being merged, as they are further down.
        const auto heard = bar->connection.size();
        EXPECT_TRUE(runUntil([bar, heard] { return bar->connection.size() > heard; }));
    }
    EXPECT_EQ(bar->connection, (std::vector<std::string>{"lost", "opened", "lost"}));
    // Reports faster than the message thread reads them: the newest state is the one it is left in.
    bar->connection.clear();
    // Three reports without a turn of the message loop between them. The bar hears two calls,
    // "lost" and then "opened": the loss in between is not swallowed, and the last call matches
    // the last report. The 50 ms after the wait would show a third call.
    for (unsigned short status : {Quote_conn_callback::Open, Quote_conn_callback::Failed, Quote_conn_callback::Open})
        report(status);
    EXPECT_TRUE(runUntil([bar] { return bar->connection.size() == 2; }));
    runMessages(50);
    EXPECT_EQ(bar->connection, (std::vector<std::string>{"lost", "opened"}));
    EXPECT_TRUE(bar->allOnMessageThread);

    content->minimisationStateChanged(true);
    content->minimisationStateChanged(false);
    EXPECT_EQ(bar->minimisedStates, (std::vector<bool>{true, false}));
}

// No status bar is set here, so the content still has the one it came with. That bar refuses the
// key, and the refusal must come back to the caller so that the key can go elsewhere.
TEST_F(MainContentTest, WithoutTheQuoteListsThePlainStripTakesNoKey) {
    ASSERT_NE(content->getStatusBar(), nullptr);
    EXPECT_EQ(StatusBar::current(), content->getStatusBar());
    EXPECT_FALSE(content->offerKeyToSearch(juce::KeyPress('6')));
}

// The title comes from the main module's security only when the page asked for is the one shown
// and has such a module; in the other two cases it is the page manager's title for the name.
TEST_F(MainContentTest, TabTitleOfAPageWithoutMainModuleIsItsOwnTitle) {
    content->showPage({"news.json", "SH600000", {}, 0, {}}, false);
    ASSERT_EQ(content->getPage()->findMainModule(), nullptr);
    EXPECT_EQ(content->getDataPageTitle(nullptr, "news.json"), CPageMgr::getPageTitle("news.json"));

    content->showPage({"min.json", "SH600000", {}, 0, {}}, false);
    ASSERT_NE(content->getPage()->findMainModule(), nullptr);
    // The module shows no security yet: the data module's name for its (empty) code is empty.
    EXPECT_EQ(content->getDataPageTitle(nullptr, "min.json"), "");
    // Another page than the one shown never takes the shown page's security.
    EXPECT_EQ(content->getDataPageTitle(nullptr, "kline.json"), CPageMgr::getPageTitle("kline.json"));
}

TEST_F(MainContentTest, OpenPageMessagesShowThePageAndGoIntoTheHistory) {
    content->openHomePage();
    // One message has to move four things together: the page shown, its code, the current entry of
    // the history and the page manager's list.
    deliver(R"({"FunctionNo": 201, "Page": "min.json", "Code": "SZ000001", "TypeLinkage": 2, "SourceLinkage": "x"})");
    EXPECT_EQ(content->getCurrentPage().name, "min.json");
    EXPECT_EQ(content->getCurrentPage().code, "SZ000001");
    EXPECT_EQ(content->getBackQueue().current().page, "min.json");
    EXPECT_TRUE(CPageMgr::getInstance()->hasPage("min.json"));

    // A page without a layout file is still recorded, with an empty page area.
    deliver(R"({"FunctionNo": 202, "Page": "web_blank.json", "URL": "http://a/", "PageTitle": ""})");
    EXPECT_EQ(content->getCurrentPage().name, "web_blank.json");
    EXPECT_EQ(content->getCurrentPage().blockPath, "");
    EXPECT_EQ(content->getPage()->findMainModule(), nullptr);

    // Closing the selected tab goes back to the previous page.
    content->pageTabClosed(nullptr, "web_blank.json");
    EXPECT_EQ(content->getCurrentPage().name, "min.json");

    // A name that is a path (a page's "toPage" request, for one) is refused, and the page shown
    // stays as it was, its container and its content included.
    auto* shown = content->getPage();
    // Kept as pointers to compare identity. A refused name must not even rebuild the same page,
    // which a comparison of names alone would miss.
    ASSERT_NE(shown, nullptr);
    auto* module = shown->findMainModule();
    ASSERT_NE(module, nullptr);
    for (const char* name : {"../../settings.json", "../Page/home.json", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        deliver(juce::String(R"({"FunctionNo": 201, "Page": ")") + name + R"(", "Code": "SH600000"})");
        EXPECT_EQ(content->getPage(), shown);
        EXPECT_EQ(shown->findMainModule(), module);
        EXPECT_EQ(content->getCurrentPage().name, "min.json");
        EXPECT_EQ(content->getBackQueue().current().page, "min.json");
    }
}

// Receives what is sent to the web pages.
class WebPageProbe : public BaseComponent {
public:
    // The name begins with "WebBrowser", the receiver the messages below are addressed to, without
    // being equal to it; that is how one message reaches web pages with different names.
    WebPageProbe() : BaseComponent("WebBrowser_probe") {}
    void handleMessage(const juce::Message& message) override {
        // The base class takes the message first, since getLastMessage() further down reads what
        // it has kept.
        BaseComponent::handleMessage(message);
        if (const auto* calls = dynamic_cast<const CallsMessage*>(&message))
            texts.push_back(calls->text);
        juce::var parsed;
        if (getLastMessage(parsed))
            received.push_back(parsed);
    }
    // The parsed form serves for checks of single values, the texts for the exact writing, order
    // of fields and line breaks included.
    std::vector<juce::var> received;
    std::vector<juce::String> texts;
};

TEST_F(MainContentTest, BrowserHostTextReachesEveryWebPage) {
    WebPageProbe probe;
    // The first text is complete and becomes one message; the second has no fields that can be
    // read and must send nothing. The extra turn of the loop after the wait would bring a second
    // message to light.
    content->handleCommandMessage(pushed_messages::kBrowserHostCommand, "ID!7|Text!HWND|CEF_HWND!1234|");
    content->handleCommandMessage(pushed_messages::kBrowserHostCommand, "no pairs here");
    ASSERT_TRUE(runUntil([&] { return !probe.received.empty(); }));
    runMessages(50);
    ASSERT_EQ(probe.received.size(), 1u);
    const auto& message = probe.received[0];
    EXPECT_EQ(static_cast<int>(message["FunctionNo"]), 207);
    EXPECT_EQ(message["ID"].toString(), "7");
    EXPECT_EQ(message["Text"].toString(), "HWND");
    EXPECT_EQ(message["CEF_HWND"].toString(), "1234");
    // The fields go out in a fixed order, Text before ID, although the host's text has them the
    // other way round, and the numbers stay strings.
    EXPECT_EQ(probe.texts[0], messageText({"{", R"(  "TO_COMPONENT_NAME": "WebBrowser",)", R"(  "FunctionNo": 207,)",
                                           R"(  "Text": "HWND",)", R"(  "ID": "7",)", R"(  "CEF_HWND": "1234")", "}"}));
}

TEST_F(MainContentTest, RefreshReachesEveryWebPageAndLinkageTheSubscribers) {
    WebPageProbe probe;
    // The content does not pass the request on as it came: the web pages get a new message
    // addressed to them that carries the function number and nothing else.
    deliver(R"({"TO_COMPONENT_NAME": "MAINCOMPONENT", "FunctionNo": 209})");
    ASSERT_TRUE(runUntil([&] { return !probe.texts.empty(); }));
    EXPECT_EQ(probe.texts[0], messageText({"{", R"(  "TO_COMPONENT_NAME": "WebBrowser",)", R"(  "FunctionNo": 209)", "}"}));

    // A linkage goes on to its subscribers as the parsed message written again, on one line.
    probe.subscribe(200, "ReportList");
    deliver(R"({"BY_COMPONENT_NAME": "ReportList", "TO_COMPONENT_NAME": "MAINCOMPONENT", "FunctionNo": 200,
                "Code": "SH600000", "BlockPath": "", "TypeLinkage": 0, "SourceLinkage": ""})");
    ASSERT_TRUE(runUntil([&] { return probe.texts.size() == 2; }));
    EXPECT_EQ(probe.texts[1], R"({"BY_COMPONENT_NAME": "ReportList", "TO_COMPONENT_NAME": "MAINCOMPONENT", )"
                              R"("FunctionNo": 200, "Code": "SH600000", "BlockPath": "", "TypeLinkage": 0, )"
                              R"("SourceLinkage": ""})");
}

TEST_F(MainContentTest, ASearchedSecurityOpensItsChartUnlessAChartIsShown) {
    // The home page gets a component but no main module, so nothing on it could take the searched
    // code and the chart has to open.
    writePage("home.json", R"({"CONTENTNAME": "MinuteView"})");
    content->openHomePage();
    const char* search = R"({"BY_COMPONENT_NAME": "KEYBOARDSPIRIT", "TO_COMPONENT_NAME": "MAINCOMPONENT",
                             "FunctionNo": 200, "Code": "SZ000001"})";
    deliver(search);
    EXPECT_EQ(content->getCurrentPage().name, "min.json") << "straight away, not through a message";
    EXPECT_EQ(content->getCurrentPage().code, "SZ000001");
    EXPECT_EQ(content->getBackQueue().current().page, "min.json");

    deliver(juce::String(search).replace("SZ000001", "SH600000"));
    EXPECT_EQ(content->getCurrentPage().code, "SZ000001") << "a chart page follows the code in its own components";
    // The content's current page keeps the code it was opened with, SZ000001, while the page
    // manager's entry takes the new one, SH600000. Code that needs the latest security of a chart
    // page must not read it from getCurrentPage().
    EXPECT_EQ(CPageMgr::getInstance()->getPage("min.json").code, "SH600000");
}

TEST_F(MainContentTest, ATypedCodeStaysOnAPageWhoseMainModuleFollowsTheSearch) {
    // 四股同列: its grid (the main module) follows the keyboard search and shows the code in its
    // selected pane; a page where only a side chart follows the search still opens the chart.
    writePage("min4.json", R"({"CONTENTNAME": "MinuteView", "Archive": {"mainModule": true},
                               "LINKAGE": [{"funcno": 200, "byComponentName": ["KEYBOARDSPIRIT"]}]})");
    writePage("mystock.json", R"({"CONTENTNAME": "MinuteView",
                                  "LINKAGE": [{"funcno": 200, "byComponentName": ["KEYBOARDSPIRIT"]}]})");
    writePage("home.json", R"({"CONTENTNAME": "MinuteView", "Archive": {"mainModule": true}})");
    // Stands beside the pages and follows the same search, so it shows whether the content passed
    // the code on or used it up by opening the chart.
    RecordingComponent follower("SearchFollower");
    follower.subscribe(200, "KEYBOARDSPIRIT");
    // Two conditions must meet for a page to stay: a main module, and that module following the
    // search. The first page has both and stays, the second follows the search without a main
    // module, and the third has a main module that does not follow; both of these give way to
    // min.json.
    const struct {
        const char* page;
        const char* shown;
    } cases[] = {{"min4.json", "min4.json"}, {"mystock.json", "min.json"}, {"home.json", "min.json"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        deliver(juce::String(R"({"TO_COMPONENT_NAME": "MAINCOMPONENT", "FunctionNo": 201, "Page": ")") + c.page + "\"}");
        ASSERT_EQ(content->getCurrentPage().name, c.page);
        deliver(R"({"BY_COMPONENT_NAME": "KEYBOARDSPIRIT", "TO_COMPONENT_NAME": "MAINCOMPONENT",
                    "FunctionNo": 200, "Code": "SZ000001"})");
        EXPECT_EQ(content->getCurrentPage().name, c.shown);
        // The page that stays passes the code on to its components that follow the search.
        if (juce::String(c.page) == c.shown) {
            // The code is passed on by a posted message, so it has to be waited for, although the
            // page itself was settled within deliver().
            EXPECT_TRUE(runUntil([&] { return !follower.received.empty(); }));
        } else {
            // Lets anything posted arrive first; without this turn the list would be empty whether
            // or not the code had been passed on.
            runMessages();
            EXPECT_TRUE(follower.received.empty());
        }
        // The follower lives through all rounds, so its list is emptied for the next page's check.
        follower.received.clear();
    }
}

// The back arrow was drawn inactive after the first page change, although going back worked.
TEST_F(MainContentTest, TheBackArrowLooksActiveWheneverGoingBackShowsAnotherPage) {
    // Gives the back button pictures that can be told apart by one pixel: the first file of the
    // row is grey, for the inactive look, and the others are white.
    for (const auto& row : skinImageRows())
        if (row.id == 9)
            for (size_t i = 0; i < row.files.size(); ++i)
                writeSolidPng(dir.getChildFile("res").getChildFile(row.files[i]),
                              i == 0 ? juce::Colours::grey : juce::Colours::white, 30, 30);
    // The content was built in SetUp, before these pictures were written, so the skin is loaded
    // here and the menu told to fetch its pictures again.
    CSkinImageMgr::getInstance()->loadSkin(dir.getChildFile("res").getFullPathName());
    content->getMainMenu()->refreshSkin();
    auto* back = dynamic_cast<juce::ImageButton*>(content->getMainMenu()->getFixedButton(backCode));
    ASSERT_NE(back, nullptr);
    // Reads the picture the button shows now, which the content exchanges as the history changes,
    // so it has to be asked anew after every step.
    const auto looksActive = [back] { return back->getNormalImage().getPixelAt(1, 1) == juce::Colours::white; };

    EXPECT_FALSE(looksActive()) << "home page, nothing to go back to";
    deliver(R"({"TO_COMPONENT_NAME": "MAINCOMPONENT", "FunctionNo": 201, "Page": "news.json"})");
    EXPECT_TRUE(looksActive()) << "after the first page change";
    deliver(R"({"TO_COMPONENT_NAME": "MAINCOMPONENT", "FunctionNo": 201, "Page": "min.json", "Code": "SH600000"})");
    EXPECT_TRUE(looksActive());

    // The history is home, news, min. One step back shows news with home still behind it, so the
    // arrow stays active; the second step reaches home, where nothing is left to go back to.
    content->getMenuCommands().menuButtonClicked(backCode);
    EXPECT_EQ(content->getCurrentPage().name, "news.json");
    EXPECT_TRUE(looksActive()) << "the home page is still one step back";
    content->getMenuCommands().menuButtonClicked(backCode);
    EXPECT_EQ(content->getCurrentPage().name, "home.json");
    EXPECT_FALSE(looksActive());
}

TEST_F(MainContentTest, OpensTheFormulaManagerAndTellsTheKLineChartOfItsChanges) {
    std::vector<juce::String> titles;
    // Notes the name of the dialog and ends it at once, so openFormulaManager() returns instead of
    // waiting for a user.
    CQvCommonDialog::setModalLoopHook([&titles](CQvCommonDialog& dialog) {
        titles.push_back(dialog.getName());
        dialog.exitModalState(0);
    });
    content->openFormulaManager();
    CQvCommonDialog::setModalLoopHook(nullptr);
    EXPECT_EQ(titles, std::vector<juce::String>{juce::String::fromUTF8("公式管理")});

    formula::CFormulaMgr store(juce::File::getSpecialLocation(juce::File::tempDirectory).getFullPathName().toStdString(),
                               std::nullopt);
    content->setFormulaStore(&store);
    RecordingComponent chart(component_names::klineChart);
    // The chart's messages are sent to this registered name, so the recorder is entered under it
    // by hand and taken out again below, before it goes out of scope.
    CComponentMgr::getInstance()->registerComponent(component_names::klineChart, &chart);
    content->formulaManagerClosed();
    content->commonFlagChanged(nullptr, true);
    content->formulasChanged();
    content->formulaEditCancelled();
    deliverPostedMessages();
    CComponentMgr::getInstance()->unregisterComponent(component_names::klineChart);
    // Four calls give four messages in the order of the calls. Closing the manager and a cancelled
    // edit both send 211, so the chart cannot tell these two apart.
    EXPECT_EQ(chart.summary(), (std::vector<juce::String>{"211::", "212::", "210::", "211::"}));
}

// The main module of a page for the preview: shows the page request's security and keeps the
// formulas handed to it.
class PreviewProbe : public BaseComponent {
public:
    explicit PreviewProbe(const ContentRequest& request) : BaseComponent(request.name), code(request.code) {}
    juce::String getCode() override { return code; }
    // Accepts whatever it is given. A refusal seen in the test therefore comes from the content,
    // before it got as far as the module.
    bool previewFormula(const formula::FormulaPtr& formula) override {
        handed.push_back(formula);
        return true;
    }
    const juce::String code;
    std::vector<formula::FormulaPtr> handed;
};

// Adds two pages with a module that can take a preview, and a code table of one security, so that
// every reason for a refusal can be brought about by the choice of page and code.
class FormulaPreviewTest : public MainContentTest {
protected:
    void SetUp() override {
        MainContentTest::SetUp();
        // Registered once per test program; a repeated run finds it there.
        ContentFactory::getInstance().registerType(
            "PreviewProbe",
            ContentType().madeBy([](const ContentRequest& r) { return std::make_unique<PreviewProbe>(r); }));
        // Both pages have the same layout and differ in name alone, so whether the preview moves
        // to the K-line page depends on the name of the page shown.
        const char* const probePage = R"({"CONTENTNAME": "PreviewProbe", "Archive": {"mainModule": true}})";
        writePage("chart.json", probePage);
        writePage("kline.json", probePage);
        // The code tables hold one security; a read gives the first code not below the one asked.
        security_lookup::setCodeTableReader([](ObjInfo& out, const std::string& code, int) {
            // Asked for SH600000 or anything below it, the reader gives SH600000; asked for
            // something above, it finds nothing. SH500000 thus gets an answer with a different
            // code, and a caller that looks at the return value alone would take the neighbour for
            // a match.
            if (code > "SH600000")
                return 0;
            out = ObjInfo{};
            std::strncpy(out.Code, "SH600000", sizeof(out.Code));
            return 1;
        });
    }
    void TearDown() override {
        // The reader is set for the whole process, so it is taken back or later tests would look
        // up their codes in this one-entry table.
        security_lookup::setCodeTableReader(nullptr);
        MainContentTest::TearDown();
    }
    // Gives null when the page has no main module or one of another type. It is looked up anew
    // after each change of page, because the module belongs to the page shown.
    PreviewProbe* shownProbe() const { return dynamic_cast<PreviewProbe*>(content->getPage()->findMainModule()); }
};

TEST_F(FormulaPreviewTest, ShowsOnTheKLinePageOfTheShownSecurityOrSaysItCannot) {
    struct Case {
        const char* what;
        const char* page;
        const char* code;
        bool withFormula;
        bool shown;
        const char* pageAfter;
    };
    // The first four rows each fail for one reason and must leave the page as it was. The last two
    // succeed: from chart.json the K-line page opens, and on kline.json the formula goes to the
    // module already there.
    const Case cases[] = {
        {"no formula", "chart.json", "SH600000", false, false, "chart.json"},
        {"a page without main module", "news.json", "SH600000", true, false, "news.json"},
        {"a main module without security", "chart.json", "", true, false, "chart.json"},
        {"a code the tables do not hold (only a neighbour)", "chart.json", "SH500000", true, false, "chart.json"},
        {"another page: the K-line page opens", "chart.json", "SH600000", true, true, "kline.json"},
        {"the K-line page itself", "kline.json", "SH600000", true, true, "kline.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        content->showPage({c.page, c.code, {}, 0, {}}, false);
        // Taken after showPage(), so it is the container of this row's page and a rebuild during
        // the preview would show as a different pointer.
        const auto* pageBefore = content->getPage();
        auto formula = std::make_unique<formula::CFormula>();
        formula->setName("MA2");
        juce::String error;

        EXPECT_EQ(content->showFormulaPreview(c.withFormula ? formula.get() : nullptr, error), c.shown);
        EXPECT_EQ(content->getCurrentPage().name, c.pageAfter);
        EXPECT_EQ(content->getBackQueue().current().page, c.pageAfter);
        // Covers the refused rows and also the preview on the K-line page itself, which must not
        // open that page a second time.
        if (c.pageAfter == std::string(c.page)) {
            EXPECT_EQ(content->getPage(), pageBefore) << "the page shown stays as it was";
        }
        auto* probe = shownProbe();
        // A refused preview hands over nothing. The probe may be null here, as on news.json, which
        // has no main module.
        if (!c.shown) {
            if (probe != nullptr) {
                EXPECT_TRUE(probe->handed.empty());
            }
            continue;
        }
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->code, "SH600000");
        ASSERT_EQ(probe->handed.size(), 1u);
        // The page keeps a formula of its own: the manager may delete or change its one.
        formula.reset();
        EXPECT_EQ(probe->handed[0]->getName(), "MA2");
    }
}

// The main module of a page that keeps what the user chose on it (a list's chosen row).
class ChoiceProbe : public BaseComponent {
public:
    explicit ChoiceProbe(const ContentRequest& request) : BaseComponent(request.name) {}
    // An empty choice is given as a void value, so a page on which nothing was chosen has no state
    // to keep.
    juce::var viewState() const override { return chosen.isEmpty() ? juce::var() : juce::var(chosen); }
    void restoreViewState(const juce::var& state) override { chosen = state.toString(); }
    juce::String chosen;
};

// Every page is opened with the same security, so that what comes back on a page can only be the
// choice kept for it.
class PageChoicesTest : public MainContentTest {
protected:
    void SetUp() override {
        MainContentTest::SetUp();
        // Registered once per test program; a repeated run finds it there.
        ContentFactory::getInstance().registerType(
            "ChoiceProbe", ContentType().madeBy([](const ContentRequest& r) { return std::make_unique<ChoiceProbe>(r); }));
        writePage("blocks.json", R"({"CONTENTNAME": "ChoiceProbe", "Archive": {"mainModule": true}})");
    }
    ChoiceProbe* shownProbe() const { return dynamic_cast<ChoiceProbe*>(content->getPage()->findMainModule()); }
    void open(const char* page) { content->showPage({page, "SH600000", {}, 0, {}}, false); }
    // Goes back one step and reads the choice there. If that step lands on a page without the
    // probe, the text returned makes the comparison fail with a readable message instead of
    // reading through a null pointer.
    juce::String choiceAfterBack() {
        content->getBackQueue().back();
        const auto* probe = shownProbe();
        return probe != nullptr ? probe->chosen : "(another page)";
    }
};

// The user chose a block on the list, opened a member's chart and went back: the list comes back
// at that block, however many pages stood between; so it does when it is opened again.
TEST_F(PageChoicesTest, ABackToAPageBringsBackWhatTheUserChoseOnIt) {
    open("blocks.json");
    ASSERT_NE(shownProbe(), nullptr);
    // Set directly on the module, as a user's click would leave it. The content is not told, so it
    // has to ask for the state when the page is left.
    shownProbe()->chosen = utf8("医药生物");
    open("min.json");
    EXPECT_EQ(choiceAfterBack(), utf8("医药生物")) << "back from the next page";

    shownProbe()->chosen = utf8("银行");
    open("min.json");
    open("news.json");
    // The history ends with blocks, min, news. This step reaches min, and the one inside
    // choiceAfterBack() reaches blocks.
    content->getBackQueue().back();
    EXPECT_EQ(choiceAfterBack(), utf8("银行")) << "back over two pages, the choice changed after a return";

    // Opened again by a key or a menu (F6 opens the watch list so), not by going back.
    open("min.json");
    open("blocks.json");
    ASSERT_NE(shownProbe(), nullptr);
    EXPECT_EQ(shownProbe()->chosen, utf8("银行")) << "a page opened again";
}

// The user chose on the list, opened another page and chose the list's page tab: the list comes
// back with that choice, the one of the last time it was left; a page the history no longer holds
// comes back with none.
TEST_F(PageChoicesTest, ThePageTabBringsBackWhatTheUserChoseOnThePage) {
    open("blocks.json");
    shownProbe()->chosen = utf8("医药生物");
    open("min.json");
    // Choosing a tab is a different road from going back, and it has to find the kept choice for
    // the page's name.
    content->pageTabSelected(nullptr, "blocks.json");
    ASSERT_NE(shownProbe(), nullptr);
    EXPECT_EQ(shownProbe()->chosen, utf8("医药生物"));

    shownProbe()->chosen = utf8("银行");
    open("min.json");
    open("news.json");
    content->pageTabSelected(nullptr, "blocks.json");
    ASSERT_NE(shownProbe(), nullptr);
    EXPECT_EQ(shownProbe()->chosen, utf8("银行")) << "the choice of the last visit";

    // Opens one page more than the history holds, switching between two so that every opening is a
    // change of page. That pushes out the last entry for blocks.json, and the choice kept with it.
    for (int i = 0; i < static_cast<int>(CBackQueue::historyLimit) + 1; ++i)
        open(i % 2 == 0 ? "min.json" : "news.json");
    content->pageTabSelected(nullptr, "blocks.json");
    ASSERT_NE(shownProbe(), nullptr);
    EXPECT_EQ(shownProbe()->chosen, "") << "fallen out of the history";
}

// What waits for the message thread stays bounded whatever a push server sends, and handling the
// batch leaves the marks as handling each text in turn would.
TEST(PushedInbox, KeepsTheNewestCountsAndABoundedListOfNotices) {
    using namespace pushed_messages;
    const auto unread = [](const char* noRead, const char* notices) {
        return juce::String(R"({"type":1,"no_read":")") + noRead + R"(","gonggao_read":")" + notices + R"("})";
    };
    // The number goes into the text so that order and loss can be seen. The type can be chosen
    // because 13 counts as a notice just as 2 does.
    const auto notice = [](int n, int type = 2) {
        return R"({"type":)" + juce::String(type) + R"(,"title":"t","page_html":"<p>)" + juce::String(n) + R"(</p>"})";
    };
    struct Case {
        const char* what;
        std::vector<juce::String> texts;
        bool hasUnread;
        const char* noRead;
        const char* noticesRead;
        std::vector<juce::String> notices;
        std::size_t dropped;
    };
    std::vector<juce::String> flood;
    for (int n = 0; n < 1000; ++n)
        flood.push_back(notice(n));
    // The last kMaxNotices texts of the flood, in their order. This needs a limit of at most 1000;
    // if it is raised above that, the flood must grow too, or the iterator would lie before the
    // beginning.
    std::vector<juce::String> newest(flood.end() - static_cast<std::ptrdiff_t>(PushedInbox::kMaxNotices), flood.end());
    // A little over a million characters. Five of them are far below the limit by number, so the
    // one that is dropped must go because of the limit by size, which has room for four.
    const juce::String big = R"({"type":2,"page_html":")" + juce::String::repeatedString("x", 1000 * 1000) + R"("})";
    // no_read follows the newest text even when that is empty, while a gonggao_read of "0" does
    // not wipe out a count still waiting: "4" then "0" stays "4", but "4" then "5" becomes "5".
    // Without this rule, merging would lose a notice mark that handling the texts in turn would
    // have set.
    const Case cases[] = {
        {"counts: the newest", {unread("1", "0"), unread("2", "0"), unread("", "0")}, true, "", "0", {}, 0},
        {"counts: pending notices stay pending", {unread("1", "4"), unread("2", "0")}, true, "2", "4", {}, 0},
        {"counts: newer pending notices win", {unread("1", "4"), unread("2", "5")}, true, "2", "5", {}, 0},
        {"notices in order, with the counts apart", {notice(1), unread("3", "0"), notice(2, 13)}, true, "3", "0",
         {notice(1), notice(2, 13)}, 0},
        {"a flood of notices: the newest, the rest counted", flood, false, "", "", newest, flood.size() - newest.size()},
        {"notices bounded by bytes", {big, big, big, big, big}, false, "", "", {big, big, big, big}, 1},
        {"neither counts nor notices", {"not json", R"({"type":0})", R"(["type",1])", ""}, false, "", "", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PushedInbox inbox;
        int wakes = 0;
        // add() answers true when the message thread has to be woken, which is so for the first
        // text worth keeping. Later ones join what waits already, and a text that is neither
        // counts nor a notice wakes nobody.
        for (const auto& text : c.texts)
            wakes += inbox.add(text) ? 1 : 0;
        const auto batch = inbox.take();
        EXPECT_EQ(wakes, c.hasUnread || !c.notices.empty() ? 1 : 0) << "one wake for all that waits";
        // An ASSERT, since the counts are read through the optional right below and must be there
        // when the row expects them.
        ASSERT_EQ(batch.unreadCounts.has_value(), c.hasUnread);
        if (c.hasUnread) {
            EXPECT_EQ(batch.unreadCounts->noRead, c.noRead);
            EXPECT_EQ(batch.unreadCounts->noticesRead, c.noticesRead);
        }
        // Compared by length and start: a failure prints no megabytes.
        const auto summary = [](const juce::String& text) { return juce::String(text.length()) + text.substring(0, 48); };
        std::vector<juce::String> notices, expected;
        for (const auto& n : batch.notices)
            notices.push_back(summary(n.text));
        for (const auto& n : c.notices)
            expected.push_back(summary(n));
        EXPECT_EQ(notices, expected);
        EXPECT_EQ(batch.noticesDropped, c.dropped);
        // take() empties the inbox and also arms the wake again. If it did not, the text added on
        // the next line would wait with nobody told of it.
        EXPECT_FALSE(inbox.take().unreadCounts) << "taken once";
        EXPECT_TRUE(inbox.add(notice(0))) << "the next text wakes the message thread again";
    }
}

TEST(PushedMessageTexts, ReadAsTheirSendersWriteThem) {
    using namespace pushed_messages;
    struct UnreadCase {
        const char* text;
        bool service, notices;
    };
    // The part before the bar is for the service mark and the part after it for the notices. "0",
    // an empty part and a missing bar all read as nothing unread, so "1|" marks the service alone.
    for (const auto& c : {UnreadCase{"3|0", true, false}, UnreadCase{"|2", false, true}, UnreadCase{"|", false, false},
                          UnreadCase{"", false, false}, UnreadCase{"1|", true, false}}) {
        const auto marks = readUnreadCommand(c.text);
        EXPECT_EQ(marks.service, c.service) << c.text;
        EXPECT_EQ(marks.notices, c.notices) << c.text;
    }

    // Host texts are read by their frame: whatever the text holds arrives whole.
    const struct {
        const char* text;
        const char* id;
        const char* hostText;
        const char* window;
    } frames[] = {
        {"ID!7|Text!HWND|CEF_HWND!1234|", "7", "HWND", "1234"},
        {"ID!7|Text!a!b|c d|CEF_HWND!9|", "7", "a!b|c d", "9"},
        {"ID!-1|Text!messageId=setBrowserTitle;A|B!C|CEF_HWND!0|", "-1", "messageId=setBrowserTitle;A|B!C", "0"},
    };
    for (const auto& frame : frames) {
        // A fresh map for every text, so a value left from the one before cannot pass for one that
        // was read.
        std::map<juce::String, juce::String> values;
        parseCopyDataText(values, juce::String::fromUTF8(frame.text));
        EXPECT_EQ(values["ID"], frame.id) << frame.text;
        EXPECT_EQ(values["Text"], juce::String::fromUTF8(frame.hostText)) << frame.text;
        EXPECT_EQ(values["CEF_HWND"], frame.window) << frame.text;
    }
    // Each breaks the frame in its own way: no window field at the end, no ID in front, nothing at
    // all, and an ID that is no number. The map must then stay empty rather than hold the fields
    // that could be read, since callers would take a part for a whole message.
    for (const char* unframed : {"ID!7|Text!a!b|lonely|ID!8|", "Text!HWND|", "", "ID!x|Text!t|CEF_HWND!1|"}) {
        std::map<juce::String, juce::String> values;
        parseCopyDataText(values, unframed);
        EXPECT_TRUE(values.empty()) << unframed;
    }
}

}  // namespace
