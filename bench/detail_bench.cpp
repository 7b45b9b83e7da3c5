// The security detail views against the bare work in the same run:
//  - a day's 20,000 trades added into price levels as the data module delivers them (batches of
//    2,000) by the volume-by-price model, beside a bare accumulation into a plain array indexed
//    by price tick;
//  - one pushed quote (a dynamic quote for the title strip and the detail panel, a five-level
//    record for the five-level panel) taken by the panels' holders, handed over as their 400
//    message and painted into an image, beside a bare JUCE drawing of the same texts, fonts,
//    colours and frames into the same image.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "data_rules/model_change.h"
#include "look/skin/colour_ids.h"
#include "look/skin/skins.h"

#include "minute/detail/stock_info_detail.h"
#include "minute/detail/stock_info_five.h"
#include "minute/detail/stock_info_title.h"
#include "minute/ticks/tick_graph_data.h"

namespace {

// The array holds nine chars with its terminator, which is why the copies below use sizeof: they
// carry the terminating zero along.
constexpr char code[] = "SH600000";
constexpr int dayTrades = 20000;
// Must divide dayTrades exactly. Both price-level loops take a full batch at each step without
// clamping the last one: 20,000 / 2,000 gives ten deliveries, while 3,000 would make the seventh
// read past the end.
constexpr int tradesPerDelivery = 2000;
// Shared by the panels, the image and the coordinates of the baseline, so that both drawings cover
// the same area.
constexpr int width = 300;

// The data module as the views see it: one security and the callbacks of its subscriptions.
class OneSecurity : public DetailSource {
public:
    // Fills the record whatever code was asked for; only the return value tells whether the code
    // matched.
    bool lookUp(ObjInfo& out, const std::string& asked, int) override {
        out = ObjInfo();
        std::memcpy(out.Code, code, sizeof(code));
        // Skips the two-letter prefix but keeps the terminator: 9 - 2 = 7 bytes, "600000" and its
        // zero.
        std::memcpy(out.ShowCode, code + 2, sizeof(code) - 2);
        out.Type = 1;
        out.SubType = 'A';
        out.Decimal = 2;
        out.SecuUnit = 100;
        out.ZuoShou = 10.0;
        return asked == code;
    }
    int subscribeQuote(const std::string&, const std::weak_ptr<Quote_recv_callback>& cb) override { return keep(cb); }
    int subscribeBlockStat(const std::string&, const std::weak_ptr<Quote_recv_callback>&) override { return 0; }
    int subscribeOrderBook(const std::string&, const std::weak_ptr<Quote_recv_callback>& cb) override { return keep(cb); }
    int requestFinance(const std::string&, const std::weak_ptr<Quote_recv_callback>&) override { return 0; }
    int subscribeTicks(const std::string&, int, const std::weak_ptr<Quote_recv_callback>& cb) override { return keep(cb); }
    int requestTicks(const std::string&, int, std::int64_t, const std::weak_ptr<Quote_recv_callback>&) override { return 0; }
    void unsubscribe(int, const std::weak_ptr<Quote_recv_callback>&) override {}

