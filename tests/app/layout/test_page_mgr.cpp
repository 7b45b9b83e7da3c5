// The list of open pages behind the page tabs.
#include "frame/pages/page_mgr.h"
#include "layout_test_support.h"

namespace {

// Listener double that keeps a copy of each entry offered to it, in order, and turns down the page
// whose name equals refused. While refused is empty, a page with a non-empty name is accepted.
class Tabs : public CPageMgr::Listener {
public:
    bool pageAdding(const PageEntry& entry) override {
        offered.push_back(entry);
        return entry.name != refused;
    }

    std::vector<PageEntry> offered;
    std::string refused;
};

class PageMgrTest : public ::testing::Test {
protected:
    void SetUp() override { CPageMgr::getInstance()->setListener(&tabs); }
    // Deleting the singleton gives the next test a fresh list. It also has to happen here, before
    // the fixture and its tabs member are destroyed, because the manager was given a pointer to
    // tabs.
    void TearDown() override { CPageMgr::deleteInstance(); }

    static CPageMgr& pages() { return *CPageMgr::getInstance(); }
    // Names in list order, so the comparisons below check the position of a page as well as its
    // presence.
    static std::vector<std::string> names() {
        std::vector<std::string> result;
        for (const auto& entry : pages().getPages())
            result.push_back(entry.name);
        return result;
    }

