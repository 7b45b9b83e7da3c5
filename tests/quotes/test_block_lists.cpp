// The block pages: the block ranking list's tabs, rows and reconnection; the block list page's
// path from the layout and from linkages, the linkage of the selected block, its reselection
// after refills and server-side reorderings, and opening a block.
#include <gtest/gtest.h>

#include "frame/components/calls_message.h"
#include "frame/components/component_messages.h"
#include "quote_doubles.h"
#include "quotes/block/block_list_component.h"
#include "quotes/block/block_top_list.h"
#include "quotes/table/table_model.h"
#include "test_support/component_messages.h"
#include "test_support/content_doubles.h"
#include "look/text/utf8.h"

namespace {

using namespace quote_doubles;

const std::string industry = "股票/zov自定义/行业板块";
const std::string concept = "股票/zov自定义/热门概念";
// The two paths above joined by " or block=", so one request covers both categories. It is a query
// and not a path of its own, which matters when a block's name is appended to it in a linkage.
const std::string both = "股票/zov自定义/行业板块 or block=股票/zov自定义/热门概念";

// Builds the object a page reads its layout from. An empty list still gives an object, one without
// properties, and not a void var.
juce::var properties(std::initializer_list<std::pair<const char*, juce::var>> values) {
    // The var returned below takes a counted reference to the object and frees it with the last
    // copy, so nothing here deletes it.
    auto* object = new juce::DynamicObject();
    for (const auto& [key, value] : values)
        object->setProperty(key, value);
    return juce::var(object);
}

// Sends a page a linkage as another component would. Code or path may be empty, which is how the
// tests send a block without a security and a security without a block.
void sendLinkage(BaseComponent& page, const juce::String& code, const juce::String& blockPath) {
    page.postMessage(new CallsMessage(component_messages::linkageText("Other", code, blockPath, 0, {})));
    // postMessage only queues the message; delivering it here lets a test check the effects as
    // soon as this returns.
    deliverPostedMessages();
}

juce::String cell(CQuotationViewBase& page, int row, int column) {
    TableCell found;
    // The model numbers its cells row by row, so with six columns the cell at row 1, column 0 has
    // index 1 * 6 + 0 = 6. Dividing by anything but the page's own column count would read another
    // row.
    page.getTable().getTableModel()->getCell(row * static_cast<int>(page.getColumnTitles().size()) + column, found);
    return found.text;
}

}  // namespace

TEST(BlockTopList, TabsChooseIndustryOrConceptAndAReconnectionKeepsTheShownOne) {
    RecordingBlockFeed blocks;
    RecordingFeed quotes;
    BlockTopListComponnet page("BlockTopList", blocks, quotes);
    page.applyProperties(properties({{"SelectorPos", 1}}));
    page.setBounds(0, 0, 600, 400);
    page.setVisible(true);
    // Properties, bounds and visibility are set one after another, yet together they lead to a
    // single subscription.
    ASSERT_EQ(blocks.blockIndexes().size(), 1u);
    EXPECT_EQ(blocks.blockIndexes()[0].what, industry);
    ASSERT_EQ(page.getSelector()->getNumTabs(), 2);

    page.getSelector()->selectTab(1);
    ASSERT_EQ(blocks.blockIndexes().size(), 2u);
    EXPECT_EQ(blocks.blockIndexes()[1].what, concept);
    // Changing the tab ends the subscription of the tab left, and just that one; otherwise its
    // pushes could still reach the list.
    EXPECT_EQ(blocks.cancelled(), std::vector<int>{blocks.blockIndexes()[0].id});

    // The mark is taken before the reconnection, so the check below counts what is sent from here
    // on and not the two subscriptions already made.
    const auto reconnected = blocks.mark();
    page.connectionReopened();
    EXPECT_EQ(blocks.blockIndexes().back().what, concept) << "a reconnection asks for the tab shown";
    EXPECT_TRUE(blocks.subscriptionsSentSince(reconnected).empty()) << "which the module sends again itself";

    page.getSelector()->selectTab(0);
    EXPECT_EQ(blocks.blockIndexes().back().what, industry);
}

