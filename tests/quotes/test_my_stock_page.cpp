// The watch-list page: showing a group with the add strip, a drag reorder written to the store,
// the store's changes followed under the watch-list group bar, the layout's group, messages and
// a reopened connection.
#include <gtest/gtest.h>

#include "frame/combos/combine_component.h"
#include "frame/components/calls_message.h"
#include "frame/components/component_messages.h"
#include "frame/security/browsed_list.h"
#include "quote_fixture.h"
#include "quotes/mystock/my_stock_component.h"
#include "quotes/mystock/my_stock_tab_bar.h"
#include "test_support/content_doubles.h"

namespace {

using namespace quote_doubles;

juce::var parse(const char* json) { return juce::JSON::parse(juce::String::fromUTF8(json)); }

// The page is a member of the fixture, so it is built before SetUp runs and is given its size and
// made visible only after the base has set up. Members go in reverse order, so the page is
// destroyed before the feed it was given.
class MyStockPage : public WatchListFixture {
protected:
    void SetUp() override {
        WatchListFixture::SetUp();
        page.setBounds(0, 0, 1000, 400);
        page.setVisible(true);
    }
    juce::String rowCodes() { return rowCodesOf(page); }
    // Takes the page as an argument so that tests with pages of their own can use it as well. The
    // codes come in the model's order, joined by spaces, and a page without rows gives an empty
    // string.
    static juce::String rowCodesOf(MyStockComponent& shown) {
        std::vector<ObjInfo> rows;
        shown.getModel().getRows(rows);
        juce::StringArray codes;
        for (const auto& row : rows)
            codes.add(codeOf(row));
        return codes.joinIntoString(" ");
    }
    // Builds the text a dragged row carries: its cells joined by commas, with the full code last.
    // SH600002 becomes "1,600002,名称,10.00,SH600002", where substring(2) has cut the market letters
    // from the second cell. The number, name and price are the same in every row, so the last
    // field is what tells the rows' full codes.
    static juce::StringArray dropped(std::initializer_list<const char*> codes) {
        juce::StringArray texts;
        for (const auto* code : codes)
            texts.add(juce::String("1,") + juce::String(code).substring(2) + utf8(",名称,10.00,") + code);
        return texts;
    }

