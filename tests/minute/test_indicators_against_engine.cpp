// The minute indicators that the formula language also has give the formula engine's values, run
// over bars whose close is the minute price, at every bar where the engine has a value. BOLL is not
// among them: the chart's band is the whole day's deviation, the language's STD a moving one.
#include "indicator_test_support.h"

#include "formula_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace minute_test;

namespace {

struct Case {
    const char* indicator;
    const char* source;
    std::vector<std::pair<std::string, double>> params;
};

const Case cases[] = {
    {"MACD", "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK;",
     {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}}},
    {"MA", "M5:MA(CLOSE,5);M10:MA(CLOSE,10);M20:MA(CLOSE,20);M60:MA(CLOSE,60);M120:MA(CLOSE,120);M250:MA(CLOSE,250);", {}},
    {"DMA", "DIF:MA(CLOSE,N1)-MA(CLOSE,N2);DIFMA:MA(DIF,M);", {{"N1", 10}, {"N2", 50}, {"M", 10}}},
    {"BIAS",
     "BIAS1:(CLOSE-MA(CLOSE,N1))/MA(CLOSE,N1)*100;BIAS2:(CLOSE-MA(CLOSE,N2))/MA(CLOSE,N2)*100;"
     "BIAS3:(CLOSE-MA(CLOSE,N3))/MA(CLOSE,N3)*100;",
     {{"N1", 6}, {"N2", 12}, {"N3", 24}}},
    {"RSI",
     "LC:=REF(CLOSE,1);RSI1:SMA(MAX(CLOSE-LC,0),N1,1)/SMA(ABS(CLOSE-LC),N1,1)*100;"
     "RSI2:SMA(MAX(CLOSE-LC,0),N2,1)/SMA(ABS(CLOSE-LC),N2,1)*100;"
     "RSI3:SMA(MAX(CLOSE-LC,0),N3,1)/SMA(ABS(CLOSE-LC),N3,1)*100;",
     {{"N1", 6}, {"N2", 12}, {"N3", 24}}},
};

TEST(MinuteIndicatorsAgainstEngine, EqualTheEngineWhereItHasValues) {
    const auto bars = barsWithPrices(walkingPrices(241));
    formula::FormulaJob job(BarSequence(bars.begin(), bars.end()), 0);
    for (const auto& c : cases) {
        formula::CompileFailure failure;
        const auto compiled = formula::compileFormulaText(c.source, formula::kIndicatorType, c.params, failure);
        ASSERT_TRUE(compiled) << c.indicator << ": " << failure.text;
        std::vector<formula::JobOutput> outputs;
        int error = 0;
        ASSERT_TRUE(job.run(compiled, outputs, error)) << c.indicator << " " << error;

        auto ours = createQvFormula(c.indicator);
        ours->bars = BarSpan(bars);
        ours->compute();
        const auto& lines = ours->getLines();
        ASSERT_EQ(lines.size(), outputs.size()) << c.indicator;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            int compared = 0;
            for (int i = 0; i < static_cast<int>(bars.size()); ++i) {
                const double expected = outputs[k].data->valueAt(i);
                if (missing(expected)) continue;
                ++compared;
                // The engine resums its windows to keep them free of drift, the chart keeps running
                // sums over a day: the two agree to rounding on the scale of the prices (about 10).
                EXPECT_NEAR(lines[k]->values[i], expected, 1e-12 * std::max(10.0, std::fabs(expected)))
                    << c.indicator << " " << lines[k]->name << " at " << i;
            }
            // Every line but MA250 over one day has values to compare.
            if (lines[k]->name != "MA250") {
                EXPECT_GT(compared, 0) << c.indicator << " " << lines[k]->name;
            }
        }
    }
}

}  // namespace
