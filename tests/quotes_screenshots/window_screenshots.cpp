// Goes through the program's start-up against the local gateway (a replayed day at speed) in a
// run folder (the current directory), with the program's own hooks, and writes screenshots of the
// main window in both skins: "mystock.json" on a watch-list group of five securities, its
// "最近浏览" tab (the stored list seeded before the login, as no chart adds to it yet),
// "home.json" with the lite panel, the keyboard search after "600" and after "szzs", and the
// "添加股票" dialog; and the list pages: "home.json", "rank_9.json", "ranklist.json" sorted by
// "涨幅%", "increase_ranks.json" opened by the function key "60", "hushen_list.json", "blocklist.json" with a block chosen and the A-Z menu open on
// "行业", and the stock picker opened by the "选择股票" tab of "min4.json". Fails when a step does not come, when the status bar's tickers and news do not
// move between two shots, or when Return in the search does not open "min.json" of the chosen
// security. Run under an X server:
//
//     qv_quote_window_screenshots <output folder>
#include <algorithm>
#include <functional>
#include <iostream>
#include <typeinfo>

#include <juce_gui_basics/juce_gui_basics.h>

#include "QvData2/Qvdata.h"
#include "account/users/user_mgr.h"
#include "frame/combos/combine_component.h"
#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "look/desktop/plain_program.h"
#include "shell/main/main_content.h"
#include "shell/main/main_window.h"
#include "shell/main/program_hooks.h"
#include "look/skin/look_and_feel_mgr.h"
#include "quotes/block/block_list_component.h"
#include "quotes/block/block_top_list.h"
#include "quotes/lite/lite_quotation_component.h"
#include "quotes/model/quote_data.h"
#include "quotes/mystock/my_stock_component.h"
#include "quotes/mystock/my_stock_tab_bar.h"
#include "quotes/picker/stock_select.h"
#include "quotes/rank/rank_list_component.h"
#include "quotes/search/code_list.h"
#include "quotes/status/status_component.h"
#include "quotes/stocklist/stock_list_component.h"
#include "quotes/store/my_stock_local_data.h"
#include "../app/test_support/guest_login.h"
#include "screenshot_support.h"
#include "look/text/utf8.h"

namespace {

using screenshots::fail;
using screenshots::letMessagesRun;
using screenshots::waitFor;

// The first count securities of the code table from the code on.
std::vector<ObjInfo> securitiesFrom(const std::string& first, int count) {
    std::vector<ObjInfo> records;
    ObjInfo info;
    std::string code = first;
    for (int step = 0; static_cast<int>(records.size()) < count && Qvdata_GetGoodsinfo(&info, code, step) == 1; step = 1) {
        records.push_back(info);
        code = info.Code;
    }
    return records;
}

// Before the quote lists start: the logged-in user's stored list of recently viewed securities.
void seedRecentlyViewed() {
    const auto* user = CUserMgr::getInstance()->currentUser();
    const auto name = user != nullptr ? user->name.toStdString() : std::string();
    Qvdata_putUserRecentBrowse(name.c_str(), securitiesFrom("SZ000001", 8));
}

// After the watch lists are loaded: five securities in "自选股", two groups of the user's own.
void seedWatchLists() {
    auto* store = MyStockLocalData::getInstance();
    for (const auto& record : securitiesFrom("SH600000", 5))
        store->addStock(record, store->defaultGroupKey);
    for (const auto& record : securitiesFrom("SH601000", 3))
        store->addStock(record, utf8("长线"));
    store->addGroup(utf8("短线"));
}

class WindowShots {
public:
    WindowShots(MainWindow& window, const juce::File& output) : window(window), content(window.getContent()), output(output) {}

