// The chart's context menus: their items per form, period and pane count, watch-list items mapped
// to their groups, the indicator commands offered, the dispatcher's decoding of item ids, and
// results that come after the menus have gone.
#include "frame/components/watch_list_store.h"
#include "formula/gbk_text.h"
#include "kline/indicator/formula_block.h"
#include "kline/dialogs/k_style_set.h"
#include "support/candle_style_answer.h"
#include "kline/menus/chart_menus.h"
#include "kline/selection/area_operator.h"
#include "panels/panel_fixture.h"
#include "support/compiled_formula.h"
#include "support/loaded_model.h"

namespace {

using namespace kline_test;

using ChartMenusTest = PanelTest;

// The watch lists: groups in key order, each with its codes.
struct Groups : WatchListStore {
    // The tests fill the groups member directly, so there is nothing to load.
    void load() override {}
    // The chart makes the changes; the menus only name the group.
    int addStock(const ObjInfo&, const juce::String&) override { return done; }
    // Reports done and leaves groups as it is, so a removal never changes what a later menu would
    // offer.
    int removeStock(const juce::String&, const juce::String&) override { return done; }
    bool isMyStock(const juce::String&) const override { return false; }
    void copyGroupCodes(const juce::String&, std::vector<juce::String>&) const override {}
    juce::String getGroupCodesText(const juce::String&) const override { return {}; }
    // Gives the raw keys in the order of the vector, the default group's key among them, not its
    // title.
    void getGroupNames(juce::StringArray& names) const override {
        for (const auto& g : groups)
            names.add(g.first);
    }
    void getUserGroupNames(juce::StringArray&) const override {}
    juce::String getAdjacentCode(const juce::String& code, const juce::String&, int) const override { return code; }
    // Offers the groups whose holding of code equals contains: true fits a removal menu, false an
    // adding one. An item's id is firstId plus the group's place among all groups, not among those
    // offered. With the code in groups 0 and 2 of three, contains true gives firstId and firstId +
    // 2, and false gives firstId + 1 alone.
    juce::StringArray fillGroupMenu(juce::PopupMenu& menu, int firstId, const juce::String& code,
                                    bool contains) const override {
        juce::StringArray texts;
        int n = 0;
        for (const auto& [key, codes] : groups) {
            if (codes.contains(code) == contains) {
                // Only the default group is shown under a title that differs from its key, so two
                // groups can show the same text and the text cannot tell which one was chosen.
                const auto text = key == defaultGroupKey() ? defaultGroupTitle() : key;
                menu.addItem(firstId + n, text);
                texts.add(text);
            }
            // Counts the skipped groups too; otherwise the ids would no longer match the places in
            // getGroupNames.
            ++n;
        }
        return texts;
    }
    void addListener(Listener*) override {}
    void removeListener(Listener*) override {}

    // A vector keeps the order the test wrote, and that order decides the item ids.
    std::vector<std::pair<juce::String, juce::StringArray>> groups;
};

// Makes itself the program's watch-list store for as long as it lives and leaves none behind.
// Declare it before the menus that use it, so that it is destroyed after them.
struct InstalledGroups : Groups {
    InstalledGroups() { WatchListStore::install(this); }
    ~InstalledGroups() override { WatchListStore::install(nullptr); }
};

// A chart that records what the menus ask of it.
struct MenuChart : ChartMenuHost {
    bool isLite() const override { return lite; }
    juce::String getRegisteredName() const override { return "KChart_test"; }
    // The same code that the watch-list test puts into some of its groups, which decides between
    // adding and removing.
    juce::String getCode() override { return "SH600000"; }
    // Adjustments count from 0, so 1 ticks the second item, 前复权. The answer is fixed:
    // setPriceAdjustment is recorded but does not move the tick.
    int getPriceAdjustment() override { return 1; }
    int getSubPaneCount() override { return subPanes; }
    // Period 6 is 日线, although it is the sixth item of the menu: a period is not the item's place,
    // and id 505 has no period behind it.
    int getPeriodIndex() const override { return 6; }
    // Coordinate types count from 1, unlike the adjustments, so 1 ticks the first item.
    int getCoordinateType() const override { return 1; }
    juce::StringArray getOverlayNames() const override { return overlays; }
    CFormulaBlock* findSelectedBlock() const override { return selected; }
    std::vector<int>* getMaRows() override { return &maRows; }
    void getCandleStyles(int& falling, int& rising) const override {
        falling = styles.first;
        rising = styles.second;
    }
    AreaOperator* getRangeSelection() override { return nullptr; }
    void showDrawingTools() override { calls.push_back("drawing tools"); }
    // Keeps the styles instead of recording a call, so the dialog test can read back the pair that
    // getCandleStyles also hands out.
    void setCandleStyles(int falling, int rising) override { styles = {falling, rising}; }
    void addOverlay() override { calls.push_back("choose overlay"); }
    void removeOverlay(int index) override { calls.push_back("remove overlay " + juce::String(index)); }
    void setPriceAdjustment(int a) override { calls.push_back("adjustment " + juce::String(a)); }
    void setSubPaneCount(int n) override { calls.push_back("panes " + juce::String(n)); }
    void changePeriod(int p) override { calls.push_back("period " + juce::String(p)); }
    void setCoordinateType(int t) override { calls.push_back("axis " + juce::String(t)); }
    void showIndicator(const juce::String& name, int pane) override {
        calls.push_back("indicator " + name + " in " + juce::String(pane));
    }
    void showFormulaManager() override { calls.push_back("formula manager"); }
    void editFormula(CFormulaBlock*) override { calls.push_back("edit formula"); }
    void rerunBlock(CFormulaBlock*) override { calls.push_back("rerun"); }
    void commonFormulasChanged() override { calls.push_back("common changed"); }
    // Records the key it is given, which lets a test tell the default group from a user's group
    // with the same title.
    void changeWatchList(bool add, const juce::String& key) override {
        calls.push_back((add ? "add " : "remove ") + key);
    }

