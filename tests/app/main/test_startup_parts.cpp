#include <functional>
#include <set>

#include "main_test_support.h"

#include "app/login_stub/guest_reply.h"
#include "app/login_stub/premarket_loader.h"
#include "app/login_stub/user_mgr.h"
#include "app/main/search_registration.h"
#include "app/components/token_address.h"
#include "app/skin/menu_property.h"
#include "formula/formula_store.h"
#include "formula/gbk_text.h"

namespace {

// ---- guest login ------------------------------------------------------------------------------

using GuestLoginTest = ScratchDirectoryTest;

TEST_F(GuestLoginTest, TheStandInReplyMakesTheGuestCurrentWithTokensAndMenu) {
    const auto reply = guest_login::parseReply(guest_login::localReplyText());
    ASSERT_TRUE(reply.accepted) << reply.message;
    guest_login::applyReply(reply);
    auto* users = CUserMgr::getInstance();
    ASSERT_NE(users->currentUser(), nullptr);
    EXPECT_TRUE(users->isGuest());
    EXPECT_FALSE(CUserMgr::getToken().empty());
    EXPECT_FALSE(CUserMgr::getSToken().empty());
    EXPECT_EQ(users->currentUser()->nickName, juce::String::fromUTF8("游客"));
    const auto& menu = MenuPropery::getInstance()->getItems();
    ASSERT_FALSE(menu.empty());
    // Every entry with a page names a page that ships.
    std::function<void(const std::vector<MenuPropery::Item>&)> check = [&](const auto& items) {
        for (const auto& item : items) {
            if (item.page_name.isNotEmpty()) {
                EXPECT_TRUE(juce::File(QV_SOURCE_DIR "/data/Page").getChildFile(item.page_name).existsAsFile())
                    << item.page_name;
            }
            check(item.child);
        }
    };
    check(menu);
}

TEST_F(GuestLoginTest, RepliesThatAreNotAcceptedChangeNothing) {
    for (const char* text : {"", "not json", "[1,2]", R"({"code": 40001, "msg": "busy", "token": "t"})"}) {
        const auto reply = guest_login::parseReply(text);
        EXPECT_FALSE(reply.accepted) << text;
        EXPECT_TRUE(reply.message.isNotEmpty()) << text;
    }
    EXPECT_EQ(CUserMgr::getInstance()->currentUser(), nullptr);
    EXPECT_EQ(CUserMgr::getToken(), "");
}

// ---- pre-market loading -------------------------------------------------------------------------

class LoaderListener : public PreMarketLoader::Listener {
public:
    void loadingProgress(double p) override { progress = p; }
    void loadingFinished() override { ++finished; }
    void loadingFailed() override { ++failed; }
    double progress = 0;
    int finished = 0, failed = 0;
};

// Requests that answer as the test says: the receivers of each pass are kept.
struct FakeRequests {
    PreMarketLoader::Requests make() {
        PreMarketLoader::Requests r;
        r.codeTables = [this](const auto& receiver) { codeReceivers.push_back(receiver); return 5; };
        r.blockLists = [this](const auto& receiver) { blockReceivers.push_back(receiver); return 3; };
        r.release = [this](const auto&) { ++released; };
        r.blockPaths = [] { return std::vector<std::string>{"A/B", ""}; };
        r.blockMembers = [this](const std::string& path, const auto&) { members.push_back(path); };
        return r;
    }
    static void answer(const std::weak_ptr<Quote_recv_callback>& receiver, unsigned short kind, int times) {
        if (auto r = receiver.lock())
            for (int i = 0; i < times; ++i)
                r->recv(i + 1, kind, 0, nullptr, 0);
    }
    std::vector<std::weak_ptr<Quote_recv_callback>> codeReceivers, blockReceivers;
    std::vector<std::string> members;
    int released = 0;
};

using PreMarketLoaderTest = ScratchDirectoryTest;

TEST_F(PreMarketLoaderTest, FinishesOnceEveryCodeTableAndBlockListReplyCame) {
    LoaderListener listener;
    FakeRequests requests;
    PreMarketLoader loader(listener, requests.make());
    loader.start();
    FakeRequests::answer(requests.codeReceivers[0], 0, 5);
    FakeRequests::answer(requests.blockReceivers[0], 1, 2);
    // Replies of other kinds count for nothing.
    FakeRequests::answer(requests.blockReceivers[0], 2, 4);
    runMessages(300);
    EXPECT_EQ(listener.finished, 0);
    EXPECT_NEAR(listener.progress, 7.0 / 8.0, 1e-9);
    FakeRequests::answer(requests.blockReceivers[0], 1, 1);
    ASSERT_TRUE(runUntil([&] { return listener.finished == 1; }));
    EXPECT_DOUBLE_EQ(listener.progress, 1.0);
    EXPECT_EQ(listener.failed, 0);
    EXPECT_EQ(requests.members, std::vector<std::string>{"A/B"});
    EXPECT_FALSE(loader.isLoading());
}

TEST_F(PreMarketLoaderTest, AMissingReplyFailsThePassAndARetryIgnoresTheOldPass) {
    LoaderListener listener;
    FakeRequests requests;
    PreMarketLoader loader(listener, requests.make(), 300);
    loader.start();
    FakeRequests::answer(requests.codeReceivers[0], 0, 5);
    FakeRequests::answer(requests.blockReceivers[0], 1, 2);
    ASSERT_TRUE(runUntil([&] { return listener.failed == 1; }));
    EXPECT_EQ(listener.finished, 0);
    EXPECT_FALSE(loader.isLoading());

    loader.start();
    // The first pass's receiver is gone: its late reply reaches nobody.
    EXPECT_TRUE(requests.blockReceivers[0].expired());
    FakeRequests::answer(requests.codeReceivers[1], 0, 5);
    FakeRequests::answer(requests.blockReceivers[1], 1, 2);
    runMessages(100);
    EXPECT_EQ(listener.finished, 0);
    FakeRequests::answer(requests.blockReceivers[1], 1, 1);
    ASSERT_TRUE(runUntil([&] { return listener.finished == 1; }));
}

// ---- keyboard search entries ----------------------------------------------------------------------

TEST(SearchRegistration, FunctionKeysAreDistinctCodesWithTitles) {
    const auto& keys = search_registration::functionKeys();
    ASSERT_EQ(keys.codes.size(), keys.titles.size());
    std::set<std::string> codes(keys.codes.begin(), keys.codes.end());
    EXPECT_EQ(codes.size(), keys.codes.size());
    // "03" and "3" are different keys.
    EXPECT_TRUE(codes.count("03") && codes.count("3"));
}

TEST(SearchRegistration, IndicatorGroupFormulasNeedToBeFeaturedAfterLogin) {
    formula::CFormulaMgr store("unused", std::nullopt);
    auto add = [&](const char* name, const char* groupUtf8) {
        auto f = std::make_shared<formula::CFormula>(0);
        f->setName(formula::utf8ToGbk(name));
        f->setGroupName(formula::utf8ToGbk(groupUtf8));
        ASSERT_TRUE(store.addFormula(f));
    };
    add("MYIND", "指标");
    add("均线", "自编");
    const auto filtered = search_registration::formulaEntries(store, true);
    EXPECT_EQ(filtered.titles, std::vector<std::string>{"均线"});
    const auto all = search_registration::formulaEntries(store, false);
    EXPECT_EQ(all.titles, (std::vector<std::string>{"MYIND", "均线"}));
    EXPECT_EQ(all.codes.size(), 2u);
}

// ---- the login token in addresses -------------------------------------------------------------------

TEST(TokenAddress, OnlyTheMakersOwnAddressesGetTheToken) {
    const std::vector<juce::String> hosts = {"127.0.0.1:18083", "app.example"};
    struct Case {
        const char* address;
        bool maker;
    };
    const Case cases[] = {
        {"http://127.0.0.1:18083/#/onlineHelp/", true},
        {"HTTPS://App.Example/page?x=1", true},
        {"http://app.example", true},
        {"http://127.0.0.1:18084/#/onlineHelp/", false},
        {"http://127.0.0.1:18083.evil.test/", false},
        {"http://127.0.0.1:18083@evil.test/", false},
        {"http://evil.test/?next=http://app.example/", false},
        {"ftp://app.example/", false},
        {"file:///app.example", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(token_address::isMakerAddress(c.address, hosts), c.maker) << c.address;
        const auto appended = token_address::appendToken(c.address, "SECRET", hosts);
        EXPECT_EQ(appended.contains("SECRET"), c.maker) << c.address;
        const auto filled = token_address::fillTokenPlaceholder(juce::String(c.address) + "#token#/", "SECRET", hosts);
        EXPECT_EQ(filled.contains("SECRET"), c.maker) << c.address;
        EXPECT_FALSE(filled.contains("#token#")) << c.address;
    }
    EXPECT_FALSE(token_address::isMakerAddress("http://anything/", {}));
}

}  // namespace
