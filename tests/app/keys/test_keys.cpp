/*
 * Sends key presses and typed codes through a KeyDispatcher and checks where each ends up: with
 * the keyboard search, with the page on show, as a page request, or as a message to the K-line
 * chart. A test puts a page up with showing(), acts, then reads shell.shown for pages opened
 * directly and routed() for what travelled by posted message. A request is written as fields
 * joined by bars: page, security code, block, linkage number, linkage source and sometimes
 * noHistory. The ranking test also puts a real StockListComponent on the page, fed by recording
 * doubles, to read its sort column and its request.
 */
#include <memory>
#include <vector>

#include "qv_build_paths.h"
#include "../../quotes/quote_doubles.h"
#include "shell/commands/menu_commands.h"
#include "shell/keys/key_dispatcher.h"
#include "shell/main/search_registration.h"
#include "look/skin/menu_property.h"
#include "quotes/stocklist/stock_list_component.h"
#include "test_support/shell_test.h"

namespace {

using namespace shell_test;

class KeysTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        shell.layouts = {
            {"min.json", mainModulePage("MinuteView")},
            {"kline.json", mainModulePage("KChart_main")},
            {"ranklist.json", R"({"CONTENTNAME": "ReportList"})"},
            {"web_blank.json", mainModulePage("WebBrowser")},
        };
        // The lower-case key leads to the upper-case code, so a page showing sh600000 can lead to
        // a request for SH600000. The flag is true for SH000001, which the F10 test expects to be
        // treated as an index.
        knowSecurities({{"SH600000", {"SH600000", false}},
                        {"sh600000", {"SH600000", false}},
                        {"SH000001", {"SH000001", true}},
                        {"SZ000001", {"SZ000001", false}}});
        // The recorders carry the names that messages are addressed to, as in the
        // TO_COMPONENT_NAME "KChart" of the period keys, so that posted messages land here and can
        // be read back.
        mainContent = std::make_unique<RecordingComponent>("MAINCOMPONENT");
        klineChart = std::make_unique<RecordingComponent>("KChart");
        commands = std::make_unique<MenuCommands>(shell);
        // The dispatcher is built on *commands, so commands must exist first and has to outlive
        // keys.
        keys = std::make_unique<KeyDispatcher>(shell, *commands);
    }
    void TearDown() override {
        // Taken down in the reverse order of use: the dispatcher before the commands it was given,
        // then the page, then the recorders, and the base fixture last.
        keys.reset();
        commands.reset();
        shell.page.reset();
        klineChart.reset();
        mainContent.reset();
        ShellTest::TearDown();
    }

    // Shows the page as the user last saw it, with nothing else recorded.
    void showing(const char* page, const char* code = "") {
        // The linkage values 3 and "source" are markers. A request ending in |3|source has carried
        // over the linkage of the page shown here, while one ending in |0| was opened with none of
        // it.
        shell.showPage(page, code, {}, 3, "source", false);
        shell.shown.clear();
    }

    bool press(int keyCode, juce::ModifierKeys modifiers = {}) {
        return keys->keyPressed(juce::KeyPress(keyCode, modifiers, 0));
    }

    // The page requests that reached the main content and the messages to the K-line chart.
    std::vector<juce::String> routed() {
        // Messages are posted, not sent at once, so without this step the recorders would still be
        // empty. Main content entries come first, then chart entries such as "KChart 208:92".
        deliverPostedMessages();
        auto result = mainContent->summary();
        for (const auto& message : klineChart->received)
            result.push_back("KChart " + message["FunctionNo"].toString() + ":" + message["shortcut"].toString());
        // Reading empties both recorders, so the next call returns just what has arrived since
        // this one.
        mainContent->received.clear();
        klineChart->received.clear();
        return result;
    }

    // Declared first and therefore destroyed last, after the objects that were constructed with
    // it.
    TestShell shell;
    std::unique_ptr<RecordingComponent> mainContent, klineChart;
    std::unique_ptr<MenuCommands> commands;
    std::unique_ptr<KeyDispatcher> keys;
};

