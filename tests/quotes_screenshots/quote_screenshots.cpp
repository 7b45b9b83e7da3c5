// Lays a quote list out against the local gateway, in a run folder (the current directory), and
// writes screenshots in both skins: the list over one industry block's members with live prices
// and a flashing latest price, sorted by "涨幅%" on the server; the group chooser; the batch
// panel; the related blocks page laid out with a security linkage, its blocks and the first
// block's members live; the A-Z block menu over every cached block, paged, with its letter strip
// and the blocks of one letter highlighted. Fails when the rows, the server order or the quotes
// do not come. Run under an X server:
//
//     qv_quote_screenshots <output folder>
#include <algorithm>
#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "QvData2/Qvdata.h"
#include "look/desktop/plain_program.h"
#include "look/dialogs/common_dialog.h"
#include "frame/components/calls_message.h"
#include "frame/components/component_messages.h"
#include "look/skin/look_and_feel_mgr.h"
#include "quotes/list/quotation_view_base.h"
#include "quotes/model/quotation_title_mgr.h"
#include "quotes/panels/batch_operation_panel.h"
#include "quotes/panels/choose_block_panel.h"
#include "quotes/relation/relation_block_component.h"
#include "quotes/stocklist/menu_with_search_bar.h"
#include "quotes/store/my_stock_local_data.h"
#include "screenshot_support.h"
#include "look/text/utf8.h"