    bool lite = false;
    int subPanes = 2;
    juce::StringArray overlays;
    CFormulaBlock* selected = nullptr;
    std::vector<int> maRows;
    // Falling, then rising. The dialog test chooses the reverse pair, so a choice that was not
    // applied would show.
    std::pair<int, int> styles{2, 1};
    // Requests in the order they came. Most tests compare the whole list, so an unexpected extra
    // call fails them as well.
    std::vector<juce::String> calls;
};

// The menu's items, one level: text, "[x]" when ticked, "> " before a submenu's title.
std::vector<juce::String> itemsOf(const juce::PopupMenu& menu) {
    std::vector<juce::String> out;
    // The iterator stays on this level; a submenu appears as one entry and is read by passing the
    // result of subMenu to itemsOf.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const auto& item = it.getItem();
        if (item.isSeparator)
            continue;
        out.push_back((item.subMenu != nullptr ? "> " : "") + item.text + (item.isTicked ? "[x]" : ""));
    }
    return out;
}

// Finds the submenu by its exact title on the top level. The pointer still belongs to the menu,
// which must outlive its use; the result is nullptr when no item has the title or the item has no
// submenu.
const juce::PopupMenu* subMenu(const juce::PopupMenu& menu, const char* title) {
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text == utf8(title))
            return it.getItem().subMenu.get();
    return nullptr;
}

// Decodes the literals as UTF-8, since juce::String's constructor from a plain char pointer is not
// meant for Chinese text.
std::vector<juce::String> texts(std::initializer_list<const char*> list) {
    std::vector<juce::String> out;
    for (const char* t : list)
        out.push_back(utf8(t));
    return out;
}

TEST_F(ChartMenusTest, TheBaseMenuPerForm) {
    MenuChart chart;
    ChartMenus menus(chart);
    juce::PopupMenu full;
    menus.fillContextMenu(full);
    // Compares order as well as content, so moving an item in the menu means changing this list.
    EXPECT_EQ(itemsOf(full), texts({"分时走势", "公司资料", "> 叠加品种", "> 除复权", "> 图形组合", "> 周期选择", "> 坐标选择"}));
    EXPECT_EQ(itemsOf(*subMenu(full, "周期选择")),
              texts({"1分钟", "5分钟", "15分钟", "30分钟", "小时线", "日线[x]", "周线", "月线"}));
    // Index 2 is the third item: the two sub-panes and the main pane make three charts.
    EXPECT_EQ(itemsOf(*subMenu(full, "图形组合"))[2], utf8("三图[x]")) << "two sub-panes";
    EXPECT_EQ(itemsOf(*subMenu(full, "除复权")), texts({"除权", "前复权[x]", "后复权"}));
    EXPECT_EQ(itemsOf(*subMenu(full, "坐标选择")), texts({"数值坐标[x]", "百分比坐标", "对数坐标"}));
    EXPECT_EQ(itemsOf(*subMenu(full, "叠加品种")), texts({"叠加指定品种"}));

    // The same menus object is used again, so the form has to be asked for at each fill. The lite
    // form drops 分时走势, the overlays and the pane layouts.
    chart.lite = true;
    juce::PopupMenu lite;
    menus.fillContextMenu(lite);
    EXPECT_EQ(itemsOf(lite), texts({"公司资料", "> 除复权", "> 周期选择", "> 坐标选择"}));
}