    Tabs tabs;
};

TEST_F(PageMgrTest, StartsWithTheHomePage) {
    EXPECT_EQ(names(), std::vector<std::string>{"home.json"});
    const auto home = pages().getPage("home.json");
    EXPECT_EQ(home.code, "SH000001");
    EXPECT_EQ(home.title, juce::String::fromUTF8("首页"));
    EXPECT_TRUE(CPageMgr::isHomePage("home.json"));
}

// The second add of min.json overwrites code, block path and both linkage values but keeps the
// page's place between home.json and ranklist.json, and adds no duplicate.
TEST_F(PageMgrTest, OpeningAnOpenPageUpdatesItInPlace) {
    ASSERT_TRUE(pages().addPage("min.json", "SH600000", "", 0, ""));
    ASSERT_TRUE(pages().addPage("ranklist.json", "SH600000", "b", 0, ""));
    ASSERT_TRUE(pages().addPage("min.json", "SZ000001", "block", 2, "src"));
    EXPECT_EQ(names(), (std::vector<std::string>{"home.json", "min.json", "ranklist.json"}));
    const auto min = pages().getPage("min.json");
    EXPECT_EQ(min.code, "SZ000001");
    EXPECT_EQ(min.blockPath, "block");
    EXPECT_EQ(min.typeLinkage, 2);
    EXPECT_EQ(min.sourceLinkage, "src");
    // Title and kind are not arguments of addPage; the manager derives them from the page name.
    EXPECT_EQ(min.title, juce::String::fromUTF8("分时走势图"));
    EXPECT_EQ(min.kind, CPageMgr::securityPage);
    ASSERT_FALSE(tabs.offered.empty());
    EXPECT_EQ(tabs.offered.back().code, "SZ000001") << "the tabs see the updated entry";
}

// A refusal undoes nothing for a page that is already open: its entry is updated before the
// listener is asked. So addPage returns false for kline.json, yet its code has gone from SH600000
// to SH600036.
TEST_F(PageMgrTest, ARefusedPageIsNotAddedButAnOpenOneKeepsTheNewValues) {
    tabs.refused = "news.json";
    EXPECT_FALSE(pages().addPage("news.json", "", "", 0, ""));
    EXPECT_FALSE(pages().hasPage("news.json"));

    ASSERT_TRUE(pages().addPage("kline.json", "SH600000", "", 0, ""));
    tabs.refused = "kline.json";
    EXPECT_FALSE(pages().addPage("kline.json", "SH600036", "", 0, ""));
    EXPECT_EQ(pages().getPage("kline.json").code, "SH600036");
}

TEST_F(PageMgrTest, WithoutListenerOnlyTheHomePageIsStored) {
    pages().setListener(nullptr);
    // The home page is there from the start, so it is removed first; otherwise the final check
    // could not tell whether addPage stored it.
    pages().removePage("home.json");
    // True here does not mean the page is open: without a listener min.json is reported as added
    // but left out of the list.
    EXPECT_TRUE(pages().addPage("min.json", "SH600000", "", 0, ""));
    EXPECT_TRUE(pages().addPage("home.json", "SH000001", "", 0, ""));
    EXPECT_EQ(names(), std::vector<std::string>{"home.json"});
}

TEST_F(PageMgrTest, APageNameThatIsNoPlainFileNameIsRefused) {
    // An empty name, either kind of slash and the bare parent folder are each refused.
    // Page/min.json shows that a separator is enough, even when the path does not climb out of its
    // folder.
    for (const auto* bad : {"", "../settings.json", "Page/min.json", "..\\x.json", ".."}) {
        EXPECT_FALSE(pages().addPage(bad, "SH600000", "", 0, "")) << bad;
        EXPECT_FALSE(pages().hasPage(bad)) << bad;
    }
    EXPECT_TRUE(tabs.offered.empty()) << "the tabs are not even asked";
}

// The security pages min.json, kline.json and f10.json close as a group, whichever of them is
// named. news.json is not one of them, so removing it takes away only itself, and the web page and
// the home page survive both removals.
TEST_F(PageMgrTest, ClosingASecurityPageClosesEverySecurityPage) {
    for (const auto* name : {"min.json", "news.json", "kline.json", "f10.json", "web_blank.json"})
        ASSERT_TRUE(pages().addPage(name, "SH600000", "", 0, ""));
    pages().removePage("news.json");
    EXPECT_EQ(names(), (std::vector<std::string>{"home.json", "min.json", "kline.json", "f10.json", "web_blank.json"}));
    pages().removePage("kline.json");
    EXPECT_EQ(names(), (std::vector<std::string>{"home.json", "web_blank.json"}));
    // Removing an empty or unknown name changes nothing.
    pages().removePage("");
    pages().removePage("absent.json");
    EXPECT_EQ(names(), (std::vector<std::string>{"home.json", "web_blank.json"}));
}

TEST_F(PageMgrTest, KindsTitlesAndCodes) {
    struct Case {
        const char* name;
        int kind;
        const char* title;
    };
    const Case cases[] = {
        {"min.json", CPageMgr::securityPage, "分时走势图"},   {"mult_period.json", CPageMgr::securityPage, "多周期同列"},
        {"web_blank.json", CPageMgr::webPage, "内容详情"},    {"home.json", CPageMgr::ordinaryPage, "首页"},
        {"mine_setting.json", CPageMgr::ordinaryPage, "个人中心"}, {"mine_service.json", CPageMgr::ordinaryPage, "个人中心"},
        {"unknown.json", CPageMgr::ordinaryPage, ""},
    };
    // Both lookups are static and go by the name alone, so no page needs to be open. An unknown
    // name falls back to an ordinary page with an empty title.
    for (const auto& c : cases) {
        EXPECT_EQ(CPageMgr::getPageKind(c.name), c.kind) << c.name;
        EXPECT_EQ(CPageMgr::getPageTitle(c.name), juce::String::fromUTF8(c.title)) << c.name;
    }

    ASSERT_TRUE(pages().addPage("min.json", "SH600000", "", 0, ""));
    ASSERT_TRUE(pages().addPage("news.json", "", "", 0, ""));
    pages().setPageCode("min.json", "SZ000001");
    pages().setPageCode("news.json", "SZ000001");
    EXPECT_EQ(pages().getPage("min.json").code, "SZ000001");
    EXPECT_EQ(pages().getPage("news.json").code, "") << "only security pages follow the code";

    // A page that is not open yields a blank entry instead of an error, so callers tell it by its
    // empty name or ask hasPage.
    const auto missing = pages().getPage("absent.json");
    EXPECT_TRUE(missing.name.empty() && missing.code.isEmpty() && missing.title.isEmpty());
    EXPECT_EQ(missing.kind, 0);
    EXPECT_FALSE(pages().hasPage(""));
}

}  // namespace
