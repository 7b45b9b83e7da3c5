#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "qv_build_paths.h"
#include "main_test_support.h"

#include "shell/main/search_registration.h"
#include "frame/components/token_address.h"
#include "look/skin/menu_property.h"
#include "look/text/utf8.h"
#include "formula/formula_store.h"
#include "formula/gbk_text.h"

namespace {

// ---- keyboard search entries ----------------------------------------------------------------------

TEST(SearchRegistration, FunctionKeysAreDistinctCodesWithTitles) {
    const auto& keys = search_registration::functionKeys();
    ASSERT_EQ(keys.codes.size(), keys.titles.size());
    std::set<std::string> codes(keys.codes.begin(), keys.codes.end());
    EXPECT_EQ(codes.size(), keys.codes.size());
    // "03" and "3" are different keys.
    EXPECT_TRUE(codes.count("03") && codes.count("3"));
}

// The menu panels showed no keys: a trader looks for "个股资料 F10" there. The account service's
// menu tree names them, and every key shown is one the main window takes or a code the keyboard
// search knows.
using ServiceMenuTest = ScratchDirectoryTest;

TEST_F(ServiceMenuTest, TheMenuShowsTheKeysOfItsEntries) {
    const auto served = juce::JSON::parse(juce::File(QV_SOURCE_DIR "/data/test.json"));
    MenuPropery::getInstance()->loadMenu(served["menu"]);
    std::map<juce::String, juce::String> shortcuts;
    std::function<void(const std::vector<MenuPropery::Item>&)> collect = [&](const auto& items) {
        for (const auto& item : items) {
            if (item.menu_shortcut.isNotEmpty())
                shortcuts[item.menu_name] = item.menu_shortcut;
            collect(item.child);
        }
    };
    collect(MenuPropery::getInstance()->getItems());
    EXPECT_EQ(shortcuts[utf8("个股资料")], "F10");
    // F5 switches the security between its intraday and its K-line chart: both entries show it.
    EXPECT_EQ(shortcuts[utf8("分时走势图")], "F5");
    EXPECT_EQ(shortcuts[utf8("K线图")], "F5");
    EXPECT_EQ(shortcuts[utf8("涨幅排名")], "60");
    EXPECT_EQ(shortcuts[utf8("公式管理器")], "Ctrl+F");

    const auto& codes = search_registration::functionKeys().codes;
    for (const auto& [name, key] : shortcuts) {
        const bool windowKey = juce::StringArray{"F1", "F2", "F5", "F6", "F10", "Ctrl+F"}.contains(key);
        const bool searchCode = std::find(codes.begin(), codes.end(), key.toStdString()) != codes.end();
        EXPECT_TRUE(windowKey || searchCode) << name << " " << key;
    }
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
