// Draws live daily and 5-minute bars of SH600000 from the local gateway stand-in with the candle
// painter and both axes, in the black and the white skin, into PNG files:
// k1_{black,white}_{day,5min}.png. Runs in a laid-out run folder (the current directory) whose
// settings point at the gateway (tests/kline/live/run_live.sh):
//
//     qv_kline_screenshots <output folder>
#include <iostream>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/skin/colour_ids.h"
#include "look/skin/skins.h"
#include "kline/axes/x_coordinate.h"
#include "kline/axes/y_coordinate.h"
#include "kline/model/k_data.h"
#include "kline/view/k_view.h"
#include "screenshots/live_session.h"
#include "support/message_loop.h"

#include "../../app/test_support/screenshot_program.h"

namespace {

using kline_test::runMessagesUntil;

juce::Colour skinColour(int colourId) { return juce::LookAndFeel::getDefaultLookAndFeel().findColour(colourId); }

// The price pane in miniature: candles with the price axis at the right, the time axis below,
// the grid at the price labels' rows, everything following the model's changes.
class ChartPreview : public juce::Component {
public:
    ChartPreview(const juce::String& code, int period) {
        model.setDefaultCount(100);
        model.setCode(code);
        model.setPeriod(period);
        priceAxis.setIndexLabels(model.getSecurity().isIndex());
        addAndMakeVisible(priceAxis);
        addAndMakeVisible(timeAxis);
        connection = model.changeSignal.connect([this](int) {
            repaint(candles.refreshChanged());
            priceAxis.recalc();
            priceAxis.repaint();
            timeAxis.repaint();
        });
        model.subscribe(model.getDefaultCount());
    }

    const CK_Data& getModel() const { return model; }

    void resized() override {
        const int axisWidth = priceAxis.getPreferredWidth() + 8;
        auto bounds = getLocalBounds();
        timeAxis.setRightMargin(static_cast<float>(axisWidth));
        timeAxis.setBounds(bounds.removeFromBottom(timeAxis.getPreferredHeight()));
        priceAxis.setBounds(bounds.removeFromRight(axisWidth));
        candles.setBounds(bounds);
        priceAxis.recalc();
    }

    void paint(juce::Graphics& g) override {
        g.fillAll(skinColour(colour_ids::componentBackground));
        const auto plot = candles.getPlotArea().toFloat();
        g.setColour(skinColour(colour_ids::klineGrid));
        const float dashes[] = {3.0f, 3.0f};
        for (const auto& label : priceAxis.getLabels())
            if (!label.noGridLine)
                g.drawDashedLine({plot.getX(), label.position.y, plot.getRight(), label.position.y}, dashes, 2);
        g.drawRect(candles.getArea());
        candles.draw(g);
    }

private:
    CK_Data model;
    CK_View<CK_Data> candles{&model};
    CY_Coordinate priceAxis{&model};
    CX_Coordinate timeAxis{&model};
    boost::signals2::scoped_connection connection;
};

bool shoot(const juce::File& output, const char* skinName, int period, const char* periodName) {
    ChartPreview preview("SH600000", period);
    preview.setSize(1000, 560);
    if (!runMessagesUntil([&] { return preview.getModel().getSize() >= 100; }, kline_test::kArrivalLimitMs)) {
        std::cerr << "no " << periodName << " bars came\n";
        return false;
    }
    return writeScreenshot(preview, output.getChildFile(juce::String("k1_") + skinName + "_" + periodName + ".png"));
}

bool shootAll(const juce::File& output) {
    return kline_test::shootInBothSkins("SH600000", [&](const char* skinName) {
        const bool day = shoot(output, skinName, kline::kDayPeriod, "day");
        const bool fiveMinutes = shoot(output, skinName, 1, "5min");
        return day && fiveMinutes;
    });
}

}  // namespace

int main(int argc, char* argv[]) { return runScreenshotProgram(argc, argv, "qv_kline_screenshots", shootAll); }