    RecordingFeed feed;
    MyStockComponent page{"MyStockList", feed};
    RecordingComponent main{"MAINCOMPONENT"};
};

TEST_F(MyStockPage, AnEmptyGroupShowsTheAddStripUntilASecurityComes) {
    // The group is asked for by its shown name, and the page keeps the store's key for it,
    // "__default".
    page.showGroup(utf8("自选股"));
    EXPECT_EQ(page.currentGroupKey(), "__default");
    EXPECT_TRUE(page.getAddStrip().isVisible());
    const auto header = page.getTable().getHeader()->getHeight();
    // The strip is centred in the space under the table's header, not in the whole page.
    EXPECT_EQ(page.getAddStrip().getBounds().getCentre(), page.getLocalBounds().withTrimmedTop(header).getCentre());

    fillGroup("__default", {"SH600000"});
    EXPECT_FALSE(page.getAddStrip().isVisible()) << "the store's change reaches the page";
    EXPECT_EQ(rowCodes(), "SH600000");

    // A name the store does not know is kept as the key as it stands. The page neither falls back
    // to the default group nor goes on showing the earlier rows, and the add dialog is opened for
    // that name.
    page.showGroup(utf8("无此组"));
    EXPECT_EQ(page.currentGroupKey(), utf8("无此组"));
    EXPECT_EQ(rowCodes(), "") << "a group the store does not hold shows empty";
    EXPECT_TRUE(page.getAddStrip().isVisible());
    page.addClicked(&page.getAddStrip());
    EXPECT_EQ(addStockDialogs, juce::StringArray(utf8("无此组")));
}

TEST_F(MyStockPage, ADragReorderIsWrittenToTheStoreAtOnce) {
    fillGroup(utf8("长线"), {"SH600000", "SH600001", "SH600002"});
    page.showGroup(utf8("长线"));
    // Counted before the drop, so that the save below can be seen to write something: the reorder
    // must have left the store with a change to save.
    const int saves = cache.saves;

    page.rowsDropped(nullptr, dropped({"SH600002", "SH600000", "SH600001"}));
    EXPECT_EQ(groupCodes(utf8("长线")), (std::vector<juce::String>{"SH600002", "SH600000", "SH600001"}));
    EXPECT_EQ(rowCodes(), "SH600002 SH600000 SH600001");
    store->save();
    EXPECT_GT(cache.saves, saves);
    ASSERT_EQ(cache.stored["dora"].size(), 1u);
    EXPECT_EQ(codeOf(cache.stored["dora"][0].second[0]), "SH600002") << "stored in the new order";

    // One list names an unknown code and the other a code cut short. The remaining two codes are
    // valid and stand in the reverse of their stored order, so a reorder carried out in part would
    // show in the group.
    for (const auto& bad : {dropped({"SH600001", "SH600009", "SH600000"}), dropped({"SH600001", "SH6000", "SH600000"})}) {
        page.rowsDropped(nullptr, bad);
        EXPECT_EQ(groupCodes(utf8("长线")), (std::vector<juce::String>{"SH600002", "SH600000", "SH600001"}))
            << "a code missing from the code table cancels the whole reorder";
        EXPECT_EQ(rowCodes(), "SH600002 SH600000 SH600001") << "the group is shown again";
    }
}

TEST_F(MyStockPage, ADragInASortedGroupDropsTheSortMark) {
    // Sorted by a column the page sorts itself (代码) or the server sorts (总手), a dragged row
    // leaves the rows in the user's order: no arrow stays on the header, and showing the group
    // again keeps the dragged order instead of sorting it back.
    const auto& titles = page.getColumnTitles();
    for (const char* title : {"代码", "总手"}) {
        SCOPED_TRACE(utf8(title));
        fillGroup(utf8("长线"), {"SH600000", "SH600001", "SH600002"});
        page.showGroup(utf8("长线"));
        const auto found = std::find(titles.begin(), titles.end(), utf8(title));
        ASSERT_NE(found, titles.end());
        // Column ids start at 1, because the table header keeps 0 for "no column"; the place in
        // the titles is therefore raised by one.
        const int column = static_cast<int>(found - titles.begin()) + 1;
        // The header's arrow and the page's sort are set one after the other, as two separate
        // states. The drop has to clear both, which is why the page's column and the header's are
        // checked apart.
        page.getTable().getHeader()->setSortColumnId(column, true);
        page.sortChanged(page.getTable().getTableView(), column, true);
        ASSERT_EQ(page.getSortColumn(), column);

        page.rowsDropped(nullptr, dropped({"SH600001", "SH600002", "SH600000"}));
        EXPECT_EQ(page.getSortColumn(), 0);
        EXPECT_NE(page.getSortMode(), CQuotationViewBase::sortOnServer);
        EXPECT_NE(page.getSortMode(), CQuotationViewBase::sortLocal);
        EXPECT_EQ(page.getTable().getHeader()->getSortColumnId(), 0) << "no sort arrow over the dragged order";
        // The reopened connection loads the group again. Had the sort survived the drop, 代码
        // forwards would bring back 600000, 600001, 600002 instead of the dragged order.
        page.connectionReopened();
        deliverPostedMessages();
        EXPECT_EQ(rowCodes(), "SH600001 SH600002 SH600000");
    }
}

// Sorted by 涨幅% downwards (the server orders) or by 代码 (the page orders), the page left for
// another and built again comes back with the arrow and the rows in that order; a page opened
// anew, or one whose rows the user dragged, comes back unsorted.
TEST_F(MyStockPage, AReturnToThePageBringsBackItsSort) {
    const auto& titles = page.getColumnTitles();
    // Returns the column's id, or 0 for a title the page lacks. No column has the id 0, so the
    // assertion below stops the case before a wrong column is sorted.
    const auto columnOf = [&titles](const char* title) {
        const auto found = std::find(titles.begin(), titles.end(), utf8(title));
        return found != titles.end() ? static_cast<int>(found - titles.begin()) + 1 : 0;
    };
    // The clicks are played in order on the page that is left, and the last one is the direction
    // the new page must come back with.
    struct Case {
        const char* title;
        std::vector<bool> clicks;  // the header's directions, click by click
        const char* rows;          // as the page orders them; empty where the server orders
    };
    // The group stores 600000, 600001, 600002. For 序号 the first forwards click keeps that order
    // and the second turns it round; a third turns it back, so it ends in the stored order
    // although it was sorted three times.
    const Case cases[] = {
        {"涨幅%", {false}, ""},
        {"代码", {false}, "SH600002 SH600001 SH600000"},
        // 序号 reverses the rows at each sort but the first forwards one, which keeps them.
        {"序号", {true, false}, "SH600002 SH600001 SH600000"},
        {"序号", {true, false, true}, "SH600000 SH600001 SH600002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.title) + " " + juce::String(static_cast<int>(c.clicks.size())));
        // A group of its own: the drag below leaves its order in the store.
        const juce::String group = "G" + juce::String(static_cast<int>(&c - cases));
        fillGroup(group, {"SH600000", "SH600001", "SH600002"});
        const auto properties = parse(("{\"SourceLinkage\": \"" + group + "\"}").toRawUTF8());
        const int column = columnOf(c.title);
        ASSERT_GT(column, 0);
        const bool forwards = c.clicks.back();
        juce::var state;
        {
            // This page lives in a block of its own and is destroyed before the next one is built,
            // so whatever comes back has passed through the state value.
            MyStockComponent left{"MyStockList", feed};
            left.applyProperties(properties);
            EXPECT_TRUE(left.viewState().isVoid()) << "not sorted yet";
            for (const bool click : c.clicks) {
                left.getTable().getHeader()->setSortColumnId(column, click);
                left.sortChanged(left.getTable().getTableView(), column, click);
            }
            // Where the server orders the rows, no order can be expected here, since the feed only
            // records what was asked. The page's own sort must show at once, without messages
            // being delivered.
            if (*c.rows != '\0') {
                EXPECT_EQ(rowCodesOf(left), juce::String(c.rows)) << "the page left";
            }
            state = left.viewState();
        }
        MyStockComponent back{"MyStockList", feed};
        back.setBounds(0, 0, 1000, 400);
        // The layout chooses the group first, and the state then sorts it, so the restored order
        // applies to the same rows the first page had.
        back.applyProperties(properties);
        back.restoreViewState(state);
        deliverPostedMessages();
        EXPECT_EQ(back.getSortColumn(), column);
        EXPECT_EQ(back.getSortForwards(), forwards);
        EXPECT_EQ(back.getTable().getHeader()->getSortColumnId(), column) << "the arrow";
        EXPECT_EQ(back.getTable().getHeader()->isSortedForwards(), forwards);
        // With the server ordering, the proof lies in the request: the last subscription must name
        // the field behind 涨幅% and ask for it descending, as the click was backwards.
        if (*c.rows == '\0') {
            ASSERT_FALSE(feed.subscriptions().empty());
            EXPECT_EQ(feed.subscriptions().back().orderField, "ZhangFu");
            EXPECT_TRUE(feed.subscriptions().back().descending);
        } else {
            EXPECT_EQ(rowCodesOf(back), juce::String(c.rows)) << "the page come back";
        }
        // After the drop the page must give an empty state, as it did before its first sort;
        // otherwise a later return would sort the user's order away.
        back.rowsDropped(nullptr, dropped({"SH600001", "SH600002", "SH600000"}));
        EXPECT_TRUE(back.viewState().isVoid()) << "the user's own order has no sort to bring back";
    }
    MyStockComponent anew{"MyStockList", feed};
    anew.applyProperties(parse(R"({"SourceLinkage": "G0"})"));
    // An empty state is what a page gets when there is nothing to bring back. It must leave both
    // the page and its header unsorted, even though an earlier page sorted this same group.
    anew.restoreViewState({});
    EXPECT_EQ(anew.getSortColumn(), 0);
    EXPECT_EQ(anew.getTable().getHeader()->getSortColumnId(), 0);
}

TEST_F(MyStockPage, OpeningARowRemembersTheListInItsShownOrder) {
    // Sorted by 代码 downwards the group shows 600002, 600001, 600000 while it stores them the
    // other way round: the chart opened from it pages through what the user saw.
    fillGroup(utf8("长线"), {"SH600000", "SH600001", "SH600002"});
    page.showGroup(utf8("长线"));
    const auto& titles = page.getColumnTitles();
    const auto found = std::find(titles.begin(), titles.end(), utf8("代码"));
    ASSERT_NE(found, titles.end());
    // The false asks for the backwards direction, so the highest code comes first and row 0 is
    // SH600002.
    page.sortChanged(page.getTable().getTableView(), static_cast<int>(found - titles.begin()) + 1, false);
    deliverPostedMessages();
    // Opening row 0 with the return key is what hands the shown order to browsed_list; the steps
    // below read it from there.
    page.returnKeyPressed(page.getTable().getTableView(), 0);
    // The remembered list is 600002, 600001, 600000. A step forwards from 600001 gives 600000 and
    // one backwards 600002, the opposite of the stored order. A step past the end stays on the
    // last code, and a code outside the list gives an empty text.
    const struct {
        const char* code;
        int step;
        const char* next;
    } cases[] = {
        {"SH600002", 1, "SH600001"},
        {"SH600001", 1, "SH600000"},
        {"SH600001", -1, "SH600002"},
        {"SH600000", 1, "SH600000"},
        {"SH600009", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(browsed_list::step(c.code, c.step), c.next) << c.code << " " << c.step;
    // The remembered list is not part of the fixture and would last into the following tests, so
    // it is emptied here.
    browsed_list::remember({});
}

TEST_F(MyStockPage, TheLayoutPicksTheGroupButNotUnderTheGroupBar) {
    fillGroup(utf8("长线"), {"SH600000"});
    fillGroup("__default", {"SH600001"});
    // The first two cases use the plain page, which takes the layout's group or, without one, the
    // default group. The third uses the page made for the group bar: it leaves the layout's group
    // alone and shows nothing until it is told one, but still obeys showNumber.
    const struct {
        const char* properties;
        bool ex;
        const char* shown;
        bool numbers;
    } cases[] = {
        {R"({"SourceLinkage": "长线"})", false, "SH600000", true},
        {R"({})", false, "SH600001", true},
        {R"({"SourceLinkage": "长线", "showNumber": false})", true, "", false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<MyStockComponent> made;
        if (c.ex)
            made = std::make_unique<MyStockComponentEx>("MyStockList_x", feed);
        else
            made = std::make_unique<MyStockComponent>("MyStockList_x", feed);
        made->applyProperties(parse(c.properties));
        std::vector<ObjInfo> rows;
        made->getModel().getRows(rows);
        EXPECT_EQ(rows.empty() ? juce::String() : codeOf(rows[0]), c.shown) << c.properties;
        // Column 1 is the row number, the one that showNumber hides.
        EXPECT_EQ(made->getTable().getHeader()->isColumnVisible(1), c.numbers) << c.properties;
        if (c.ex) {
            // The message carries the page's own name, MyStockList_x, beside the group it is to
            // show.
            made->handleMessage(CallsMessage(component_messages::ShowWatchListGroup{utf8("长线"), "MyStockList_x"}.text()));
            // Emptied first, so that the one row counted can come only from the second reading.
            rows.clear();
            made->getModel().getRows(rows);
            ASSERT_EQ(rows.size(), 1u) << "a 503 chooses the group";
            EXPECT_EQ(codeOf(rows[0]), "SH600000");
        }
    }
}

TEST_F(MyStockPage, MessagesSelectTheRowAndOpenTheAddDialog) {
    fillGroup(utf8("长线"), {"SH600000", "SH600001"});
    page.showGroup(utf8("长线"));
    deliverPostedMessages();
    page.handleMessage(CallsMessage(component_messages::codeText("MyStockList", "SH600001")));
    EXPECT_EQ(page.getCode(), "SH600001");
    page.handleMessage(CallsMessage(component_messages::codeText("MyStockList", "SZ000001")));
    EXPECT_EQ(page.getCode(), "SH600001") << "a code not listed is ignored";

    // The group bar's report 12 opens the add dialog for the group on show, which the recorded
    // name proves.
    page.handleMessage(CallsMessage(component_messages::GroupBarReport{12}.text()));
    EXPECT_EQ(addStockDialogs, juce::StringArray(utf8("长线")));

    // Opening a code posts a message to the main component, so it has to be delivered before it
    // can be read. It names the page to open and carries the linkage type and the group.
    page.openCode({}, "SH600001");
    deliverPostedMessages();
    ASSERT_FALSE(main.received.empty());
    EXPECT_EQ(main.received.back()["Page"].toString(), "min.json");
    EXPECT_EQ(static_cast<int>(main.received.back()["TypeLinkage"]), 1);
    EXPECT_EQ(main.received.back()["SourceLinkage"].toString(), utf8("长线")) << "the chart pages through the group";
}

TEST_F(MyStockPage, AReopenedConnectionShowsTheGroupAgainOnTheMessageThread) {
    fillGroup(utf8("长线"), {"SH600000", "SH600001"});
    page.showGroup(utf8("长线"));
    deliverPostedMessages();
    const auto subscribed = feed.subscriptions().size();
    // Marks the feed before the reopening, so that the last check on sent subscriptions leaves out
    // the one made when the group was first shown.
    const auto reconnected = feed.mark();
    page.connectionReopened();
    deliverPostedMessages();
    // The count must grow although the group and its codes are the same as before: after a
    // reconnection the page has to ask again, even with nothing changed on its side.
    ASSERT_GT(feed.subscriptions().size(), subscribed);
    EXPECT_EQ(feed.subscriptions().back().what, "SH600000,SH600001");
    EXPECT_TRUE(feed.subscriptionsSentSince(reconnected).empty()) << "asked while the module still holds it";
    EXPECT_EQ(page.currentGroupKey(), utf8("长线"));
}

// ---- under the watch-list group bar -------------------------------------------------------------

const char* const watchListCombination = R"({
    "CombineName": ["最近浏览", "自选股"],
    "CombineContent": [{"ContentName": "RecentBrowseList"}, {"ContentName": "MyStockList"}],
    "TabbarWithMenuPos": 2, "TabbarWithFirstBtnSelect": false})";

// Runs the real bar and page inside the combination, so a change in the store or a click on a tab
// travels the way it does in the program. The order matters: the parts are installed and the
// groups filled before the combination is built, and the combination is destroyed before the parts
// are taken out and the base is torn down.
class GroupBarPage : public WatchListFixture {
protected:
    void SetUp() override {
        WatchListFixture::SetUp();
        QuoteListParts parts;
        // The combination asks these two functions for its bar and its page. The bar is given the
        // listener it reports to, which is how a click on a tab gets through to the page.
        parts.makeGroupBar = [](TabBarListener* listener) -> std::unique_ptr<WatchListGroupBar> {
            return std::make_unique<CMyStockTabBarComponent>(listener);
        };
        parts.makeGroupPage = [](const juce::String& name) -> std::unique_ptr<BaseComponent> {
            return std::make_unique<MyStockComponentEx>(name);
        };
        QuoteListParts::install(parts);
        fillGroup(utf8("长线"), {"SH600000"});
        fillGroup(utf8("短线"), {"SH600001", "SH600002"});
        combo = std::make_unique<CombineComponentEx>("CombineComponent_mystock");
        combo->setBounds(0, 0, 1000, 400);
        combo->applyProperties(parse(watchListCombination));
        deliverPostedMessages();
        // Borrowed from the combination and valid as long as that lives. It is null if the
        // combination made another kind of bar, which the test checks before using it.
        bar = dynamic_cast<CMyStockTabBarComponent*>(&combo->getTabBar());
    }
    void TearDown() override {
        combo.reset();
        QuoteListParts::install({});
        WatchListFixture::TearDown();
    }
    // Looked up anew at each call, because a click can change the content on show. The result is
    // null while something other than a watch-list page is current.
    MyStockComponent* page() const { return dynamic_cast<MyStockComponent*>(combo->getCurrent()); }
    // Finds a tab by its shown text, so after a rename the old name gives null and the new one
    // gives the tab.
    CMyStockBlockBtn* tabOf(const juce::String& group) const {
        for (int i = 0; i < bar->getNumGroupTabs(); ++i)
            if (bar->getGroupTab(i)->getButtonText() == group)
                return bar->getGroupTab(i);
        return nullptr;
    }
    // Calls the bar's handler directly, without a mouse event, and then runs the posted messages,
    // so the page has changed by the time this returns.
    void click(juce::Button* button) {
        bar->buttonClicked(button);
        deliverPostedMessages();
    }

    std::unique_ptr<CombineComponentEx> combo;
    CMyStockTabBarComponent* bar = nullptr;
};

TEST_F(GroupBarPage, TheStoresChangesAreFollowedByThePageAndItsTabs) {
    ASSERT_NE(bar, nullptr);
    click(tabOf(utf8("短线")));
    ASSERT_NE(page(), nullptr);
    EXPECT_NE(dynamic_cast<MyStockComponentEx*>(page()), nullptr);
    EXPECT_EQ(page()->currentGroupKey(), utf8("短线"));

    // Renamed in the store: the selected tab and the page follow.
    ASSERT_EQ(store->renameGroup(utf8("短线"), utf8("日常")), WatchListStore::done);
    EXPECT_EQ(page()->currentGroupKey(), utf8("日常"));
    ASSERT_NE(tabOf(utf8("日常")), nullptr);
    EXPECT_TRUE(tabOf(utf8("日常"))->getToggleState());
    // The group held two codes under its old name, so one more makes the three rows expected
    // below.
    fillGroup(utf8("日常"), {"SH600003"});
    std::vector<ObjInfo> rows;
    page()->getModel().getRows(rows);
    EXPECT_EQ(rows.size(), 3u) << "the renamed group goes on being followed";

    // A new group named in place: the page adopts its name.
    click(&bar->getAddButton());
    // The add button has already made a group with a ready name and the page shows it; the typed
    // name then replaces this one.
    EXPECT_EQ(page()->currentGroupKey(), utf8("自选板1"));
    auto* named = tabOf(utf8("自选板1"));
    ASSERT_NE(named, nullptr);
    // The text is set without a change message, so it is finishEditing that has to carry the new
    // name to the store and from there to the page.
    named->getEditor()->setText(utf8("新组"), false);
    named->finishEditing();
    EXPECT_TRUE(store->hasGroup(utf8("新组")));
    EXPECT_EQ(page()->currentGroupKey(), utf8("新组"));

    // Removed elsewhere: the page shows the default group.
    store->removeGroup(utf8("新组"));
    EXPECT_EQ(page()->currentGroupKey(), "__default");
}

}  // namespace