TEST_F(ChartMenusTest, OverlaysAreRemovedOneByOneOrAllAtOnce) {
    MenuChart chart;
    ChartMenus menus(chart);
    // A single overlay gets a plain item; from two on, the same title opens a submenu led by the
    // item that removes all of them.
    chart.overlays = {"A"};
    juce::PopupMenu one;
    menus.fillOverlayMenu(one);
    EXPECT_EQ(itemsOf(one), texts({"删除叠加品种"}));
    chart.overlays = {"A", "B"};
    juce::PopupMenu two;
    menus.fillOverlayMenu(two);
    EXPECT_EQ(itemsOf(*subMenu(two, "删除叠加品种")), (std::vector<juce::String>{utf8("删除全部品种"), "A", "B"}));
}

// The items are numbered by their group's place; a user's group may be named like the default
// group's title, and choosing it used to reach the default group.
TEST_F(ChartMenusTest, WatchListItemsReachTheirGroupByPlace) {
    InstalledGroups groups;
    // The second group's key equals the default group's title. The chart's code is in places 0 and
    // 2, so only place 1 can take it.
    groups.groups = {{WatchListStore::defaultGroupKey(), {"SH600000"}},
                     {utf8("自选股"), {}},
                     {utf8("银行"), {"SH600000"}}};
    MenuChart chart;
    ChartMenus menus(chart);
    juce::PopupMenu menu;
    menus.fillContextMenu(menu);
    // 自选股 in this menu is the user's group at place 1; in the removal menu below the same text is
    // the default group at place 0.
    EXPECT_EQ(itemsOf(*subMenu(menu, "加入自选")), texts({"自选股"}));
    EXPECT_EQ(itemsOf(*subMenu(menu, "删除自选")), texts({"自选股", "银行"}));

    // The dispatcher resolves these ids against the groups of the last fill, so fillContextMenu
    // has to come first. The expected calls carry keys, hence __default and not its title.
    menus.menuCallback(ChartMenus::addToGroupBase + 1, -1);
    menus.menuCallback(ChartMenus::removeFromGroupBase + 0, -1);
    menus.menuCallback(ChartMenus::removeFromGroupBase + 2, -1);
    EXPECT_EQ(chart.calls, (std::vector<juce::String>{utf8("add 自选股"), "remove __default", utf8("remove 银行")}));

    chart.calls.clear();
    // The default group already holds the code, so the adding menu left out place 0 and its id
    // must be ignored.
    menus.menuCallback(ChartMenus::addToGroupBase + 0, -1);
    EXPECT_TRUE(chart.calls.empty()) << "an item the last menu did not offer";
}

TEST_F(ChartMenusTest, ItemIdsCarryTheirActionAndParameter) {
    MenuChart chart;
    ChartMenus menus(chart);
    juce::PopupMenu sub;
    // Must run before the 601 and 602 cases: the indicator ids are looked up in the names given
    // here. 601 is the second name, KDJ, and 602 lies past the two names.
    menus.addIndicatorSwitchMenu(sub, utf8("切换副图指标"), {"MACD", "KDJ"});
    EXPECT_EQ(itemsOf(*subMenu(sub, "切换副图指标")), texts({"MACD", "KDJ", "更多指标..."}));
    const struct {
        int id;
        // The pane for an indicator item, as in 601 with 2; the other cases pass -1.
        int extra;
        const char* call;  // empty: nothing
    } cases[] = {
        {10, -1, "drawing tools"},       {15, -1, "choose overlay"},         {19, -1, "formula manager"},
        {302, -1, "adjustment 2"},       {404, -1, "panes 4"},           {506, -1, "period 6"},
        {505, -1, ""},                   {601, 2, "indicator KDJ in 2"}, {602, 2, ""},
        {1203, -1, "axis 3"},            {1204, -1, ""},                 {1600, -1, "remove overlay 0"},
        {1602, -1, "remove overlay 2"},
    };
    // Ids are a base plus a parameter: 302 is adjustment 2, 404 four panes, 1602 overlay 2. The
    // chart has no overlays here, so the dispatcher passes the overlay's index on without checking
    // it.
    for (const auto& c : cases) {
        chart.calls.clear();
        menus.menuCallback(c.id, c.extra);
        // An empty call text stands for an empty list, not for a list holding one empty string.
        EXPECT_EQ(chart.calls, juce::String(c.call).isEmpty() ? std::vector<juce::String>{}
                                                               : std::vector<juce::String>{c.call})
            << c.id;
    }
}

TEST_F(ChartMenusTest, ResultsAfterTheMenusHaveGoneDoNothing) {
    MenuChart chart;
    std::function<void(int)> late;
    {
        // The inner scope destroys the menus while the callback lives on, as when a popup is
        // answered late.
        ChartMenus menus(chart);
        late = menus.callbackFor(-1);
    }
    // Id 10 asks for the drawing tools while the menus exist, so an empty list shows that the
    // callback noticed they were gone.
    late(10);
    EXPECT_TRUE(chart.calls.empty());
}