    bool shootSkin(const juce::String& skin) {
        this->skin = skin;
        return shootHome() && shootMyStock() && shootRecent() && shootKeyboardSearch() && shootAddStock() &&
               shootLists() && shootStockPicker();
    }

private:
    StatusComponent& statusBar() { return *dynamic_cast<StatusComponent*>(content.getStatusBar()); }
    template <typename Type>
    Type* find(const char* name) {
        return dynamic_cast<Type*>(CComponentMgr::getInstance()->findComponent(name));
    }
    juce::File file(const char* what) const { return output.getChildFile(skin + "_" + what + ".png"); }
    bool shoot(const char* what) { return letMessagesCatchUp() && writeScreenshot(window, file(what)); }
    void showPage(const char* page, int typeLinkage, const juce::String& source) {
        content.showPage(page, {}, {}, typeLinkage, source, false);
        letMessagesCatchUp();
    }
    void press(const juce::KeyPress& key) {
        if (auto* peer = window.getPeer())
            peer->handleKeyPress(key);
        letMessagesCatchUp();
    }
    // Keys go where a user's would once the window has the keyboard and the page the focus.
    bool windowHasTheKeys() {
        return waitFor([&] {
            if (!content.hasKeyboardFocus(true))
                content.grabKeyboardFocus();
            const auto* peer = window.getPeer();
            return peer != nullptr && peer->isFocused() && content.hasKeyboardFocus(true);
        });
    }
    // Types the text into the search, each character awaited in the code box before the next.
    bool type(const char* text) {
        juce::String typed;
        for (const char* c = text; *c != 0; ++c) {
            press(juce::KeyPress(*c, 0, static_cast<juce::juce_wchar>(*c)));
            typed += juce::String::charToString(static_cast<juce::juce_wchar>(*c));
            if (!waitFor([&] { return statusBar().getCodeInputBox().getText() == typed; }))
                return false;
        }
        return true;
    }
    bool tickersAndNewsCame() {
        auto& bar = statusBar();
        return bar.getTicker(0).getQuote().lastPrice > 0.0 && bar.getRollingNews().getStrip().getCount() > 0;
    }

    // A pass takes a minute to cross the row: the news is dragged by hand from where it enters
    // to the row's left end, as a user would, and rolls on from there.
    void dragNewsIntoView() {
        auto& news = statusBar().getRollingNews();
        auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        auto event = [&](juce::Point<float> at, bool dragged) {
            return juce::MouseEvent(mouse, at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &news, &news, now,
                                    {static_cast<float>(news.getWidth()), 1.0f}, now, 1, dragged);
        };
        const juce::Point<float> from(static_cast<float>(news.getWidth()), 1.0f);
        const auto to = from.translated(static_cast<float>(20 - news.getStripX()), 0.0f);
        news.mouseEnter(event(from, false));
        news.mouseDown(event(from, false));
        news.mouseDrag(event(to, true));
        news.mouseUp(event(to, true));
        news.mouseExit(event(to, true));
    }

    bool shootHome() {
        showPage("home.json", 0, {});
        auto* lite = find<CLiteQuotationComponent>("LiteQuotationComponent");
        if (lite == nullptr)
            return fail("home.json has no lite panel");
        if (!waitFor([&] {
                auto& item = lite->getSourceItem();
                return item.getNumRows() > 0 && item.hasQuote(item.codeAt(0)) && tickersAndNewsCame();
            }))
            return fail("the lite panel's quotes, the tickers or the news did not come");
        dragNewsIntoView();
        firstPrice = statusBar().getTicker(0).getQuote().lastPrice;
        firstNewsX = statusBar().getRollingNews().getStripX();
        return shoot("home_lite");
    }

