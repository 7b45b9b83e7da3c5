// Shared helpers of the web tests: the fixture that points the browser pool at the fake host,
// a window that takes the hosts' texts as the main window does, a watch-list store, a code table,
// a data module for the quote feed, and the waits on the message loop.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "qv_build_paths.h"
#include "run_until.h"
#include "fake_data_module.h"
#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "frame/components/page_host.h"
#include "frame/components/text_command.h"
#include "frame/components/token_address.h"
#include "frame/components/watch_list_store.h"
#include "shell/main/pushed_messages.h"
#include "frame/security/security_lookup.h"
#include "look/skin/look_and_feel_mgr.h"
#include "platform/copy_data.h"
#include "test_support/component_messages.h"
#include "test_support/content_doubles.h"
#include "test_support/scratch_folder.h"
#include "web/browser/cef_browser.h"
#include "web/browser/web_component_mgr.h"
#include "web/dialog/web_dialog.h"
#include "web/quote_feed/global_quote_data_mgr.h"
#include "web/web_content_types.h"
#include "look/text/utf8.h"

namespace web_test {

// One JUCE session for the program, with the web pages' content types registered.
inline ::testing::Environment* const juceSession =
    ::testing::AddGlobalTestEnvironment(new ContentSession(registerWebContentTypes));

// Runs the message loop until the condition holds, for at most ten seconds.
inline bool runUntil(const std::function<bool()>& condition, int milliseconds = 10000) {
    return run_until::runUntil(condition, milliseconds);
}

inline void runMessages(int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds); }

// The window the fake host reports for a view: 7000000 + the view's id.
inline HostWindow fakeHostWindow(std::uint32_t id) { return 7000000 + static_cast<HostWindow>(id); }

// A top-level window that takes the texts of its views' hosts (command 74) the way the main
// window does: each goes to every web page as component message 207, and a host's window report
// also to the pool. It keeps the texts it took.
class HostTextWindow : public WithTextCommands<juce::DocumentWindow> {
public:
    HostTextWindow() : WithTextCommands<juce::DocumentWindow>("host texts", juce::Colours::black, 0, true) {
        setUsingNativeTitleBar(false);
        setTitleBarHeight(0);
        setBounds(10, 10, 800, 600);
        setVisible(true);
    }
    ~HostTextWindow() override { clearContentComponent(); }

    void handleCommandMessage(int commandId, const juce::String& text) override {
        texts.push_back(text);
        std::map<juce::String, juce::String> values;
        pushed_messages::parseCopyDataText(values, text);
        if (values.empty())
            return;
        CComponentMgr::getInstance()->broadcastToWebPages(
            component_messages::BrowserHostText{values["Text"], values["ID"], values["CEF_HWND"]}.text());
        if (values["Text"] == "HWND")
            CWebComponentMgr::getInstance()->adoptBrowserWindow(values["ID"].getLargeIntValue(),
                                                                values["CEF_HWND"].getLargeIntValue());
    }

    // The texts the fake host answered with "got:", in order.
    std::vector<std::string> hostGot() const {
        std::vector<std::string> got;
        for (const auto& text : texts)
            if (const auto frame = platform::readCopyDataCommandText(text.toStdString());
                frame && frame->payload.rfind("got:", 0) == 0)
                got.push_back(frame->payload.substr(4));
        return got;
    }
    bool hostGotText(const std::string& text) const {
        const auto got = hostGot();
        return std::find(got.begin(), got.end(), text) != got.end();
    }

    std::vector<juce::String> texts;
};

// A page router stand-in around a page's content: it keeps what the content asks of it.
class PageHostPanel : public juce::Component, public PageHost {
public:
    void goHome() override { ++wentHome; }
    void setCurrentPageTitle(const juce::String& title) override { titles.push_back(title); }
    void resized() override {
        for (auto* child : getChildren())
            child->setBounds(getLocalBounds());
    }
    int wentHome = 0;
    std::vector<juce::String> titles;
};

// The user's watch lists: groups of codes, each code a record of its own.
class WatchLists : public WatchListStore {
public:
    void load() override {}
    int addStock(const ObjInfo& record, const juce::String& group) override {
        const auto code = juce::String(record.Code);
        if (code.isEmpty())
            return nothingToAdd;
        auto& codes = groups[group];
        if (std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(code);
        changed(group);
        return done;
    }
    int removeStock(const juce::String& code, const juce::String& group) override {
        auto& codes = groups[group];
        codes.erase(std::remove(codes.begin(), codes.end(), code), codes.end());
        changed(group);
        return done;
    }
    bool isMyStock(const juce::String& code) const override { return false; }
    void copyGroupCodes(const juce::String& group, std::vector<juce::String>& codes) const override {
        const auto found = groups.find(group);
        if (found != groups.end())
            codes = found->second;
    }
    juce::String getGroupCodesText(const juce::String& group) const override {
        std::vector<juce::String> codes;
        copyGroupCodes(group, codes);
        juce::StringArray joined;
        for (const auto& code : codes)
            joined.add(code);
        return joined.joinIntoString(",");
    }
    void getGroupNames(juce::StringArray& names) const override {}
    void getUserGroupNames(juce::StringArray& names) const override {}
    juce::String getAdjacentCode(const juce::String& code, const juce::String&, int) const override { return code; }
    juce::StringArray fillGroupMenu(juce::PopupMenu&, int, const juce::String&, bool) const override { return {}; }
    void addListener(Listener* listener) override { listeners.push_back(listener); }
    void removeListener(Listener* listener) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }

