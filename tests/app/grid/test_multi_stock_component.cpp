// The multi-security chart grid: how it spreads securities over its cells, its cell layout and
// highlight, its keys, and the period and size changes of its tab bar.
#include "frame/combos/quote_list_parts.h"
#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "frame/components/page_host.h"
#include "frame/grid/multi_stock_component.h"
#include "look/skin/colour_ids.h"
#include "test_support/container_test.h"
#include "look/text/utf8.h"

namespace {

// Drives a MultiStockComponent with messages, keys, tab selections and period choices, then checks
// what its cells show. Two tests build the shipped multi-period page; the others make a grid on
// its own from a JSON property string. A message with function number 200 brings a code, which the
// grid spreads over its cells, and mainComponent collects what the grid sends on. StubContent
// cells expose the code and period they were given. The selected cell ties the parts together:
// arrow keys move it, picked codes land in it, and Return opens a page for its code.
const char* const fourIntraday = R"({"typeMultiStock": 0, "componentCount": 4, "componentName": "MinuteView"})";
const char* const nineIntraday = R"({"typeMultiStock": 0, "componentCount": 9, "componentName": "MinuteView"})";

class GridTest : public ContainerTest {
protected:
    // setBounds runs before the properties are applied, and JUCE calls resized only when the size
    // changes, so the layout is asked for again by hand once the cell count is known. The odd size
    // of 401 by 327 leaves a remainder when it is split into two rows or columns.
    std::unique_ptr<MultiStockComponent> makeGrid(const char* properties, const juce::String& group = {}) {
        auto grid = std::make_unique<MultiStockComponent>("MultiStockChart_t", group);
        grid->setBounds(0, 0, 401, 327);
        grid->applyProperties(parseJson(properties));
        grid->resized();
        return grid;
    }

    // The result is null both for an index without a cell and for a cell that is not a
    // StubContent.
    static StubContent* cell(const MultiStockComponent& grid, int index) {
        return dynamic_cast<StubContent*>(grid.getCell(index));
    }
    // "(none)" keeps a missing cell apart from a cell that exists but has an empty code.
    static std::vector<juce::String> codes(const MultiStockComponent& grid) {
        std::vector<juce::String> result;
        for (int i = 0; i < grid.getComponentCount(); ++i)
            result.push_back(cell(grid, i) != nullptr ? cell(grid, i)->getCode() : "(none)");
        return result;
    }
    // The period is appended only when it is not negative, so a K-line cell of period 6 reads
    // "KChart6" while an intraday cell reads plain "MinuteView". Each cell up to the component
    // count must exist, as the pointer is used without a check.
    static std::vector<juce::String> types(const MultiStockComponent& grid) {
        std::vector<juce::String> result;
        for (int i = 0; i < grid.getComponentCount(); ++i)
            result.push_back(cell(grid, i)->typeName() + (cell(grid, i)->period >= 0
                                                               ? juce::String(cell(grid, i)->period)
                                                               : juce::String()));
        return result;
    }
    static std::vector<juce::String> tabTexts(const MultiStockComponent& grid) {
        std::vector<juce::String> texts;
        for (int i = 0; i < grid.getTabBar()->getNumTabs(); ++i)
            texts.push_back(dynamic_cast<juce::Button*>(grid.getTabBar()->getTab(i))->getButtonText());
        return texts;
    }
    // Each press must also be reported as handled, even where the highlight is at an end and does
    // not move.
    static void press(MultiStockComponent& grid, int key, int times = 1) {
        for (int i = 0; i < times; ++i)
            EXPECT_TRUE(grid.keyPressed(juce::KeyPress(key)));
    }
    // Pressing left as often as there are cells reaches cell 0 from any start, since left has no
    // effect there; the right presses then count up to the index. For cell 2 of four that is four
    // lefts and two rights. A failed ASSERT leaves only this helper, not the calling test.
    static void select(MultiStockComponent& grid, int index) {
        press(grid, juce::KeyPress::leftKey, grid.getComponentCount());
        press(grid, juce::KeyPress::rightKey, index);
        ASSERT_EQ(grid.getSelectedCell(), index);
    }
    // Stands in for the stock picker: the choice is written through the reference and true means
    // something was chosen. An empty string plays a picker closed without a choice.
    void installPicker(const juce::String& picked) {
        QuoteListParts parts;
        parts.chooseStock = [picked](juce::String& code) {
            code = picked;
            return picked.isNotEmpty();
        };
        QuoteListParts::install(parts);
    }
};

// The page router as the grid sees it: records the titles asked for the page's tab.
class TitleRecordingHost : public juce::Component, public PageHost {
public:
    void goHome() override {}
    void setCurrentPageTitle(const juce::String& title) override { titles.push_back(title); }
    std::vector<juce::String> titles;
};

// The sender's name matters, because the grid treats a code from the keyboard search differently
// from one sent by a list. Messages are delivered before returning, so callers can check the cells
// at once.
void postLinkage(const juce::String& sender, const juce::String& code, const juce::String& to = "MultiStockChart_t") {
    CComponentMgr::getInstance()->postMessage(component_messages::MessageWriter()
                                                  .set("TO_COMPONENT_NAME", to)
                                                  .set("BY_COMPONENT_NAME", sender)
                                                  .set("FunctionNo", 200)
                                                  .set("Code", code)
                                                  .text());
    deliverPostedMessages();
}

}  // namespace

