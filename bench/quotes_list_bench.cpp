// Showing "沪深A股" sorted by "涨幅%": every A share of the simulated market arrives as the
// service's sorted list of the block's codes (kind 3 records, sent again whenever quotes reorder
// it); the stock list page takes the rows, hops onto the message thread, rebuilds its table,
// keeps the selected security, subscribes the rows on screen, takes their quotes (one kind 5
// reply) and paints its 40 visible rows (27 columns) once. Beside it, the reference: a bare JUCE
// loop that copies the same records, builds the texts of the visible rows only (the only ones
// shown) and paints the same visible cells.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "Market.h"
#include "look/skin/look_and_feel_mgr.h"
#include "quote_bench_support.h"
#include "quotes/stocklist/stock_list_component.h"

namespace {

constexpr int visibleRows = 40;
constexpr int rowHeight = 26;
constexpr int width = 1600;
// The tab bar and 2 pixels come on top of the table header here; the reference repeats that offset
// in its own `top`, and the two have to agree.
constexpr int height = CTabBarComponent::barHeight + 2 + CTableView::headerHeight + visibleRows * rowHeight + 2 + 13;

using quote_bench::SilentFeed;
using quote_bench::drainMessages;

// Every A share of the simulated market with its quote at mid-morning, by change rate descending.
struct AShares {
    // Collects a quote and a code-and-name record for each usable member of the block, then puts
    // both lists in the order the service would send. The day and minute are constants, so the
    // data does not follow the machine's clock.
    AShares() {
        const qvmarket::Market market(20240101);
        const auto day = market.tradeDates(20240315, 1).back();
        const auto now = qvmarket::chinaTime(day, 1030);
        const auto block = market.block("股票/市场分类/全部A股");
        for (const auto& code : block->members) {
            const auto info = market.info(code, now);
            const auto q = market.quote(code, now);
            // A code lacking either its info or its quote is left out of both lists, which keeps
            // them equally long.
            if (!info || !q)
                continue;
            Dyna d;
            std::memset(&d, 0, sizeof(d));
            // Copying one byte less than the field holds leaves the last zero from the memset in
            // place, so even a text that fills the field stays terminated.
            std::strncpy(d.Obj, code.c_str(), sizeof(d.Obj) - 1);
            std::strncpy(d.ZhongWenJianCheng, info->name.c_str(), sizeof(d.ZhongWenJianCheng) - 1);
            d.ZuiXinJia = q->last;
            d.KaiPanJia = q->open;
            d.ZuiGaoJia = q->high;
            d.ZuiDiJia = q->low;
            d.ZuoShou = q->prevClose;
            d.JunJia = q->average;
            d.ChengJiaoLiang = q->volume;
            d.ChengJiaoE = q->amount;
            d.XianShou = q->lastVolume;
            d.ZhangDie = q->change;
            d.ZhangFu = q->changePct;
            d.ZhenFu = q->amplitude;
            d.LiangBi = q->volumeRatio;
            d.NeiPan = q->insideVolume;
            d.WaiPan = q->outsideVolume;
            d.ZhangTing = q->limitUp;
            d.DieTing = q->limitDown;
            // Both market values are handed over in units of ten thousand: 3.2e10 becomes 3.2e6.
            d.ZongShiZhi = q->totalValue / 1e4;
            d.LiuTongShiZhi = q->floatValue / 1e4;
            quotes.push_back(d);
            CodeNameItem item;
            std::memset(&item, 0, sizeof(item));
            std::strncpy(item.Obj, code.c_str(), sizeof(item.Obj) - 1);
            std::strncpy(item.ZhongWenJianCheng, info->name.c_str(), sizeof(item.ZhongWenJianCheng) - 1);
            codeNames.push_back(item);
        }
        // Positions are sorted instead of records, so that one order can be applied to both lists.
        // Change rates of 1.2, 5.0 and -0.3 give the order 1, 0, 2.
        std::vector<size_t> order(quotes.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // The stable sort leaves securities with equal change rates in the block's own order.
        std::stable_sort(order.begin(), order.end(),
                         [this](size_t a, size_t b) { return quotes[a].ZhangFu > quotes[b].ZhangFu; });
        std::vector<Dyna> sortedQuotes;
        std::vector<CodeNameItem> sortedCodeNames;
        for (size_t i : order) {
            sortedQuotes.push_back(quotes[i]);
            sortedCodeNames.push_back(codeNames[i]);
        }
        quotes.swap(sortedQuotes);
        codeNames.swap(sortedCodeNames);
    }
    // Entry i here and entry i of codeNames are the same security. Both benchmarks rely on it: the
    // first 40 quotes are taken as those of the first 40 rows.
    std::vector<Dyna> quotes;
    std::vector<CodeNameItem> codeNames;  // in the same order
};

// Built on the first call, which both benchmarks make ahead of their timed loops, so generating
// and sorting the market is not measured.
const AShares& aShares() {
    static const AShares shares;
    return shares;
}

class Session {
public:
    Session() {
        CLookAndFeelMgr::getInstance();
        // SilentFeed implements both feed interfaces, so one object is passed twice and a single
        // counter numbers the requests made through either.
        page = std::make_unique<StockListComponent>("ReportList", feed, feed);
        page->setBounds(0, 0, width, height);
        page->setVisible(true);
        // Not deleted by hand: a DynamicObject is reference counted, and the juce::var made from
        // it below takes ownership.
        auto* properties = new juce::DynamicObject();
        properties->setProperty("SelectorPos", 1);
        properties->setProperty("componentType", 1);
        page->applyProperties(juce::var(properties));
        const auto& titles = page->getColumnTitles();
        // Column ids start at 1, as JUCE does not allow 0, hence the added one: a title at index 4
        // has id 5. The title has to be among the page's columns, since a failed find would yield
        // an id past the last of them.
        riseColumn = static_cast<int>(std::find(titles.begin(), titles.end(), juce::String::fromUTF8("涨幅%")) -
                                      titles.begin()) + 1;
        // False means descending. JUCE's header tells its listeners of a new sort order through an
        // asynchronous update, so the messages have to be drained before the page has reacted.
        page->getTable().getHeader()->setSortColumnId(riseColumn, false);  // asks the server's order
        drainMessages();
    }
    ~Session() {
        // The page goes before the look-and-feel manager, which the members' own destruction,
        // coming after this body, would not ensure.
        page.reset();
        CLookAndFeelMgr::deleteInstance();
    }