    bool shootMyStock() {
        showPage("mystock.json", 1, WatchListStore::defaultGroupKey());
        auto* combo = find<CombineComponentEx>("CombineComponent_mystock");
        auto* page = combo != nullptr ? dynamic_cast<MyStockComponent*>(combo->getCurrent()) : nullptr;
        if (page == nullptr)
            return fail("mystock.json has no watch-list page");
        if (!waitFor([&] {
                Dyna quote;
                return page->getTable().getNumRows() == 5 && page->getModel().getQuoteOfRow(4, quote);
            }))
            return fail("the watch list's five securities or their quotes did not come");
        auto& bar = statusBar();
        if (!waitFor([&] { return bar.getTicker(0).getQuote().lastPrice != firstPrice; }))
            return fail("the index tickers did not move");
        if (bar.getRollingNews().getStripX() == firstNewsX)
            return fail("the news did not roll");
        if (!shoot("mystock"))
            return false;
        // The first group tab with the keys, as Tab from the list leaves them.
        auto* groups = combo != nullptr ? dynamic_cast<CMyStockTabBarComponent*>(&combo->getTabBar()) : nullptr;
        if (groups == nullptr || combo->getCurrent() == nullptr || !groups->takeKeys(*combo->getCurrent()))
            return fail("the watch list's group tabs took no keys");
        const bool shot = shoot("mystock_group_tab_keys");
        combo->getCurrent()->grabKeyboardFocus();
        return shot;
    }

    bool shootRecent() {
        auto* combo = find<CombineComponentEx>("CombineComponent_mystock");
        auto* bar = combo != nullptr ? dynamic_cast<CMyStockTabBarComponent*>(&combo->getTabBar()) : nullptr;
        if (bar == nullptr || bar->getNumTabs() < 1)
            return fail("mystock.json has no watch-list group bar");
        bar->buttonClicked(dynamic_cast<juce::Button*>(bar->getTab(0)));
        CQuotationViewBase* page = nullptr;
        if (!waitFor([&] {
                page = dynamic_cast<CQuotationViewBase*>(combo->getCurrent());
                return page != nullptr && page->getComponentName() == "RecentBrowseList";
            }))
            return fail("the recently viewed tab shows no list");
        // The eight stored securities, and those the pages' charts have shown since.
        if (!waitFor([&] {
                Dyna quote;
                return page->getTable().getNumRows() >= 8 && page->getModel().getQuoteOfRow(0, quote);
            }))
            return fail("the recently viewed securities or their quotes did not come");
        return shoot("recent");
    }

    // The main window with the search popup shown over it.
    bool shootWithPopup(const char* what) {
        if (statusBar().getSearchPopup().getTopLevelComponent() != &window)
            return fail("the search popup is not shown in the main window");
        return shoot(what);
    }

    // What the search and the focus held when a step of the search failed.
    juce::String searchState() {
        auto& popup = statusBar().getSearchPopup();
        const auto* focused = juce::Component::getCurrentlyFocusedComponent();
        const auto* peer = window.getPeer();
        return " (the code box holds \"" + statusBar().getCodeInputBox().getText() + "\", the list " +
               (popup.isVisible() ? juce::String(popup.getResults().getNumRows()) + " rows, row " +
                                        juce::String(popup.getListBox().getSelectedRow()) + " chosen"
                                  : juce::String("hidden")) +
               ", the page " + content.getCurrentPage().name + " of " + content.getCurrentPage().code +
               ", the focus on " + (focused != nullptr ? focused->getName() + " (" + typeid(*focused).name() + ")" : juce::String("nothing")) +
               ", the window " + (peer != nullptr && peer->isFocused() ? "focused" : "not focused") + ")";
    }

    bool searchShows(const char* text, const char* code) {
        if (!windowHasTheKeys() || !type(text))
            return false;
        auto& popup = statusBar().getSearchPopup();
        return waitFor([&] {
            return popup.isVisible() && popup.getResults().getNumRows() > 0 &&
                   codeOf(popup.getResults().getItem(popup.getListBox().getSelectedRow())) == code;
        });
    }