// A block with its formula set up on 40 loaded bars, ready to be the chart's selection. The
// formula is shared with the test, which sees changes made through the menus.
struct SelectedBlock {
    explicit SelectedBlock(formula::FormulaPtr f) {
        block.setOverlay(true);
        block.initWithFormula(&loaded.model, std::move(f), nullptr);
    }
    // Declared before block, because block is given the address of this model and must be
    // destroyed first.
    LoadedModel loaded{bars("SH600000", 1, 40), 40};
    CFormulaBlock block;
};

TEST_F(ChartMenusTest, IndicatorCommandsFollowTheFormula) {
    // Has a parameter, a note and no group name, while the second formula has a group name, no
    // parameter and no note.
    auto mine = compiled(0, "MINE", "A:MA(C,N);", {{"N", 5}});
    mine->setNote(formula::utf8ToGbk("用法：看均线"));
    auto featured = compiled(0, "OURS", "A:C;");
    featured->setGroupName(formula::utf8ToGbk("指标"));
    featured->setCommon(true);
    MenuChart chart;
    ChartMenus menus(chart);
    // With no block selected the indicator menu stays empty.
    juce::PopupMenu none;
    menus.fillIndicatorMenu(none);
    EXPECT_TRUE(itemsOf(none).empty());

    SelectedBlock own(mine);
    chart.selected = &own.block;
    juce::PopupMenu ownMenu;
    menus.fillIndicatorMenu(ownMenu);
    EXPECT_EQ(itemsOf(ownMenu), texts({"指标用法注释", "修改指标参数", "修改指标公式", "设为常用"}));

    std::vector<juce::String> shownNote;
    {
        // Answers each dialog as it opens and closes it at once, so the commands below return
        // without a user.
        ModalRecorder modal([&](CQvCommonDialog& dialog) {
            // Only the note dialog has a text editor as its content; the parameter dialog passes
            // by, which is why shownNote ends with one entry for two dialogs.
            if (auto* note = dynamic_cast<juce::TextEditor*>(dialog.getContentComponent()))
                shownNote.push_back(note->getText());
            dialog.exitModalState(0);
        });
        menus.menuCallback(ChartMenus::indicatorCommandBase + ChartMenus::usageNote, -1);
        menus.menuCallback(ChartMenus::indicatorCommandBase + ChartMenus::editParameters, -1);
        EXPECT_EQ(modal.seen.size(), 2u);
        EXPECT_EQ(modal.seen[0].title, utf8("用法注释"));
        EXPECT_EQ(modal.seen[1].title, utf8("指标参数设置"));
    }
    EXPECT_EQ(shownNote, texts({"用法：看均线"}));
    // Changes the formula itself and then tells the chart, so both the flag and the last call are
    // checked.
    menus.menuCallback(ChartMenus::indicatorCommandBase + ChartMenus::makeCommon, -1);
    EXPECT_TRUE(mine->isCommon());
    // Stops the test here if nothing was recorded, since back() on an empty vector is undefined.
    ASSERT_FALSE(chart.calls.empty());
    EXPECT_EQ(chart.calls.back(), "common changed");

    SelectedBlock theirs(featured);
    chart.selected = &theirs.block;
    juce::PopupMenu theirMenu;
    menus.fillIndicatorMenu(theirMenu);
    // Neither editing command is offered for this formula. The usage note still is, though none
    // was set, and the last item is reversed because the formula is already common.
    EXPECT_EQ(itemsOf(theirMenu), texts({"指标用法注释", "取消常用"}));
}

TEST_F(ChartMenusTest, TheCandleStyleDialogSetsBothStylesOnlyOnOk) {
    MenuChart chart;
    ChartMenus menus(chart);
    {
        ModalRecorder modal([](CQvCommonDialog& dialog) {
            chooseCandleStyles(dialog, KStyleSet::hollow, KStyleSet::solid);
        });
        menus.menuCallback(ChartMenus::candleStyles, -1);
    }
    EXPECT_EQ(chart.styles, std::make_pair(1, 2));
    {
        ModalRecorder modal([](CQvCommonDialog& dialog) {
            // triggerClick posts the click, so the dialog closes once the message loop delivers
            // it, not inside this call.
            dynamic_cast<KStyleSet*>(dialog.getContentComponent())->getCancelButton().triggerClick();
        });
        menus.menuCallback(ChartMenus::candleStyles, -1);
    }
    EXPECT_EQ(chart.styles, std::make_pair(1, 2));
}

}  // namespace
