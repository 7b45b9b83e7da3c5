/*
 * Turns one bar into the captions, figures and colours of the tip box and paints them. update()
 * stores the previous close and the bar at the time axis' crosshair time, then fits the width to
 * the text; lines() builds the rows from what is stored, for measuring as well as for painting.
 * Bar and previous close therefore stay those of the last update(), which has to follow each move
 * of the crosshair.
 */
#include "minute/chart/minute_tips.h"

#include <algorithm>
#include <cmath>

#include "frame/security/price_decimals.h"
#include "look/skin/colour_ids.h"
#include "look/text/shown_numbers.h"

#include "minute/axes/x_coordinate.h"
#include "minute/data/min_data.h"
#include "minute/price_base.h"
#include "look/text/utf8.h"

namespace {

// Room between a line and the box's sides.
constexpr int textMargin = 2;

// There is no colour for "unchanged": a change of zero or a missing previous close takes the fall
// colour.
int directionColour(bool rising) { return rising ? colour_ids::minuteRise : colour_ids::minuteFall; }

// Amounts: two decimals from 万 on, none below.
juce::String amountText(double value) { return shown::amountText(value, 2, false); }

}  // namespace

MinuteTips::MinuteTips(Min_Data& data_, XCoordinate& timeAxis_)
    : prevClose(minute::kMissing), data(data_), timeAxis(timeAxis_) {
    setSize(boxWidth, boxHeight);
}

MinuteTips::~MinuteTips() = default;

void MinuteTips::update() {
    prevClose = data.getPrevClose();
    bar = data.getBar(timeAxis.getCrosshairTime());
    const juce::Font font(fontHeight);
    float widest = 0;
    for (const auto& line : lines())
        widest = std::max(widest, font.getStringWidthFloat(line.text));
    // Rounded up with the margin on both sides: 60.2 pixels of text give 61 + 4 = 65, while 40
    // give 44 and the box stays at 49.
    setSize(std::max(boxWidth, static_cast<int>(std::ceil(widest)) + 2 * textMargin), boxHeight);
    repaint();
}

std::vector<MinuteTips::Line> MinuteTips::lines() const {
    const int label = colour_ids::minuteTipText;
    const bool hasBase = minute::isUsableBase(prevClose);
    const double price = bar.ChengJiaoJia;
    // A price of 0 gives no change, not a loss of the whole previous close.
    const double change = price == 0 ? 0 : price - prevClose;
    const bool majorIndex = data.isMajorIndex();
    const double second = majorIndex ? bar.LingXianZhiBiao : bar.JunJia;

    const int decimals = price_decimals::of(data.getInfo());
    // Without a minute under the crosshair (none has come yet) every figure reads "--".
    const bool minute = bar.ShiJian != 0;
    const auto figure = [minute](const juce::String& text) { return minute ? text : shown::noValueText(); };

    std::vector<Line> out;
    // ShiJian counts seconds, juce::Time milliseconds.
    out.push_back({figure(juce::Time(bar.ShiJian * 1000).formatted("%H:%M")), label});
    out.push_back({utf8("价位"), label});
    out.push_back({figure(shown::priceText(price, decimals)), directionColour(hasBase && price > prevClose)});
    out.push_back({utf8(majorIndex ? "领先指标" : "均价"), label});
    out.push_back({figure(shown::priceText(second, decimals)), directionColour(hasBase && bar.JunJia > prevClose)});
    out.push_back({utf8("涨跌"), label});
    // The usable base is also what keeps the rate below from being divided by a missing previous
    // close.
    if (minute && hasBase && shown::isPrice(price)) {
        out.push_back({shown::changeText(change, decimals), directionColour(change > 0)});
    } else {
        out.push_back({shown::noValueText(), colour_ids::minuteFall});
    }
    out.push_back({utf8("涨幅"), label});
    if (minute && hasBase && shown::isPrice(price)) {
        // A price of 10.50 against 10.00 is a change of 0.50 and a rate of 0.05, shown as 5
        // percent.
        const double rate = change / prevClose;
        out.push_back({shown::percentText(rate * 100), directionColour(rate > 0)});
    } else {
        out.push_back({shown::noValueText(), colour_ids::minuteFall});
    }
    out.push_back({utf8("成交量"), label});
    out.push_back({figure(shown::volumeText(static_cast<double>(bar.ChengJiaoLiang))), colour_ids::minuteTipVolume});
    out.push_back({utf8("成交额"), label});
    out.push_back({figure(amountText(bar.ChengJiaoE)), colour_ids::minuteTipVolume});
    return out;
}

void MinuteTips::mouseEnter(const juce::MouseEvent&) { setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor); }

void MinuteTips::mouseExit(const juce::MouseEvent&) { setMouseCursor(juce::MouseCursor::NormalCursor); }

void MinuteTips::mouseDown(const juce::MouseEvent& event) { dragger.startDraggingComponent(this, event); }

void MinuteTips::mouseDrag(const juce::MouseEvent& event) { dragger.dragComponent(this, event, &constrainer); }

void MinuteTips::paint(juce::Graphics& g) {
    g.fillAll(findColour(colour_ids::minuteTipBackground));
    g.setFont(fontHeight);
    int y = 0;
    for (const auto& line : lines()) {
        g.setColour(findColour(line.colourId));
        g.drawText(line.text, 0, y, getWidth(), 15, juce::Justification::centred, true);
        // The thirteenth line starts at 12 * 18 = 216 and ends at 231, inside the height of 240.
        y += 18;
    }
}

void MinuteTips::paintOverChildren(juce::Graphics& g) {
    g.setColour(findColour(colour_ids::minuteTipOutline));
    g.drawRect(getLocalBounds(), 1);
}

void MinuteTips::resized() {
    // Asking for the full height and width on every side keeps the dragged box wholly inside its
    // parent. The amounts depend on the size, so they are set again whenever the text widens the
    // box.
    constrainer.setMinimumOnscreenAmounts(getHeight(), getWidth(), getHeight(), getWidth());
}
