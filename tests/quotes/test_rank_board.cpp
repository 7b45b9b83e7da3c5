// The ranking board: its first subscriptions, the market applied from the layout, the period
// choice of the fast-move panes, its 3 x 3 grid, the rows of a push and their colours at a skin
// change, the first pane's row that stays where the user put it, and the row actions acting on
// the pane's own rows.
#include <cmath>

#include <gtest/gtest.h>

#include "quote_doubles.h"
#include "quotes/rank/rank_list_component.h"
#include "quotes/store/my_stock_local_data.h"
#include "quotes/table/table_model.h"
#include "test_support/component_messages.h"
#include "test_support/content_doubles.h"
#include "look/skin/skins.h"
#include "look/text/utf8.h"

namespace {

using namespace quote_doubles;
using RankList::CRankListComponent;

const std::string allAShares = "市场/沪深市场/上证A股 or block=市场/沪深市场/深证A股";

std::vector<Dyna> ranking(const std::vector<std::string>& codes) {
    std::vector<Dyna> records;
    for (const auto& code : codes) {
        auto record = quote(code, code.empty() ? "" : "N" + code, 11.0, 10.0);
        record.ZhangFu = 10.0;
        record.LiangBi = 3.25;
        records.push_back(record);
    }
    return records;
}

class RankBoard : public ::testing::Test {
protected:
    void SetUp() override {
        board = std::make_unique<CRankListComponent>("RankList", feed);
        board->setBounds(0, 0, 1200, 900);
        board->setVisible(true);
        deliverPostedMessages();  // the period boxes report their first choice
    }

    // The latest ranking request of each pane, by the pane's receiver.
    RecordingBlockFeed::Request lastRequestOf(int pane) {
        const auto& model = board->getPane(pane).getRankModel();
        for (const auto& request : feed.ranks())
            if (request.id == model.getRequestId())
                return request;
        throw std::runtime_error("no request");
    }
    void push(int pane, const std::vector<std::string>& codes) {
        feed.push(board->getPane(pane).getRankModel().getRequestId(), 11, ranking(codes));
        deliverPostedMessages();
    }
    juce::String cell(int pane, int row, int column) {
        TableCell found;
        board->getPane(pane).getTable().getTableModel()->getCell(row * 4 + column, found);
        return found.text;
    }