    // Weak pointers, so an entry does not keep its receiver alive and has to be locked before use.
    // Since unsubscribe does nothing, entries stay for the life of the source, and a callback kept
    // for two subscriptions stands here twice.
    std::vector<std::weak_ptr<Quote_recv_callback>> callbacks;

private:
    // Returns twice the new count, so the first subscription gets 2, the second 4. The result is
    // never 0, which is what the subscriptions that are not kept return.
    int keep(const std::weak_ptr<Quote_recv_callback>& cb) {
        callbacks.push_back(cb);
        return static_cast<int>(callbacks.size()) * 2;
    }
};

// ---- price levels -------------------------------------------------------------------------

// A day of trades: a walk in steps of 0.01 about 10.00, buys and sells mixed.
const std::vector<TickItem>& dayOfTrades() {
    // Built on the first call and reused afterwards, so both price-level benchmarks work on the
    // same trades. Both call this ahead of their timed loop, which keeps the generation out of the
    // measurement.
    static const std::vector<TickItem> trades = [] {
        // The fixed seed, together with plain remainders instead of library distributions, gives
        // the same trades in each run and with each standard library.
        std::mt19937 random(20240520);
        std::vector<TickItem> made(dayTrades);
        int cents = 1000;
        for (int k = 0; k < dayTrades; ++k) {
            // The remainder 0, 1 or 2 becomes a step of -1, 0 or +1 cent. The cast comes before
            // the subtraction because the generator's numbers are unsigned and 0 - 1 would wrap.
            cents += static_cast<int>(random() % 3) - 1;
            TickItem& t = made[static_cast<std::size_t>(k)];
            std::memcpy(t.Obj, code, sizeof(code));
            t.ShiJian = 1716168600 + k;
            t.ChengJiaoJia = cents / 100.0;
            // Volumes are whole hundreds from 100 to 5,000.
            t.DanCiChengJiaoLiang = 100 * (1 + static_cast<std::int64_t>(random() % 50));
            // 1 is counted as a buy and 0 as a sell by the dense array below.
            t.MaiMaiFangXiang = static_cast<int>(random() % 2);
        }
        return made;
    }();
    return trades;
}

void PriceLevelsOfTheModel(benchmark::State& state) {
    OneSecurity source;
    CTickGraph_Data model(source);
    model.setCode(code);
    const auto& trades = dayOfTrades();
    // One iteration is a whole day: the levels are cleared, then the ten batches arrive in order,
    // each with its length given in bytes rather than in trades. Clearing is part of the measured
    // time here, as it is in the dense array.
    for (auto _ : state) {
        model.clear();
        for (std::size_t first = 0; first < trades.size(); first += tradesPerDelivery)
            model.onTicks(2, trades.data() + first, tradesPerDelivery * sizeof(TickItem));
        benchmark::DoNotOptimize(model.getMaxVolume());
    }
    state.counters["levels"] = model.size();
}

// The reference: the same job over a plain array indexed by price tick (0.01), widened at
// either end when a trade falls outside the prices it holds; after each delivery the total
// and largest level are taken and every level's share of the whole is written.
void PriceLevelsDenseArray(benchmark::State& state) {
    struct Level {
        std::int64_t buy = 0;
        std::int64_t sell = 0;
        // In per cent of the volume of all levels: 300 out of 1,200 gives 25.
        double share = 0;
    };
    const auto& trades = dayOfTrades();
    std::vector<Level> levels;
    // Runs parallel to levels and must keep the same size. It tells prices that have traded from
    // the spare entries made by widening.
    std::vector<char> used;
    std::size_t count = 0;
    std::int64_t largest = 0;
    for (auto _ : state) {
        levels.clear();
        used.clear();
        // Has no meaning until the first trade has set it, which is why levels.empty() is tested
        // before any comparison with it.
        std::int64_t lowest = 0;
        for (std::size_t first = 0; first < trades.size(); first += tradesPerDelivery) {
            for (std::size_t k = first; k < first + tradesPerDelivery; ++k) {
                const TickItem& t = trades[k];
                // Rounded, not truncated: cents / 100.0 is seldom exact in binary, and a product a
                // hair below 1001 would otherwise land on tick 1000.
                const std::int64_t tick = std::llround(100.0 * t.ChengJiaoJia);
                if (levels.empty()) {
                    // Puts the first trade in the middle of 64 entries. A first tick of 1000 gives
                    // lowest = 968, covers 968 to 1031 and lands at index 32.
                    lowest = tick - 32;
                    levels.resize(64);
                    used.resize(64);
                } else if (tick < lowest) {
                    // At least doubles the array, so a slow drift does not shift it on every new
                    // low. With lowest = 968 and 64 entries, tick 967 needs one more but gets 64:
                    // lowest becomes 904 and the tick lands at index 63.
                    const auto more = std::max(static_cast<std::size_t>(lowest - tick), levels.size());
                    levels.insert(levels.begin(), more, Level());
                    used.insert(used.begin(), more, 0);
                    lowest -= static_cast<std::int64_t>(more);
                } else if (tick - lowest >= static_cast<std::int64_t>(levels.size())) {
                    // The same doubling at the upper end, where lowest stays put. Tick 1032 over
                    // 968 to 1031 needs 64 + 1 - 64 = 1 entry and gets 64, which extends the range
                    // to 1095.
                    const auto more = std::max(static_cast<std::size_t>(tick - lowest) + 1 - levels.size(), levels.size());
                    levels.resize(levels.size() + more);
                    used.resize(levels.size());
                }
                // All three branches leave the tick inside the array, so the index needs no
                // further check.
                const auto i = static_cast<std::size_t>(tick - lowest);
                used[i] = 1;
                if (t.MaiMaiFangXiang == 1)
                    levels[i].buy += t.DanCiChengJiaoLiang;
                else if (t.MaiMaiFangXiang == 0)
                    levels[i].sell += t.DanCiChengJiaoLiang;
            }
            // The totals are taken afresh after each delivery, because a batch can change any
            // level and with it the share of all the others.
            std::int64_t sum = 0;
            largest = 0;
            count = 0;
            for (std::size_t i = 0; i < levels.size(); ++i) {
                if (!used[i])
                    continue;
                const std::int64_t total = levels[i].buy + levels[i].sell;
                sum += total;
                largest = std::max(largest, total);
                ++count;
            }
            // Needs a pass of its own, as the sum is complete only after the loop above. The test
            // for a positive sum avoids a division by zero.
            for (std::size_t i = 0; i < levels.size(); ++i)
                if (used[i])
                    levels[i].share = sum > 0 ? static_cast<double>(levels[i].buy + levels[i].sell) / static_cast<double>(sum) * 100 : 0;
        }
        benchmark::DoNotOptimize(largest);
    }
    state.counters["levels"] = static_cast<double>(count);
}

// ---- one pushed quote ---------------------------------------------------------------------

DetailItemLists stockItems() {
    DetailItemLists lists;
    // Binding u8 literals to const char* works up to C++17; from C++20 they are char8_t and would
    // not convert. The text has to go through fromUTF8, since the plain juce::String constructor
    // expects ASCII.
    for (const char* label : {u8"最新", u8"均价", u8"涨跌", u8"换手", u8"涨幅", u8"量比", u8"今开", u8"昨收",
                              u8"最高", u8"最低", u8"总手", u8"现手", u8"总额", u8"振幅", u8"涨停", u8"跌停",
                              u8"外盘", u8"内盘", u8"市盈率", u8"市净率", u8"总股本", u8"总市值", u8"流通股本",
                              u8"流通市值"})
        lists.stockItems.push_back(juce::String::fromUTF8(label));
    return lists;
}

// Successive quotes differ: the price alternates between 10.12 and 10.11, and the volume grows by
// one each time. Change and rate are derived from the price, so 10.12 against 10.0 gives 0.12 and
// 1.2 per cent.
Dyna pushedQuote(std::int64_t iteration) {
    Dyna d{};
    std::memcpy(d.Obj, code, sizeof(code));
    std::memcpy(d.ZhongWenJianCheng, u8"浦发银行", sizeof(u8"浦发银行"));
    d.ZuoShou = 10.0;
    d.ZuiXinJia = iteration % 2 == 0 ? 10.12 : 10.11;
    d.ZhangDie = d.ZuiXinJia - d.ZuoShou;
    d.ZhangFu = d.ZhangDie / d.ZuoShou * 100;
    d.KaiPanJia = 10.02;
    d.ZuiGaoJia = 10.2;
    d.ZuiDiJia = 9.95;
    d.JunJia = 10.08;
    d.ChengJiaoLiang = 12345678 + iteration;
    d.ChengJiaoE = 1.25e8;
    d.XianShou = 2300;
    d.HuanShou = 0.42;
    d.LiangBi = 1.13;
    d.ZhenFu = 2.5;
    d.NeiPan = 6000000;
    d.WaiPan = 6345678;
    d.ZhangTing = 11.0;
    d.DieTing = 9.0;
    d.ShiYingLv = 5.6;
    d.ShiJingLv = 0.48;
    d.ZongGuBen = 2935208;
    d.ZongShiZhi = 2.97e6;
    d.LiuTongAGu = 2935208;
    return d;
}

// Index 0 is the best price on both sides: bids fall from 10.11 to 10.07, asks rise from 10.12 to
// 10.16. Only the bid quantities vary, in a cycle of seven iterations; the first runs from 12,000
// to 12,600.
FiveOrder pushedBook(std::int64_t iteration) {
    FiveOrder book{};
    book.ZuoShou = 10.0;
    for (int k = 0; k < 5; ++k) {
        book.WeiTuoMaiRuJia[k] = 10.11 - 0.01 * k;
        book.WeiTuoMaiChuJia[k] = 10.12 + 0.01 * k;
        book.WeiTuoMaiRuLiang[k] = 100 * (120 + k + iteration % 7);
        book.WeiTuoMaiChuLiang[k] = 100 * (80 + 3 * k);
    }
    book.WeiBi = 12.5;
    book.WeiCha = 1300;
    return book;
}

// The three panels of one security, as a page stacks them, with the look-and-feel of the black
// skin.
struct Panels {
    Panels() {
        juce::LookAndFeel::setDefaultLookAndFeel(&skin);
        for (BaseComponent* panel : std::initializer_list<BaseComponent*>{&title, &five, &detail})
            panel->setVisible(true);
        // The heights add up to the 560 rows of the image, and the baseline repeats them in its
        // coordinates, so a change here has to be made there as well.
        title.setSize(width, 52);
        five.setSize(width, 252);
        detail.setSize(width, 256);
        title.getHolder().setCode(code);
        detail.getHolder().setCode(code);
        five.getHolder().setCode(code);
        // The notifications are handed over below, as their message.
        title.getHolder().setListener(nullptr);
        detail.getHolder().setListener(nullptr);
        five.getHolder().setListener(nullptr);
    }
    // Runs before the members are destroyed, so the default look-and-feel no longer points at skin
    // when skin goes away.
    ~Panels() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

