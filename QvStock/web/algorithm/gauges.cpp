/*
 * Holds the gauges' data and paints them. For each gauge setData ignores empty input, derives a
 * series through the functions of gauge_series, sets the cursor and repaints; paint then looks up
 * the entry at the cursor time and shows a substitute or nothing when there is none.
 * SimpleKlineView is the source of the shared position: its mouseMove publishes the cursor and its
 * paint publishes the visible range. MarketChip reads that range back to scale its prices. Moving
 * a cursor through setCursorTime does not repaint by itself.
 */
#include "web/algorithm/gauges.h"

#include "look/images/stored_image.h"
#include <algorithm>
#include <cmath>

#include "look/text/utf8.h"

namespace Algorithm {
namespace {

// The folder is resolved against the working directory on each call. Callers test isValid before
// drawing, as a picture may be missing.
juce::Image picture(const char* name) {
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile("res/AlgorithmData").getChildFile(name);
    return stored_image::load(file);
}

juce::String twoPlaces(double value) { return juce::String::formatted("%0.2f", value); }

// Beijing time of a UTC time, as "yyyy-mm-dd hh:mm:ss"; a negative time as a plain number.
juce::String beijingTime(std::int64_t utc) {
    if (utc < 0)
        return juce::String(utc);
    // Shifting by eight hours and then formatting as UTC keeps the machine's own time zone out of
    // the result: 0 gives "1970-01-01 08:00:00".
    const std::time_t t = static_cast<std::time_t>(utc + 28800);
    std::tm parts{};
    gmtime_r(&t, &parts);
    // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
    return juce::String::formatted("%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                                   parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

}  // namespace

void Gauge::drawNoData(juce::Graphics& g, juce::Rectangle<int> area) {
    g.setColour(juce::Colours::black);
    g.drawText("There is no data!", area, juce::Justification::centred);
}

// ---- K-line view --------------------------------------------------------------------------------

void SimpleKlineView::setData(const juce::String& newCode, const Bars& newBars) {
    // Empty input keeps the previous security and its bars on screen.
    if (newBars.empty())
        return;
    code = newCode;
    bars = newBars;
    // The cursor jumps to the latest bar, but only in this view; the shared state gets a cursor
    // from mouseMove and a range from paint.
    cursorIndex = static_cast<int>(bars.size()) - 1;
    cursorTime = bars.back().ShiJian;
    repaint();
}

void SimpleKlineView::mouseMove(const juce::MouseEvent& e) {
    if (bars.empty())
        return;
    const auto range = visibleRange();
    // Column under the pointer, 8 pixels each: with the first visible bar at 38, x = 50 gives
    // column 6 and so bar 44.
    const int k = e.x / (barWidth + barGap);
    const int count = static_cast<int>(bars.size());
    int next = range.first;
    if (k != 0) {
        // Staying within one candle publishes and repaints nothing. Column 0 skips this test and
        // goes through each time.
        if (range.first + k == cursorIndex)
            return;
        // The pointer can be to the right of the last candle; the cursor then stays on the last
        // bar.
        next = std::clamp(range.first + k, 0, count - 1);
    }
    cursorIndex = next;
    cursorTime = bars[static_cast<std::size_t>(cursorIndex)].ShiJian;
    // The view's own index and time are already updated here, so they agree with what is
    // published.
    state.setCursorIndex(cursorIndex);
    state.setCursorTime(cursorTime);
    repaint();
}

// The visible range depends on the width, so it is worked out and published here, where a resize
// shows up too. The caption is drawn before the candles and remains even when they cannot be
// scaled.
void SimpleKlineView::paint(juce::Graphics& g) {
    if (bars.empty())
        return;
    const auto range = visibleRange();
    // Published only when it moved: the other gauges repaint on these changes.
    if (state.getFirstVisible() != range.first)
        state.setFirstVisible(range.first);
    if (state.getLastVisible() != range.last)
        state.setLastVisible(range.last);
    // A view narrower than one candle has no visible bar, and the lookups below would run past the
    // end.
    if (range.last < range.first)
        return;
    double high = bars[static_cast<std::size_t>(range.first)].ZuiGaoJia;
    double low = bars[static_cast<std::size_t>(range.first)].ZuiDiJia;
    for (int i = range.first; i <= range.last; ++i) {
        high = std::max(high, bars[static_cast<std::size_t>(i)].ZuiGaoJia);
        low = std::min(low, bars[static_cast<std::size_t>(i)].ZuiDiJia);
    }
    // Price per pixel over the visible bars: a high of 20 and a low of 10 on 200 pixels give 0.05,
    // which puts a price of 15 at y = 100.
    const double scale = getHeight() > 0 ? (high - low) / getHeight() : 0.0;
    g.fillAll(juce::Colours::black);
    g.setColour(juce::Colours::white);
    g.drawText(code + "\tTotal:" + juce::String(bars.size()) + ", CurrIdx:" + juce::String(cursorIndex) +
                   ", CurrTime:" + beijingTime(cursorTime),
               0, 0, getWidth(), 25, juce::Justification::centredLeft);
    // Flat prices or a view without height leave nothing to divide by in y().
    if (scale == 0)
        return;
    const auto y = [&](double v) { return static_cast<float>((high - v) / scale); };
    for (int i = range.first; i <= range.last; ++i) {
        const auto& bar = bars[static_cast<std::size_t>(i)];
        const float x = static_cast<float>((i - range.first) * (barWidth + barGap));
        // Red up, green down.
        g.setColour(bar.KaiPanJia > bar.ShouPanJia   ? juce::Colour(0xff008000)
                    : bar.KaiPanJia < bar.ShouPanJia ? juce::Colour(0xffff0000)
                                                      : juce::Colours::white);
        const float centre = x + barWidth / 2.0f;
        g.drawLine(centre, y(bar.ZuiGaoJia), centre, y(bar.ZuiDiJia));
        const float top = std::min(y(bar.KaiPanJia), y(bar.ShouPanJia));
        // The body is at least one pixel high, so a bar that closes at its opening price still
        // shows as a line.
        g.fillRect(x, top, static_cast<float>(barWidth), std::max(1.0f, std::abs(y(bar.KaiPanJia) - y(bar.ShouPanJia))));
        if (i == cursorIndex) {
            g.setColour(juce::Colours::white);
            g.drawLine(centre, 0.0f, centre, static_cast<float>(getHeight()));
        }
    }
}

// ---- market barometer ---------------------------------------------------------------------------

void MarketBarometer::setData(const juce::String& newCode, const Bars& bars) {
    if (bars.empty())
        return;
    code = newCode;
    // The latest bar is chosen only while no cursor has been set; new data otherwise keeps the
    // current time. The other gauges always jump to their latest entry.
    if (cursorTime == 0)
        cursorTime = bars.back().ShiJian;
    series = barometerSeries(bars);
    // Needs both the new series and the cursor time, so it runs after they are set.
    selectLamp();
    repaint();
}

// The lamp is picked here rather than in paint, so getLitLamp is up to date as soon as the cursor
// moves.
void MarketBarometer::setCursorTime(std::int64_t time) {
    Gauge::setCursorTime(time);
    selectLamp();
}

// A time without a bar leaves the previous lamp lit.
void MarketBarometer::selectLamp() {
    const auto found = series.find(cursorTime);
    if (found != series.end())
        litLampNumber = litLamp(found->second);
}

// The lamps are drawn only for supportedCode; any other code gets the title and a notice.
void MarketBarometer::paint(juce::Graphics& g) {
    fillLight(g);
    g.setColour(juce::Colours::black);
    const auto title = utf8("大盘晴雨表");
    if (code != supportedCode) {
        g.drawText(title, 0, 0, getWidth(), 30, juce::Justification::centred);
        g.drawText("Only support SH000001!", getLocalBounds(), juce::Justification::centred);
        return;
    }
    g.drawText(title + code, 0, 0, getWidth(), 25, juce::Justification::centred);
    // File name stems in lamp order. The lit lamp loads for example "safe.png" while the others
    // load their "_gray.png" form; with lamp number 0 all three are gray.
    const char* lamps[] = {"safe", "careful", "danger"};
    const char* labels[] = {"安全", "谨慎", "危险"};
    const juce::Image images[3] = {
        picture((juce::String(lamps[0]) + (litLampNumber == 1 ? ".png" : "_gray.png")).toRawUTF8()),
        picture((juce::String(lamps[1]) + (litLampNumber == 2 ? ".png" : "_gray.png")).toRawUTF8()),
        picture((juce::String(lamps[2]) + (litLampNumber == 3 ? ".png" : "_gray.png")).toRawUTF8())};
    // A missing first picture still leaves a usable column width.
    const int imageWidth = images[0].isValid() ? images[0].getWidth() : 48;
    // Sets aside three picture widths and a 20-pixel gap for each: at width 400 with 48-pixel
    // pictures the row starts at (400 - 144 - 60) / 2 = 98.
    int x = (getWidth() - 3 * imageWidth - 60) / 2;
    for (int i = 0; i < 3; ++i) {
        if (images[i].isValid()) {
            g.drawImageAt(images[i], x, 30);
            g.drawText(utf8(labels[i]), x - 10, 30 + images[i].getHeight() + 20, images[i].getWidth() + 20, 25,
                       juce::Justification::centred);
        }
        // Advances even when a picture is missing, so the other lamps keep their places.
        x += imageWidth + 20;
    }
}

// ---- market-strength dial -----------------------------------------------------------------------

void MarketStrengthGauge::setData(const juce::String& newCode, const Bars& bars) {
    if (bars.empty())
        return;
    code = newCode;
    cursorTime = bars.back().ShiJian;
    series = strengthSeries(bars);
    repaint();
}

void MarketStrengthGauge::paint(juce::Graphics& g) {
    fillLight(g);
    // Centres the dial; the space above it, y0 pixels high, holds the text.
    const int x0 = (getWidth() - dialWidth) / 2, y0 = (getHeight() - dialHeight) / 2;
    const auto found = series.values.find(cursorTime);
    g.setColour(juce::Colours::black);
    // Equal limits leave the needle without a scale, so this counts as no data.
    if (found == series.values.end() || series.largest == series.smallest) {
        drawNoData(g, {0, 0, getWidth(), y0});
        return;
    }
    g.drawText(utf8("市场强度：") + twoPlaces(found->second), 0, 0, getWidth(), y0, juce::Justification::centred);
    const auto dial = picture("circle.png");
    if (!dial.isValid()) {
        g.drawText("Texture not found!", x0, y0, dialWidth, dialHeight, juce::Justification::centred);
        return;
    }
    g.drawImageAt(dial, x0, y0);
    const double a = juce::degreesToRadians(strengthNeedleDegrees(found->second, series.smallest, series.largest));
    // Half the picture's width is used for the height as well: the dial is a half circle whose
    // centre lies on its bottom edge, 76 pixels down at a width of 152.
    const float cx = static_cast<float>(x0 + dial.getWidth() / 2), cy = static_cast<float>(y0 + dial.getWidth() / 2);
    // The tip runs on a radius of 80 around that centre. 0 degrees points left, 90 straight up and
    // 180 right.
    g.drawLine(static_cast<float>(x0 + 76 - 80 * std::cos(a)), static_cast<float>(y0 + 76 - 80 * std::sin(a)), cx, cy,
               1.5f);
}

// ---- capital histogram --------------------------------------------------------------------------

void CapitalHistogram::setData(const juce::String& newCode, const DDXRecords& records) {
    if (records.empty())
        return;
    code = newCode;
    // The same eight-hour shift as in capitalSeries; without it the lookup in paint would miss the
    // sample.
    cursorTime = static_cast<std::int64_t>(records.back().time) - 28800;
    series = capitalSeries(records);
    repaint();
}

void CapitalHistogram::paint(juce::Graphics& g) {
    fillLight(g);
    const auto found = series.find(cursorTime);
    const double largest =
        found != series.end() ? *std::max_element(std::begin(found->second.values), std::end(found->second.values)) : 0;
    // A largest value of 0 is treated as no data, because the scale below divides by it.
    if (found == series.end() || largest == 0) {
        drawNoData(g, getLocalBounds());
        return;
    }
    const auto& values = found->second.values;
    g.setColour(juce::Colours::black);
    g.drawText(utf8("资金柱状图"), 0, 0, getWidth(), 25, juce::Justification::centred);
    // Height of the tallest column, leaving 25 pixels for the title and the lower half for names
    // and amounts. At height 300 it is 125, so a value half the largest gets 62 pixels.
    const int p = getHeight() / 2 - 25;
    const double scale = p / largest;
    // Six columns at a step of 35, the last 25 wide, take 5 × 35 + 25 = 200 pixels.
    const int x0 = (getWidth() - 200) / 2;
    const juce::Colour colours[2] = {juce::Colour(0xffff0000), juce::Colour(0xff008000)};
    const char* names[] = {"合计", "主力", "散户"};
    for (int j = 0; j < 6; ++j) {
        // At least one pixel, so a zero amount keeps a visible mark on the baseline.
        const int h = std::max(1, static_cast<int>(values[j] * scale));
        const int x = x0 + j * 35;
        // Even positions are buying in red and odd ones selling in green, following the order set
        // by capitalSeries.
        g.setColour(colours[j % 2]);
        g.fillRect(x, 25 + p - h, 25, h);
        // One name for each pair of columns, written under its buying column.
        if (j % 2 == 0) {
            g.setColour(juce::Colours::black);
            g.drawText(utf8(names[j / 2]), x, 25 + p, 60, 25, juce::Justification::centred);
        }
    }
    const char* labels[] = {"多方:", "空方:", "主力买:", "主力卖:", "散户买:", "散户卖:"};
    for (int j = 0; j < 6; ++j) {
        g.setColour(colours[j % 2]);
        // Two text columns, buying on the left and selling on the right, with one row per pair.
        g.drawText(utf8(labels[j]) + formatAmount(values[j]), (j % 2) * getWidth() / 2, 25 + p + 25 + (j / 2) * 25,
                   getWidth() / 2, 25, juce::Justification::centred);
    }
}

// ---- control dashboard --------------------------------------------------------------------------

void MarketControlDashboard::setData(const juce::String& newCode, const Bars& bars) {
    if (bars.empty())
        return;
    code = newCode;
    cursorTime = bars.back().ShiJian;
    series = controlSeries(code, bars);
    repaint();
}

void MarketControlDashboard::paint(juce::Graphics& g) {
    fillLight(g);
    const auto found = series.find(cursorTime);
    if (found == series.end()) {
        drawNoData(g, getLocalBounds());
        return;
    }
    const double value = found->second;
    g.setColour(juce::Colours::black);
    g.drawText(utf8("控盘仪表"), 0, 0, getWidth(), 25, juce::Justification::centred);
    // The 50 pixels taken off the height are the title line above and the value line below.
    const float d = static_cast<float>(std::min(getWidth(), getHeight() - 50));
    const float r = d / 2, xc = getWidth() / 2.0f, yc = 25 + r;
    const juce::Colour purple(0xff800080);
    g.setColour(purple);
    g.drawEllipse(xc - r, yc - r, d, d, 1.0f);
    // Point on the dial at an angle measured clockwise from the left: 0 is left, 90 top and 180
    // right. Screen y grows downwards, so the sine is subtracted.
    const auto at = [&](double degrees, float radius) {
        const double a = juce::degreesToRadians(degrees);
        return juce::Point<float>(xc - radius * static_cast<float>(std::cos(a)),
                                  yc - radius * static_cast<float>(std::sin(a)));
    };
    // Seven marks 45 degrees apart run from -45 at the lower left to 225 at the lower right,
    // labelled 0, 17, 33, 50, 67, 83 and 100.
    for (int i = 0; i < 7; ++i) {
        const auto point = at(-45.0 + 45.0 * i, r);
        g.drawText(juce::String(juce::roundToInt(i * 16.666666)),
                   juce::Rectangle<float>(25, 25).withCentre(point).toNearestInt(), juce::Justification::centred);
    }
    // Spreads 0 to 100 over the same 270 degrees as the marks: 50 gives 135 - 45 = 90, straight
    // up.
    const double alpha = value / 100.0 * 270.0 - 45.0;
    const juce::Point<float> centre(xc, yc);
    // The needle is a thin line out to the rim with a thick one over its inner half.
    g.drawLine(juce::Line<float>(at(alpha, r), centre), 1.0f);
    g.drawLine(juce::Line<float>(at(alpha, r / 2), centre), 5.0f);
    g.fillEllipse(xc - 5, yc - 5, 10, 10);
    g.drawEllipse(xc - 8, yc - 8, 16, 16, 1.0f);
    g.setColour(juce::Colours::black);
    g.drawText(utf8("控盘指数:") + twoPlaces(value), 0, getHeight() - 25, getWidth(), 25,
               juce::Justification::centred);
}

// ---- position indicator -------------------------------------------------------------------------

void PositionController::setData(const juce::String& newCode, const Bars& bars) {
    if (bars.empty())
        return;
    code = newCode;
    cursorTime = bars.back().ShiJian;
    states = positionStates(bars);
    repaint();
}

// 0 cannot be mistaken for a state, since positionState returns 1 to 4.
int PositionController::stateAtCursor() const {
    const auto found = states.find(cursorTime);
    return found != states.end() ? found->second : 0;
}

void PositionController::paint(juce::Graphics& g) {
    fillLight(g);
    const int state = stateAtCursor();
    if (state == 0)
        return;
    // Slot 0 holds the picture for state 4, and slots 1 to 3 those for states 1 to 3. The numbers
    // in the file names are not state numbers: state 1 loads "cangwei03.png".
    const char* files[] = {"cangwei02.png", "cangwei03.png", "cangwei01.png", "cangwei04.png"};
    const auto image = picture(files[state >= 1 && state <= 3 ? state : 0]);
    if (image.isValid())
        g.drawImageAt(image, (getWidth() - image.getWidth()) / 2, (getHeight() - image.getHeight()) / 2);
}

// ---- chip distribution --------------------------------------------------------------------------

void MarketChip::setData(const juce::String& newCode, const Bars& newBars) {
    if (newBars.empty())
        return;
    code = newCode;
    bars = newBars;
    // Indices into the previous bars would point at the wrong bars, so the map is rebuilt with
    // them.
    indexOfTime.clear();
    for (std::size_t i = 0; i < bars.size(); ++i)
        indexOfTime[bars[i].ShiJian] = static_cast<int>(i);
    cursorTime = bars.back().ShiJian;
    repaint();
}

// The cursor time picks the bar that ends the distribution, while the shared visible range sets
// only the price limits for drawing. chipBuckets clamps that range to the bars held here.
ChipBuckets MarketChip::currentBuckets() const {
    const auto found = indexOfTime.find(cursorTime);
    if (found == indexOfTime.end())
        return {};
    return chipBuckets(bars, found->second, state.getFirstVisible(), state.getLastVisible(), bucketCount);
}

void MarketChip::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::black);
    const auto chips = currentBuckets();
    // Without buckets or a visible price span there is nothing to draw, and the span is a divisor
    // below.
    if (chips.buckets.empty() || !(chips.visibleHigh > chips.visibleLow))
        return;
    const auto& b = chips.buckets;
    const int n = static_cast<int>(b.size());
    double sum = 0, largest = 0;
    for (const double v : b) {
        sum += v;
        largest = std::max(largest, v);
    }
    // Bars without volume leave every bucket at 0, and both sum and largest are divided by later.
    if (!(sum > 0))
        return;
    // Bucket 0 is the lowest price. n - 1 doubles as the mark for not found yet, so only the first
    // bucket that passes a limit is kept. Volumes 1, 1, 4, 3, 1 sum to 10; the running sum first
    // exceeds both 5 and 2 at bucket 2, so median and lowerFifth are both 2.
    int median = n - 1, lowerFifth = n - 1, upperFifthCount = n;
    double running = 0;
    for (int i = 0; i < n; ++i) {
        running += b[static_cast<std::size_t>(i)];
        if (running > sum / 2 && median == n - 1)
            median = i;
        if (running > sum / 5 && lowerFifth == n - 1)
            lowerFifth = i;
    }
    // This pass starts from the highest price and counts the buckets that together stay within a
    // fifth of the volume. In the same example the sums are 1 and then 4, so the count is 1.
    running = 0;
    for (int j = 0; j < n; ++j) {
        running += b[static_cast<std::size_t>(n - 1 - j)];
        if (running > sum / 5) {
            upperFifthCount = j;
            break;
        }
    }
    // The distribution takes the upper 70 percent of the height; the two text lines sit at 80 and
    // 90 percent.
    const double h = 0.7 * getHeight();
    const double visibleSpan = chips.visibleHigh - chips.visibleLow;
    for (int k = 0; k < n; ++k) {
        const int bucket = n - 1 - k;
        // Places the bucket by its upper price edge, rangeLow + (bucket + 1) × step, on the
        // visible price scale. The bucket range reaches back up to 220 bars, so it can extend past
        // the visible prices; those lines are skipped below.
        const double y = (chips.visibleHigh - ((n - k) * chips.step + chips.rangeLow)) * h / visibleSpan;
        if (y > h || y < 0)
            continue;
        g.setColour(upperFifthCount < bucket ? juce::Colour(0xff0000ff)
                    : bucket >= median       ? juce::Colours::white
                    : bucket < lowerFifth    ? juce::Colour(0xffff0000)
                                             : juce::Colour(0xffffff00));
        // The fullest bucket spans the whole width and the others are in proportion to it.
        g.drawHorizontalLine(static_cast<int>(y), 0.0f, static_cast<float>(b[static_cast<std::size_t>(bucket)] / largest * getWidth()));
        if (k == lowerFifth) {
            g.setColour(juce::Colours::white);
            g.drawText(utf8("活跃区间：") + twoPlaces(chips.visibleHigh - y / h * visibleSpan), 0,
                       static_cast<int>(0.8 * getHeight()), getWidth(), 16, juce::Justification::centred);
        }
    }
    // Sums how far each bucket falls short of the fullest one. The figure shown is 1 for a
    // perfectly even distribution and drops as volume concentrates: buckets 3 and 1 give 1 - 2 / 4
    // = 0.5, and strong concentration makes it negative.
    double spread = 0;
    for (const double v : b)
        spread += largest - v;
    g.setColour(juce::Colours::white);
    g.drawText(utf8("筹码活动：") + twoPlaces(1 - spread / sum), 0, static_cast<int>(0.9 * getHeight()),
               getWidth(), 16, juce::Justification::centred);
}

}  // namespace Algorithm