    RecordingBlockFeed feed;
    std::unique_ptr<CRankListComponent> board;
    RecordingComponent main{"MAINCOMPONENT"};
};

TEST_F(RankBoard, AFreshBoardSubscribesEveryPaneToAllAShares) {
    ASSERT_GE(feed.ranks().size(), 9u);
    const int kinds[] = {0, 1, 6, 3, 5, 7, 8, 9, 10};
    for (int pane = 0; pane < 9; ++pane) {
        EXPECT_EQ(feed.ranks()[static_cast<size_t>(pane)].what, allAShares) << pane;
        EXPECT_EQ(feed.ranks()[static_cast<size_t>(pane)].kind, kinds[pane]) << pane;
        EXPECT_EQ(lastRequestOf(pane).kind, kinds[pane]) << pane;
    }
    EXPECT_EQ(board->getMarketBar().getSelectedIndex(), 0);
    EXPECT_EQ(board->getPane(8).getTitle(), utf8("今日成交额排名"));
}

TEST_F(RankBoard, TheLayoutsMarketIsAppliedAndItsTabToggled) {
    const struct {
        const char* path;
        const char* asked;  // the path every pane asks for afterwards
        int tab;            // the toggled tab afterwards
    } cases[] = {
        {"股票/市场分类/创业板", "股票/市场分类/创业板", 4},
        {"股票/某处/不是市场", "股票/某处/不是市场", 4},  // no market matches: the tab stays
        {"市场/沪深市场/深证B股", "市场/沪深市场/深证B股", 6},
        // A page opened without a block: the layout hands an empty one, meaning the first market.
        {"", nullptr, 0},
    };
    for (const auto& c : cases) {
        auto* properties = new juce::DynamicObject();
        properties->setProperty("defaultBlock", utf8(c.path));
        board->applyProperties(juce::var(properties));
        const std::string asked = c.asked != nullptr ? c.asked : allAShares;
        for (int pane = 0; pane < 9; ++pane)
            EXPECT_EQ(lastRequestOf(pane).what, asked) << c.path << pane;
        EXPECT_EQ(board->getMarketBar().getSelectedIndex(), c.tab) << c.path;
    }
}

TEST_F(RankBoard, ThePeriodChoiceSwitchesTheFastRisersBetweenOneAndFiveMinutes) {
    auto& fastRise = board->getPane(3);
    const int fallRequest = board->getPane(4).getRankModel().getRequestId();
    const int before = fastRise.getRankModel().getRequestId();
    fastRise.getPeriodBox().setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(lastRequestOf(3).kind, 2);
    EXPECT_EQ(lastRequestOf(3).what, allAShares);
    const auto cancelled = feed.cancelled();
    EXPECT_NE(std::find(cancelled.begin(), cancelled.end(), before), cancelled.end());
    EXPECT_EQ(board->getPane(4).getRankModel().getRequestId(), fallRequest) << "the fast-fall pane is untouched";
    fastRise.getPeriodBox().setSelectedId(5, juce::sendNotificationSync);
    EXPECT_EQ(lastRequestOf(3).kind, 3);

    board->getPane(4).getPeriodBox().setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(lastRequestOf(4).kind, 4);
}

// In a 1024-pixel window the fast-rise title ran into the period label ("快速涨幅排: 5分钟").
TEST_F(RankBoard, ATitleNeverRunsIntoThePeriodChoice) {
    auto& fastRise = board->getPane(3);
    ASSERT_TRUE(fastRise.getPeriodBox().isVisible());
    const int titleWidth = juce::Font(18.0f).getStringWidth(fastRise.getTitle());
    for (const int width : {600, 340, 300, 200}) {
        fastRise.setSize(width, 300);
        const auto title = fastRise.titleBox();
        const auto label = fastRise.periodLabelBox();
        EXPECT_LE(title.getRight(), label.getX()) << width;
        EXPECT_LE(label.getRight(), fastRise.getPeriodBox().getX()) << width;
        if (width >= 600) {
            EXPECT_EQ(title.getCentreX(), width / 2) << "centred where there is room";
        }
        if (width >= 340) {
            EXPECT_GE(title.getWidth(), titleWidth) << width << ": the whole title";
        }
    }
    auto& daily = board->getPane(0);
    daily.setSize(200, 300);
    EXPECT_EQ(daily.titleBox(), juce::Rectangle<int>(0, 0, 200, 24)) << "without a period choice: the whole strip";
}

TEST_F(RankBoard, TheGridOf302By600LeavesTheRoundingToTheLastRowAndColumn) {
    board->setBounds(0, 0, 302, 600);
    EXPECT_EQ(board->getMarketBar().getBounds(), juce::Rectangle<int>(1, 574, 300, 26));
    EXPECT_FALSE(board->getGrid().getVerticalScrollBar().isVisible());
    const int tops[] = {0, 191, 382};
    const int heights[] = {190, 190, 191};
    const int lefts[] = {1, 101, 201};
    const int widths[] = {99, 99, 100};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            auto& pane = board->getPane(r * 3 + c);
            EXPECT_EQ(board->getLocalArea(pane.getParentComponent(), pane.getBounds()),
                      juce::Rectangle<int>(lefts[c], tops[r], widths[c], heights[r]))
                << r << "," << c;
        }
}

// On the home page of a 1024 x 640 window each pane showed one row: the grid now scrolls instead.
TEST_F(RankBoard, ALowBoardScrollsPanesOfFiveWholeRows) {
    board->setBounds(0, 0, 1000, 300);
    auto& grid = board->getGrid();
    EXPECT_TRUE(grid.getVerticalScrollBar().isVisible());
    for (int i = 0; i < 9; ++i) {
        auto& pane = board->getPane(i);
        EXPECT_GE(pane.getHeight(), CRankListComponent::leastPaneHeight) << i;
        EXPECT_LE(pane.getRight(), grid.getMaximumVisibleWidth()) << i << ": clear of the scroll bar";
        const auto rows = pane.getTable().getTableListBox()->getViewport()->getMaximumVisibleHeight() /
                          RankList::CRankComponent::tableRowHeight;
        EXPECT_GE(rows, 5) << i;
    }
    grid.setViewPosition(0, grid.getViewedComponent()->getHeight());
    EXPECT_TRUE(grid.getViewArea().contains(board->getPane(8).getBounds())) << "the last row scrolls into view";
}

