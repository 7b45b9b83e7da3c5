// Every line style, drawing function and signal kind of the painter drawn into an image of a
// random walk in both skins: each draws something, and nothing but what it draws changes.
#include <random>

#include "look/skin/skins.h"
#include "indicator/indicator_fixture.h"
#include "kline/indicator/formula_view.h"
#include "support/style_formulas.h"

namespace {

using namespace kline_test;

using FormulaStylesTest = IndicatorTest;

// Runs each formula of styleFormulas() over one generated price series and counts the pixels that
// differ from the background it was painted on. The generator is seeded with a constant, so both
// skins and all formulas see the same 80 bars. Each bar opens at the previous close, and closes
// stop at 1.0, which keeps lows at 0.8 or above.
BarRun randomWalk(int n) {
    std::mt19937 rng(7);
    std::normal_distribution<double> step(0, 0.3);
    BarRun run;
    double close = 10;
    for (int i = 0; i < n; ++i) {
        const double open = close;
        close = std::max(1.0, close + step(rng));
        run.push_back(priced(i + 1, open, std::max(open, close) + 0.2, std::min(open, close) - 0.2, close));
        run.back().ChengJiaoLiang = 1000 + 100 * (i % 7);
    }
    return run;
}

TEST_F(FormulaStylesTest, EveryStyleAndDrawingKindDraws) {
    const BarRun run = randomWalk(80);
    for (int style = 0; style < 2; ++style) {
        std::unique_ptr<juce::LookAndFeel> skin;
        if (style == 1) {
            skin = std::make_unique<LookAndFeel_S2>();
            // The default must be replaced before the background is read and the painter draws. It
            // is reset at the end of the pass, before the unique_ptr destroys the skin.
            juce::LookAndFeel::setDefaultLookAndFeel(skin.get());
        }
        const juce::Colour background = juce::LookAndFeel::getDefaultLookAndFeel().findColour(0xa0000002);
        for (const auto& f : styleFormulas()) {
            Indicator chart(run, 60);
            chart.show(compiled(f.type, f.label, f.source));
            ASSERT_FALSE(chart.data.getResults().empty()) << f.label << " did not run";
            CFormulaPainter painter(&chart.data);
            painter.setStyle(kline::paneStyleWithoutTitle);
            painter.setBounds({0, 0, 300, 120});
            juce::Image image(juce::Image::ARGB, 300, 120, true);
            {
                juce::Graphics g(image);
                g.fillAll(background);
                painter.draw(g);
            }
            int changed = 0;
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 300; ++x)
                    changed += image.getPixelAt(x, y) != background;
            // The image has 36000 pixels, so a handful of stray ones does not pass: at least 21
            // must differ.
            EXPECT_GT(changed, 20) << f.label << " in skin " << style;
        }
        if (style == 1)
            juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
}

}  // namespace