    std::map<juce::String, std::vector<juce::String>> groups;
    std::vector<Listener*> listeners;

private:
    void changed(const juce::String& group) {
        for (auto* listener : listeners)
            listener->onMyStockChanged(group, groupContentsChanged, {});
    }
};

// The quote feed's subscriptions on the shared stand-in for the data module (its ids), and the
// calls in the order made, as "subscribe <codes>" and "unsubscribe <id>".
class FeedDataModule : public Global_QuoteDataMgr::DataModule {
public:
    struct Request {
        int id = 0;
        std::weak_ptr<Quote_recv_callback> receiver;
    };

    int subscribeQuotes(const std::string& codes, std::weak_ptr<Quote_recv_callback> receiver) override {
        const std::lock_guard<std::mutex> guard(lock);
        calls.push_back("subscribe " + codes);
        return module.subscribe({}, receiver);
    }
    void unsubscribe(int requestId, std::weak_ptr<Quote_recv_callback> receiver) override {
        const std::lock_guard<std::mutex> guard(lock);
        calls.push_back("unsubscribe " + std::to_string(requestId));
        module.unsubscribe(requestId, receiver);
    }
    std::vector<std::string> takeCalls() {
        const std::lock_guard<std::mutex> guard(lock);
        auto taken = std::move(calls);
        calls.clear();
        return taken;
    }

private:
    std::mutex lock;  // keeps each call and its place in the list together
    std::vector<std::string> calls;
    FakeDataModule<Request> module;
};

// A packed quote record of the data module.
inline Dyna quoteOf(const char* code, double price, double previousClose) {
    Dyna quote;
    std::memset(&quote, 0, sizeof(quote));
    std::strncpy(quote.Obj, code, sizeof(quote.Obj) - 1);
    quote.ZuiXinJia = price;
    quote.ZuoShou = previousClose;
    quote.ZhangDie = price - previousClose;
    quote.ZhangFu = previousClose != 0 ? (price - previousClose) / previousClose * 100 : 0;
    quote.ChengJiaoLiang = 123456789;
    quote.ChengJiaoE = 1.5e9;
    quote.JunJia = price;
    quote.HuanShou = 0.75;
    quote.LiangBi = 1.25;
    return quote;
}

// Each test: a scratch folder with the black skin, the pool starting its views' hosts from the
// fake host with channels in a private folder of the test, a watch-list store, a code table
// (SH600000, SZ000001, SZ000002, SZ000003, SH600962, SH000001), the quote feed on a recording data
// module, the maker's web host "127.0.0.1:18083" and the login token "TOKEN".
class WebTest : public SkinnedFolderTest {
protected:
    WebTest() : SkinnedFolderTest("qv_web_test") {}

    void SetUp() override {
        SkinnedFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        dir.getChildFile("settings.json")
            .replaceWithText(R"({"web": {"siteHost": "127.0.0.1:18083", "appHost": "127.0.0.1:18083",
                                          "apiHost": "127.0.0.1:18084", "chatHost": "127.0.0.1:18085"}})");
        CWebComponentMgr::getInstance()->setHostPlace(
            {QV_FAKE_BROWSER_HOST, dir.getChildFile("channels").getFullPathName().toStdString()});
        WatchListStore::install(&watchLists);
        security_lookup::setCodeTableReader([](ObjInfo& out, const std::string& code, int) {
            std::memset(&out, 0, sizeof(out));
            for (const char* known : {"SH600000", "SZ000001", "SZ000002", "SZ000003", "SH600962", "SH000001"})
                if (code == known) {
                    std::strcpy(out.Code, known);
                    std::strcpy(out.CNName, "名称");
                    return 1;
                }
            return 0;
        });
        Global_QuoteDataMgr::setDataModule(&feedData);
        token_address::setLoginTokenSource([this] { return token; });
    }

    void TearDown() override {
        window.clearContentComponent();
        WebDialog::deleteInstance();
        CWebComponentMgr::deleteInstance();
        Global_QuoteDataMgr::deleteInstance();
        Global_QuoteDataMgr::setDataModule(nullptr);
        CLookAndFeelMgr::deleteInstance();
        token_address::setLoginTokenSource(nullptr);
        security_lookup::setCodeTableReader(nullptr);
        WatchListStore::install(nullptr);
        ::unsetenv("QV_FAKE_HOST_MODE");
        ::unsetenv("QV_FAKE_HOST_ARGS");
        ::unsetenv("QV_FAKE_HOST_LOG");
        SkinnedFolderTest::TearDown();
    }

    // A view of the pool, put into the window and started, with its host's window known.
    CCefBrowser* startedView() {
        auto* view = dynamic_cast<CCefBrowser*>(CWebComponentMgr::getInstance()->createBrowser());
        window.setContentNonOwned(view, false);
        view->launchHost("black");
        EXPECT_TRUE(runUntil([&] { return hostReported(view->getBrowserId()); })) << "the fake host did not report";
        view->setHostBrowserWindow(fakeHostWindow(view->getBrowserId()));
        return view;
    }

    bool hostReported(std::uint32_t id) const {
        return std::any_of(window.texts.begin(), window.texts.end(), [id](const juce::String& text) {
            return text == "ID!" + juce::String(id) + "|Text!HWND|CEF_HWND!" + juce::String(fakeHostWindow(id)) + "|";
        });
    }

    HostTextWindow window;
    WatchLists watchLists;
    FeedDataModule feedData;
    std::string token = "TOKEN";
};

}  // namespace web_test