// On the home page the board is the window's width less the side column (320 pixels): at the
// least window width (1024) a box is about 234 pixels wide, less than its columns' base widths
// (320). The columns share the box's width and end at its edge, never scrolling sideways: the
// name column's least width once made them 2 pixels wider than the box. Every number shows whole
// and the name stays readable, a four-character name whole: the numbers narrow their texts and
// the cells' margins narrow before the name gives way. A box far narrower, where the header holds
// 现价 at its least width (50), still ends its columns at its edge.
TEST_F(RankBoard, NarrowBoxesShareTheirWidthKeepingNumbersWholeAndNamesReadable) {
    // Texts measured in the program's faces (its skin draws Chinese in the CJK face).
    LookAndFeel_S1 skin;
    juce::LookAndFeel::setDefaultLookAndFeel(&skin);
    juce::Typeface::clearTypefaceCache();
    struct Restore {
        ~Restore() {
            juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
            juce::Typeface::clearTypefaceCache();
        }
    } restore;
    // Wide texts of every column: six-digit codes, four-character names, four-digit prices,
    // double-digit falls and amounts in 亿.
    std::vector<Dyna> records;
    for (int i = 0; i < 10; ++i) {
        auto record = quote("SH60000" + std::to_string(i), "浦发银行", 1888.88, 2100.0);
        record.ZhangFu = -10.05;
        record.ZhenFu = 19.98;
        record.LiangBi = 12.34;
        record.WeiBi = -100.0;
        record.ChengJiaoE = 1.2345e10;
        records.push_back(record);
    }
    const auto textWidth = [](const juce::Font& font, const juce::String& text) {
        return static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
    };
    const float least = CTableView::leastTextScale();
    for (const int windowWidth : {1024, 1280, 1600, 800}) {
        const int boardWidth = windowWidth - 320;
        const bool readable = windowWidth >= 1024;
        board->setBounds(0, 0, boardWidth, 300);
        for (int p = 0; p < 9; ++p) {
            feed.push(board->getPane(p).getRankModel().getRequestId(), 11, records);
            deliverPostedMessages();
            auto& table = *board->getPane(p).getTable().getTableView();
            auto& header = table.getHeader();
            auto* viewport = table.getTableListBox()->getViewport();
            const auto where = "window " + std::to_string(windowWidth) + " pane " + std::to_string(p);
            EXPECT_FALSE(viewport->getHorizontalScrollBar().isVisible()) << where;
            EXPECT_LE(header.getTotalWidth(), viewport->getMaximumVisibleWidth()) << where;
            EXPECT_LE(viewport->getViewedComponent()->getWidth(), viewport->getMaximumVisibleWidth()) << where;
            EXPECT_EQ(viewport->getViewPositionX(), 0) << where;
            if (!readable)
                continue;
            EXPECT_GE(viewport->getMaximumVisibleHeight(), 5 * RankList::CRankComponent::tableRowHeight)
                << where << ": five whole rows";
            const int inset = table.getCellInset();
            for (int column = 0; column < 4; ++column) {
                const int width = header.getColumnWidth(column + 1);
                EXPECT_GE(width, textWidth(juce::Font(18.0f).withHorizontalScale(least), header.getColumnName(column + 1)) + 16)
                    << where << " column " << column << ": its title";
                // Every text whole at the least scale, the four-character names too.
                const juce::Font cellFont = juce::Font(18.0f).withHorizontalScale(0.95f * least);
                for (int row = 0; row < 10; ++row)
                    EXPECT_GE(width - 2 * inset, textWidth(cellFont, cell(p, row, column)))
                        << where << " column " << column << ": " << cell(p, row, column);
            }
        }
    }
}

TEST_F(RankBoard, APushShowsItsRowsUpToTheFirstEmptyCodeWithTheRankedValue) {
    push(5, {"SH600000", "SH600001", "SZ000001", "", "SH600002"});
    auto& pane = board->getPane(5);
    EXPECT_EQ(pane.getTable().getNumRows(), 3);
    EXPECT_EQ(cell(5, 2, 0), "000001");
    EXPECT_EQ(cell(5, 0, 3), "3.25") << "the volume ratio pane shows the volume ratio";

    // An empty push keeps the rows.
    feed.push(pane.getRankModel().getRequestId(), 11, std::vector<Dyna>());
    deliverPostedMessages();
    EXPECT_EQ(pane.getTable().getNumRows(), 3);
}