TEST_F(KeysTest, KeysGoToTheKeyboardSearchFirstThenToThePage) {
    showing("min.json", "SH600000");
    shell.mainModule()->takesKeys = true;
    shell.page->activate();

    shell.searchTakesKeys = true;
    EXPECT_TRUE(press('a'));
    EXPECT_EQ(shell.keysOfferedToSearch, 1);
    EXPECT_EQ(shell.mainModule()->keys, 0);

    EXPECT_TRUE(press('a', juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(shell.keysOfferedToSearch, 1) << "keys with ctrl or alt skip the search";
    EXPECT_EQ(shell.mainModule()->keys, 1);

    // Now neither the search nor the page wants the key, yet keyPressed still returns true. A true
    // result therefore does not mean that something happened.
    shell.searchTakesKeys = false;
    shell.mainModule()->takesKeys = false;
    EXPECT_TRUE(press('a'));
    EXPECT_TRUE(press(juce::KeyPress::F7Key));
    EXPECT_TRUE(shell.shown.empty()) << "other keys are taken and do nothing";
    EXPECT_TRUE(routed().empty());
}

TEST_F(KeysTest, ShiftWithACharacterGoesToTheSearchShiftWithAnyOtherKeyToThePage) {
    // "RSI" or "SZZS" typed with Shift are searched like lower case; Shift+arrow still moves
    // the chart's pointer and Shift+F1 still reaches the page.
    showing("kline.json", "SH600000");
    shell.mainModule()->takesKeys = true;
    shell.page->activate();
    shell.searchTakesKeys = true;
    // Having a text character is not enough to be searched: Shift+1 carries '!' and goes to the
    // search, but Shift+space carries ' ' and goes to the page. Ctrl or Alt sends even a letter to
    // the page.
    const struct {
        juce::KeyPress key;
        bool searched;
    } cases[] = {
        {juce::KeyPress('R', juce::ModifierKeys::shiftModifier, 'R'), true},
        {juce::KeyPress('Z', juce::ModifierKeys::shiftModifier, 'Z'), true},
        {juce::KeyPress('1', juce::ModifierKeys::shiftModifier, '!'), true},
        {juce::KeyPress('6', {}, '6'), true},
        {juce::KeyPress('r', {}, 'r'), true},
        {juce::KeyPress(juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0), false},
        {juce::KeyPress(juce::KeyPress::F1Key, juce::ModifierKeys::shiftModifier, 0), false},
        {juce::KeyPress(juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, ' '), false},
        {juce::KeyPress('R', juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier, 'R'), false},
        {juce::KeyPress('r', juce::ModifierKeys::altModifier, 'r'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.getTextDescription());
        // The counters run on through the loop, so each case compares differences. After the five
        // searched keys the search count stands at 5, and Shift+left must leave it at 5 while the
        // page count goes from 0 to 1.
        const int searchedBefore = shell.keysOfferedToSearch;
        const int pageBefore = shell.mainModule()->keys;
        EXPECT_TRUE(keys->keyPressed(c.key));
        EXPECT_EQ(shell.keysOfferedToSearch - searchedBefore, c.searched ? 1 : 0);
        EXPECT_EQ(shell.mainModule()->keys - pageBefore, c.searched ? 0 : 1);
    }
}

TEST_F(KeysTest, FunctionKeysOpenTheirPages) {
    // With sh600000 on show, F1 and F2 ask for the upper-case code, while F10 passes the code on
    // as the page holds it. F3 and F4 bring codes of their own, and F6 names no security but a
    // linkage of 1 and __default.
    const struct {
        int key;
        std::vector<juce::String> shown;
        std::vector<juce::String> routed;
    } cases[] = {
        {juce::KeyPress::F1Key, {"timedetail.json|SH600000||0|"}, {}},
        {juce::KeyPress::F2Key, {"pricedetail.json|SH600000||0|"}, {}},
        {juce::KeyPress::F3Key, {"min.json|SH000001||0|"}, {}},
        {juce::KeyPress::F4Key, {"min.json|SZ399001||0|"}, {}},
        {juce::KeyPress::F6Key, {"mystock.json|||1|__default"}, {}},
        {juce::KeyPress::F10Key, {"f10.json|sh600000||0|"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::KeyPress(c.key).getTextDescription());
        // Shown afresh for each key, because the key before may have replaced the page.
        showing("kline.json", "sh600000");
        EXPECT_TRUE(press(c.key));
        EXPECT_EQ(shell.shown, c.shown);
        EXPECT_EQ(routed(), c.routed);
    }
}

TEST_F(KeysTest, ShiftF10IsTheRightClickMenusAndOpensNoPage) {
    showing("kline.json", "sh600000");
    EXPECT_TRUE(press(juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE(shell.shown.empty());
    EXPECT_TRUE(routed().empty());
    // The same page and security with F10 alone does open a page, which shows that Shift was what
    // kept the first press quiet.
    EXPECT_TRUE(press(juce::KeyPress::F10Key));
    EXPECT_EQ(shell.shown, (std::vector<juce::String>{"f10.json|sh600000||0|"})) << "F10 alone";
}

TEST_F(KeysTest, AFunctionKeyWithAltOpensNothingAndNeverReachesThePage) {
    // Alt+F4 belongs to the window (it asks to quit): the page shown stays behind the question.
    showing("kline.json", "sh600000");
    // The main module is willing to take keys, so a key passed on by mistake would be counted
    // there.
    shell.mainModule()->takesKeys = true;
    shell.page->activate();
    for (const int key : {juce::KeyPress::F1Key, juce::KeyPress::F3Key, juce::KeyPress::F4Key, juce::KeyPress::F5Key,
                          juce::KeyPress::F6Key, juce::KeyPress::F10Key}) {
        SCOPED_TRACE(juce::KeyPress(key).getTextDescription());
        EXPECT_TRUE(press(key, juce::ModifierKeys::altModifier));
        EXPECT_TRUE(shell.shown.empty());
        EXPECT_EQ(shell.mainModule()->keys, 0);
        EXPECT_TRUE(routed().empty());
    }
    EXPECT_TRUE(press('3', juce::ModifierKeys::altModifier));
    EXPECT_EQ(shell.mainModule()->keys, 1) << "other keys with Alt still reach the page";
}

TEST_F(KeysTest, ReturnAndF5SwitchBetweenIntradayAndKlineCharts) {
    showing("min.json", "sh600000");
    EXPECT_TRUE(press(juce::KeyPress::F5Key));
    EXPECT_EQ(shell.shown, (std::vector<juce::String>{"kline.json|SH600000||3|source"}));

    // The shell now stands on kline.json, so the next switch goes the other way. The record is
    // cleared because shown adds up from one press to the next.
    shell.shown.clear();
    EXPECT_TRUE(press(juce::KeyPress::returnKey));
    EXPECT_EQ(shell.shown, (std::vector<juce::String>{"min.json|SH600000||3|source"}));

    showing("ranklist.json");
    // The typed code 05 acts as F5 does. From a page that is not the intraday chart it leads to
    // min.json, here with an empty code field.
    keys->functionKey("05");
    EXPECT_EQ(shell.shown, (std::vector<juce::String>{"min.json|||3|source"})) << "no main module: no security";

    showing("min.json", "");
    EXPECT_TRUE(press(juce::KeyPress::F5Key));
    EXPECT_TRUE(shell.shown.empty()) << "a main module without a security switches nothing";
}

TEST_F(KeysTest, F10OpensTheSecuritysPageButNotAnIndexs) {
    showing("min.json", "SH000001");
    EXPECT_TRUE(press(juce::KeyPress::F10Key));
    EXPECT_TRUE(shell.shown.empty());

    // No security can be read from this page, so F10 falls back to SH600000 instead of doing
    // nothing.
    showing("news.json");
    EXPECT_TRUE(press(juce::KeyPress::F10Key));
    EXPECT_EQ(shell.shown, (std::vector<juce::String>{"f10.json|SH600000||0|"})) << "a page without a security";

    // Nothing shown yet reads as the home page, whose security is an index.
    while (!shell.backQueue.back().empty()) {
    }
    // The loop above has called back() until it returned an empty entry, so the history is used
    // up. The home page is requested with SH000001, an index, and F10 opens nothing for an index.
    shell.shown.clear();
    ASSERT_TRUE(shell.backQueue.isEmpty());
    EXPECT_TRUE(press(juce::KeyPress::F10Key));
    EXPECT_TRUE(shell.shown.empty());
}

// A web page (F10, 资讯) used to step back in its browser's history, which also holds the pages
// shown before it in the same view: Escape and the back button leave it as any other page.
TEST_F(KeysTest, EscapeAndTheBackButtonLeaveAWebPageAsAnyOtherPage) {
    // Two pages are shown so that the history has one to return to. The step back repeats that
    // page's own linkage, and the trailing noHistory sets it apart from a page opened in the
    // ordinary way.
    showing("news.json");
    showing("web_blank.json", "http://127.0.0.1/");
    EXPECT_TRUE(press(juce::KeyPress::escapeKey));
    EXPECT_EQ(shell.shown, (std::vector<juce::String>{"news.json|||3|source|noHistory"}));

    showing("web_blank.json", "http://127.0.0.1/");
    commands->menuButtonClicked(backCode);
    EXPECT_EQ(shell.shown, (std::vector<juce::String>{"news.json|||3|source|noHistory"})) << "the back button alike";
}

TEST_F(KeysTest, EscapeWithNoHistoryLeavesTheHomePageAndIsNotTakenThere) {
    LabelPageComponent tabs;
    tabs.setSize(1000, LabelPageComponent::preferredHeight);
    shell.pageTabs = &tabs;

    showing("news.json");
    // Takes the one page shown off the history, so Escape has nothing to step back to and must
    // choose the home page.
    shell.backQueue.back();
    EXPECT_TRUE(press(juce::KeyPress::escapeKey));
    EXPECT_EQ(shell.shown, (std::vector<juce::String>{"home.json|SH000001||0||noHistory"}));

    shell.shown.clear();
    EXPECT_EQ(tabs.getSelectedPageName(), "home.json");
    // On the home page with no history the result is false, unlike the presses that are taken and
    // do nothing.
    EXPECT_FALSE(press(juce::KeyPress::escapeKey));
    EXPECT_TRUE(shell.shown.empty());
    // tabs ends with this function but shell lives on into TearDown, so the pointer must not stay
    // behind. The checks above are EXPECTs, which carry on after a failure, so this line is still
    // reached.
    shell.pageTabs = nullptr;
}

TEST_F(KeysTest, TypedFunctionKeysOpenMarketListsAndPages) {
    // A null page means that the code must open nothing, as with 8 and 85, although 84 and 802 are
    // valid. The page on show has SZ000001, but among these codes just 10 uses it; the rankings
    // carry SH600000 and a block path instead.
    const struct {
        const char* key;
        const char* shown;
    } cases[] = {
        {"1", "ranklist.json|SH600000|市场/沪深市场/上证A股 or block=市场/沪深市场/深证A股|0|"},
        {"7", "ranklist.json|SH600000|股票/市场分类/创业板|0|"},
        {"61", "increase_ranks.json|SH600000|市场/沪深市场/上证A股|0|"},
        {"84", "rank_9.json|SH600000|市场/沪深市场/深证B股|0|"},
        {"802", "rank_9.json|SH600000|股票/市场分类/中小企业板|0|"},
        {"803", "rank_9.json|SH600000|股票/市场分类/创业板|0|"},
        {"615", "blocklist.json|||0|"},
        {"998", "hushen_list.json||市场/沪深市场/深证指数|0|"},
        {"999", "hushen_list.json||市场/沪深市场/上证指数|0|"},
        {"10", "f10.json|SZ000001||0|"},
        {"85", nullptr},
        {"8", nullptr},
        {"67", nullptr},
        {"", nullptr},
        {"abc", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        showing("min.json", "SZ000001");
        keys->functionKey(utf8(c.key));
        EXPECT_EQ(shell.shown, c.shown != nullptr ? std::vector<juce::String>{utf8(c.shown)} : std::vector<juce::String>{});
    }
}

TEST_F(KeysTest, TypedKeysOpenTheIndexChartsWatchListAndKline) {
    // The three codes follow one another without a new showing(), so their requests collect in
    // shown in the order typed.
    showing("min.json", "SZ000001");
    keys->functionKey("03");
    keys->functionKey("04");
    keys->functionKey("06");
    EXPECT_EQ(shell.shown, (std::vector<juce::String>{"min.json|SH000001||0|", "min.json|SZ399001||0|",
                                                      "mystock.json|||1|__default"}));
    EXPECT_TRUE(routed().empty()) << "the keys open pages straight, not through messages";

    showing("min.json", "SZ000001");

    keys->functionKey("k");
    EXPECT_EQ(shell.shown, (std::vector<juce::String>{"kline.json|SZ000001||3|source"}));
    shell.shown.clear();
    // The "k" before has already brought up the K-line page, so the capital, which means the same,
    // finds nothing to switch.
    keys->functionKey("K");
    EXPECT_TRUE(shell.shown.empty()) << "already on the K-line page";
}

TEST_F(KeysTest, KlinePeriodKeysOpenTheKlineChartThenChooseThePeriod) {
    showing("kline.json", "SZ000001");
    keys->functionKey("92");
    EXPECT_TRUE(shell.shown.empty());
    deliverPostedMessages();
    // Compares the raw message text, so the order of the properties and the spacing are fixed as
    // well as the values. routed() clears the received list but not texts.
    EXPECT_EQ(klineChart->texts, std::vector<juce::String>{messageText(
                                     {"{", R"(  "TO_COMPONENT_NAME": "KChart",)", R"(  "FunctionNo": 208,)",
                                      R"(  "shortcut": "92")", "}"})});
    EXPECT_EQ(routed(), (std::vector<juce::String>{"KChart 208:92"})) << "on the K-line page only the period";

    showing("min.json", "SZ000001");
    keys->functionKey("98");
    EXPECT_EQ(shell.shown, (std::vector<juce::String>{"kline.json|SZ000001||3|source"}));
    EXPECT_EQ(routed(), (std::vector<juce::String>{"KChart 208:98"}));

    // Without a security the K-line chart cannot be opened, and the period must then not be sent
    // to a chart that is not on show.
    showing("min.json", "");
    keys->functionKey("91");
    EXPECT_TRUE(shell.shown.empty());
    EXPECT_TRUE(routed().empty()) << "no security, no period";

    keys->functionKey("99");
    keys->functionKey("90");
    EXPECT_TRUE(routed().empty());
}

// The list node of a shipped page layout (its first leaf naming one of the list types), alone.
juce::var shippedListNode(const juce::String& page) {
    const auto file = juce::File(QV_SOURCE_DIR).getChildFile("data/Page").getChildFile(page);
    // A std::function, because the lambda has to call itself by name. FIRSTCOMPONENT is followed
    // down before SECONDCOMPONENT is looked at, which settles which list counts as the first.
    std::function<juce::var(const juce::var&)> find = [&](const juce::var& node) -> juce::var {
        const auto type = node.getProperty("CONTENTNAME", {}).toString();
        if (type == "ReportList" || type == "RankList")
            return node;
        for (const char* side : {"FIRSTCOMPONENT", "SECONDCOMPONENT"})
            if (const auto found = find(node.getProperty(side, {})); found.isObject())
                return found;
        return {};
    };
    return find(juce::JSON::parse(file));
}

// The entries of the shipped 行情 menu whose name contains the text.
std::vector<MenuPropery::Item> shippedQuoteMenuEntries(const char* text) {
    MenuPropery menu;
    menu.loadMenu(juce::JSON::parse(juce::File(QV_SOURCE_DIR).getChildFile("data/test.json")).getProperty("menu", {}));
    // Holds copies, since menu and its items end with this function. The top menu must match by
    // its full name, its entries by a part of theirs.
    std::vector<MenuPropery::Item> found;
    for (const auto& top : menu.getItems())
        if (top.menu_name == utf8("行情"))
            for (const auto& entry : top.child)
                if (entry.menu_name.contains(utf8(text)))
                    found.push_back(entry);
    return found;
}

// Every ranking the user can open, by a function key or from the 行情 menu, is ranked when it
// opens: a quote list stands sorted by the column its ranking names, falling, with the sort mark
// on that column's header, and asks the service for its rows in that order (the service keeps
// the order as quotes move, see the stock list's tests); the comprehensive ranking is a board of
// ranked panes.
TEST_F(KeysTest, EveryRankingOpensRankedByItsColumn) {
    quote_doubles::RecordingBlockFeed blocks;
    quote_doubles::RecordingFeed quotes;
    // The list pages go before the feeds they ask.
    struct PageGone {
        // Locals are destroyed in reverse order, so this destructor runs before those of blocks
        // and quotes. It also runs when a failed ASSERT leaves the test early, which a plain reset
        // at the end would not.
        TestShell& shell;
        ~PageGone() { shell.page.reset(); }
    } pageGone{shell};
    ContentFactory::getInstance().replaceCreator("ReportList", [&](const ContentRequest& request) {
        return std::make_unique<StockListComponent>(request.name, blocks, quotes);
    });
    struct Case {
        juce::String label;
        std::function<void()> open;
        const char* column;  // the sorted list's column; null for the board of rankings
    };
    std::vector<Case> cases;
    const auto& keyTable = search_registration::functionKeys();
    // The cases come from the table the search itself uses, where codes[i] and titles[i] belong
    // together. The ending of the title decides whether a sorted list or the board of rankings is
    // expected.
    for (std::size_t i = 0; i < keyTable.codes.size(); ++i) {
        const auto title = utf8(keyTable.titles[i].c_str());
        const auto key = utf8(keyTable.codes[i].c_str());
        if (title.endsWith(utf8("涨幅排行")))
            cases.push_back({key + " " + title, [this, key] { keys->functionKey(key); }, "涨幅%"});
        else if (title.endsWith(utf8("综合排名")))
            cases.push_back({key + " " + title, [this, key] { keys->functionKey(key); }, nullptr});
    }
    // Seven codes from 60 to 66, five from 80 to 84 and two more make 14. Without this check a
    // changed title would silently drop its code from the test.
    ASSERT_EQ(cases.size(), 14u) << "60-66, 80-84, 802 and 803";
    for (const auto& [name, column] : {std::pair<const char*, const char*>{"涨幅排名", "涨幅%"}, {"综合排名", nullptr}}) {
        const auto entries = shippedQuoteMenuEntries(name);
        ASSERT_EQ(entries.size(), 1u) << name;
        // The entry is copied into the lambda because entries is gone by the time the case runs.
        // The two menu entries bring the cases to 16.
        cases.push_back({utf8("行情 > ") + utf8(name), [this, entry = entries.front()] { commands->menuItemChosen(entry); },
                         column});
    }

    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        showing("min.json", "SZ000001");
        // The pages' list leaves; the board of rankings is looked at in its layout only.
        for (const char* page : {"increase_ranks.json", "rank_9.json"})
            if (const auto node = shippedListNode(page); node.getProperty("CONTENTNAME", {}) == "ReportList")
                shell.layouts[page] = juce::JSON::toString(node);
        // Noted before opening, so that a request left over from an earlier case cannot pass for
        // this one's.
        const auto asked = blocks.blockCodes().size();
        c.open();
        ASSERT_EQ(shell.shown.size(), 1u);
        // Empty fields keep their places: "rank_9.json|SH600000|市场/沪深市场/深证B股|0|" gives the page as
        // shown[0] and the block as shown[2].
        const auto shown = juce::StringArray::fromTokens(shell.shown.front(), "|", {});
        const auto node = shippedListNode(shown[0]);
        if (c.column == nullptr) {
            EXPECT_EQ(node.getProperty("CONTENTNAME", {}).toString(), "RankList") << shown[0];
            continue;
        }
        auto* list = dynamic_cast<StockListComponent*>(shell.page->findMainModule());
        ASSERT_NE(list, nullptr) << shown[0] << " shows no stock list";
        deliverPostedMessages();
        const auto& titles = list->getColumnTitles();
        // Sort columns count from 1 and 0 means unsorted, so column 3 has its title at titles[2].
        // Both bounds are asserted first because the index below relies on them.
        ASSERT_GT(list->getSortColumn(), 0) << "the list opens unsorted";
        ASSERT_LE(list->getSortColumn(), static_cast<int>(titles.size()));
        EXPECT_EQ(titles[static_cast<std::size_t>(list->getSortColumn() - 1)], utf8(c.column));
        const auto& header = list->getTable().getTableView()->getHeader();
        EXPECT_EQ(header.getSortColumnId(), list->getSortColumn()) << "the header marks the sort";
        EXPECT_FALSE(header.isSortedForwards()) << "a ranking falls from the top";
        ASSERT_GT(blocks.blockCodes().size(), asked) << "the rows are asked of the service";
        EXPECT_EQ(utf8(blocks.blockCodes().back().what.c_str()), shown[2]);
        // The service knows the column titled 涨幅% by this field name.
        EXPECT_EQ(blocks.blockCodes().back().orderField, "ZhangFu");
        EXPECT_TRUE(blocks.blockCodes().back().descending);
    }
}

TEST_F(KeysTest, CtrlFAsksForTheFormulaManager) {
    // The key code may come as either letter case, and both must ask. No page needs to be on show
    // for it.
    EXPECT_TRUE(press('F', juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE(press('f', juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(shell.formulaManagers, 2);
}

}  // namespace