    bool shootKeyboardSearch() {
        showPage("home.json", 0, {});
        if (!searchShows("600", "SH600000"))
            return fail("typing 600 did not list SH600000 first" + searchState());
        bool ok = shootWithPopup("keyboard_search");
        press(juce::KeyPress(juce::KeyPress::escapeKey));
        if (statusBar().getSearchPopup().isVisible())
            return fail("Escape did not hide the search" + searchState());

        if (!searchShows("szzs", "SH000001"))
            return fail("typing szzs did not list SH000001 first" + searchState());
        ok = shootWithPopup("keyboard_search_szzs") && ok;
        press(juce::KeyPress(juce::KeyPress::returnKey));
        if (!waitFor([&] { return content.getCurrentPage().name == "min.json" && content.getCurrentPage().code == "SH000001"; },
                     screenshots::timeoutMs))
            return fail("Return did not open min.json of SH000001" + searchState());
        return ok;
    }

    bool shootAddStock() {
        showPage("mystock.json", 1, WatchListStore::defaultGroupKey());
        openAddStockDialog(WatchListStore::defaultGroupKey());
        CodeList* list = nullptr;
        juce::DialogWindow* dialog = nullptr;
        waitFor([&] {
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents() && list == nullptr; ++i) {
                dialog = dynamic_cast<juce::DialogWindow*>(juce::Desktop::getInstance().getComponent(i));
                list = dialog != nullptr ? dynamic_cast<CodeList*>(dialog->getContentComponent()) : nullptr;
            }
            return list != nullptr;
        });
        if (list == nullptr)
            return fail("the 添加股票 dialog did not open");
        list->getSearchBox().setText("600", true);
        if (!waitFor([&] { return list->getNumRows() > 0; }))
            return fail("the 添加股票 dialog found nothing for 600");
        const bool ok = letMessagesCatchUp() && writeScreenshot(*dialog, file("add_stock"));
        dialog->exitModalState(0);
        letMessagesCatchUp();
        return ok;
    }

