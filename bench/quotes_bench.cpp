// One second of market on a 5,000-row quote list: 1,000 quote changes of the rows on screen
// through the model's reply handler, the hop onto the message thread and the row updates, then
// 25 repaints of the 40 visible rows (27 columns) into an image. Beside it, the reference: a
// bare JUCE loop painting the same cells' rectangles and texts, with the same font, 25 times.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/skin/look_and_feel_mgr.h"
#include "quote_bench_support.h"
#include "quotes/list/quotation_view_base.h"

namespace {

constexpr int rowCount = 5000;
constexpr int visibleRows = 40;
constexpr int changesPerSecond = 1000;
constexpr int repaintsPerSecond = 25;
constexpr int rowHeight = 26;
constexpr int width = 1600;
// The 40 rows of 26 pixels take 1,040 pixels under the header, and 15 more are added below them.
// The reference benchmark places its rows with the same rowHeight and headerHeight, so a change
// here moves both sides of the comparison.
constexpr int height = CTableView::headerHeight + visibleRows * rowHeight + 2 + 13;

using quote_bench::SilentFeed;
using quote_bench::drainMessages;

// Adding 100000 and dropping the first digit pads the row to five digits: row 7 gives "100007",
// then "00007", then "SH600007". Codes stay distinct for rows 0 to 99,999.
std::string codeOfRow(int i) { return "SH6" + std::to_string(100000 + i).substr(1); }

Dyna quoteOf(int row, int tick) {
    Dyna d;
    std::memset(&d, 0, sizeof(d));
    std::strcpy(d.Obj, codeOfRow(row).c_str());
    std::strcpy(d.ZhongWenJianCheng, "浦发银行");
    d.ZuoShou = 10.0;
    // The remainder runs from 0 to 199, so the price stays between 9.00 and 10.99, inside the
    // limits of 9 and 11 set below. Row 3 at tick 80 gives 101 - 100 = 1 cent, a price of 10.01.
    d.ZuiXinJia = 10.0 + 0.01 * ((row * 7 + tick) % 200 - 100);
    d.KaiPanJia = 10.02;
    d.ZuiGaoJia = 11.0;
    d.ZuiDiJia = 9.5;
    d.JunJia = 10.1;
    d.ChengJiaoLiang = 123456700 + tick;
    d.ChengJiaoE = 1.2345e9 + tick;
    d.ZhangDie = d.ZuiXinJia - d.ZuoShou;
    // Change in percent, which is the change times ten only because the previous close is 10: 0.50
    // up is 5 %. Another ZuoShou needs another factor.
    d.ZhangFu = d.ZhangDie * 10;
    d.XianShou = 4500;
    d.LiangBi = 1.23;
    d.ZhenFu = 2.5;
    d.ZhangTing = 11.0;
    d.DieTing = 9.0;
    d.NeiPan = 5.4e7;
    d.WaiPan = 6.6e7;
    d.MeiGuShouYi = 0.45;
    d.ShiYingLv = 12.3;
    d.ShiJingLv = 1.1;
    d.ZongShiZhi = 3.2e6;
    d.LiuTongShiZhi = 2.9e6;
    d.ZhuYingShouRu = 8.7e9;
    return d;
}

class Session {
public:
    Session() {
        CLookAndFeelMgr::getInstance();
        page = std::make_unique<CQuotationViewBase>("QuoteBench", feed);
        page->setTableType(0);
        page->setBounds(0, 0, width, height);
        page->setVisible(true);
        std::vector<ObjInfo> rows(rowCount);
        for (int i = 0; i < rowCount; ++i) {
            std::memset(&rows[static_cast<size_t>(i)], 0, sizeof(ObjInfo));
            std::strcpy(rows[static_cast<size_t>(i)].Code, codeOfRow(i).c_str());
            std::strcpy(rows[static_cast<size_t>(i)].CNName, "浦发银行");
        }
        // The rows go in first, so that the quotes that follow have rows to land on.
        page->getModel().setRows(rows);
        drainMessages();
        // Every visible row has its quote, so that each repaint draws full rows.
        for (int i = 0; i < visibleRows; ++i) {
            const auto q = quoteOf(i, 0);
            page->getModel().onQuoteData(1, RequestKind::DynaQuote, 0, reinterpret_cast<const char*>(&q), sizeof q);
        }
        drainMessages();
    }
    ~Session() {
        // The destructor body runs before the members are destroyed, so the page is released by
        // hand here; otherwise it would outlive the look-and-feel manager deleted on the next
        // line.
        page.reset();
        CLookAndFeelMgr::deleteInstance();
    }