TEST_F(GridTest, ACodeTypedIntoTheKeyboardSearchGoesToTheSelectedCellOnly) {
    // 四股同列, a click on the third pane, 600000 typed: that pane shows it, the others stay;
    // the same code linked from elsewhere (a list) spreads over the grid from the first cell.
    const struct {
        const char* sender;
        int selected;
        std::vector<juce::String> codes;
    } cases[] = {
        {component_names::keyboardSearch, 2, {"SZ000001", "SZ000002", "SH600000", ""}},
        {component_names::keyboardSearch, 0, {"SH600000", "SZ000002", "SZ399001", ""}},
        {"ReportList", 2, {"SH600000", "SH600004", "SH600006", "SH600007"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(c.sender) + " cell " + juce::String(c.selected));
        auto grid = makeGrid(fourIntraday);
        // This first spread gives SZ000001, SZ000002, SZ399001 and an empty cell. A code typed
        // into cell 2 therefore replaces SZ399001, and one typed into cell 0 leaves the other
        // three as they were.
        post("MultiStockChart_t", 200, "SZ000001");
        select(*grid, c.selected);
        postLinkage(c.sender, "SH600000");
        EXPECT_EQ(codes(*grid), c.codes);
        EXPECT_EQ(grid->getSelectedCell(), c.selected);
    }
}

TEST_F(GridTest, TheMultiPeriodGridShowsATypedCodeInEveryCell) {
    build(shippedLayout("mult_period.json"), 1280, 720, "SH600000");
    auto* grid = dynamic_cast<MultiStockComponent*>(registered("MultiStockChart_period"));
    ASSERT_NE(grid, nullptr);
    // All nine cells show one security here, so a typed code must replace it everywhere instead of
    // in the selected cell alone.
    postLinkage(component_names::keyboardSearch, "SZ000002", "MultiStockChart_period");
    EXPECT_EQ(codes(*grid), std::vector<juce::String>(9, "SZ000002"));
}

TEST_F(GridTest, TheSizeTabsRenameThePageTab) {
    TitleRecordingHost host;
    auto grid = makeGrid(fourIntraday);
    // The grid is placed under the host so that the titles it asks for are recorded there.
    // Ownership stays with the unique_ptr.
    host.addAndMakeVisible(*grid);
    const struct {
        int tab;
        const char* title;
    } cases[] = {{3, "九股同列"}, {2, "四股同列"}, {3, "九股同列"}};
    // Goes from four cells to nine, back to four and to nine again, so both directions are
    // covered. The tab text passed is empty, which means the index alone has to decide the size.
    for (const auto& c : cases) {
        grid->tabSelected(grid->getTabBar(), c.tab, {});
        ASSERT_FALSE(host.titles.empty());
        EXPECT_EQ(host.titles.back(), utf8(c.title));
    }
    host.removeChildComponent(grid.get());
}

TEST_F(GridTest, CellsShowTheLinkedSecurityAndTheNextOnesOfItsMarket) {
    auto grid = makeGrid(fourIntraday);
    EXPECT_EQ(types(*grid), std::vector<juce::String>(4, "MinuteView"));

    post("MultiStockChart_t", 200, "SH600000");
    EXPECT_EQ(codes(*grid), (std::vector<juce::String>{"SH600000", "SH600004", "SH600006", "SH600007"}));
    ASSERT_EQ(summary(mainComponent->received), std::vector<juce::String>{"200:SH600000"})
        << "components linked to the grid follow it";
    EXPECT_EQ(mainComponent->received[0]["BY_COMPONENT_NAME"].toString(), "MultiStockChart_t");
    EXPECT_EQ(mainComponent->received[0]["BlockPath"].toString(), "");
    // Compares the serialised text as well as the parsed fields, so a change in the order of the
    // keys or in the layout fails too.
    EXPECT_EQ(mainComponent->texts[0],
              messageText({"{", R"(  "FunctionNo": 200,)", R"(  "BY_COMPONENT_NAME": "MultiStockChart_t",)",
                           R"(  "TO_COMPONENT_NAME": "MAINCOMPONENT",)", R"(  "Code": "SH600000",)", R"(  "BlockPath": "",)",
                           R"(  "TypeLinkage": 0,)", R"(  "SourceLinkage": "")", "}"}));

    post("MultiStockChart_t", 200, "SH600007");
    // Only two securities are left from SH600007 on. The last two cells must be emptied, not keep
    // SH600006 and SH600007 from the spread before.
    EXPECT_EQ(codes(*grid), (std::vector<juce::String>{"SH600007", "SH600008", "", ""})) << "the market ends";
    post("MultiStockChart_t", 200, "SH999999");
    EXPECT_EQ(codes(*grid), std::vector<juce::String>(4, "")) << "an unknown code leaves the cells empty";

    installPicker("SZ000002");
    select(*grid, 1);
    grid->tabSelected(grid->getTabBar(), 0, utf8("选择股票"));
    EXPECT_EQ(cell(*grid, 1)->getCode(), "SZ000002");
    post("MultiStockChart_t", 200, "SH600000");
    // The picked cell still uses up its place in the sequence: SH600004 would have gone into cell
    // 1 and is skipped, so cell 2 gets SH600006 as it would without a pick.
    EXPECT_EQ(codes(*grid), (std::vector<juce::String>{"SH600000", "SZ000002", "SH600006", "SH600007"}))
        << "a picked security stays in its cell";

    installPicker({});
    grid->tabSelected(grid->getTabBar(), 0, utf8("选择股票"));
    EXPECT_EQ(cell(*grid, 1)->getCode(), "SZ000002") << "a picker closed without a choice changes nothing";
}

TEST_F(GridTest, AWatchListGroupFillsTheCellsInItsOrder) {
    QuoteListParts parts;
    // Supplies twelve codes, SZ300001 to SZ300012, for one group and an empty list for other
    // names. Twelve is more than the nine cells, so the last three must not appear.
    parts.groupCodes = [](const juce::String& group) {
        std::vector<juce::String> codes;
        if (group == utf8("科技"))
            for (int i = 1; i <= 12; ++i)
                codes.push_back("SZ3000" + juce::String(i).paddedLeft('0', 2));
        return codes;
    };
    QuoteListParts::install(parts);

    auto grid = makeGrid(nineIntraday, utf8("科技"));
    // The linked code is not in the group and shows up in no cell; the group's own order decides.
    post("MultiStockChart_t", 200, "SH600000");
    EXPECT_EQ(codes(*grid), (std::vector<juce::String>{"SZ300001", "SZ300002", "SZ300003", "SZ300004", "SZ300005",
                                                        "SZ300006", "SZ300007", "SZ300008", "SZ300009"}));

    auto unknown = makeGrid(fourIntraday, utf8("无此组"));
    unknown->distributeCode("SH600000");
    // The cells must not be given any code at all; being given an empty string would count as an
    // entry here.
    EXPECT_TRUE(cell(*unknown, 0)->codesSet.empty());
}

TEST_F(GridTest, CellsShareTheAreaUnderTheBarWithTwoPixelGaps) {
    auto grid = makeGrid(fourIntraday);
    EXPECT_EQ(grid->getTabBar()->getBounds(), juce::Rectangle<int>(0, 0, 401, 26));
    // The area: 397 x 299 at (2, 27); cells 197 x 148, the last of a row or column takes the rest.
    const juce::Rectangle<int> expected[] = {{2, 27, 197, 148}, {201, 27, 198, 148}, {2, 177, 197, 149}, {201, 177, 198, 149}};
    // Across, 397 less the gap of 2 halves to 197, so the second column starts at 2 + 197 + 2 =
    // 201 and keeps 198. Down, 299 less 2 halves to 148, so the second row starts at 177 and keeps
    // 149.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(grid->getCellBounds(i), expected[i]) << i;
        EXPECT_EQ(grid->getCell(i)->getBounds(), expected[i]) << i;
    }

    select(*grid, 3);
    // Cell 3 spans x 201 to 398 and y 177 to 325, so (200, 176) and (399, 326) are the pixels
    // diagonally outside its two opposite corners. (0, 26) lies just under the bar and left of the
    // cell area, where only background is painted.
    const auto image = grid->createComponentSnapshot(grid->getLocalBounds());
    const auto frame = grid->findColour(colour_ids::chartGridSelectedFrame);
    EXPECT_EQ(image.getPixelAt(200, 176), frame) << "the frame one pixel outside the selected cell";
    EXPECT_EQ(image.getPixelAt(399, 326), frame);
    EXPECT_EQ(image.getPixelAt(0, 26), grid->findColour(colour_ids::chartGridBackground));

    const juce::Point<float> inCell(10.0f, 10.0f);
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), inCell, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, grid->getCell(1), grid->getCell(1), now, inCell, now, 1, false);
    // The event names cell 1 as its component and its position is relative to that cell. Read as
    // grid coordinates, (10, 10) would fall inside the tab bar, so the selection has to come from
    // the event's component.
    grid->mouseDown(click);
    EXPECT_EQ(grid->getSelectedCell(), 1) << "a click inside a chart selects its cell";
}

