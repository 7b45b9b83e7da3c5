// What the tests compare when a part that took changes one by one must hold and draw what one made
// anew over the same data holds and draws: the candle records, an indicator's lines, and where two
// pictures differ.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include "kline/indicator/formula_data.h"
#include "kline/view/k_view.h"

namespace kline_test {

// Every output's line value at every bar of an indicator's data.
inline std::vector<std::vector<double>> lineValues(const CFormula_Data& data) {
    std::vector<std::vector<double>> lines(data.getResults().size());
    for (std::size_t k = 0; k < lines.size(); ++k)
        for (int i = 0; i < data.getBarCount(); ++i)
            lines[k].push_back(data.getLineValue(static_cast<int>(k), i));
    return lines;
}

// The first pixel (row by row) at which a channel of the images differs by more than
// `tolerance`; (-1, -1) when none does.
inline juce::Point<int> firstDifference(const juce::Image& a, const juce::Image& b, int tolerance = 0) {
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    const auto rowBytes = static_cast<std::size_t>(da.width * da.pixelStride);
    const auto apart = [tolerance](juce::Colour x, juce::Colour y) {
        return std::abs(x.getRed() - y.getRed()) > tolerance || std::abs(x.getGreen() - y.getGreen()) > tolerance ||
               std::abs(x.getBlue() - y.getBlue()) > tolerance || std::abs(x.getAlpha() - y.getAlpha()) > tolerance;
    };
    for (int y = 0; y < da.height; ++y) {
        if (std::memcmp(da.getLinePointer(y), db.getLinePointer(y), rowBytes) == 0)
            continue;
        for (int x = 0; x < da.width; ++x)
            if (apart(da.getPixelColour(x, y), db.getPixelColour(x, y)))
                return {x, y};
    }
    return {-1, -1};
}

// Whether both painters hold the same records: prices, time and all four points of every bar.
inline ::testing::AssertionResult sameCandles(const CK_View<CK_Data>& kept, const CK_View<CK_Data>& made) {
    if (kept.getViewBarCount() != made.getViewBarCount())
        return ::testing::AssertionFailure() << kept.getViewBarCount() << " candles against " << made.getViewBarCount();
    for (int i = 0; i < made.getViewBarCount(); ++i) {
        const auto& a = kept.getRecord(i);
        const auto& b = made.getRecord(i);
        if (a.open != b.open || a.close != b.close || a.previousClose != b.previousClose || a.time != b.time ||
            !std::equal(std::begin(a.points), std::end(a.points), std::begin(b.points)))
            return ::testing::AssertionFailure()
                   << "bar " << i << ": high at " << a.points[CandleRecord::highPoint].toString() << " against "
                   << b.points[CandleRecord::highPoint].toString() << ", close at " << a.points[CandleRecord::closePoint].toString()
                   << " against " << b.points[CandleRecord::closePoint].toString();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace kline_test
