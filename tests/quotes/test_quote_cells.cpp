// The quote lists' cells by column title: prices in the security's own decimals, every other
// number in its own form whatever those decimals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "quotes/list/quote_cells.h"
#include "look/text/utf8.h"

namespace {

// A B share's quote whose every field differs from every other, so that a cell showing another
// field's value, or a field in the wrong form, shows.
Dyna bShareQuote() {
    Dyna q{};
    std::strncpy(q.Obj, "SH900901", sizeof q.Obj - 1);
    q.ZuoShou = 0.441;
    q.ZuiXinJia = 0.433;
    q.ZhangDie = -0.008;
    q.ZhangFu = -1.814;
    q.KaiPanJia = 0.442;
    q.ZuiGaoJia = 0.447;
    q.ZuiDiJia = 0.429;
    q.JunJia = 0.436;
    q.ZhangTing = 0.485;
    q.DieTing = 0.397;
    q.LiangBi = 1.234;
    q.ZhenFu = 4.082;
    q.MeiGuShouYi = 0.021;
    q.ShiJingLv = 0.872;
    q.RiPingJunZhangFu3 = 2.346;
    q.RiZhangFu5 = -3.456;
    q.WeiBi = -31.4;
    return q;
}

juce::String cell(const char* title, const Dyna& quote, int decimals) {
    quote_cells::CellContext context;
    context.priceDecimals = decimals;
    juce::String text;
    quote_cells::CellColour colour;
    EXPECT_TRUE(quote_cells::makeCell(utf8(title), quote, context, text, colour)) << title;
    return text;
}

TEST(QuoteCells, PricesTakeTheSecuritysDecimalsAndOtherNumbersTheirOwn) {
    const Dyna quote = bShareQuote();
    const struct {
        const char* title;
        const char* threeDecimals;  // a B share's or a fund's
        const char* twoDecimals;    // a share's
    } cases[] = {
        {"最新", "0.433", "0.43"},   {"现价", "0.433", "0.43"},  {"涨跌", "-0.008", "-0.01"},
        {"昨收", "0.441", "0.44"},   {"今开", "0.442", "0.44"},  {"开盘价", "0.442", "0.44"},
        {"最高", "0.447", "0.45"},   {"最低", "0.429", "0.43"},  {"均价", "0.436", "0.44"},
        {"涨停", "0.485", "0.48"},   {"跌停", "0.397", "0.40"},
        {"涨幅%", "-1.81", "-1.81"}, {"量比", "1.23", "1.23"},   {"振幅", "4.08", "4.08"},
        {"每股收益", "0.02", "0.02"}, {"市净率", "0.87", "0.87"}, {"3日涨幅%", "2.35", "2.35"},
        {"5日涨幅%", "-3.46", "-3.46"}, {"委比", "-31.40%", "-31.40%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cell(c.title, quote, 3), c.threeDecimals) << c.title;
        EXPECT_EQ(cell(c.title, quote, 2), c.twoDecimals) << c.title;
    }
}

// A change smaller than the last decimal reads as no change, without a sign ("-0.00" once stood
// in the lists of B shares); a price a damaged reply made reads as none.
TEST(QuoteCells, AChangeRoundingToZeroHasNoSignAndAnImpossiblePriceNoNumber) {
    Dyna quote = bShareQuote();
    quote.ZhangDie = -0.004;
    EXPECT_EQ(cell("涨跌", quote, 2), "0.00");
    EXPECT_EQ(cell("涨跌", quote, 3), "-0.004");
    quote.ZhangDie = -0.0004;
    EXPECT_EQ(cell("涨跌", quote, 3), "0.000");
    for (const double damaged : {-1e16, -0.433, std::nan(""), 36028797018963968.0}) {
        quote.ZuiXinJia = damaged;
        EXPECT_EQ(cell("最新", quote, 3), "--") << damaged;
    }
}

}  // namespace