TEST(BlockTopList, ShowsEveryColumnItShowsWholeAtTheWidthOfItsPane) {
    // Its six columns want 520 pixels; the home page's side column is 320 wide.
    RecordingBlockFeed blocks;
    RecordingFeed quotes;
    BlockTopListComponnet page("BlockTopList", blocks, quotes);
    page.applyProperties(properties({{"SelectorPos", 1}}));
    page.setVisible(true);
    auto& view = *page.getTable().getTableView();
    auto& header = view.getHeader();
    // More rows than the pane holds: the vertical scroll bar takes its room.
    std::vector<juce::String> texts(6, "1000.00");
    std::vector<juce::Colour> colours(6);
    for (int row = 0; row < 40; ++row)
        page.getTable().appendRow(texts.data(), colours.data(), 6);
    page.getTable().refresh();
    // One table goes through the widths in this order. 900 and 600 exceed the 520 pixels wanted
    // and show all six columns; the narrower ones drop columns from the right, and even 60 keeps
    // the first. Ending on 600 after 60 checks that dropped columns come back.
    const struct {
        int width;
        const char* shown;
    } cases[] = {
        {900, "名称 最新 涨幅% 资金净额 领涨股 振幅%"},
        {320, "名称 最新 涨幅%"},
        {250, "名称 最新"},
        {60, "名称"},
        {600, "名称 最新 涨幅% 资金净额 领涨股 振幅%"},
    };
    for (const auto& c : cases) {
        page.setBounds(0, 0, c.width, 400);
        juce::StringArray shown;
        // Passing true counts and indexes the visible columns alone, so a dropped column leaves no
        // gap in the joined names.
        for (int i = 0; i < header.getNumColumns(true); ++i)
            shown.add(header.getColumnName(header.getColumnIdOfIndex(i, true)));
        EXPECT_EQ(shown.joinIntoString(" "), utf8(c.shown)) << c.width;
        // The room beside a vertical scroll bar, which the table keeps free.
        auto& viewport = *view.getTableListBox()->getViewport();
        const int room = viewport.getMaximumVisibleWidth();
        EXPECT_LE(header.getTotalWidth(), room) << c.width << ": no column runs past the edge";
        EXPECT_FALSE(viewport.getHorizontalScrollBar().isVisible()) << c.width;
        // With the check above this gives a range: for a room of 312 and a scroll bar of 8, total
        // widths from 302 to 312 pass. The 2 pixels leave slack for rounding.
        EXPECT_GE(header.getTotalWidth(), room - viewport.getScrollBarThickness() - 2)
            << c.width << ": the columns shown fill the width";
    }
}

TEST(BlockTopList, RowsAreTheBlocksOfThePushAndActOnTheBlockCode) {
    RecordingBlockFeed blocks;
    RecordingFeed quotes;
    BlockTopListComponnet page("BlockTopList", blocks, quotes);
    page.setBounds(0, 0, 600, 400);
    page.setVisible(true);
    // Messages that open a page go to the component of this name, so it must exist before the
    // return key is pressed.
    RecordingComponent main("MAINCOMPONENT");
    blocks.push(blocks.blockIndexes()[0].id, RequestKind::RankQuote,
                std::vector<Dyna>{quote("B$991001", "银行", 11, 10), quote("B$991002", "券商", 9, 10), quote("", "")});
    deliverPostedMessages();
    // Three records were pushed, but the one with an empty code makes no row.
    EXPECT_EQ(page.getTable().getNumRows(), 2);
    EXPECT_EQ(cell(page, 1, 0), utf8("券商"));
    juce::String code;
    ASSERT_TRUE(page.codeAtRow(1, code));
    EXPECT_EQ(code, "B$991002");
    // Row 2 is the first past the end: the look-up reports failure instead of handing out a code.
    EXPECT_FALSE(page.codeAtRow(2, code));

    page.returnKeyPressed(nullptr, 0);
    deliverPostedMessages();
    ASSERT_FALSE(main.received.empty());
    EXPECT_EQ(main.received.back()["Page"].toString(), "min.json");
    EXPECT_EQ(main.received.back()["Code"].toString(), "B$991001");

    // The header does not sort.
    page.sortChanged(nullptr, 4, false);
    EXPECT_TRUE(quotes.subscriptions().empty());
}

