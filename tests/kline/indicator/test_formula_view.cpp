// The indicator painter: bar geometry, the line styles, the drawing functions, the marks of
// trading systems and selection conditions, and the hit test, drawn headless in the black skin.
#include <cfloat>
#include <cmath>
#include <random>

#include "look/skin/colour_ids.h"
#include "formula/gbk_text.h"
#include "indicator/indicator_fixture.h"
#include "kline/indicator/formula_view.h"
#include "kline/indicator/gbk_display.h"

namespace {

using namespace kline_test;

const juce::Colour kBackground(0xff000000);
const juce::Colour kRed(0xffff0000);

juce::Colour skinColourOf(int id) { return juce::LookAndFeel::getDefaultLookAndFeel().findColour(id); }

// Red at least half covered (anti-aliased edges of lines between pixel rows).
bool reddish(juce::Colour c) { return c.getRed() > 100 && c.getGreen() < 40 && c.getBlue() < 40; }

class FormulaViewTest : public IndicatorTest {
protected:
    // The painter of the chart's indicator over a W x H sub-pane (plot rows 1 to H - 3).
    juce::Image draw(CFormulaPainter& painter, int w = 400, int h = 203) const {
        juce::Image image(juce::Image::ARGB, w, h, true);
        juce::Graphics g(image);
        g.fillAll(kBackground);
        painter.draw(g);
        return image;
    }

    static std::unique_ptr<CFormulaPainter> painterOf(Indicator& chart, int w = 400, int h = 203) {
        auto painter = std::make_unique<CFormulaPainter>(&chart.data);
        painter->setStyle(kline::paneStyleWithoutTitle);
        painter->setBounds({0, 0, w, h});
        return painter;
    }