namespace {

using screenshots::fail;
using screenshots::timeoutMs;
using screenshots::waitFor;

constexpr int changeColumn = 5;  // "涨幅%" in column set 0

class NoReply : public Quote_recv_callback {
public:
    void recv(int, unsigned short, int, const char*, int) override {}
};

class ScreenshotAccount : public CurrentAccount {
public:
    AccountRecord* currentUser() override { return &record; }
    bool isGuest() const override { return true; }
    AccountRecord record;
};

// The page in a window of its own, as a page of the program would show it.
class PageWindow : public juce::DocumentWindow {
public:
    explicit PageWindow(juce::Component& page) : juce::DocumentWindow("QuoteList", juce::Colours::black, 0) {
        setUsingNativeTitleBar(false);
        setTitleBarHeight(0);
        setContentNonOwned(&page, false);
        setSize(1500, 640);
        setVisible(true);
    }
};

juce::String cellText(CQuotationViewBase& page, int row, int column) {
    TableCell cell;
    page.getTable().getTableModel()->getCell(row * static_cast<int>(page.getColumnTitles().size()) + column, cell);
    return cell.text;
}

// The rows stand in the order of the server's reply, which is by change rate, descending, and
// their quotes have come.
bool rowsInServerOrder(CQuotationViewBase& page) {
    std::vector<Dyna> ordered;
    page.getModel().getOrderedQuotes(ordered);
    const int rows = juce::jmin(page.getTable().getNumRows(), static_cast<int>(ordered.size()), 12);
    for (int row = 0; row < rows; ++row) {
        const auto& quote = ordered[static_cast<size_t>(row)];
        if (row > 0 && quote.ZhangFu > ordered[static_cast<size_t>(row - 1)].ZhangFu)
            return false;
        if (cellText(page, row, 1) != juce::String(quote.Obj).substring(2)
            || cellText(page, row, changeColumn - 1) == CTableModel::placeholder())
            return false;
    }
    return rows > 0;
}

// "每股收益" and "主营收入" come with the quotes (a zero in every row means they were not asked for).
bool everyColumnAskedFor(CQuotationViewBase& page) {
    const auto& titles = page.getColumnTitles();
    for (const char* title : {"每股收益", "主营收入"}) {
        const auto column = static_cast<int>(std::find(titles.begin(), titles.end(), utf8(title)) - titles.begin());
        bool shown = false;
        for (int row = 0; row < page.getTable().getNumRows() && !shown; ++row) {
            const auto text = cellText(page, row, column);
            shown = text != CTableModel::placeholder() && text.containsAnyOf("123456789");
        }
        if (!shown)
            return false;
    }
    return true;
}

bool flashing(CQuotationViewBase& page) {
    for (int row = 0; row < page.getTable().getNumRows(); ++row)
        if (page.getTable().getTableModel()->isRowFlagged(row))
            return true;
    return false;
}

bool shootQuoteTable(const juce::String& skin, const juce::File& output) {
    CQuotationViewBase page("QuoteTableScreenshot");
    page.setTableType(0);
    PageWindow window(page);
    page.getModel().subscribeBlock(utf8("股票/zov自定义/指数板块/行业板块/医药生物"), "", false);
    if (!waitFor([&] { return page.getTable().getNumRows() > 0; }, timeoutMs))
        return fail("the block's members did not come");
    page.getTable().getHeader()->setSortColumnId(changeColumn, false);  // sorts on the server
    if (!waitFor([&] { return rowsInServerOrder(page); }, timeoutMs))
        return fail("the rows did not come in the server's order with their quotes");
    if (!waitFor([&] { return flashing(page); }, timeoutMs))
        return fail("no latest price changed");
    if (!everyColumnAskedFor(page))
        return fail("the quotes lack earnings per share or main business revenue");
    return writeScreenshot(window, output.getChildFile(skin + "_quote_table.png"));
}

// "rows: first row's cells", to say what a table holds when its quotes do not come.
juce::String firstRowOf(CTableController& table) {
    juce::StringArray cells;
    TableCell cell;
    for (int i = 0; table.getNumRows() > 0 && table.getTableModel()->getCell(i, cell) && i < 8; ++i)
        cells.add(cell.text);
    return juce::String(table.getNumRows()) + " rows: " + cells.joinIntoString(" | ");
}

bool shootRelationBlocks(const juce::String& skin, const juce::File& output) {
    CRelationBlockComponent page("RelationBlock");
    PageWindow window(page);
    page.postMessage(new CallsMessage(component_messages::linkageText("Screenshots", "SH600000", {}, 0, {})));
    // The cell of the column holds a quote on the row the table scrolled to: its selected row (the
    // linked security among the members), else its first. Rows off screen get no quotes.
    const auto quoted = [](CTableController& table, int column) {
        const auto selected = table.getSelectedRows();
        const int row = selected.isEmpty() ? 0 : selected[0];
        if (table.getNumRows() <= row)
            return false;
        const int columns = table.getTableModel()->getCellCount() / table.getNumRows();
        TableCell cell;
        return table.getTableModel()->getCell(row * columns + column, cell) && cell.text != CTableModel::placeholder();
    };
    if (!waitFor([&] { return quoted(page.getBlocksTable(), 2) && quoted(page.getMembersTable(), 3); }, timeoutMs))
        return fail(("the related blocks or their members' quotes did not come: " + firstRowOf(page.getBlocksTable()) +
                     " / " + firstRowOf(page.getMembersTable()))
                        .toRawUTF8());
    return writeScreenshot(window, output.getChildFile(skin + "_relation_block.png"));
}

// Every cached block (more than one page holds), the letter "D" chosen.
bool shootAzMenuLetters(const juce::String& skin, const juce::File& output) {
    constexpr short everyBlock = 0;
    std::vector<BlockInfo> blocks(static_cast<size_t>(Qvdata_GetBlockInfoCountWithType(everyBlock)));
    int written = 0;
    Qvdata_GetBlockInfoWithType(everyBlock, blocks.data(), &written, static_cast<int>(blocks.size()));
    CustomComp::MenuWithSeachBar menu;
    menu.setItems(blocks.data(), written, false);
    if (!menu.isPaged())
        return fail(("the A-Z menu of " + juce::String(written) + " blocks has a single page").toRawUTF8());
    menu.getLetterButton('D' - 'A').triggerClick();
    juce::DocumentWindow window("AzMenu", juce::Colours::black, 0);
    window.setUsingNativeTitleBar(false);
    window.setTitleBarHeight(0);
    window.setContentNonOwned(&menu, true);
    window.setVisible(true);
    return letMessagesCatchUp() && writeScreenshot(window, output.getChildFile(skin + "_az_menu_letters.png"));
}

bool shootPanels(const juce::String& skin, const juce::File& output) {
    auto* chooser = ChooseBlockPanel::getInstance();
    chooser->reload();
    chooser->selectRowAt({10, 31 + 10});
    bool ok = false;
    {
        CQvCommonDialog frame(utf8("选择板块"), chooser, juce::DocumentWindow::closeButton, true, false);
        frame.setVisible(true);
        ok = letMessagesCatchUp() && writeScreenshot(frame, output.getChildFile(skin + "_group_chooser.png"));
    }
    auto* batch = BatchOperationPanel::getInstance();
    std::vector<juce::String> codes;
    MyStockLocalData::getInstance()->copyGroupCodes("__default", codes);
    batch->setData(codes, "__default");
    batch->toggleRow(0);
    batch->toggleRow(2);
    {
        CQvCommonDialog frame(batch->makeTitle(), batch, juce::DocumentWindow::closeButton, true, false);
        frame.setVisible(true);
        ok = letMessagesCatchUp() && writeScreenshot(frame, output.getChildFile(skin + "_batch_panel.png")) && ok;
    }
    return ok;
}

// A watch list to show in the panels: three groups, the default one holding the first members
// of the code table.
void fillWatchLists(ScreenshotAccount& account) {
    auto* store = MyStockLocalData::getInstance();
    store->setAccount(&account);
    store->load();
    int added = 0;
    ObjInfo info;
    for (std::string code = "SH600000"; added < 16 && Qvdata_GetGoodsinfo(&info, code, 1) == 1; ++added) {
        store->addStock(info, "__default");
        code = info.Code;
    }
    store->addGroup(utf8("长线"));
    store->addGroup(utf8("短线"));
}

bool run(const juce::File& output) {
    Qvdata_init(0);
    auto loader = std::make_shared<NoReply>();
    int ids[100] = {};
    Qvdata_initCommodityInfo(ids, loader);
    ObjInfo probe;
    if (!waitFor([&] { return Qvdata_GetGoodsinfo(&probe, "SH600000", 0) == 1; }, timeoutMs))
        return fail("the code tables did not load");
    int blockIds[100] = {};
    Qvdata_initBlockInfo(blockIds, loader);
    if (!waitFor([] { return Qvdata_GetBlockInfoCountWithType(1) > 0; }, timeoutMs))
        return fail("the blocks did not load");
    // The member lists of the blocks, as the program's pre-market loading asks for them.
    for (short type = 1; type <= 3; ++type) {
        std::vector<BlockInfo> blocks(static_cast<size_t>(Qvdata_GetBlockInfoCountWithType(type)));
        int written = 0;
        Qvdata_GetBlockInfoWithType(type, blocks.data(), &written, static_cast<int>(blocks.size()));
        for (int i = 0; i < written; ++i)
            Qvdata_initStocksWithBlock(blocks[static_cast<size_t>(i)].BlockPath, loader);
    }
    if (!waitFor([&] { return Qvdata_getRelationBlockWithObj("SH600000", loader) > 0; }, timeoutMs))
        return fail("the members of the blocks did not load");
    ScreenshotAccount account;
    account.record.name = "screenshots";
    CQuotationTitleMgr::installTitleJustification();
    fillWatchLists(account);

    bool ok = true;
    for (int style : {0, 1}) {
        CLookAndFeelMgr::getInstance()->applyStyle(style);
        const auto skin = style == 0 ? juce::String("black") : juce::String("white");
        ok = shootQuoteTable(skin, output) && ok;
        ok = shootPanels(skin, output) && ok;
        ok = shootRelationBlocks(skin, output) && ok;
        ok = shootAzMenuLetters(skin, output) && ok;
    }
    MyStockLocalData::getInstance()->setAccount(nullptr);
    MyStockLocalData::deleteInstance();
    ChooseBlockPanel::deleteInstance();
    BatchOperationPanel::deleteInstance();
    CQuotationTitleMgr::deleteInstance();
    CLookAndFeelMgr::deleteInstance();
    Qvdata_fini();
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) { return runScreenshotProgram(argc, argv, "qv_quote_screenshots", run); }
