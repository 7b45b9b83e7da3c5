#include <memory>
#include <vector>

#include "test_support/shell_test.h"

namespace {

using namespace shell_test;

class RowListener : public LabelPageComponent::Listener {
public:
    juce::String getDataPageTitle(LabelPageComponent*, const juce::String&) override { return securityName; }
    juce::String getWebPageTitle(LabelPageComponent*) override { return webTitle; }
    void pageTabSelected(LabelPageComponent*, const juce::String& page) override { selected.push_back(page); }
    void pageTabClosed(LabelPageComponent*, const juce::String& page) override { closed.push_back(page); }

    juce::String securityName;
    juce::String webTitle;
    std::vector<juce::String> selected, closed;
};

class PageTabsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        writeSkinPictures({33}, 12, 12);
        row = std::make_unique<LabelPageComponent>();
        row->setListener(&listener);
        row->setSize(1000, LabelPageComponent::preferredHeight);
    }
    void TearDown() override {
        row.reset();
        ShellTest::TearDown();
    }

    static bool open(const std::string& page, const juce::String& code = {}) {
        return CPageMgr::getInstance()->addPage(page, code, {}, 0, {});
    }

    ButtonWithCloseComponent* tabOf(const std::string& page) const {
        for (int i = 0; i < row->getNumTabs(); ++i)
            if (row->getTab(i)->getEntry().name == page)
                return row->getTab(i);
        return nullptr;
    }

    std::vector<std::string> tabPages() const {
        std::vector<std::string> pages;
        for (int i = 0; i < row->getNumTabs(); ++i)
            pages.push_back(row->getTab(i)->getEntry().name);
        return pages;
    }

    static void click(juce::Button* button) {
        ASSERT_NE(button, nullptr);
        button->triggerClick();
        deliverPostedMessages();
    }

    RowListener listener;
    std::unique_ptr<LabelPageComponent> row;
};

TEST_F(PageTabsTest, SecurityPagesShareOneTabThatFollowsThePageOpenedLast) {
    listener.securityName = utf8("平安银行");
    ASSERT_TRUE(open("min.json", "SZ000001"));
    ASSERT_TRUE(open("kline.json", "SZ000001"));

    EXPECT_EQ(tabPages(), (std::vector<std::string>{"home.json", "kline.json"}));
    auto* dataTab = tabOf("kline.json");
    ASSERT_NE(dataTab, nullptr);
    EXPECT_TRUE(dataTab->isSelected());
    EXPECT_EQ(dataTab->getTitle(), utf8("平安银行"));
    EXPECT_TRUE(dataTab->hasCloseButton());
    EXPECT_FALSE(tabOf("home.json")->hasCloseButton());
    EXPECT_LE(dataTab->getTitleButton().getWidth(), ButtonWithCloseComponent::widestTitle - (12 + 5));

    click(&tabOf("home.json")->getTitleButton());
    click(&dataTab->getTitleButton());
    EXPECT_EQ(listener.selected, (std::vector<juce::String>{"home.json", "kline.json"}));
}

// Two pages of one title ("个人中心") used to share the first page's tab, which then opened the
// first page when the second was wanted.
TEST_F(PageTabsTest, PagesThatShareATitleKeepATabEachThatOpensItsOwnPage) {
    ASSERT_TRUE(open("mine_setting.json"));
    ASSERT_TRUE(open("news.json"));
    ASSERT_TRUE(open("mine_service.json"));

    EXPECT_EQ(tabPages(), (std::vector<std::string>{"home.json", "mine_setting.json", "news.json", "mine_service.json"}));
    EXPECT_EQ(tabOf("mine_setting.json")->getTitle(), utf8("个人中心"));
    EXPECT_EQ(tabOf("mine_service.json")->getTitle(), utf8("个人中心"));
    EXPECT_EQ(row->getSelectedPageName(), "mine_service.json");

    click(&tabOf("mine_setting.json")->getTitleButton());
    click(&tabOf("mine_service.json")->getTitleButton());
    EXPECT_EQ(listener.selected, (std::vector<juce::String>{"mine_setting.json", "mine_service.json"}));
}

// A security page without a main module used to be titled with a fixed security's name.
TEST_F(PageTabsTest, APageThatShowsNoSecurityOrWebTitleIsTitledByItsOwnPage) {
    ASSERT_TRUE(open("min.json"));
    EXPECT_EQ(tabOf("min.json")->getTitle(), utf8("分时走势图"));

    listener.securityName = utf8("平安银行");
    row->refreshSelectedTitle();
    EXPECT_EQ(tabOf("min.json")->getTitle(), utf8("平安银行"));

    ASSERT_TRUE(open("web_blank.json", "http://127.0.0.1:18083/"));
    EXPECT_EQ(tabOf("web_blank.json")->getTitle(), utf8("内容详情"));
    listener.webTitle = utf8("通知中心");
    row->refreshSelectedTitle();
    EXPECT_EQ(tabOf("web_blank.json")->getTitle(), utf8("通知中心"));
}

TEST_F(PageTabsTest, AFullRowRefusesNewPagesButTakesThoseWithAVisibleTab) {
    ASSERT_TRUE(open("min.json"));
    ASSERT_TRUE(open("news.json"));
    const int used = tabOf("news.json")->getRight();

    row->setSize(used + LabelPageComponent::minimumFreeWidth - 1, LabelPageComponent::preferredHeight);
    EXPECT_FALSE(open("announcemt.json"));
    EXPECT_FALSE(CPageMgr::getInstance()->hasPage("announcemt.json"));
    EXPECT_EQ(row->getSelectedPageName(), "news.json") << "the selection stays";

    EXPECT_TRUE(open("kline.json"));
    EXPECT_EQ(row->getSelectedPageName(), "kline.json");

    row->setSize(used + LabelPageComponent::minimumFreeWidth, LabelPageComponent::preferredHeight);
    EXPECT_TRUE(open("announcemt.json"));

    // A tab pushed out of the visible row takes its page no more.
    row->setSize(tabOf("news.json")->getX(), LabelPageComponent::preferredHeight);
    EXPECT_FALSE(open("news.json"));
}

TEST_F(PageTabsTest, ClosingRemovesPagesOnlyTheSelectedOneAsksToGoBack) {
    ASSERT_TRUE(open("news.json"));
    ASSERT_TRUE(open("min.json"));
    ASSERT_TRUE(open("kline.json"));
    click(&tabOf("news.json")->getTitleButton());
    ASSERT_EQ(row->getSelectedPageName(), "news.json");

    click(tabOf("kline.json")->getCloseButton());
    EXPECT_TRUE(listener.closed.empty());
    EXPECT_EQ(row->getSelectedPageName(), "news.json");
    EXPECT_FALSE(CPageMgr::getInstance()->hasPage("kline.json"));
    EXPECT_FALSE(CPageMgr::getInstance()->hasPage("min.json")) << "closing the security tab closes every security page";

    click(tabOf("news.json")->getCloseButton());
    EXPECT_EQ(listener.closed, (std::vector<juce::String>{"news.json"}));
    EXPECT_EQ(row->getSelectedPageName(), "");
    EXPECT_EQ(tabPages(), (std::vector<std::string>{"home.json"}));
}

}  // namespace