// A block list page on recording feeds, already visible and so already waiting for the rows of its
// first request. Tests supply rows with answer() and read what the page told the main component
// with linkages().
class BlockListPage : public ::testing::Test {
protected:
    void SetUp() override {
        page.applyProperties(properties({}));
        page.setBounds(0, 0, 800, 400);
        page.setVisible(true);
    }
    // Replies to the newest block request with packed records, handed straight to the page's model
    // under that request's id. The posted messages are delivered too, so the selection and linkage
    // that follow a refill have happened on return.
    void answer(const std::vector<ObjInfo>& rows) {
        // A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_FALSE(quotes.blockRequests().empty());
        page.getModel().onQuoteData(quotes.blockRequests().back().id, RequestKind::SecurityRows, 0, reinterpret_cast<const char*>(rows.data()),
                                    static_cast<int>(rows.size() * sizeof(ObjInfo)));
        deliverPostedMessages();
    }
    // The linkages received since the last clear, oldest first, so back() is the newest. The
    // filter is needed because messages that open a page arrive at the same component.
    std::vector<juce::var> linkages() {
        std::vector<juce::var> found;
        for (const auto& message : main.received)
            if (message["FunctionNo"].toString() == "200")
                found.push_back(message);
        return found;
    }

    // The order of these members matters: the page is built on both feeds, so they stand before it
    // and, as members are destroyed in reverse, outlive it.
    RecordingBlockFeed blocks;
    RecordingFeed quotes;
    CBlockListComponent page{"BlockList", blocks, quotes};
    RecordingComponent main{"MAINCOMPONENT"};
};

TEST_F(BlockListPage, AnEmptyLayoutBlockMeansBothCategories) {
    // A page opened without a block: the layout hands the leaf an empty "defaultBlock".
    const auto asked = quotes.blockRequests().size();
    page.applyProperties(properties({{"defaultBlock", juce::String()}}));
    // SetUp has already asked for both categories, so the last request alone would prove nothing;
    // the higher count shows that the empty block led to a request of its own.
    ASSERT_GT(quotes.blockRequests().size(), asked);
    EXPECT_EQ(quotes.blockRequests().back().what, both);
    page.applyProperties(properties({{"defaultBlock", utf8("股票/zov自定义/热门概念")}}));
    EXPECT_EQ(quotes.blockRequests().back().what, "股票/zov自定义/热门概念");
}

// The page offers no tabs: a tab bar the layout asks for ("SelectorPos") would stand empty over
// the table, so the table takes the whole page.
TEST(BlockListLayout, ATabBarWithoutTabsTakesNoRoom) {
    RecordingBlockFeed blocks;
    RecordingFeed quotes;
    for (int position : {1, 2}) {
        CBlockListComponent page("BlockList", blocks, quotes);
        page.applyProperties(properties({{"SelectorPos", position}}));
        page.setBounds(0, 0, 600, 300);
        EXPECT_EQ(page.getTable().getBounds(), juce::Rectangle<int>(0, 0, 600, 300)) << position;
        EXPECT_TRUE(page.getSelector() == nullptr || !page.getSelector()->isVisible()) << position;
        // 300 / 26 is 11 whole rows, and one more for the row cut off at the bottom makes 12. A
        // tab bar taking room would lower the number.
        EXPECT_EQ(page.getModel().getPageSize(), 300 / 26 + 1) << position;
    }
}

