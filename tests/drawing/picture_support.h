// What the drawing tools' pictures share: where they go, how they are written, the chart's
// candles they stand over, and a test that paints them in each skin.
#pragma once

#include <algorithm>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "qv_build_paths.h"
#include "drawing_test_support.h"
#include "test_chart.h"
#include "test_support/default_skin.h"

namespace drawing_test {

// <build>/screenshots/drawing, named by the build.
inline juce::File pictureFolder() { return juce::File(QV_DRAWING_PICTURES); }

// Writes <build>/screenshots/drawing/<name>.png.
inline void savePicture(const juce::Image& image, const juce::String& name) {
    const auto file = pictureFolder().getChildFile(name + ".png");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
}

// The chart's candles: red rising, green falling, on the skin's background.
class Candles : public juce::Component {
public:
    Candles(const TestChart& chart, juce::Colour background) : chart(chart), background(background) {}
    void paint(juce::Graphics& g) override {
        g.fillAll(background);
        for (int i = 0; i < chart.count(); ++i) {
            const auto& b = chart.bars[static_cast<std::size_t>(i)];
            const float x = TestChart::centre(i);
            g.setColour(b.close >= b.open ? juce::Colour(0xffff3232) : juce::Colour(0xff00e600));
            g.drawLine(x, TestChart::yOf(b.high), x, TestChart::yOf(b.low));
            const float top = TestChart::yOf(std::max(b.open, b.close));
            const float bottom = TestChart::yOf(std::min(b.open, b.close));
            g.fillRect(x - TestChart::candle / 2, top, TestChart::candle, std::max(1.0f, bottom - top));
        }
    }

private:
    const TestChart& chart;
    const juce::Colour background;
};

}  // namespace drawing_test

class PictureTest : public DrawingTest {
protected:
    // Runs the pictures in each skin with a fresh manager and toolbox; style 0 "black", style 1
    // "white". Each skin's tools come with their own default colours, not those the toolbox
    // stored under the other.
    template <typename Pictures>
    void inEachSkin(Pictures pictures) {
        DefaultSkin skins;
        for (const int style : {0, 1}) {
            manager.reset();
            CDrawLineTools::deleteInstance();
            drawLineFolder().getChildFile("LineOption.json").deleteFile();
            skins.use(style);
            openManager();
            pictures(style, juce::String(style == 0 ? "black" : "white"));
        }
    }

    // The chart's background in the skin of that name.
    static juce::Colour backgroundOf(const juce::String& skinName) {
        return skinName == "black" ? juce::Colours::black : juce::Colours::white;
    }
};