    // The list pages, each once its rows and quotes came.
    bool shootLists() {
        showPage("home.json", 0, {});
        auto* board = find<RankList::CRankListComponent>("RankList");
        if (board == nullptr || !waitFor([&] { return board->getPane(0).getTable().getNumRows() > 0; }))
            return fail("home.json's ranking board shows no rows");
        auto* blockTable = find<BlockTopListComponnet>("BlockTopList");
        if (blockTable == nullptr || !waitFor([&] { return blockTable->getTable().getNumRows() > 0; }))
            return fail("home.json's block ranking shows no rows");
        if (!shoot("home"))
            return false;

        showPage("rank_9.json", 0, {});
        board = find<RankList::CRankListComponent>("RankList");
        if (board == nullptr || !waitFor([&] {
                for (int pane = 0; pane < RankList::CRankListComponent::paneCount; ++pane)
                    if (board->getPane(pane).getTable().getNumRows() == 0)
                        return false;
                return true;
            }))
            return fail("rank_9.json has a pane without rows");
        if (!shoot("rank_9"))
            return false;

        showPage("ranklist.json", 0, {});
        auto* list = shownListIn(window);
        if (list == nullptr)
            return fail("ranklist.json has no stock list");
        if (!waitFor([&] { return list->getTable().getNumRows() > 0; }))
            return fail(("ranklist.json shows no rows: " + juce::String(list->getModel().getRowCount()) +
                         " rows of " + list->getBlockPath() + (list->isShowing() ? ", shown" : ", not shown"))
                            .toRawUTF8());
        const auto& titles = list->getColumnTitles();
        const auto rise = std::find(titles.begin(), titles.end(), utf8("涨幅%"));
        if (rise == titles.end())
            return fail("ranklist.json has no 涨幅% column");
        // The column's number, kept: the titles go with the list when the page changes.
        const int riseColumn = static_cast<int>(rise - titles.begin()) + 1;
        list->getTable().getHeader()->setSortColumnId(riseColumn, false);
        if (!waitFor([&] { return list->getTable().getNumRows() > 0 && list->getSortColumn() > 0; }))
            return fail("ranklist.json did not sort by 涨幅%");
        if (!shootInOrder(*list, riseColumn - 1, "ranklist"))
            return false;

        // The function key "60", as the keyboard search sends it: the ranking opens ranked by
        // 涨幅%, falling, with the mark on its header, and stays in order as quotes push.
        CComponentMgr::getInstance()->postMessage(component_messages::FunctionKey{"60"}.text());
        if (!letMessagesCatchUp())
            return false;
        auto* ranking = shownListIn(window);
        if (ranking == nullptr || !waitFor([&] { return ranking->getBlockPath().isNotEmpty(); }))
            return fail("the key 60 shows no stock list");
        if (ranking->getSortColumn() != riseColumn ||
            ranking->getTable().getHeader()->getSortColumnId() != ranking->getSortColumn() ||
            ranking->getTable().getHeader()->isSortedForwards())
            return fail("the key 60 opened its list without the falling 涨幅% sort");
        if (!shootInOrder(*ranking, ranking->getSortColumn() - 1, "increase_ranks"))
            return false;

        showPage("ranklist.json", 0, {});
        list = shownListIn(window);
        if (list == nullptr)
            return fail("ranklist.json has no stock list");
        auto* selector = list->getSelector();
        if (selector == nullptr)
            return fail("ranklist.json has no tab bar");
        selector->selectTab(selector->getNumTabs() - 1);
        if (!waitFor([&] { return list->getBlockMenu() != nullptr && list->getBlockMenu()->isVisible(); }) ||
            !shoot("az_menu"))
            return fail("the 行业 tab opened no block menu");
        list->hideMenu();

        showPage("hushen_list.json", 0, {});
        list = shownListIn(window);
        if (list == nullptr || !waitFor([&] { return list->getTable().getNumRows() > 0; }) || !shoot("hushen_list"))
            return fail("hushen_list.json shows no rows");

        showPage("blocklist.json", 0, {});
        auto* blocks = find<CBlockListComponent>("BlockList");
        if (blocks == nullptr || !waitFor([&] { return blocks->getTable().getNumRows() > 2; }))
            return fail("blocklist.json shows no blocks");
        blocks->getTable().selectRow(2, false);
        auto* members = find<StockListComponent>("ReportList_block");
        if (members == nullptr || !waitFor([&] { return members->getTable().getNumRows() > 0; }))
            return fail("blocklist.json's chosen block shows no members");
        return shootInOrder(*members, members->getSortColumn() - 1, "blocklist");
    }

    // The list is kept in the service's order, pushed about once a second with the quotes that
    // made it. Once the rows on screen hold quotes, they stand in order (descending) and stay so
    // through a few pushes: a row whose value puts it out of place is a fault.
    bool shootInOrder(CQuotationViewBase& list, int column, const char* what) {
        const int columns = static_cast<int>(list.getColumnTitles().size());
        juce::String inversion;
        const auto inOrder = [&] {
            TableCell cell;
            double previous = 1e9;
            // The rows on screen that the page keeps quoted.
            const int rows = juce::jmin(list.getTable().getTableListBox()->getNumRowsOnScreen(),
                                        list.getModel().getPageSize(), list.getTable().getNumRows());
            for (int row = 0; row < rows; ++row) {
                if (!list.getTable().getTableModel()->getCell(row * columns + column, cell) ||
                    cell.text == CTableModel::placeholder())
                    return false;
                const double value = cell.text.getDoubleValue();
                if (value > previous) {
                    inversion = "row " + juce::String(row) + " shows " + cell.text + " under " + juce::String(previous, 2);
                    return false;
                }
                previous = value;
            }
            return rows > 0;
        };
        if (!waitFor(inOrder, 20000))
            return fail((list.getComponentName() + " is not in order: " + inversion).toRawUTF8());
        // About three pushes of the service, looked at between messages.
        const auto until = juce::Time::getMillisecondCounter() + 3000;
        while (juce::Time::getMillisecondCounter() < until) {
            letMessagesRun(20);
            if (!inOrder() && inversion.isNotEmpty())
                return fail((list.getComponentName() + " went out of order: " + inversion).toRawUTF8());
        }
        return writeScreenshot(window, file(what));
    }