TEST_F(BlockListPage, ByDefaultListsBothCategoriesAndLinksTheSelectedBlock) {
    ASSERT_EQ(quotes.blockRequests().size(), 1u);
    EXPECT_EQ(quotes.blockRequests()[0].what, both);
    answer({row("B$991001", "银行"), row("B$991002", "券商")});
    EXPECT_EQ(page.getTable().getNumRows(), 2);
    // Column 0 is the row's number counted from 1, and column 1 the name.
    EXPECT_EQ(cell(page, 1, 0), "2");
    EXPECT_EQ(cell(page, 1, 1), utf8("券商"));
    auto sent = linkages();
    ASSERT_EQ(sent.size(), 1u) << "the first block is selected and linked";
    EXPECT_EQ(sent[0]["Code"].toString(), "B$991001");
    // The code table knows no path for this block yet, so the linkage falls back to the path
    // shown, a slash and the block's name.
    EXPECT_EQ(sent[0]["BlockPath"].toString(), utf8(both.c_str()) + utf8("/银行"));

    page.getTable().selectRow(1, false);
    deliverPostedMessages();
    ASSERT_FALSE(linkages().empty());
    EXPECT_EQ(linkages().back()["BlockPath"].toString(), utf8(both.c_str()) + utf8("/券商"));
    EXPECT_EQ(page.getSelectedName(), utf8("券商"));

    // A block whose own path the code table knows links that path: the path shown joins two.
    quotes.blockPaths["B$991001"] = utf8("股票/zov自定义/行业板块/银行");
    page.getTable().selectRow(0, false);
    deliverPostedMessages();
    EXPECT_EQ(linkages().back()["BlockPath"].toString(), utf8("股票/zov自定义/行业板块/银行"));
    // Moves the selection off row 0, so that the refill below has to find a block that changes its
    // place.
    page.getTable().selectRow(1, false);
    deliverPostedMessages();

    // A plain refill selects the remembered block again and links it again.
    const auto before = linkages().size();
    // The same two blocks in reverse order: the selected one moves from row 1 to row 0, and the
    // selection must follow the block, not the row number.
    answer({row("B$991002", "券商"), row("B$991001", "银行")});
    EXPECT_EQ(page.getTable().getSelectedRows()[0], 0);
    EXPECT_EQ(linkages().size(), before + 1);
}