    // The order of these members is the order of set-up: the code table reader, JUCE, the feed,
    // and the page last, which is built in the constructor body from the ones above.
    quote_bench::ListedCodesInTheCodeTable codeTable;
    juce::ScopedJuceInitialiser_GUI gui;
    SilentFeed feed;
    std::unique_ptr<StockListComponent> page;
    int riseColumn = 0;
};

Session& session() {
    static Session s;
    return s;
}

void BM_ShowAllASharesSortedByRise(benchmark::State& state) {
    auto& s = session();
    const auto& shares = aShares();
    auto& model = s.page->getModel();
    juce::Image image(juce::Image::ARGB, width, height, true);
    // The records are passed as raw bytes straight from the shared lists, which live until the
    // program ends, so the pointers hold throughout the loop.
    const auto* rows = reinterpret_cast<const char*>(shares.codeNames.data());
    const int rowBytes = static_cast<int>(shares.codeNames.size() * sizeof(CodeNameItem));
    const auto* visible = reinterpret_cast<const char*>(shares.quotes.data());
    // Exactly the 40 rows on screen, so the market has to supply at least that many quotes.
    const int visibleBytes = visibleRows * static_cast<int>(sizeof(Dyna));
    for (auto _ : state) {
        // The feed's counter is read anew for each reply, because requests made while messages are
        // drained raise it; the reply then carries the latest id handed out.
        model.onQuoteData(s.feed.id, RequestKind::CodeNameList, 0, rows, rowBytes);
        // The list has to reach the table before the quotes do, as it decides which securities the
        // rows on screen show.
        drainMessages();
        model.onQuoteData(s.feed.id, RequestKind::DynaQuote, 0, visible, visibleBytes);
        // Lets the quotes arrive, so that the single paint below draws filled rows.
        drainMessages();
        juce::Graphics g(image);
        s.page->paintEntireComponent(g, true);
    }
    state.counters["rows"] = static_cast<double>(shares.codeNames.size());
    benchmark::DoNotOptimize(image.getPixelAt(10, 80));
}
BENCHMARK(BM_ShowAllASharesSortedByRise)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the records copied, the visible rows' texts built and their cells painted
// directly.
void BM_ReferenceBareCopyTextsAndPaint(benchmark::State& state) {
    auto& s = session();
    const auto& shares = aShares();
    juce::Image image(juce::Image::ARGB, width, height, true);
    // The page supplies only the visible columns' places and justifications; the texts are built
    // in the loop.
    auto* header = s.page->getTable().getHeader();
    const int columns = header->getNumColumns(true);
    std::vector<juce::Rectangle<int>> areas;
    std::vector<juce::Justification> justifications;
    for (int c = 0; c < columns; ++c) {
        areas.push_back(header->getColumnPosition(c));
        justifications.emplace_back(s.page->getTable().getTableView()->getColumnJustification(c));
    }
    const juce::Font font = juce::Font(18.0f).withHorizontalScale(0.95f);
    const auto background = juce::Colour(0xff1a1b20u);
    const auto line = juce::Colour(0xff303540u);
    const auto text = juce::Colour(0xffff3333u);
    const int top = CTabBarComponent::barHeight + 2 + CTableView::headerHeight;
    for (auto _ : state) {
        // Allocated and filled anew in each iteration, since taking over the whole list is part of
        // the work compared, though only 40 of its rows are read afterwards.
        std::vector<CodeNameItem> rows(shares.codeNames.size());
        std::memcpy(rows.data(), shares.codeNames.data(), rows.size() * sizeof(CodeNameItem));
        std::vector<juce::String> cells;
        // With 27 columns this is room for 1,080 texts, so the vector does not grow while it is
        // filled.
        cells.reserve(static_cast<size_t>(visibleRows * columns));
        for (int row = 0; row < visibleRows; ++row) {
            const auto& r = rows[static_cast<size_t>(row)];
            const auto& q = shares.quotes[static_cast<size_t>(row)];
            const auto code = juce::String::fromUTF8(r.Obj);
            const double values[] = {q.ZuiXinJia, q.ZhangFu, q.ZhangDie, q.ZuoShou, q.KaiPanJia,
                                     q.ZuiGaoJia, q.ZuiDiJia, q.JunJia, q.LiangBi, q.ZhenFu};
            cells.push_back(juce::String(row + 1));
            // Drops the two-letter market prefix: "SH600000" is shown as "600000".
            cells.push_back(code.substring(2));
            cells.push_back(juce::String::fromUTF8(r.ZhongWenJianCheng));
            // The remaining columns go round the ten values: column 3 takes index 3, column 12
            // index 2. The texts need not match the column titles; what counts is that each cell
            // gets a number formatted to two decimals.
            for (int c = 3; c < columns; ++c)
                cells.push_back(juce::String(values[static_cast<size_t>(c) % 10], 2));
        }
        juce::Graphics g(image);
        g.fillAll(background);
        g.setFont(font);
        for (int row = 0; row < visibleRows; ++row) {
            const int y = top + row * rowHeight;
            g.setColour(line);
            g.fillRect(0, y, width - 1, 1);
            g.setColour(text);
            for (int c = 0; c < columns; ++c) {
                const auto& area = areas[static_cast<size_t>(c)];
                // Finds the text by its place in the row-by-row order of the pushes above, which
                // works only while each row pushes exactly `columns` texts, three fixed ones and
                // the rest.
                g.drawText(cells[static_cast<size_t>(row * columns + c)],
                           juce::Rectangle<int>(area.getX() + 8, y, area.getWidth() - 16, rowHeight),
                           justifications[static_cast<size_t>(c)], true);
            }
        }
        // Keeps the building of the texts from being dropped as unused work.
        benchmark::DoNotOptimize(cells.data());
    }
    state.counters["rows"] = static_cast<double>(shares.codeNames.size());
    benchmark::DoNotOptimize(image.getPixelAt(10, 80));
}
BENCHMARK(BM_ReferenceBareCopyTextsAndPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
