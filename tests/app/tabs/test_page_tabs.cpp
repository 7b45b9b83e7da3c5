/*
 * Exercises the row of page tabs together with the page manager: pages are opened through
 * CPageMgr, and the tests read back the tabs that the row made of them. Clicks on titles, close
 * buttons and arrows are sent as real button clicks and take effect once the posted messages are
 * delivered. A recording listener supplies the titles for security and web pages and notes which
 * pages were selected or closed. The row's width is the other input: it decides whether titles are
 * whole, shortened or scrolled, and whether a new page is taken at all.
 */
#include <memory>
#include <vector>

#include "test_support/shell_test.h"

namespace {

using namespace shell_test;

// Plays the owner of the row. The two title fields start empty, which means that no security or
// web title is known; a test fills them in when it needs one. Changing a field does not notify the
// row.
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
        // The row goes first, while what the base class set up is still there.
        row.reset();
        ShellTest::TearDown();
    }

    // Goes through the page manager and not the row, which has to follow by itself. The result is
    // false when the page is refused.
    static bool open(const std::string& page, const juce::String& code = {}) {
        return CPageMgr::getInstance()->addPage(page, code, {}, 0, {});
    }

    // Finds a tab by the page it stands for now. The shared security tab changes its page, so once
    // kline.json has been opened after min.json, a search for min.json gives nullptr.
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

    // The title's text fits its button (which draws it 5 pixels in from each side): no "…".
    static bool showsWholeTitle(ButtonWithCloseComponent& tab) {
        const juce::Font bold(19.0f, juce::Font::bold);
        // The 10 is both margins together: a text 60 pixels wide needs a button of at least 70.
        return bold.getStringWidth(tab.getTitle()) <= tab.getTitleButton().getWidth() - 10;
    }

    // Opens the pages in order, as many as the row takes.
    void openAll(std::initializer_list<const char*> pages) {
        // A failed ASSERT leaves only this helper; the test that called it goes on with the pages
        // opened so far.
        for (const char* page : pages)
            ASSERT_TRUE(open(page)) << page;
    }

    static void click(juce::Button* button) {
        ASSERT_NE(button, nullptr);
        // triggerClick only posts the click, so without delivering the messages the expectations
        // after it would run too early.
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

    // home.json was not opened by the test: the row has its tab from the start. min.json and
    // kline.json together take the one after it.
    EXPECT_EQ(tabPages(), (std::vector<std::string>{"home.json", "kline.json"}));
    auto* dataTab = tabOf("kline.json");
    ASSERT_NE(dataTab, nullptr);
    EXPECT_TRUE(dataTab->isSelected());
    EXPECT_EQ(dataTab->getTitle(), utf8("平安银行"));
    EXPECT_TRUE(dataTab->hasCloseButton());
    EXPECT_FALSE(tabOf("home.json")->hasCloseButton());
    EXPECT_TRUE(showsWholeTitle(*dataTab));

    click(&tabOf("home.json")->getTitleButton());
    click(&dataTab->getTitleButton());
    // Only the two clicks are listed. The pages opened above are not reported, so the listener
    // hears of the user's choices and not of pages opened by the program.
    EXPECT_EQ(listener.selected, (std::vector<juce::String>{"home.json", "kline.json"}));
}

// Two pages of one title ("个人中心") used to share the first page's tab, which then opened the
// first page when the second was wanted.
TEST_F(PageTabsTest, PagesThatShareATitleKeepATabEachThatOpensItsOwnPage) {
    ASSERT_TRUE(open("mine_setting.json"));
    // Opened in between so that the two pages with the same title are not neighbours.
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
    // Makes the row ask the listener again for the title of the selected tab.
    row->refreshSelectedTitle();
    EXPECT_EQ(tabOf("min.json")->getTitle(), utf8("平安银行"));

    ASSERT_TRUE(open("web_blank.json", "http://127.0.0.1:18083/"));
    EXPECT_EQ(tabOf("web_blank.json")->getTitle(), utf8("内容详情"));
    listener.webTitle = utf8("通知中心");
    row->refreshSelectedTitle();
    EXPECT_EQ(tabOf("web_blank.json")->getTitle(), utf8("通知中心"));
}

// Every title used to be cut to two characters and "…" ("沪深排名" and "沪深指数" both read
// "沪深…") although there was room.
TEST_F(PageTabsTest, TitlesShowWholeWhileTheyFitAndShortenAlikeWhenSpaceRunsOut) {
    openAll({"ranklist.json", "hushen_list.json", "increase_ranks.json", "mystock_news.json"});
    for (int i = 0; i < row->getNumTabs(); ++i)
        EXPECT_TRUE(showsWholeTitle(*row->getTab(i))) << row->getTab(i)->getTitle();
    EXPECT_FALSE(row->getNextButton().isVisible());

    // Narrower than the whole titles: the long ones are shortened alike, the short ones stay.
    const int whole = row->getTab(row->getNumTabs() - 1)->getRight();
    // 40 pixels less than the whole titles need: enough to force shortening but not scrolling, as
    // the missing arrows below confirm.
    row->setSize(whole - 40, LabelPageComponent::preferredHeight);
    EXPECT_TRUE(showsWholeTitle(*tabOf("home.json")));
    EXPECT_FALSE(showsWholeTitle(*tabOf("mystock_news.json")));
    // Titles that are cut get the same width, whatever their full length.
    EXPECT_EQ(tabOf("ranklist.json")->getTitleButton().getWidth(), tabOf("hushen_list.json")->getTitleButton().getWidth());
    EXPECT_LE(row->getTab(row->getNumTabs() - 1)->getRight(), row->getWidth());
    EXPECT_FALSE(row->getNextButton().isVisible()) << "shortened, all still fit";
}