TEST_F(BlockListPage, ALinkagesBlockPathBecomesThePathOnScreen) {
    sendLinkage(page, {}, utf8("股票/zov自定义/行业板块/银行"));
    // The first request is the one from SetUp, the second comes from the linkage.
    ASSERT_EQ(quotes.blockRequests().size(), 2u);
    EXPECT_EQ(quotes.blockRequests()[1].what, "股票/zov自定义/行业板块/银行");
    EXPECT_EQ(page.getShownPath(), utf8("股票/zov自定义/行业板块/银行"));

    answer({row("SH600000", "浦发银行"), row("SH601398", "工商银行")});
    ASSERT_FALSE(linkages().empty());
    // Securities follow the same rule as blocks: the path shown plus the name of the row.
    EXPECT_EQ(linkages().back()["BlockPath"].toString(), utf8("股票/zov自定义/行业板块/银行/浦发银行"));
    // Cleared so that the size check below counts what the double click sends and nothing earlier.
    main.received.clear();
    // The null event is enough because the page acts on the selected row, here the first, selected
    // by the refill.
    page.cellDoubleClicked(nullptr);
    deliverPostedMessages();
    ASSERT_EQ(main.received.size(), 1u);
    EXPECT_EQ(main.received[0]["Page"].toString(), "min.json");
    EXPECT_EQ(main.received[0]["TypeLinkage"].toString(), "3");
    EXPECT_EQ(main.received[0]["SourceLinkage"].toString(), utf8("股票/zov自定义/行业板块/银行/浦发银行"));

    const auto reconnected = quotes.mark();
    page.connectionReopened();
    ASSERT_FALSE(quotes.blockRequests().empty());
    EXPECT_EQ(quotes.blockRequests().back().what, "股票/zov自定义/行业板块/银行") << "a reconnection asks for the path shown";
    // The reply brings the same codes in the same order, so the quotes subscription made for them
    // equals the one from before the mark, and the module would not send it twice.
    answer({row("SH600000", "浦发银行"), row("SH601398", "工商银行")});
    EXPECT_TRUE(quotes.subscriptionsSentSince(reconnected).empty()) << "the same rows' quotes are not sent again";

    // The same path again, or a linkage of a security without a block, asks for nothing and
    // keeps the path on screen for the next reconnection and server ordering.
    const auto requests = quotes.blockRequests().size();
    sendLinkage(page, {}, utf8("股票/zov自定义/行业板块/银行"));
    sendLinkage(page, "SH600000", {});
    EXPECT_EQ(quotes.blockRequests().size(), requests);
    EXPECT_EQ(page.getShownPath(), utf8("股票/zov自定义/行业板块/银行"));
    page.connectionReopened();
    EXPECT_EQ(quotes.blockRequests().back().what, "股票/zov自定义/行业板块/银行");
    // A server ordering goes through the block feed and not the quote feed, and takes its path
    // from what is on screen; a path lost to the two linkages above would show here.
    page.resubscribeOrdered("ZhangFu", false);
    ASSERT_FALSE(blocks.blockCodes().empty());
    EXPECT_EQ(blocks.blockCodes().back().what, "股票/zov自定义/行业板块/银行");
}

TEST_F(BlockListPage, AServerReorderingKeepsTheSelectedBlockAndShowsTheTop) {
    answer({row("B$991001", "银行"), row("B$991002", "券商"), row("B$991003", "保险")});
    page.getTable().selectRow(2, false);
    deliverPostedMessages();
    const auto before = linkages().size();
    page.resubscribeOrdered("ZhangFu", false);
    ASSERT_EQ(blocks.blockCodes().size(), 1u);
    EXPECT_EQ(blocks.blockCodes()[0].what, both);
    EXPECT_EQ(blocks.blockCodes()[0].orderField, "ZhangFu");
    // The flag passed was false and the request is descending: the page's argument and the feed's
    // have opposite senses.
    EXPECT_TRUE(blocks.blockCodes()[0].descending);

    // One record of the ordered list as the page reads it from raw bytes: 16 for the code, then 32
    // for the name. Char arrays leave no padding, so changing a size or the order would shift
    // every later record.
    struct CodeName {
        char code[16];
        char name[32];
    };
    // The empty braces zero the names, and each name copied in below takes far fewer than 32
    // bytes, so all stay terminated.
    std::vector<CodeName> reordered{{"B$991003", {}}, {"B$991001", {}}, {"B$991002", {}}};
    std::strcpy(reordered[0].name, "保险");
    std::strcpy(reordered[1].name, "银行");
    std::strcpy(reordered[2].name, "券商");
    blocks.push(blocks.blockCodes()[0].id, RequestKind::CodeNameList, reordered);
    deliverPostedMessages();
    // The block selected at row 2 comes first in the new order, so the selection moves to row 0
    // with it.
    EXPECT_EQ(page.getTable().getSelectedRows()[0], 0) << "保险 now stands first";
    EXPECT_EQ(cell(page, 0, 1), utf8("保险"));
    // Compared with the count taken after the selection was linked; linking again would make the
    // list beside reload the same block.
    EXPECT_EQ(linkages().size(), before) << "a reordering selects without linking";

    // Another block: the ordered list of the one before ends, so its pushes no longer replace
    // the rows on screen.
    sendLinkage(page, {}, utf8("股票/zov自定义/行业板块/银行"));
    ASSERT_FALSE(quotes.blockRequests().empty());
    EXPECT_EQ(quotes.blockRequests().back().what, "股票/zov自定义/行业板块/银行");
    // Exactly one subscription ends, the ordered one.
    EXPECT_EQ(blocks.cancelled(), std::vector<int>{blocks.blockCodes()[0].id});
}