TEST_F(GridTest, ArrowKeysMoveTheHighlightAndReturnOpensItsIntradayPage) {
    auto grid = makeGrid(nineIntraday);
    struct Case {
        int from;
        int key;
        int to;
    };
    // The nine cells form three rows of three. Left and right run on across row ends, as in 3 to 2
    // and 5 to 6. Down from the bottom row goes to the top of the next column, 7 to 2, and up does
    // the reverse, 2 to 7. The first and last cells are the stops.
    const Case cases[] = {
        {7, juce::KeyPress::downKey, 2},  {2, juce::KeyPress::upKey, 7},    {0, juce::KeyPress::leftKey, 0},
        {8, juce::KeyPress::rightKey, 8}, {0, juce::KeyPress::upKey, 0},    {8, juce::KeyPress::downKey, 8},
        {4, juce::KeyPress::upKey, 1},    {1, juce::KeyPress::downKey, 4},  {3, juce::KeyPress::leftKey, 2},
        {6, juce::KeyPress::downKey, 1},  {1, juce::KeyPress::upKey, 6},    {5, juce::KeyPress::rightKey, 6},
    };
    for (const auto& c : cases) {
        select(*grid, c.from);
        press(*grid, c.key);
        EXPECT_EQ(grid->getSelectedCell(), c.to) << c.from << " key " << c.key;
    }

    post("MultiStockChart_t", 200, "SH600000");
    // Drops the message sent on by the spread above, so that only the one caused by Return is
    // compared below.
    mainComponent->received.clear();
    select(*grid, 2);
    EXPECT_EQ(grid->getCode(), "SH600006");
    press(*grid, juce::KeyPress::returnKey);
    deliverPostedMessages();
    ASSERT_EQ(summary(mainComponent->received), std::vector<juce::String>{"201:SH600006"});
    EXPECT_EQ(mainComponent->received[0]["Page"].toString(), "min.json");
    EXPECT_EQ(mainComponent->received[0]["BY_COMPONENT_NAME"].toString(), "MultiStockChart_t");
    EXPECT_EQ(static_cast<int>(mainComponent->received[0]["TypeLinkage"]), 0);
    // A key the grid has no use for must be reported as not handled.
    EXPECT_FALSE(grid->keyPressed(juce::KeyPress('a')));
}