    // The order of the members matters: skin and source come before the panels that use them, and
    // are therefore destroyed after them.
    LookAndFeel_S1 skin;
    OneSecurity source;
    CStockInfoTitle title{"CommodityTitle", source};
    CStockInfoFive five{"PanKouList", source};
    CStockInfoDetail detail{"CommodityInfo", source, stockItems()};
    juce::Image image{juce::Image::ARGB, width, 52 + 252 + 256, true};
};

// The message is reference-counted and the returned Ptr owns it. The benchmark builds its messages
// once and hands over the same ones in each iteration.
juce::Message::Ptr dataChangedMessage() {
    return new ModelChange<StockInfoFrame::Change>(StockInfoFrame::Change::data, {});
}

void PushedQuoteOnThePanels(benchmark::State& state) {
    Panels panels;
    const auto titleMessage = dataChangedMessage();
    const auto fiveMessage = dataChangedMessage();
    const auto detailMessage = dataChangedMessage();
    std::int64_t iteration = 0;
    for (auto _ : state) {
        const Dyna quote = pushedQuote(iteration);
        // The increment belongs here, after the quote has been made, so that quote and book come
        // from the same iteration number.
        const FiveOrder book = pushedBook(iteration++);
        // Each live callback is given both records, told apart by the request kind; expired ones
        // are skipped. The records travel as raw bytes with their size.
        for (const auto& weak : panels.source.callbacks)
            if (auto cb = weak.lock()) {
                cb->recv(2, RequestKind::DynaQuote, 0, reinterpret_cast<const char*>(&quote), sizeof(quote));
                cb->recv(2, RequestKind::FiveLevel, 0, reinterpret_cast<const char*>(&book), sizeof(book));
            }
        panels.title.handleMessage(*titleMessage);
        panels.five.handleMessage(*fiveMessage);
        panels.detail.handleMessage(*detailMessage);
        // Made anew for each iteration, because the origin moved below would otherwise carry over
        // into the next picture.
        juce::Graphics g(panels.image);
        panels.title.paintEntireComponent(g, false);
        g.setOrigin(0, 52);
        panels.five.paintEntireComponent(g, false);
        // setOrigin is relative to the current origin, so 52 + 252 puts the detail panel at y =
        // 304.
        g.setOrigin(0, 252);
        panels.detail.paintEntireComponent(g, false);
    }
    benchmark::DoNotOptimize(panels.image.getPixelAt(10, 10));
}

// One text of the baseline: where, how and what.
struct Text {
    juce::String text;
    juce::Font font;
    juce::Colour colour;
    // In coordinates of the whole image, not of a single panel.
    juce::Rectangle<float> area;
    juce::Justification justification;
};

// The texts the panels show for a quote, laid out once as the panels lay them out.
std::vector<Text> textsOf(Panels& panels, const Dyna& quote, const FiveOrder& book) {
    const auto colour = [&](int id) { return panels.skin.findColour(id); };
    std::vector<Text> texts;
    const auto t = CStockInfoTitlePainter::textsOf(quote, 2);
    // Three equal columns right of a 13 pixel margin: 287 / 3 is about 95.7, so they start near
    // 13, 108.7 and 204.3.
    const float third = (width - 13.0f) / 3;
    texts.push_back({t.name, juce::Font(20.0f, juce::Font::bold), colour(colour_ids::detailTitleName),
                     {12, 12, 124, 12}, juce::Justification::centredLeft});
    texts.push_back({t.code, juce::Font("ArialMT", 16.0f, juce::Font::plain), colour(colour_ids::detailTitleName),
                     {150, 13, 125, 13}, juce::Justification::centredLeft});
    const juce::Font yaHei("Microsoft YaHei", 20.0f, juce::Font::plain);
    texts.push_back({t.price, yaHei, colour(t.changeColour), {13, 29, third, 26}, juce::Justification::centredLeft});
    texts.push_back({"+" + t.change, yaHei, colour(t.changeColour), {13 + third, 29, third, 26}, juce::Justification::centredLeft});
    texts.push_back({"+" + t.rate, yaHei, colour(t.rateColour), {13 + 2 * third, 29, third, 26}, juce::Justification::centredLeft});

    CStockInfoFivePainter five(panels.five.getHolder());
    ObjInfo info{};
    panels.source.lookUp(info, code, 0);
    const juce::Font plain(18.0f);
    const float rowWidth = (width - 14.0f) / 5 * 4 - 8;
    for (int i = 0; i < CStockInfoFivePainter::rowCount; ++i) {
        const auto row = five.rowOf(i, book, info);
        // Row i starts at 82 + 22.2 * i, below the 52 pixel title and a 30 pixel heading. Ten such
        // rows would end at 304, where the detail panel begins.
        const juce::Rectangle<float> r(14 + (width - 14.0f) / 5, 52 + 30 + 22.2f * static_cast<float>(i), rowWidth, 22.2f);
        // Of a row 220.8 wide, the label takes about 63, the price the next 73.6, and the quantity
        // starts at 147.2, so the columns do not overlap.
        texts.push_back({row.label, plain, colour(colour_ids::detailLabel), r.withWidth(rowWidth / 3.5f), juce::Justification::centred});
        texts.push_back({row.price, plain, colour(row.priceColour), r.withTrimmedLeft(rowWidth / 3.5f).withWidth(rowWidth / 3), juce::Justification::centredRight});
        texts.push_back({row.quantity, plain, colour(row.quantityColour), r.withTrimmedLeft(rowWidth * 2 / 3), juce::Justification::centredRight});
    }
    // The two figures are the WeiBi and WeiCha of pushedBook written out as fixed text, so they
    // have to follow any change there. All eight captions share one rectangle.
    for (const char* caption : {u8"委比:", u8"  +12.50", u8"委差:", u8"  +1300.00", u8"卖", u8"盘", u8"买", u8"盘"})
        texts.push_back({juce::String::fromUTF8(caption), plain, colour(colour_ids::detailLabel), {14, 52, 70, 30}, juce::Justification::centredRight});

    const auto lists = stockItems();
    const auto cells = CStockInfoDetailPainter::cellsOf({14, 304, width - 14.0f, 256}, lists.stockItems.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The block statistics are left empty, matching a source that never delivers any to the
        // panels.
        const auto item = CStockInfoDetailPainter::formatItem(lists.stockItems[i], quote, BlockStatInfo{}, 2);
        // The label has the left 5/12 of the cell, the value the rest less 10 pixels: a cell 120
        // wide is split into 50 and 60.
        texts.push_back({item.label, plain, colour(item.labelColour), cells[i].withWidth(cells[i].getWidth() * 5 / 12), juce::Justification::centredLeft});
        texts.push_back({item.value, plain, colour(item.valueColour), cells[i].withTrimmedLeft(cells[i].getWidth() * 5 / 12).withTrimmedRight(10), juce::Justification::centredRight});
    }
    return texts;
}

void PushedQuoteBareDrawing(benchmark::State& state) {
    Panels panels;
    // Formatting and layout happen once, outside the timed loop, so what is measured is drawing
    // alone. The panels are needed for their skin, holder and image.
    const auto texts = textsOf(panels, pushedQuote(0), pushedBook(0));
    const auto background = panels.skin.findColour(colour_ids::componentBackground);
    const auto border = panels.skin.findColour(colour_ids::detailBorder);
    const auto glow = panels.skin.findColour(colour_ids::detailTitleGlowRise);
    const auto separator = panels.skin.findColour(colour_ids::detailSeparator);
    for (auto _ : state) {
        juce::Graphics g(panels.image);
        g.fillAll(background);
        g.setColour(border);
        // The first element names the type, from which the other two braces are built as
        // rectangles as well.
        for (const auto& frame : {juce::Rectangle<int>(0, 0, width, 52), {0, 52, width, 252}, {0, 304, width, 256}})
            g.drawRect(frame, 1);
        // A radial gradient centred on the top left corner that fades out at a radius of about 83
        // pixels. The fill below stays one pixel inside the title's frame, so the border is not
        // tinted.
        g.setGradientFill(juce::ColourGradient(glow, 0, 0, juce::Colours::transparentBlack, 83, 0.5f, true));
        g.fillRect(1, 1, width - 2, 50);
        g.setColour(separator);
        // The separators lie at the top of the rows, 52 + 30 = 82, and after five of them, 82 + 5
        // * 22.2 = 193. Their ends past the right edge are clipped by the image.
        g.drawLine(1, 82, width + 15, 82, 1);
        g.drawLine(0, 193, width + 14, 193, 1);
        for (const auto& text : texts) {
            g.setFont(text.font);
            g.setColour(text.colour);
            g.drawText(text.text, text.area, text.justification, true);
        }
    }
    benchmark::DoNotOptimize(panels.image.getPixelAt(10, 10));
}

// Benchmarks run in the order they are registered, so each baseline is reported directly before
// its counterpart.
BENCHMARK(PriceLevelsDenseArray)->Unit(benchmark::kMicrosecond);
BENCHMARK(PriceLevelsOfTheModel)->Unit(benchmark::kMicrosecond);
BENCHMARK(PushedQuoteBareDrawing)->Unit(benchmark::kMicrosecond);
BENCHMARK(PushedQuoteOnThePanels)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Has to be alive before the first JUCE component or font is made and until the last is gone,
    // so it spans the whole benchmark run.
    juce::ScopedJuceInitialiser_GUI session;
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows from argv, so anything left is an error
    // and ends the program before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