// At 900 pixels the last tabs could not be reached.
TEST_F(PageTabsTest, TabsThatDoNotFitScrollWithTheArrowsAndTheSelectedOneShows) {
    openAll({"ranklist.json", "hushen_list.json", "increase_ranks.json", "rank_9.json", "blocklist.json",
             "mystock.json", "news.json", "announcemt.json", "mystock_news.json", "report_news.json"});
    // Narrowed only after all pages are open, because a row short of space refuses new ones.
    row->setSize(600, LabelPageComponent::preferredHeight);
    EXPECT_EQ(row->getSelectedPageName(), "report_news.json");
    EXPECT_TRUE(tabOf("report_news.json")->isVisible()) << "the selected tab is in view";
    EXPECT_TRUE(row->getPreviousButton().isVisible());
    EXPECT_TRUE(row->getPreviousButton().isEnabled());
    EXPECT_FALSE(row->getNextButton().isEnabled());
    for (int i = 0; i < row->getNumTabs(); ++i)
        if (row->getTab(i)->isVisible()) {
            // The arrows stand to the right of the tabs, so a visible tab must end where the first
            // arrow begins.
            EXPECT_LE(row->getTab(i)->getRight(), row->getPreviousButton().getX());
        }

    // Back to the first tab, then forward to the last, one click a tab.
    int clicks = 0;
    // With eleven tabs at one a click, ten clicks suffice; the limit of 20 ends the loop if the
    // arrow never becomes disabled.
    while (row->getPreviousButton().isEnabled() && clicks++ < 20)
        click(&row->getPreviousButton());
    EXPECT_TRUE(tabOf("home.json")->isVisible());
    EXPECT_FALSE(tabOf("report_news.json")->isVisible());
    // The count has to start again, or the clicks used on the way back would shorten the way
    // forward.
    clicks = 0;
    while (row->getNextButton().isEnabled() && clicks++ < 20)
        click(&row->getNextButton());
    EXPECT_TRUE(tabOf("report_news.json")->isVisible());

    // Opening a page whose tab is scrolled away brings it into view.
    EXPECT_TRUE(open("ranklist.json"));
    EXPECT_TRUE(tabOf("ranklist.json")->isVisible());

    // Wide again: no arrows, every tab from the left.
    row->setSize(3000, LabelPageComponent::preferredHeight);
    EXPECT_FALSE(row->getNextButton().isVisible());
    EXPECT_EQ(tabOf("home.json")->getX(), 0);
}

TEST_F(PageTabsTest, ARowWithoutRoomEvenForShortenedTabsRefusesNewPages) {
    openAll({"min.json", "news.json"});
    // The least width the three tabs can take, each asked for its own width at the narrowest
    // title.
    const int shortest = tabOf("home.json")->getWidthForTitle(ButtonWithCloseComponent::narrowestTitle) +
                         tabOf("min.json")->getWidthForTitle(ButtonWithCloseComponent::narrowestTitle) +
                         tabOf("news.json")->getWidthForTitle(ButtonWithCloseComponent::narrowestTitle);

    // One pixel below the limit. If the tabs needed 300 and the free width were 50, 349 would
    // refuse and 350, tried at the end, would accept.
    row->setSize(shortest + LabelPageComponent::minimumFreeWidth - 1, LabelPageComponent::preferredHeight);
    EXPECT_FALSE(open("announcemt.json"));
    // The refusal reaches the page manager too, so no page is left without a tab.
    EXPECT_FALSE(CPageMgr::getInstance()->hasPage("announcemt.json"));
    EXPECT_EQ(row->getSelectedPageName(), "news.json") << "the selection stays";

    // Takes over the tab of min.json, so it needs no further room.
    EXPECT_TRUE(open("kline.json")) << "a page with a tab is still taken";
    EXPECT_EQ(row->getSelectedPageName(), "kline.json");

    row->setSize(shortest + LabelPageComponent::minimumFreeWidth, LabelPageComponent::preferredHeight);
    EXPECT_TRUE(open("announcemt.json"));
}

TEST_F(PageTabsTest, ClosingRemovesPagesOnlyTheSelectedOneAsksToGoBack) {
    ASSERT_TRUE(open("news.json"));
    ASSERT_TRUE(open("min.json"));
    ASSERT_TRUE(open("kline.json"));
    // Selects news.json so that the security tab closed next is not the selected one.
    click(&tabOf("news.json")->getTitleButton());
    ASSERT_EQ(row->getSelectedPageName(), "news.json");

    click(tabOf("kline.json")->getCloseButton());
    // Closing a tab in the background changes nothing on show, so the listener is not told.
    EXPECT_TRUE(listener.closed.empty());
    EXPECT_EQ(row->getSelectedPageName(), "news.json");
    EXPECT_FALSE(CPageMgr::getInstance()->hasPage("kline.json"));
    EXPECT_FALSE(CPageMgr::getInstance()->hasPage("min.json")) << "closing the security tab closes every security page";

    click(tabOf("news.json")->getCloseButton());
    EXPECT_EQ(listener.closed, (std::vector<juce::String>{"news.json"}));
    // The row picks no other tab itself; the listener is told and decides what to show next.
    EXPECT_EQ(row->getSelectedPageName(), "");
    EXPECT_EQ(tabPages(), (std::vector<std::string>{"home.json"}));
}

}  // namespace
