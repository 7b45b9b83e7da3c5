#include <functional>
#include <set>

#include "main_test_support.h"

#include "app/main/search_registration.h"
#include "app/components/token_address.h"
#include "app/skin/menu_property.h"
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