    // The rows of column x whose pixel has this colour.
    static int rowsOf(const juce::Image& image, int x, juce::Colour colour) {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            n += image.getPixelAt(x, y) == colour;
        return n;
    }
    // True when a pixel of the box is red (at least half covered).
    static bool anyRedIn(const juce::Image& image, juce::Rectangle<int> box) {
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (reddish(image.getPixelAt(x, y)))
                    return true;
        return false;
    }
};

TEST_F(FormulaViewTest, BarsAreSpacedByTheChartsRule) {
    Indicator chart(flatBars(9), 9);
    chart.show(compiled(0, "T", "A:C;"));
    auto painter = painterOf(chart, 140, 100);
    draw(*painter, 140, 100);
    EXPECT_NEAR(painter->getBarWidth(), 9.09, 0.005);
    EXPECT_NEAR(painter->getGap(), 3.64, 0.005);
    EXPECT_NEAR(painter->getItems().front().bars[1].p1.x, 9.09 / 2 + 12.73, 0.01);
}

TEST_F(FormulaViewTest, AMissingStretchBreaksTheLine) {
    // Ten bars on a 0..2 range: the line runs along row 101; bars 4 and 5 have no value.
    Indicator chart(flatBars(10), 10);
    chart.show(compiled(0, "T", "A:IF(BARPOS>=5 AND BARPOS<=6,DRAWNULL,1),COLORRED;B:0,LINETHICK0;C1:2,LINETHICK0;"));
    auto painter = painterOf(chart, 400, 204);
    const juce::Image image = draw(*painter, 400, 204);
    const auto& bars = painter->getItems().front().bars;
    ASSERT_EQ(bars.size(), 10u);
    EXPECT_EQ(bars[4].p1.y, -FLT_MAX);
    const auto at = [&](int a, int b) { return static_cast<int>((bars[static_cast<std::size_t>(a)].p1.x + bars[static_cast<std::size_t>(b)].p1.x) / 2); };
    const int row = static_cast<int>(bars[0].p1.y);
    EXPECT_EQ(image.getPixelAt(at(0, 1), row), kRed);
    EXPECT_EQ(image.getPixelAt(at(2, 3), row), kRed);
    EXPECT_NE(image.getPixelAt(at(3, 4), row), kRed) << "no stroke into the gap";
    EXPECT_NE(image.getPixelAt(at(4, 5), row), kRed);
    EXPECT_NE(image.getPixelAt(at(5, 6), row), kRed);
    EXPECT_EQ(image.getPixelAt(at(6, 7), row), kRed);
    EXPECT_EQ(image.getPixelAt(at(8, 9), row), kRed);
}

TEST_F(FormulaViewTest, BarsBeforeALinesFirstValueHaveNoRow) {
    // Whatever the series keeps below its first valid bar, those bars have no value to place.
    Indicator chart(flatBars(10), 10);
    chart.show(compiled(0, "T", "A:REF(C,3)+BARPOS;B:0,LINETHICK0;C1:30,LINETHICK0;"));
    const auto& series = *chart.data.getResults().at(0).line->data;
    ASSERT_EQ(series.firstValid(), 3);
    auto painter = painterOf(chart);
    draw(*painter);
    const auto& bars = painter->getItems().front().bars;
    ASSERT_EQ(bars.size(), 10u);
    for (std::size_t i = 0; i < bars.size(); ++i)
        EXPECT_EQ(bars[i].hasValue(), i >= 3) << "bar " << i;
}

TEST_F(FormulaViewTest, ThicknessHidesOrWidensLines) {
    // The line lies at the plot's middle: on a pixel boundary in a pane 203 high (an even width
    // fills whole rows), in a row's middle in a pane 204 high (an odd width fills whole rows).
    struct Case {
        const char* attribute;
        int paneHeight;
        int rows;
    };
    for (const Case c : {Case{"LINETHICK0", 203, 0}, Case{"LINETHICK1", 204, 1}, Case{"LINETHICK3", 203, 4}}) {
        Indicator chart(flatBars(10), 10);
        chart.show(compiled(0, "T", std::string("A:1,COLORRED,") + c.attribute + ";B:0,LINETHICK0;C1:2,LINETHICK0;"));
        auto painter = painterOf(chart, 400, c.paneHeight);
        const juce::Image image = draw(*painter, 400, c.paneHeight);
        EXPECT_EQ(rowsOf(image, 100, kRed), c.rows) << c.attribute;
    }
}

TEST_F(FormulaViewTest, SticksTakeTheirColoursFromTheBarsAndTheZeroLine) {
    BarRun run = {priced(1, 10, 11, 9, 10.5), priced(2, 10.5, 11, 9, 10)};
    Indicator chart(run, 2);
    chart.show(compiled(0, "T", "A:IF(BARPOS=1,2,-2),COLORSTICK,COLORRED;"));
    auto painter = painterOf(chart);
    juce::Image image = draw(*painter);
    const auto& sticks = painter->getItems()[0].bars;
    const float zero = painter->valueToY(0);
    EXPECT_EQ(image.getPixelAt(static_cast<int>(sticks[0].p1.x), static_cast<int>(zero) - 3), skinColourOf(colour_ids::klineRise));
    EXPECT_EQ(image.getPixelAt(static_cast<int>(sticks[1].p1.x), static_cast<int>(zero) + 3), skinColourOf(colour_ids::klineFall));

    // Volume sticks: the rising bar outlined, the falling bar filled.
    chart.show(compiled(0, "T", "VS:IF(BARPOS=1,1,2),VOLSTICK;"));
    painter->refresh();
    image = draw(*painter);
    const auto& volume = painter->getItems()[0].bars;
    const int bottom = painter->getPlotArea().getBottom() - 2;
    const int half = static_cast<int>(painter->getBarWidth() / 2) - 2;
    EXPECT_EQ(image.getPixelAt(static_cast<int>(volume[0].p1.x) + half, bottom - 1), kBackground)
        << "inside the outlined stick of the rising bar";
    EXPECT_EQ(image.getPixelAt(static_cast<int>(volume[1].p1.x) + half, bottom - 1), skinColourOf(colour_ids::klineFallingCandle));
}

TEST_F(FormulaViewTest, NothingWithoutAPositionIsDrawn) {
    Indicator chart(flatBars(10), 10);
    chart.show(compiled(0, "T", "A:BARPOS-5;"));
    auto painter = painterOf(chart);
    draw(*painter);
    painter->setCoordinateType(kline::logarithmicCoordinates);
    painter->refresh();
    EXPECT_EQ(painter->valueToY(0), -FLT_MAX) << "no logarithm of 0";
    EXPECT_EQ(painter->valueToY(-3), -FLT_MAX);
    EXPECT_TRUE(std::isfinite(painter->valueToY(2)));
    for (const auto& record : painter->getItems().front().bars)
        EXPECT_TRUE(record.p1.y == -FLT_MAX || std::isfinite(record.p1.y));
    draw(*painter);

    // A plot without width: no bar pitch, nothing drawn, nothing hit.
    auto narrow = painterOf(chart, 0, 203);
    const juce::Image image = draw(*narrow, 1, 203);
    EXPECT_EQ(narrow->getBarWidth(), 0.0f);
    EXPECT_EQ(narrow->hitTest({0.0f, 100.0f}), -1);
}

TEST_F(FormulaViewTest, PlaneLineRunsAtTheGivenThousandths) {
    Indicator chart(flatBars(10), 10);
    chart.show(compiled(0, "T", "PLANELINEEX(1,0,500,500),COLORRED;"));
    auto painter = painterOf(chart, 1000, 1003);
    const juce::Image image = draw(*painter, 1000, 1003);
    const auto plot = painter->getPlotArea();
    const int y = plot.getBottom() - plot.getHeight() * 501 / 1000;
    EXPECT_TRUE(reddish(image.getPixelAt(plot.getX() + 2, y)) || reddish(image.getPixelAt(plot.getX() + 2, y - 1)));
    EXPECT_TRUE(reddish(image.getPixelAt(plot.getX() + 499, y)) || reddish(image.getPixelAt(plot.getX() + 499, y - 1)));
    EXPECT_FALSE(reddish(image.getPixelAt(plot.getX() + 503, y)) || reddish(image.getPixelAt(plot.getX() + 503, y - 1)))
        << "it ends at 501/1000 of the width";
    EXPECT_FALSE(reddish(image.getPixelAt(plot.getX() + 2, y - 30))) << "at mid-height only";
}

TEST_F(FormulaViewTest, KLineBodiesSpanTheirOwnOpenAndClose) {
    // Rising chart bars; the formula's bars close below their open.
    Indicator chart({priced(1, 10, 13, 9, 12), priced(2, 10, 13, 9, 12)}, 2);
    chart.show(compiled(0, "T", "KLINE(O+2,H,L-4,O-4,0);A:4,LINETHICK0;B:14,LINETHICK0;"));
    auto painter = painterOf(chart);
    painter->setCandleStyles(2, 2);
    const juce::Image image = draw(*painter);
    const auto& record = painter->getItems().front().bars[0];
    const int x = static_cast<int>(record.p1.x + painter->getBarWidth() / 4);
    const juce::Colour rising = skinColourOf(colour_ids::klineRisingCandle);
    EXPECT_EQ(image.getPixelAt(x, static_cast<int>(painter->valueToY(9))), rising) << "between open 12 and close 6";
    EXPECT_NE(image.getPixelAt(x, static_cast<int>(painter->valueToY(5.5))), rising) << "not below the close";
    EXPECT_NE(image.getPixelAt(x, static_cast<int>(painter->valueToY(12.5))), rising) << "not above the open";
}

TEST_F(FormulaViewTest, TextsAreGbkAndNumbersKeepTheirPrecisionInBounds) {
    const std::string gbk = formula::utf8ToGbk("大阳线");
    EXPECT_EQ(kline::fromGbk(gbk), juce::String::fromUTF8("大阳线"));
    EXPECT_EQ(kline::fromGbk("\xFF\xFF" "AB"), "AB") << "bytes that are no GBK leave their ASCII";

    const double nan = std::nan("");
    const std::vector<std::tuple<double, int, int, int, int>> conversions = {
        {2.0, 0, 20, 0, 2}, {-5.0, 0, 20, 0, 0}, {1e300, 0, 20, 0, 20}, {nan, 0, 20, 7, 7}, {-1e300, -1, 3, 0, -1}};
    for (const auto& [value, lo, hi, fallback, expected] : conversions)
        EXPECT_EQ(kline::checkedInt(value, lo, hi, fallback), expected) << value;

    Indicator chart(flatBars(5), 5);
    chart.show(compiled(0, "T", "DRAWNUMBER(1,C,C,1000000000),COLORRED;DRAWTEXT(1,C,'大阳线'),COLORRED;"
                                "DRAWGBK(1,99999999999,-99999999999,99999999999);STICKLINE(1,C,C+1,99999999999,0);"));
    auto painter = painterOf(chart);
    const juce::Image image = draw(*painter);
    EXPECT_TRUE(anyRedIn(image, {0, 0, 400, 203}));
}

TEST_F(FormulaViewTest, TradeMarksUseTheRealNextBar) {
    // Bar i: high 12 + i, low 8 + i, close 10 + i; 10 bars, 6 visible (bars 4 to 9, then 3 to 8).
    BarRun run;
    for (int i = 0; i < 10; ++i)
        run.push_back(priced(i + 1, 10 + i, 12 + i, 8 + i, 10 + i));
    Indicator chart(run, 6);
    chart.show(compiled(formula::kTraderType, "T", "ENTERLONG:BARPOS=7 OR BARPOS=10;"));
    auto painter = painterOf(chart);
    juce::Image image = draw(*painter);
    const auto tradeMarkOf = [&](const juce::Image& drawn, int bar, double price) {
        const float x = painter->getItems().front().bars[static_cast<std::size_t>(bar)].p1.x + painter->getBarPitch();
        return anyRedIn(drawn, juce::Rectangle<int>(static_cast<int>(x) - 4, static_cast<int>(painter->valueToY(price)) - 2, 3, 5));
    };
    // Bar 6: the arrow ends at its low; the trade triangle points right at bar 7's typical price.
    const float x6 = painter->getItems().front().bars[6].p1.x;
    EXPECT_TRUE(anyRedIn(image, juce::Rectangle<int>(static_cast<int>(x6) - 1, static_cast<int>(painter->valueToY(14)) + 2, 3, 10)));
    EXPECT_TRUE(tradeMarkOf(image, 6, (19.0 + 15.0 + 17.0) / 3));
    // The newest bar has no next bar: its arrow, no trade mark beyond it.
    const float x9 = painter->getItems().front().bars[9].p1.x;
    EXPECT_FALSE(anyRedIn(image, juce::Rectangle<int>(static_cast<int>(x9 + painter->getBarPitch()) - 5, 0, 6, 203)));

    // Scrolled so that bar 6 is the last visible one: the trade mark still uses bar 7.
    chart.loaded.scrollLeft(3);
    ASSERT_EQ(chart.loaded.model.getEndIndex(), 6);
    chart.data.run();
    painter->refresh();
    image = draw(*painter, 500, 203);  // the mark stands one pitch right of the last visible bar
    EXPECT_TRUE(tradeMarkOf(image, 6, (19.0 + 15.0 + 17.0) / 3));
}

TEST_F(FormulaViewTest, SelectionFlagsHangBelowTheLow) {
    Indicator chart({priced(1, 10, 12, 8, 11), priced(2, 10, 12, 8, 9)}, 2);
    chart.show(compiled(formula::kSelectorType, "XG", "XG:C>O,COLORRED;"));
    auto painter = painterOf(chart);
    const juce::Image image = draw(*painter, 400, 240);  // the lowest low lies on the plot's bottom
    const auto& bars = painter->getItems().front().bars;
    const int low = static_cast<int>(painter->valueToY(8));
    EXPECT_TRUE(anyRedIn(image, {static_cast<int>(bars[0].p1.x) - 1, low + 15, 3, 1}));
    EXPECT_FALSE(anyRedIn(image, {static_cast<int>(bars[1].p1.x) - 2, low, 12, 20}));
    EXPECT_EQ(painter->getPaintedFormulaType(), formula::kSelectorType);
}

TEST_F(FormulaViewTest, TheHitTestFindsEverySegmentOfEveryLine) {
    // A rises by 10 a bar, B stays at 0; range 0..90 on 10 bars.
    Indicator chart(flatBars(10), 10);
    chart.show(compiled(0, "T", "A:(BARPOS-1)*10;B:0;"));
    auto painter = painterOf(chart);
    draw(*painter);
    const auto& a = painter->getItems()[0].bars;
    const auto& b = painter->getItems()[1].bars;
    const float pitch = painter->getBarPitch();
    // Bar 1's left segment, from bar 0: a point in bar 1's column on that segment.
    const juce::Point<float> onFirst((a[0].p1.x + a[1].p1.x) / 2 + pitch / 4, 0);
    const float yOnFirst = a[0].p1.y + (a[1].p1.y - a[0].p1.y) * (onFirst.x - a[0].p1.x) / (a[1].p1.x - a[0].p1.x);
    ASSERT_GE(onFirst.x, a[1].p1.x - painter->getBarWidth() / 2 - painter->getGap());
    EXPECT_EQ(painter->hitTest({onFirst.x, yOnFirst}), 0);
    // The newest bar ends neither line's test: B is found there.
    EXPECT_EQ(painter->hitTest({b[9].p1.x, b[9].p1.y}), 1);
    EXPECT_EQ(painter->hitTest({b[5].p1.x, b[5].p1.y - 40}), -1);
}

TEST_F(FormulaViewTest, SelectedLinesShowSquaresOnEveryFourthBar) {
    Indicator chart(flatBars(12), 12);
    chart.show(compiled(0, "T", "A:1;B:0,LINETHICK0;C1:2,LINETHICK0;"));
    auto painter = painterOf(chart);
    painter->setSelected(true);
    const juce::Image image = draw(*painter);
    const auto& bars = painter->getItems().front().bars;
    const juce::Colour mark = skinColourOf(colour_ids::klineSelectionMark);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(image.getPixelAt(static_cast<int>(bars[static_cast<std::size_t>(i)].p1.x), static_cast<int>(bars[0].p1.y) - 2) == mark,
                  i % 4 == 0)
            << i;
}

TEST_F(FormulaViewTest, APushedNewestBarRedrawsOnlyItsColumn) {
    // Closes at 10 with a high of 20 at bar 5 and a low of 5 at bar 6: a newest close of 12 keeps
    // the range.
    BarRun run = flatBars(30);
    run[5] = priced(6, 10, 20, 10, 20);
    run[6] = priced(7, 10, 10, 5, 5);
    Indicator chart(run, 30);
    chart.show(compiled(0, "T", "A:MA(C,3);B:C;"));
    auto painter = painterOf(chart);
    draw(*painter);
    chart.push(priced(30, 10, 12, 10, 12));
    const juce::Rectangle<int> column = painter->refreshNewest();
    ASSERT_FALSE(column.isEmpty());
    const auto& last = painter->getItems()[1].bars.back();
    EXPECT_LT(column.getX(), static_cast<int>(last.p1.x - painter->getBarPitch()));
    EXPECT_GT(column.getX(), static_cast<int>(last.p1.x - 3 * painter->getBarPitch()));
    EXPECT_FLOAT_EQ(last.p1.y, painter->valueToY(12));

    chart.push(priced(30, 10, 60, 10, 60));
    EXPECT_TRUE(painter->refreshNewest().isEmpty()) << "a new range repaints the pane";
}

// Pushes on the newest bar and new bars, most in the range on show, some beyond it, taken by one
// painter as the indicator block takes them (the changed bars alone where it can): after each, the
// painter holds and draws what a painter made anew over the same run holds and draws.
TEST_F(FormulaViewTest, PushedBarsLeaveThePainterAsAFreshOne) {
    struct Case {
        const char* what;
        const char* source;
        int coordinates;
    };
    const std::vector<Case> cases = {
        {"lines and sticks", "MA3:MA(C,3);B:C;VV:VOL/100,VOLSTICK;DD:C-MA(C,5),COLORSTICK;", kline::numericCoordinates},
        {"drawings per bar", "STICKLINE(C>O,C,O,0.8,0);PARTLINE(C>O,C);FILLRGN(C>O,H,L);DRAWICON(C<O,H,1);POLYLINE(C>O,C);A:C;",
         kline::numericCoordinates},
        {"logarithmic rows", "MA3:MA(C,3);B:C;", kline::logarithmicCoordinates},
    };
    for (const auto& c : cases) {
        std::mt19937 random(49);
        Indicator chart(wanderingBars(random, 80), 40);
        chart.show(compiled(0, "T", c.source));
        auto painter = painterOf(chart);
        painter->setCoordinateType(c.coordinates);
        draw(*painter);
        int newestOnly = 0, appended = 0, whole = 0;
        // A new price for a bar, its close moved a little or (beyond) half as much again.
        const auto repriced = [&](_KLINEDATA bar, bool beyond) {
            bar.ShouPanJia = beyond ? bar.ShouPanJia * 1.5
                                    : std::max(1.0, bar.ShouPanJia + std::uniform_real_distribution<double>(-0.05, 0.05)(random));
            bar.ZuiGaoJia = std::max({bar.ZuiGaoJia, bar.ShouPanJia, bar.KaiPanJia});
            bar.ZuiDiJia = std::min(bar.ZuiDiJia, bar.ShouPanJia);
            bar.ChengJiaoLiang += 10;
            return bar;
        };
        for (int push = 0; push < 120; ++push) {
            const _KLINEDATA newest = chart.loaded.model.getBars().back();
            const bool newBar = std::bernoulli_distribution(0.4)(random);
            const bool beyond = std::bernoulli_distribution(0.15)(random);
            if (newBar) {
                // Now and then with the last price of the bar before.
                _KLINEDATA next = newest;
                next.ShiJian += 1;
                next.KaiPanJia = next.ZuiGaoJia = next.ZuiDiJia = newest.ShouPanJia;
                if (std::bernoulli_distribution(0.5)(random))
                    chart.loaded.push({repriced(newest, false), repriced(next, beyond)});
                else
                    chart.loaded.push({repriced(next, beyond)});
                chart.data.run();
            } else {
                chart.push(repriced(newest, beyond));
            }

            const auto change = chart.data.getRunChange();
            if (change == CFormula_Data::RunChange::newestBarOnly && !painter->refreshNewest().isEmpty())
                ++newestOnly;
            else if (change == CFormula_Data::RunChange::newBarAppended && painter->refreshAppended())
                ++appended;
            else if (painter->refresh())
                ++whole;
            const juce::Image kept = draw(*painter);
            auto fresh = painterOf(chart);
            fresh->setCoordinateType(c.coordinates);
            const juce::Image made = draw(*fresh);

            const auto& keptItems = painter->getItems();
            const auto& madeItems = fresh->getItems();
            ASSERT_EQ(keptItems.size(), madeItems.size()) << c.what << ", push " << push;
            const int begin = chart.data.getBeginIndex(), end = chart.data.getEndIndex();
            for (std::size_t k = 0; k < keptItems.size(); ++k) {
                ASSERT_EQ(keptItems[k].bars.size(), madeItems[k].bars.size()) << c.what << ", push " << push;
                const int last = std::min(end, static_cast<int>(madeItems[k].bars.size()) - 1);
                for (int i = std::max(begin, 0); i <= last; ++i) {
                    const auto& a = keptItems[k].bars[static_cast<std::size_t>(i)];
                    const auto& b = madeItems[k].bars[static_cast<std::size_t>(i)];
                    ASSERT_TRUE(a.flag == b.flag && a.p1 == b.p1 && a.p2 == b.p2 && a.p3 == b.p3 && a.p4 == b.p4)
                        << c.what << ", push " << push << ", output " << k << ", bar " << i << ": row " << a.p1.y
                        << " against " << b.p1.y;
                }
            }
            for (int y = 0; y < made.getHeight(); ++y)
                for (int x = 0; x < made.getWidth(); ++x)
                    ASSERT_EQ(kept.getPixelAt(x, y), made.getPixelAt(x, y)) << c.what << ", push " << push << " at " << x << "," << y;
        }
        EXPECT_GT(newestOnly, 0) << c.what;
        EXPECT_GT(appended, 0) << c.what;
        EXPECT_GT(whole, 0) << c.what;
    }
}

}  // namespace
