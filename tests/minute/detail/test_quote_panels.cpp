// The quote panels of one security: the detail panel's items and grid, the five-level rows, the
// title strip's texts, following linkage and repainting on data.
#include "qv_build_paths.h"
#include "panel_test_support.h"

#include "minute/detail/stock_info_detail.h"
#include "minute/detail/stock_info_five.h"
#include "minute/detail/stock_info_title.h"

#include "look/skin/colour_ids.h"
#include "look/text/shown_numbers.h"
#include "look/text/utf8.h"

using namespace detail_test;

namespace {

using Item = CStockInfoDetailPainter::Item;

Item itemOf(const char* label, const Dyna& dyna, int decimals = 2, const BlockStatInfo& stats = {}) {
    return CStockInfoDetailPainter::formatItem(utf8(label), dyna, stats, decimals);
}

TEST(DetailItems, ValuesTakeTheirFormAndColour) {
    Dyna d{};
    d.ZuoShou = 10.0;
    d.ZuiXinJia = 10.5;
    d.JunJia = 10.0;
    d.ZuiDiJia = 9.8;
    d.NeiPan = 1234500;
    d.WaiPan = 1000000;
    d.ChengJiaoLiang = 12345678;
    d.XianShou = 9900;
    d.ZhangDie = 0;
    d.ZhangFu = -1.234;
    d.HuanShou = 1.5;
    d.ChengJiaoE = 250000000;
    d.ZhangTing = 11.0;
    d.LiuTongAGu = 1000;  // ten-thousands of shares
    d.ZongGuBen = 2935.2;
    struct Case {
        const char* label;
        const char* value;
        int colour;
    };
    const Case cases[] = {
        {u8"内盘", u8"1.23万", colour_ids::fall},
        {u8"外盘", u8"1.00万", colour_ids::rise},  // in lots, as 总手
        {u8"总手", u8"12.35万", colour_ids::unchanged},
        {u8"现手", "99", colour_ids::unchanged},
        {u8"最新", "10.50", colour_ids::rise},
        {u8"均价", "10.00", colour_ids::unchanged},  // at the previous close
        {u8"最低", "9.80", colour_ids::fall},
        {u8"涨跌", "0.00", colour_ids::unchanged},  // no "+" for 0
        {u8"涨幅", "-1.23%", colour_ids::fall},
        {u8"换手", "1.5%", colour_ids::unchanged},
        {u8"总额", u8"2.50亿", colour_ids::detailHighlight},
        {u8"涨停", "11.00", colour_ids::rise},
        {u8"总股本", u8"2935.20万", colour_ids::unchanged},
        // No circulating market value in the record: circulating shares times the latest price.
        {u8"流通市值", u8"1.05亿", colour_ids::detailHighlight},
        {u8"不知道", "", colour_ids::unchanged},
        {"", "", colour_ids::unchanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Item item = itemOf(c.label, d);
        EXPECT_EQ(item.label, utf8(c.label));
        EXPECT_EQ(item.value, utf8(c.value));
        EXPECT_EQ(item.valueColour, c.colour);
        EXPECT_EQ(item.labelColour, colour_ids::detailLabel);
    }
    d.ZhangDie = 0.12;
    EXPECT_EQ(itemOf(u8"涨跌", d).value, "+0.12");
    d.ZhangFu = 2.265;
    EXPECT_EQ(itemOf(u8"涨幅", d, 3).value, "+2.27%") << "percentages have 2 decimals, rounded half away from zero";
    d.LiuTongShiZhi = 500;
    EXPECT_EQ(itemOf(u8"流通市值", d).value, utf8(u8"500.00万"));
}

// Every label against a record whose fields all differ, so that a label showing another field's
// value shows; with a B share's three price decimals and a share's two: only prices follow the
// decimals, every other field keeps its own form (振幅 once read 1.380, 市盈率 30.350 and
// 流通市值 9201.020万 for a B share).
TEST(DetailItems, EachLabelShowsItsOwnFieldAndOnlyPricesTakeTheDecimals) {
    Dyna d{};
    d.ZuoShou = 10.204;
    d.ZuiXinJia = 10.537;
    d.JunJia = 10.418;
    d.ZhangDie = 0.333;
    d.ZhangFu = 3.263;
    d.HuanShou = 1.38;
    d.KaiPanJia = 10.251;
    d.ChengJiaoLiang = 12345678;
    d.ZuiGaoJia = 10.662;
    d.XianShou = 4500;
    d.ZuiDiJia = 10.117;
    d.ChengJiaoE = 130123456;
    d.LiangBi = 0.87;
    d.ZhangTing = 11.224;
    d.DieTing = 9.184;
    d.ZongChengJiaoBiShu = 23456;
    d.MeiBiChengJiaoGuShu = 526;
    d.NeiPan = 6123400;
    d.WaiPan = 6222200;
    d.ZhenFu = 5.241;
    d.ShiYingLv = 30.35;
    d.ShiJingLv = 2.716;
    d.ZongGuBen = 92010.2;  // ten-thousands of shares, and of yuan below
    d.ZongShiZhi = 969507.1;
    d.LiuTongAGu = 73120.6;
    d.LiuTongShiZhi = 770471.2;
    BlockStatInfo stats{};
    stats.ShangZhangJiaShu = 812;
    stats.XiaDieJiaShu = 1203;
    const struct {
        const char* label;
        const char* threeDecimals;
        const char* twoDecimals;
        int colour;
    } cases[] = {
        {u8"最新", "10.537", "10.54", colour_ids::rise},
        {u8"均价", "10.418", "10.42", colour_ids::rise},
        {u8"涨跌", "+0.333", "+0.33", colour_ids::rise},
        {u8"涨幅", "+3.26%", "+3.26%", colour_ids::rise},
        {u8"换手", "1.38%", "1.38%", colour_ids::unchanged},
        {u8"今开", "10.251", "10.25", colour_ids::rise},
        {u8"总手", u8"12.35万", u8"12.35万", colour_ids::unchanged},
        {u8"最高", "10.662", "10.66", colour_ids::rise},
        {u8"现手", "45", "45", colour_ids::unchanged},
        {u8"最低", "10.117", "10.12", colour_ids::fall},
        {u8"总额", u8"1.30亿", u8"1.30亿", colour_ids::detailHighlight},
        {u8"量比", "0.87", "0.87", colour_ids::unchanged},
        {u8"涨停", "11.224", "11.22", colour_ids::rise},
        {u8"跌停", "9.184", "9.18", colour_ids::fall},
        {u8"总笔", u8"2.35万", u8"2.35万", colour_ids::unchanged},
        {u8"每笔", "526", "526", colour_ids::detailHighlight},
        {u8"内盘", u8"6.12万", u8"6.12万", colour_ids::fall},
        {u8"外盘", u8"6.22万", u8"6.22万", colour_ids::rise},
        {u8"昨收", "10.204", "10.20", colour_ids::unchanged},
        {u8"振幅", "5.24", "5.24", colour_ids::unchanged},
        {u8"上涨家数", "812", "812", colour_ids::unchanged},
        {u8"下跌家数", "1203", "1203", colour_ids::unchanged},
        {u8"市盈率", "30.35", "30.35", colour_ids::unchanged},
        {u8"市净率", "2.72", "2.72", colour_ids::unchanged},
        {u8"总股本", u8"9.20亿", u8"9.20亿", colour_ids::unchanged},
        {u8"总市值", u8"96.95亿", u8"96.95亿", colour_ids::detailHighlight},
        {u8"流通股本", u8"7.31亿", u8"7.31亿", colour_ids::unchanged},
        {u8"流通市值", u8"77.05亿", u8"77.05亿", colour_ids::detailHighlight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Item three = itemOf(c.label, d, 3, stats);
        EXPECT_EQ(three.value, utf8(c.threeDecimals));
        EXPECT_EQ(three.valueColour, c.colour);
        EXPECT_EQ(itemOf(c.label, d, 2, stats).value, utf8(c.twoDecimals));
    }
}

// Before the first quote of a security (the gateway down) the panel knows no value: an empty
// record's zeros are no prices, and 涨停 0.00 or 0.00% read as if they were.
TEST(DetailItems, BeforeTheFirstQuoteEveryKnownLabelShowsNoValue) {
    const auto lists =
        readDetailLayout(juce::File(QV_SOURCE_DIR).getChildFile("data/CommodityProperty/StockInfoDetailLayout.xml"));
    for (const auto* list : {&lists.stockItems, &lists.indexItems})
        for (const auto& label : *list) {
            const Item item = CStockInfoDetailPainter::awaitingItem(label);
            EXPECT_EQ(item.label, label);
            EXPECT_EQ(item.value, "--") << label;
            EXPECT_EQ(item.valueColour, colour_ids::unchanged) << label;
        }
    EXPECT_EQ(CStockInfoDetailPainter::awaitingItem(utf8(u8"不知道")).value, "");
}

// 外盘 and 内盘 are in lots, as 总手 beside them: their texts add up to 总手's.
TEST(DetailItems, BookSidesAreInLotsAndAddUpToTheVolume) {
    const struct {
        std::int64_t outside;
        std::int64_t inside;
        const char* outsideText;
        const char* insideText;
        const char* volumeText;
    } cases[] = {
        {1057700, 918000, u8"1.06万", "9180", u8"1.98万"},  // 雅威矿业: shares, once shown as 105.77万 and 91.80万
        {420000, 380000, "4200", "3800", "8000"},
        {12345600, 0, u8"12.35万", "0", u8"12.35万"},
    };
    for (const auto& c : cases) {
        Dyna d{};
        d.WaiPan = static_cast<double>(c.outside);
        d.NeiPan = static_cast<double>(c.inside);
        d.ChengJiaoLiang = c.outside + c.inside;
        EXPECT_EQ(itemOf(u8"外盘", d).value, utf8(c.outsideText));
        EXPECT_EQ(itemOf(u8"内盘", d).value, utf8(c.insideText));
        EXPECT_EQ(itemOf(u8"总手", d).value, utf8(c.volumeText));
    }
}

// The P/E of a share with earnings is shown; without earnings or at a loss it cannot be computed.
TEST(DetailItems, PriceEarningsRatioOrNoneWhereItCannotBeComputed) {
    const std::pair<double, const char*> cases[] = {{23.456, "23.46"}, {0, "--"}, {-8.5, "--"}};
    for (const auto& [ratio, text] : cases) {
        Dyna d{};
        d.ShiYingLv = ratio;
        EXPECT_EQ(itemOf(u8"市盈率", d).value, text) << ratio;
    }
}

TEST(DetailItems, IndexCountsComeFromTheBlockStatistics) {
    BlockStatInfo stats{};
    stats.ShangZhangJiaShu = 812;
    stats.XiaDieJiaShu = 1203;
    EXPECT_EQ(itemOf(u8"上涨家数", Dyna{}, 2, stats).value, "812");
    EXPECT_EQ(itemOf(u8"下跌家数", Dyna{}, 2, stats).value, "1203");
}

TEST(DetailItems, EveryLabelOfTheShippedLayoutIsKnown) {
    const auto lists =
        readDetailLayout(juce::File(QV_SOURCE_DIR).getChildFile("data/CommodityProperty/StockInfoDetailLayout.xml"));
    for (const auto* list : {&lists.stockItems, &lists.indexItems})
        for (const auto& label : *list)
            EXPECT_FALSE(CStockInfoDetailPainter::formatItem(label, Dyna{}, BlockStatInfo{}, 2).value.isEmpty())
                << label;
}

TEST(DetailGrid, ItemsFillRowsTwoARowAndAnOddLastOneGoesBelow) {
    const juce::Rectangle<float> area(14, 0, 200, 100);
    const auto cells = CStockInfoDetailPainter::cellsOf(area, 5);
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[0], juce::Rectangle<float>(14, 0, 100, 50));
    EXPECT_EQ(cells[1], juce::Rectangle<float>(114, 0, 100, 50));
    EXPECT_EQ(cells[3], juce::Rectangle<float>(114, 50, 100, 50));
    EXPECT_EQ(cells[4], juce::Rectangle<float>(14, 100, 100, 50));
    // Fewer than two items make no row to divide the height by.
    EXPECT_TRUE(CStockInfoDetailPainter::cellsOf(area, 1).empty());
    EXPECT_TRUE(CStockInfoDetailPainter::cellsOf(area, 0).empty());
}

// In the side column of the smallest window a value cell is about 70 pixels wide: the amount
// showed "4400.7..." and lost its unit. A long value is narrowed to show whole; a short one keeps
// the panel's font.
TEST(DetailGrid, AValueIsNarrowedToShowWholeInANarrowCell) {
    const float width = 70.0f;
    for (const char* text : {"7858.64万", "-100.00%", "1234.56亿"}) {
        const auto value = juce::String::fromUTF8(text);
        const auto font = CStockInfoDetailPainter::valueFont(value, width);
        EXPECT_LE(font.getStringWidthFloat(value), width) << text;
        EXPECT_GE(font.getHorizontalScale(), 0.7f) << text;
    }
    EXPECT_EQ(CStockInfoDetailPainter::valueFont("10.27", width).getHorizontalScale(), 1.0f);
}

class QuotePanels : public PanelTest {};

TEST_F(QuotePanels, FiveLevelRowsShowUnitsAndEmptyLevels) {
    FiveOrder book{};
    book.ZuoShou = 10.0;
    book.WeiTuoMaiRuJia[0] = 10.0;
    book.WeiTuoMaiRuLiang[0] = 12300;
    book.WeiTuoMaiRuJia[1] = 9.99;
    book.WeiTuoMaiChuJia[0] = 10.01;
    book.WeiTuoMaiChuLiang[0] = 500;
    CStockInfoFiveData holder(source);
    CStockInfoFivePainter painter(holder);
    ObjInfo info{};
    info.Decimal = 2;
    info.SecuUnit = 100;

    const auto bid1 = painter.rowOf(5, book, info);
    EXPECT_EQ(bid1.label, utf8(u8"买一"));
    EXPECT_EQ(bid1.price, "10.00");
    EXPECT_EQ(bid1.quantity, "123");
    EXPECT_EQ(bid1.priceColour, colour_ids::unchanged);
    EXPECT_EQ(bid1.quantityColour, colour_ids::detailHighlight);
    EXPECT_EQ(painter.rowOf(6, book, info).priceColour, colour_ids::fall);
    const auto ask1 = painter.rowOf(4, book, info);
    EXPECT_EQ(ask1.label, utf8(u8"卖一"));
    EXPECT_EQ(ask1.priceColour, colour_ids::rise);
    EXPECT_EQ(ask1.quantity, "5");

    const auto ask5 = painter.rowOf(0, book, info);
    EXPECT_EQ(ask5.label, utf8(u8"卖五"));
    // No figure reads as everywhere else in the program.
    EXPECT_EQ(ask5.price, shown::noValueText());
    EXPECT_EQ(ask5.quantity, shown::noValueText());
    EXPECT_EQ(ask5.priceColour, colour_ids::detailLabel);
    EXPECT_EQ(ask5.quantityColour, colour_ids::detailLabel);

    // The order difference is a volume too: in trading units.
    book.WeiBi = 100;
    book.WeiCha = 4006300;
    auto header = CStockInfoFivePainter::headerOf(book, info);
    EXPECT_EQ(header.ratio, "  +100.00");
    EXPECT_EQ(header.difference, "  +40063.00");
    EXPECT_EQ(header.differenceColour, colour_ids::rise);
    book.WeiBi = -8.86;
    book.WeiCha = -33500;
    header = CStockInfoFivePainter::headerOf(book, info);
    EXPECT_EQ(header.ratio, "  -8.86");
    EXPECT_EQ(header.difference, "  -335.00");
    EXPECT_EQ(header.ratioColour, colour_ids::fall);

    info.SecuUnit = 0;  // counts as 1
    EXPECT_EQ(painter.rowOf(5, book, info).quantity, "12300");
    EXPECT_EQ(CStockInfoFivePainter::headerOf(book, info).difference, "  -33500.00");
}

// A B share's book: its prices in three decimals, the imbalance and the difference in two as
// any security's (委比 once read -3.140 and 委差 -42.000).
TEST(FiveLevelHeader, TheImbalanceKeepsItsFormWhateverThePriceDecimals) {
    FiveOrder book{};
    book.ZuoShou = 0.441;
    book.WeiBi = -3.14;
    book.WeiCha = -4200;
    ObjInfo info{};
    info.SecuUnit = 100;
    for (const int decimals : {2, 3}) {
        info.Decimal = decimals;
        const auto header = CStockInfoFivePainter::headerOf(book, info);
        EXPECT_EQ(header.ratio, "  -3.14") << decimals;
        EXPECT_EQ(header.difference, "  -42.00") << decimals;
    }
    const auto awaiting = CStockInfoFivePainter::awaitingHeader();
    EXPECT_EQ(awaiting.ratio, "  --") << "no book has come: no imbalance of 0.00";
    EXPECT_EQ(awaiting.difference, "  --");
}

// The levels' prices follow the decimals of the security the panel shows, from its code to the
// rows: a B share's in three, a share's in two, and a code the tables lack in the usual two.
TEST_F(QuotePanels, FiveLevelPricesTakeTheDecimalsOfTheSecurityShown) {
    source.addSecurity("SH900901", u8"龙信矿B", false, 3, 100, 0.441);
    FiveOrder book{};
    book.ZuoShou = 0.441;
    book.WeiTuoMaiChuJia[0] = 0.443;
    book.WeiTuoMaiChuLiang[0] = 1200;
    book.WeiTuoMaiRuJia[0] = 0.441;
    book.WeiTuoMaiRuLiang[0] = 3400;
    book.WeiTuoMaiRuJia[4] = 0.437;
    book.WeiTuoMaiRuLiang[4] = 100;
    CStockInfoFiveData holder(source);
    CStockInfoFivePainter painter(holder);
    struct Case {
        const char* code;
        const char* ask1;
        const char* bid1;
        const char* bid5;
    };
    const Case cases[] = {
        {"SH900901", "0.443", "0.441", "0.437"},
        {"SH600000", "0.44", "0.44", "0.44"},
        {"SH999999", "0.44", "0.44", "0.44"},
    };
    for (const Case& c : cases) {
        holder.setCode(c.code);
        replyOne(source.last("book"), 10, book);
        FiveOrder shown{};
        ASSERT_TRUE(holder.copyFiveOrder(&shown)) << c.code;
        EXPECT_EQ(painter.rowOf(4, shown, holder.getInfo()).price, juce::String(c.ask1)) << c.code;
        EXPECT_EQ(painter.rowOf(5, shown, holder.getInfo()).price, juce::String(c.bid1)) << c.code;
        EXPECT_EQ(painter.rowOf(9, shown, holder.getInfo()).price, juce::String(c.bid5)) << c.code;
    }
}

TEST(FiveLevelHeight, RowsShrinkToFitAndNoneWhenNotEvenOneFits) {
    const std::pair<float, float> cases[] = {
        {252, 22.2f},          // ten rows of 22.2
        {200, 170.0f / 7},     // seven rows' height: ten drawn, the lower ones cut off
        {53, 23},              // one row
        {51, 0}, {30, 0}, {0, 0},
    };
    for (const auto& [height, row] : cases)
        EXPECT_NEAR(CStockInfoFivePainter::rowHeightFor(height), row, 1e-4) << height;
}

TEST(TitleTexts, CodeLosesItsMarketAndSignsFollowTheChange) {
    Dyna d{};
    copyText(d.Obj, "SZ000001");
    copyText(d.ZhongWenJianCheng, u8"平安银行");
    d.ZuiXinJia = 11.0;
    auto texts = CStockInfoTitlePainter::textsOf(d, 2);
    EXPECT_EQ(texts.name, utf8(u8"平安银行"));
    EXPECT_EQ(texts.code, "000001");
    EXPECT_EQ(texts.price, "11.00");
    EXPECT_EQ(texts.change, "0.00");
    EXPECT_EQ(texts.rate, "0.00%");
    EXPECT_FALSE(texts.changePlus);
    EXPECT_FALSE(texts.ratePlus);
    EXPECT_EQ(texts.changeColour, colour_ids::unchanged);
    EXPECT_EQ(texts.rateColour, colour_ids::unchanged);
    EXPECT_EQ(texts.glowColour, colour_ids::detailTitleGlowUnchanged);

    d.ZhangDie = -0.25;
    d.ZhangFu = -2.22;
    texts = CStockInfoTitlePainter::textsOf(d, 2);
    EXPECT_EQ(texts.change, "-0.25");
    EXPECT_FALSE(texts.changePlus);
    EXPECT_EQ(texts.changeColour, colour_ids::fall);
    EXPECT_EQ(texts.glowColour, colour_ids::detailTitleGlowFall);

    d.ZhangDie = 0.5;
    d.ZhangFu = 4.76;
    texts = CStockInfoTitlePainter::textsOf(d, 2);
    EXPECT_TRUE(texts.changePlus);
    EXPECT_TRUE(texts.ratePlus);
    EXPECT_EQ(texts.rate, "4.76%");
    EXPECT_EQ(texts.glowColour, colour_ids::detailTitleGlowRise);

    for (const char* whole : {"", "B$991001X", "HK00700"}) {
        Dyna other{};
        copyText(other.Obj, whole);
        EXPECT_EQ(CStockInfoTitlePainter::textsOf(other, 2).code, whole);
    }
}

// Before the first quote the strip names the security from the code table and shows no number.
TEST(TitleTexts, BeforeTheFirstQuoteTheCodeTableNamesTheSecurity) {
    ObjInfo info{};
    copyText(info.Code, "SH900901");
    copyText(info.CNName, u8"龙信矿B");
    info.Decimal = 3;
    const auto texts = CStockInfoTitlePainter::awaitingTexts(info);
    EXPECT_EQ(texts.name, utf8(u8"龙信矿B"));
    EXPECT_EQ(texts.code, "900901");
    EXPECT_EQ(texts.price, "--");
    EXPECT_EQ(texts.change, "--");
    EXPECT_EQ(texts.rate, "--");
    EXPECT_FALSE(texts.changePlus || texts.ratePlus);
    EXPECT_EQ(texts.glowColour, colour_ids::detailTitleGlowUnchanged);
}

// A B share's price and change in its three decimals, the rate in two as every percentage.
TEST(TitleTexts, PricesTakeTheDecimalsAndTheRateTwo) {
    Dyna d{};
    copyText(d.Obj, "SH900901");
    d.ZuiXinJia = 0.433;
    d.ZhangDie = -0.008;
    d.ZhangFu = -1.814;
    const auto texts = CStockInfoTitlePainter::textsOf(d, 3);
    EXPECT_EQ(texts.price, "0.433");
    EXPECT_EQ(texts.change, "-0.008");
    EXPECT_EQ(texts.rate, "-1.81%");
    d.ZuiXinJia = -1e16;  // a damaged reply's
    EXPECT_EQ(CStockInfoTitlePainter::textsOf(d, 3).price, "--");
}

TEST_F(QuotePanels, LinkageSubscribesTheCodeAndAnEmptyCodeNothing) {
    CStockInfoDetail detail("CommodityInfo", source, {});
    send(detail, linkage("SH000001"));
    EXPECT_EQ(source.last("quote").code, "SH000001");
    EXPECT_EQ(source.last("blockstat").code, "SH000001");
    EXPECT_EQ(detail.getCode(), "SH000001");
    send(detail, linkage(""));
    EXPECT_EQ(source.requestsOf("quote").size(), 1u);

    detail.refresh();
    EXPECT_EQ(source.requestsOf("quote").size(), 2u);
    EXPECT_EQ(source.last("quote").code, "SH000001");
}

// A reply repaints the visible panel once; one arriving while the panel is hidden repaints
// nothing.
TEST_F(QuotePanels, DataRepaintsOnlyTheVisiblePanelItNames) {
    CStockInfoTitle title("CommodityTitle", source);
    title.setSize(300, 52);
    title.setVisible(true);
    send(title, linkage("SH600000"));
    auto* counter = new RepaintCounter();
    title.setCachedComponentImage(counter);
    counter->count = 0;

    Dyna d{};
    copyText(d.Obj, "SH600000");
    replyOne(source.last("quote"), 5, d);
    deliverPostedMessages();
    EXPECT_EQ(counter->count, 1);

    title.setVisible(false);
    counter->count = 0;
    replyOne(source.last("quote"), 5, d);
    deliverPostedMessages();
    EXPECT_EQ(counter->count, 0);
    title.setCachedComponentImage(nullptr);
}

TEST_F(QuotePanels, LayerHeightsInAStack) {
    CStockInfoDetail detail("CommodityInfo", source, {});
    CStockInfoFive five("PanKouList", source);
    CStockInfoTitle title("CommodityTitle", source);
    EXPECT_EQ(detail.getPreferredHeight(true), 150);
    EXPECT_EQ(detail.getPreferredHeight(false), 256);
    EXPECT_EQ(five.getPreferredHeight(true), 252);
    EXPECT_EQ(five.getPreferredHeight(false), 252);
    EXPECT_EQ(title.getPreferredHeight(false), 20);
}

// Painting never divides by zero nor reads past a record, whatever the size and the security:
// panels of no height, a five-level panel too short for a row, a layout of one item.
TEST_F(QuotePanels, PanelsPaintAtAnySizeInBothSkins) {
    for (int style : {0, 1}) {
        useSkin(style);
        CStockInfoDetail detail("CommodityInfo", source, {{utf8(u8"最新")}, {}});
        CStockInfoFive five("PanKouList", source);
        CStockInfoTitle title("CommodityTitle", source);
        for (juce::Component* panel : std::initializer_list<juce::Component*>{&detail, &five, &title}) {
            send(*dynamic_cast<juce::MessageListener*>(panel), linkage("SH600000"));
            for (const auto& size : {juce::Point<int>(300, 256), {300, 40}, {1, 1}, {300, 0}}) {
                panel->setSize(size.x, size.y);
                if (size.y > 0) {
                    EXPECT_TRUE(picture(*panel).isValid());
                }
            }
        }
    }
}

}  // namespace