TEST_F(GridTest, ThePeriodMenuTurnsTheCellsIntoKLineChartsAndBack) {
    auto grid = makeGrid(fourIntraday);
    post("MultiStockChart_t", 200, "SH600000");
    // Kept for comparison, because changing the period changes the type of the cells and the codes
    // have to survive that.
    const auto linked = codes(*grid);

    // Menu items and period numbers do not differ by a fixed amount: item 2 gives period 0, item 3
    // gives 1 and item 7 gives 6.
    grid->choosePeriod(7);  // "日"
    EXPECT_EQ(types(*grid), std::vector<juce::String>(4, "KChart6"));
    EXPECT_EQ(codes(*grid), linked);
    EXPECT_EQ(grid->getCellType(), "KChart");
    EXPECT_EQ(grid->getPeriodItem(), 7);

    grid->choosePeriod(3);  // "5分钟"
    EXPECT_EQ(types(*grid), std::vector<juce::String>(4, "KChart1"));

    grid->choosePeriod(0);  // dismissed
    EXPECT_EQ(types(*grid), std::vector<juce::String>(4, "KChart1"));
    EXPECT_EQ(grid->getPeriodItem(), 3) << "a dismissed menu forgets nothing";

    grid->choosePeriod(1);  // "分时图"
    EXPECT_EQ(types(*grid), std::vector<juce::String>(4, "MinuteView"));
    EXPECT_EQ(codes(*grid), linked);
    EXPECT_EQ(grid->getCell(3)->getBounds(), grid->getCellBounds(3)) << "laid out again";

    grid->choosePeriod(1);
    EXPECT_EQ(types(*grid), std::vector<juce::String>(4, "MinuteView")) << "already intraday";
}

