// Pictures of the drawing tools for a person to look at: where they are written and the
// chart's candles under the tools.
#pragma once

#include <algorithm>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "test_chart.h"

namespace drawing_pictures {

// The test program, which lies in <build>/tests. Found at start-up, before any test changes the
// current directory, against which a relative program path resolves.
inline const juce::File programFile = juce::File::getSpecialLocation(juce::File::currentExecutableFile);

// <build>/screenshots/drawing.
inline juce::File pictureFolder() {
    return programFile.getParentDirectory().getParentDirectory().getChildFile("screenshots/drawing");
}

inline void save(const juce::Image& image, const juce::String& name) {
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

}  // namespace drawing_pictures