    // The stock list on screen: other pages and containers may hold lists of the same name.
    static StockListComponent* shownListIn(juce::Component& parent) {
        if (auto* list = dynamic_cast<StockListComponent*>(&parent); list != nullptr && list->isShowing())
            return list;
        for (auto* child : parent.getChildren())
            if (auto* list = shownListIn(*child))
                return list;
        return nullptr;
    }

    static CStockSelect* pickerIn(juce::Component& parent) {
        if (auto* picker = dynamic_cast<CStockSelect*>(&parent))
            return picker;
        for (auto* child : parent.getChildren())
            if (auto* picker = pickerIn(*child))
                return picker;
        return nullptr;
    }

    // The grid's "选择股票" tab runs the picker modally: a timer looks on from inside its loop,
    // opens 系统板块, lists 创业板, shoots and closes it.
    bool shootStockPicker() {
        showPage("min4.json", 0, {});
        auto* grid = find<BaseComponent>("MultiStockChart_4");
        if (grid == nullptr)
            return fail("min4.json has no chart grid");
        bool shot = false;
        bool asked = false;
        const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(screenshots::timeoutMs);
        std::function<void()> look = [&] {
            auto* modal = juce::Component::getCurrentlyModalComponent();
            auto* picker = modal != nullptr ? pickerIn(*modal) : nullptr;
            const bool late = juce::Time::getMillisecondCounter() > deadline;
            if (picker != nullptr && !asked) {
                asked = true;
                auto* segments = picker->getTree().getRootItem()->getSubItem(0);
                segments->setOpen(true);
                segments->getSubItem(5)->setSelected(true, true);
                picker->getModel().loadBlock(utf8("股票/市场分类/创业板"));
            } else if (picker != nullptr && (picker->getModel().rowCount() > 0 || late)) {
                shot = picker->getModel().rowCount() > 0 && letMessagesCatchUp() &&
                       writeScreenshot(*modal, file("stock_picker"));
                modal->exitModalState(2);
                return;
            } else if (late && modal != nullptr) {
                modal->exitModalState(2);
                return;
            } else if (late) {
                return;
            }
            juce::Timer::callAfterDelay(100, look);
        };
        juce::Timer::callAfterDelay(100, look);
        grid->tabSelected(nullptr, 0, {});
        letMessagesCatchUp();
        return shot || fail("the stock picker did not open with the candidates of a block");
    }

    MainWindow& window;
    MainContentComponent& content;
    const juce::File output;
    juce::String skin;
    double firstPrice = 0.0;
    int firstNewsX = 0;
};

bool run(const juce::File& output) {
    bool quitAsked = false;
    StartupSequence startup([&quitAsked] { quitAsked = true; });
    auto hooks = programHooks();
    hooks.afterLogin = [quoteLists = hooks.afterLogin] {
        seedRecentlyViewed();
        quoteLists();
        seedWatchLists();
    };
    startup.setHooks(hooks);
    startup.initialise(utf8("Quillfen（v1.9.0）"));
    bool ok = logInAsGuest(startup, quitAsked, screenshots::timeoutMs);
    if (ok) {
        WindowShots shots(*startup.getMainWindow(), output);
        for (int style : {0, 1}) {
            CLookAndFeelMgr::getInstance()->applyStyle(style);
            ok = shots.shootSkin(style == 0 ? "black" : "white") && ok;
        }
    }
    startup.shutdown();
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) { return runScreenshotProgram(argc, argv, "qv_quote_window_screenshots", run); }