    // Members are built from top to bottom and destroyed in reverse: the code table answers and
    // JUCE runs before the page is made, and the feed outlives the page that was given it.
    quote_bench::ListedCodesInTheCodeTable codeTable;
    juce::ScopedJuceInitialiser_GUI gui;
    SilentFeed feed;
    std::unique_ptr<CQuotationViewBase> page;
};

// Built on the first call, before that benchmark's timed loop, and shared by both benchmarks, so
// the page keeps the quotes of whichever ran earlier.
Session& session() {
    static Session s;
    return s;
}

void BM_OneSecondOfMarket(benchmark::State& state) {
    auto& s = session();
    auto& model = s.page->getModel();
    juce::Image image(juce::Image::ARGB, width, height, true);
    int tick = 0;
    for (auto _ : state) {
        for (int i = 0; i < changesPerSecond; ++i) {
            // A row comes round every 40 changes with its tick 40 higher, so its price differs
            // from the one it showed before. Each row changes 1000 / 40 = 25 times per iteration.
            const auto q = quoteOf(i % visibleRows, ++tick);
            model.onQuoteData(1, RequestKind::DynaQuote, 0, reinterpret_cast<const char*>(&q), sizeof q);
        }
        // Timed on purpose, as the hop belongs to the work measured, and done before painting so
        // that the repaints show the new prices.
        drainMessages();
        for (int i = 0; i < repaintsPerSecond; ++i) {
            juce::Graphics g(image);
            s.page->paintEntireComponent(g, true);
        }
    }
    benchmark::DoNotOptimize(image.getPixelAt(10, 40));
}
BENCHMARK(BM_OneSecondOfMarket)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same cells drawn directly: a background and two lines per row, and per cell its text in
// the table's font, inset and justified as the table draws it.
void BM_ReferenceBareCellPainting(benchmark::State& state) {
    auto& s = session();
    juce::Image image(juce::Image::ARGB, width, height, true);
    auto* header = s.page->getTable().getHeader();
    const int columns = header->getNumColumns(true);
    std::vector<juce::Rectangle<int>> areas;
    std::vector<juce::Justification> justifications;
    for (int c = 0; c < columns; ++c) {
        areas.push_back(header->getColumnPosition(c));
        justifications.emplace_back(s.page->getTable().getTableView()->getColumnJustification(c));
    }
    std::vector<juce::String> texts;
    for (int row = 0; row < visibleRows; ++row)
        for (int c = 0; c < columns; ++c) {
            TableCell cell;
            // Cells are numbered row by row: with 27 columns, row 2, column 3 is cell 57. The
            // texts are fetched once before the loop, so the reference pays for painting and not
            // for formatting.
            s.page->getTable().getTableModel()->getCell(row * columns + c, cell);
            texts.push_back(cell.text);
        }
    const juce::Font font = juce::Font(18.0f).withHorizontalScale(0.95f);
    const auto background = juce::Colour(0xff1a1b20u);
    const auto line = juce::Colour(0xff303540u);
    const auto text = juce::Colour(0xffff3333u);
    for (auto _ : state) {
        for (int repaint = 0; repaint < repaintsPerSecond; ++repaint) {
            juce::Graphics g(image);
            g.fillAll(background);
            g.setFont(font);
            for (int row = 0; row < visibleRows; ++row) {
                const int y = CTableView::headerHeight + row * rowHeight;
                g.setColour(line);
                g.fillRect(0, y, width - 1, 1);
                g.setColour(text);
                for (int c = 0; c < columns; ++c) {
                    const auto& area = areas[static_cast<size_t>(c)];
                    // The text is inset by 8 pixels on either side, so a column 80 wide leaves 64;
                    // longer texts end in an ellipsis.
                    g.drawText(texts[static_cast<size_t>(row * columns + c)],
                               juce::Rectangle<int>(area.getX() + 8, y, area.getWidth() - 16, rowHeight),
                               justifications[static_cast<size_t>(c)], true);
                }
            }
        }
    }
    benchmark::DoNotOptimize(image.getPixelAt(10, 40));
}
BENCHMARK(BM_ReferenceBareCellPainting)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