// A skin changed on a board left open: the home page's boxes kept the former skin's colours
// (codes and names white on white) until their rows were pushed again.
TEST_F(RankBoard, ASkinChangeRecoloursTheRowsShownAtOnce) {
    LookAndFeel_S1 black;
    LookAndFeel_S2 white;
    struct Restore {
        ~Restore() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }
    } restore;
    const auto colours = [this](int pane) {
        std::vector<juce::uint32> argb;
        const int cells = board->getPane(pane).getTable().getNumRows() * 4;
        for (int i = 0; i < cells; ++i) {
            TableCell found;
            board->getPane(pane).getTable().getTableModel()->getCell(i, found);
            argb.push_back(found.colour.getARGB());
        }
        return argb;
    };
    const std::vector<std::string> rows = {"SH600000", "SZ000001", "SH600002"};
    juce::LookAndFeel::setDefaultLookAndFeel(&black);
    board->sendLookAndFeelChange();
    for (const int pane : {0, 5})
        push(pane, rows);
    for (const int pane : {0, 5}) {
        const auto underBlack = colours(pane);
        ASSERT_EQ(underBlack.size(), 12u) << pane;
        juce::LookAndFeel::setDefaultLookAndFeel(&white);
        board->sendLookAndFeelChange();
        deliverPostedMessages();
        const auto shown = colours(pane);
        push(pane, rows);
        EXPECT_EQ(shown, colours(pane)) << pane << ": the colours a push under the new skin gives";
        EXPECT_NE(shown, underBlack) << pane << ": the skins colour the rows apart";
        juce::LookAndFeel::setDefaultLookAndFeel(&black);
        board->sendLookAndFeelChange();
    }
}

TEST_F(RankBoard, TheFirstPaneKeepsTheRowTheUserChoseThroughLaterPushes) {
    push(0, {"SH600000", "SH600001", "SH600002"});
    auto& first = board->getPane(0);
    EXPECT_EQ(first.firstSelectedCode(), "SH600000");
    EXPECT_EQ(board->getCode(), "SH600000");
    EXPECT_TRUE(main.received.empty()) << "the automatic selection links nothing";

    first.getTable().selectRow(2, false);  // the user's choice (a click or the arrow keys)
    deliverPostedMessages();
    ASSERT_EQ(main.received.size(), 1u);
    EXPECT_EQ(main.received[0]["Code"].toString(), "SH600002");
    EXPECT_EQ(main.received[0]["BY_COMPONENT_NAME"].toString(), "RankList");

    push(0, {"SH600003", "SH600000", "SH600001"});
    EXPECT_EQ(first.getTable().getSelectedRows()[0], 2) << "a push does not undo the choice";
    EXPECT_EQ(first.firstSelectedCode(), "SH600001");

    // The same market applied again (reconnection) keeps it and sends nothing (the module sends
    // the live rankings again itself); another market starts on its top.
    const auto reconnected = feed.mark();
    board->connectionReopened();
    EXPECT_TRUE(feed.subscriptionsSentSince(reconnected).empty());
    push(0, {"SH600003", "SH600000", "SH600001"});
    EXPECT_EQ(first.getTable().getSelectedRows()[0], 2);
    board->getMarketBar().selectTab(1);
    push(0, {"SH600009", "SH600008"});
    EXPECT_EQ(first.getTable().getSelectedRows()[0], 0);
}

TEST_F(RankBoard, RowActionsActOnThePanesOwnRows) {
    push(2, {"SZ000001", "SZ000002"});
    auto& pane = board->getPane(2);
    juce::String code;
    ASSERT_TRUE(pane.codeAtRow(1, code));
    EXPECT_EQ(code, "SZ000002");
    EXPECT_FALSE(pane.codeAtRow(2, code));

    pane.getTable().selectRow(1, false);
    deliverPostedMessages();
    main.received.clear();
    EXPECT_TRUE(pane.keyPressed(juce::KeyPress(juce::KeyPress::F10Key)));
    pane.returnKeyPressed(nullptr, 1);
    deliverPostedMessages();
    ASSERT_EQ(main.received.size(), 2u);
    EXPECT_EQ(main.received[0]["Page"].toString(), "f10.json");
    EXPECT_EQ(main.received[0]["Code"].toString(), "SZ000002");
    EXPECT_EQ(main.received[1]["Page"].toString(), "min.json");

    // A click tells the board, whose security it becomes.
    pane.cellClicked(nullptr);
    EXPECT_EQ(board->getCode(), "SZ000002");
}

}  // namespace