// A return to the page hands the new page the block chosen on the one left: it is selected and
// linked (its members fill the list beside), whether its rows came before or after; a block no
// longer listed leaves the first one selected.
TEST(BlockListReturn, SelectsAndLinksTheBlockChosenBefore) {
    const std::vector<ObjInfo> rows{row("B$991001", "银行"), row("B$991002", "券商"), row("B$991003", "医药生物")};
    // Answers the newest request of whichever page it is given, since each case below builds its
    // own feeds and page.
    const auto fill = [&rows](RecordingFeed& quotes, CBlockListComponent& page) {
        ASSERT_FALSE(quotes.blockRequests().empty());
        page.getModel().onQuoteData(quotes.blockRequests().back().id, RequestKind::SecurityRows, 0,
                                    reinterpret_cast<const char*>(rows.data()), static_cast<int>(rows.size() * sizeof(ObjInfo)));
        deliverPostedMessages();
    };
    // Declared outside the block below, because the state has to outlive the page that gave it.
    juce::var chosen;
    {
        RecordingBlockFeed blocks;
        RecordingFeed quotes;
        CBlockListComponent left("BlockList", blocks, quotes);
        left.applyProperties(properties({}));
        left.setBounds(0, 0, 800, 400);
        left.setVisible(true);
        EXPECT_TRUE(left.viewState().isVoid()) << "nothing chosen yet";
        fill(quotes, left);
        left.getTable().selectRow(2, false);
        // Read straight after selectRow, with no posted messages delivered in between: the state
        // must already name row 2 and not the first row selected by the refill.
        chosen = left.viewState();
    }
    // The same state is restored on both sides of the refill. The last case names a block that is
    // not among the rows, so row 0 is expected.
    const struct {
        const char* what;
        juce::var state;
        bool rowsFirst;
        int row;
    } cases[] = {
        {"rows after the return", chosen, false, 2},
        {"rows before the return", chosen, true, 2},
        {"a block no longer listed", utf8("保险"), false, 0},
    };
    for (const auto& c : cases) {
        RecordingBlockFeed blocks;
        RecordingFeed quotes;
        RecordingComponent main{"MAINCOMPONENT"};
        CBlockListComponent page("BlockList", blocks, quotes);
        page.applyProperties(properties({}));
        page.setBounds(0, 0, 800, 400);
        page.setVisible(true);
        // With the rows in first, the page has already selected row 0 and restoring must move the
        // selection. With the state in first, the page has to keep it until the rows arrive.
        if (c.rowsFirst)
            fill(quotes, page);
        page.restoreViewState(c.state);
        if (!c.rowsFirst)
            fill(quotes, page);
        deliverPostedMessages();
        ASSERT_FALSE(page.getTable().getSelectedRows().isEmpty()) << c.what;
        EXPECT_EQ(page.getTable().getSelectedRows()[0], c.row) << c.what;
        ASSERT_FALSE(main.received.empty()) << c.what;
        const auto name = nameOf(rows[static_cast<std::size_t>(c.row)]);
        // The newest linkage must be the restored block's, even where the first row was linked
        // before it. These feeds know no block paths, so the path is the joined one.
        EXPECT_EQ(main.received.back()["BlockPath"].toString(), utf8(both.c_str()) + "/" + name) << c.what;
        // The state is the plain block name, and after a restore the page gives the same kind of
        // state back, so it can be carried through another return. In the last case it now names
        // the first row.
        EXPECT_EQ(page.viewState().toString(), name) << c.what;
    }
}