// 1分钟 chosen on 九股同列 and the page left: the grid the page builds again takes the period back
// from what the page kept for the return (it came back on 分时图).
TEST_F(GridTest, TheChosenPeriodComesBackToAGridBuiltAgain) {
    juce::var kept;
    {
        auto left = makeGrid(nineIntraday);
        left->choosePeriod(2);  // "1分钟"
        // The state is held outside the block, since the first grid is destroyed before the second
        // one of the same name is made.
        kept = left->viewState();
    }
    auto again = makeGrid(nineIntraday);
    post("MultiStockChart_t", 200, "SH600000");
    const auto linked = codes(*again);
    // Restoring comes after the codes have arrived, so it must change the chart type of filled
    // cells without losing what they show.
    again->restoreViewState(kept);
    EXPECT_EQ(again->getPeriodItem(), 2);
    EXPECT_EQ(types(*again), std::vector<juce::String>(9, "KChart0"));
    EXPECT_EQ(codes(*again), linked);
}

TEST_F(GridTest, TheSizeTabsRebuildTheGridForTheFirstSecurity) {
    auto grid = makeGrid(nineIntraday);
    EXPECT_EQ(tabTexts(*grid), (std::vector<juce::String>{utf8("选择股票"), utf8("切换周期"), utf8("4图"), utf8("9图")}));
    EXPECT_EQ(grid->getTabBar()->getSelectedIndex(), 3);
    post("MultiStockChart_t", 200, "SH000001");
    // Cell 6 does not exist in a grid of four, which forces the selection back to cell 0 below.
    select(*grid, 6);

    grid->tabSelected(grid->getTabBar(), 2, utf8("4图"));
    EXPECT_EQ(grid->getComponentCount(), 4);
    EXPECT_EQ(grid->getSelectedCell(), 0) << "the selected cell left the grid";
    EXPECT_EQ(codes(*grid), (std::vector<juce::String>{"SH000001", "SH000300", "SH600000", "SH600004"}));
    // The cells given up must be gone, not merely hidden, up to the largest size the grid
    // supports.
    for (int i = 4; i < MultiStockComponent::maxCells; ++i)
        EXPECT_EQ(grid->getCell(i), nullptr);
    EXPECT_EQ(grid->getTabBar()->getSelectedIndex(), 2);

    // Cell 3 exists in both sizes, so this time the selection has to survive the rebuild.
    select(*grid, 3);
    grid->tabSelected(grid->getTabBar(), 3, utf8("9图"));
    EXPECT_EQ(grid->getComponentCount(), 9);
    EXPECT_EQ(grid->getSelectedCell(), 3);
    // Cell 4 is new in the larger grid and continues the sequence after SH600004 in cell 3.
    EXPECT_EQ(codes(*grid)[4], "SH600006");
}

TEST_F(GridTest, TheMultiPeriodGridShowsOneSecurityInSuccessivePeriods) {
    installPicker("SZ000001");
    build(shippedLayout("mult_period.json"), 1280, 720, "SH600000");
    auto* grid = dynamic_cast<MultiStockComponent*>(registered("MultiStockChart_period"));
    ASSERT_NE(grid, nullptr) << "the page makes the grid by its type name";
    // The cells run from intraday through the K-line periods in rising order; period 5 is not
    // among them.
    EXPECT_EQ(types(*grid), (std::vector<juce::String>{"MinuteView", "KChart0", "KChart1", "KChart2", "KChart3",
                                                        "KChart4", "KChart6", "KChart7", "KChart8"}));
    EXPECT_EQ(codes(*grid), std::vector<juce::String>(9, "SH600000"));
    EXPECT_EQ(grid->getSecurityName(), "name of SH600000");
    EXPECT_EQ(tabTexts(*grid), std::vector<juce::String>{utf8("选择股票")});

    // On the ordinary grid this item turns every cell into a K-line chart of period 0; here cell 1
    // already has that period, and the call is expected to leave the periods alone.
    grid->choosePeriod(2);
    EXPECT_EQ(types(*grid)[1], "KChart0") << "the periods stay";

    grid->tabSelected(grid->getTabBar(), 0, utf8("选择股票"));
    // The pick reaches all nine cells, unlike the ordinary grid, where it changes only the
    // selected one.
    EXPECT_EQ(codes(*grid), std::vector<juce::String>(9, "SZ000001"));
}
