// The candle painter's operations (included by k_view.h).
#pragma once

#include "look/text/shown_numbers.h"
#include "look/text/utf8.h"

// Collects what the records depend on besides the bars' own data. recompute and followWindow store
// the result in computedFor and refreshChanged compares a fresh one with it, so a new dependency
// must be read here and also compared in Basis::operator==, or its change goes unnoticed.
template <typename T>
typename CK_View<T>::Basis CK_View<T>::currentBasis() const {
    Basis basis;
    basis.begin = model->getBeginIndex();
    basis.end = model->getEndIndex();
    basis.count = model->getCount();
    basis.atNewest = model->isAtNewest();
    model->getRange(basis.max, basis.min);
    model->getExtremeIndexes(basis.maxIndex, basis.minIndex);
    return basis;
}

// Rebuilds one record from the model. All four points get the column's centre as x; rememberBody
// later moves the open and close points to the body's edges, so a refilled record has no body
// width for hit tests until the next draw.
template <typename T>
void CK_View<T>::fillRecord(const kline::ValueScale& scale, int i, int barIndex) {
    CandleRecord& record = viewBars[static_cast<std::size_t>(i)];
    // Cleared first, so that a bar the model cannot give does not leave the slot's former candle
    // behind.
    record = CandleRecord();
    const _KLINEDATA* bar = model->barAt(barIndex);
    if (bar == nullptr)
        return;
    // The order here decides which slot of record.points each price lands in. Readers pick the
    // slots by CandleRecord's point constants, so the two must agree.
    const PriceAtBar prices[4] = {{bar->KaiPanJia, i}, {bar->ZuiGaoJia, i}, {bar->ZuiDiJia, i}, {bar->ShouPanJia, i}};
    pricesToPoints(scale, prices, record.points, 4, setX | setY);
    record.open = bar->KaiPanJia;
    record.close = bar->ShouPanJia;
    record.previousClose = bar->ZuoShouPanJia;
    // Only the low 32 bits are kept. drawCandle merely tests the field for zero, and anchors read
    // their time from the model instead.
    record.time = static_cast<std::int32_t>(static_cast<std::uint32_t>(bar->ShiJian & 0xffffffff));
}

// The order matters: range and bar geometry are set before the records, because valueScale and
// centreOf read those fields. A painter that is not dirty returns true at once with its records as
// they are.
template <typename T>
bool CK_View<T>::recompute() {
    if (model == nullptr)
        return false;
    // The dirty flag is left alone here. Bars that arrive later are still picked up, since
    // refreshChanged also does a full refresh when viewBarCount is 0.
    if (model->getSize() <= 0) {
        releaseBars();
        return false;
    }
    if (!this->dirty)
        return true;
    this->dirty = false;
    computedFor = currentBasis();
    this->maxValue = computedFor.max;
    this->minValue = computedFor.min;
    computeBarGeometry(this->plotArea.getWidth(), computedFor.count, computedFor.atNewest, this->barWidth, this->gap);

    const int n = std::max(0, model->getVisibleCount());
    // Reuses the records' room; it grows only for a larger window.
    viewBars.assign(static_cast<std::size_t>(n), CandleRecord());
    viewBarCount = n;
    const auto scale = this->valueScale();
    for (int i = 0; i < n; ++i)
        fillRecord(scale, i, computedFor.begin + i);
    return true;
}

// Tries the cheapest way that fits: refill only the changed records, else shift the kept ones with
// followWindow, else rebuild everything. Only the first can limit the repaint to some columns.
template <typename T>
juce::Rectangle<int> CK_View<T>::refreshChanged() {
    if (model == nullptr)
        return {};
    const Basis now = currentBasis();
    if (this->dirty || viewBarCount == 0) {
        refresh();
        return this->area;
    }
    // A change of the extreme indexes alone comes here too. followWindow then keeps the unchanged
    // records with a shift of 0, but the whole area is repainted because the high and low labels
    // may stand elsewhere.
    if (!(now == computedFor)) {
        if (!followWindow(now))
            refresh();
        return this->area;
    }
    // Bars changed left of the window have no record, so the start is raised to the first visible
    // bar. A start past the window's end means that nothing in view changed.
    const int firstChanged = std::max(model->getFirstChangedIndex(), computedFor.begin);
    if (firstChanged > computedFor.end)
        return {};
    const auto scale = this->valueScale();
    // The model names only the first changed bar, so everything from there to the window's end is
    // refilled.
    for (int j = firstChanged; j <= computedFor.end; ++j)
        fillRecord(scale, j - computedFor.begin, j);
    const float pitch = this->getBarPitch();
    // With plot x 10, pitch 7 and 50 visible bars of which the last changed, left is 10 + 49 × 7 =
    // 353 and right is 360. One more pixel on each side, 352 to 361, covers bodies rounded to
    // whole pixels.
    const float left = static_cast<float>(this->plotArea.getX()) + static_cast<float>(firstChanged - computedFor.begin) * pitch;
    const float right = static_cast<float>(this->plotArea.getX()) + static_cast<float>(viewBarCount) * pitch;
    const int x0 = static_cast<int>(std::floor(left)) - 1;
    const int x1 = static_cast<int>(std::ceil(right)) + 1;
    return juce::Rectangle<int>(x0, this->area.getY(), x1 - x0, this->area.getHeight()).getIntersection(this->area);
}

template <typename T>
bool CK_View<T>::followWindow(const Basis& now) {
    // The rows and the bar geometry stay only with the same range, count and newest-bar state;
    // the records of the bars that stay visible and did not change are kept.
    const bool sameGeometry = now.count == computedFor.count && now.atNewest == computedFor.atNewest &&
                              now.max == computedFor.max && now.min == computedFor.min;
    // Counts the new window's leading bars whose records are still valid. If the window goes from
    // 100–149 to 102–151 and bar 149 is the first changed, this is min(149, 148) - 102 + 1 = 47.
    const int kept = std::min(computedFor.end, model->getFirstChangedIndex() - 1) - now.begin + 1;
    // A window that moved back or lost bars at its end is refused, as is one with nothing to keep;
    // refreshChanged then rebuilds all records.
    if (!sameGeometry || now.begin < computedFor.begin || now.end < computedFor.end || kept <= 0)
        return false;
    const int shift = now.begin - computedFor.begin;
    const int n = now.end - now.begin + 1;
    if (shift > 0) {
        // The target starts before the source, so the forward move may overlap. In the example
        // above slots 2 to 48 go to 0 to 46.
        std::move(viewBars.begin() + shift, viewBars.begin() + shift + kept, viewBars.begin());
        // Only x has to change, as the same range keeps every row. This also puts the open and
        // close points back on the centre until the next draw sets the body's edges.
        for (int i = 0; i < kept; ++i)
            for (auto& point : viewBars[static_cast<std::size_t>(i)].points)
                point.x = centreOf(i);
    }
    viewBars.resize(static_cast<std::size_t>(n));
    viewBarCount = n;
    // maxValue, minValue, barWidth and gap need no update, because sameGeometry has shown that
    // what they derive from is equal.
    computedFor = now;
    const auto scale = this->valueScale();
    // Slots from kept on hold moved-out or default records and are all refilled; in the example
    // these are 47 to 49, for bars 149 to 151.
    for (int i = kept; i < n; ++i)
        fillRecord(scale, i, now.begin + i);
    return true;
}

// Writes only the coordinates named by flags and leaves the others as they were. The index is not
// limited to the visible bars: one below 0 or past the last gives a point outside them, which
// anchors beyond the newest bar rely on.
template <typename T>
void CK_View<T>::pricesToPoints(const kline::ValueScale& scale, const PriceAtBar* prices, juce::Point<float>* points,
                                int n, int flags) const {
    for (int k = 0; k < n; ++k) {
        if ((flags & setX) != 0)
            points[k].x = centreOf(prices[k].index);
        if ((flags & setY) != 0)
            points[k].y = scale.rowOf(prices[k].price);
    }
}

// Builds a scale for this one call. Loops over bars pass their own scale to the other overload, so
// that its logarithms are not taken again for each bar.
template <typename T>
void CK_View<T>::pricesToPoints(const PriceAtBar* prices, juce::Point<float>* points, int n, int flags) const {
    pricesToPoints(this->valueScale(), prices, points, n, flags);
}

template <typename T>
void CK_View<T>::pointsToPrices(const juce::Point<float>* points, PriceAtBar* out, int n) const {
    const auto scale = this->valueScale();
    const float pitch = this->getBarPitch();
    for (int k = 0; k < n; ++k) {
        // floor, not a plain cast, keeps points left of the plot negative: with plot x 10 and
        // pitch 7, x 30 gives 2 and x 8 gives -1, where a cast would give 0. Callers take a
        // negative index as no bar.
        out[k].index = pitch > 0 ? static_cast<int>(std::floor((points[k].x - static_cast<float>(this->plotArea.getX())) *
                                                               (1.0f / pitch)))
                                 : -1;
        out[k].price = scale.valueAt(points[k].y);
    }
}

template <typename T>
void CK_View<T>::draw(juce::Graphics& g) {
    // No room for a bar (no bar slot or no width): nothing to draw.
    if (model == nullptr || model->getSize() < 1 || this->dirty || this->barWidth <= 0)
        return;
    const double half = this->barWidth / 2.0;
    const double pitch = static_cast<double>(this->barWidth) + static_cast<double>(this->gap);
    double x = this->plotArea.getX() + half;
    double lastDrawnX = x;
    const juce::Colour rising = skinColour(colour_ids::klineRisingCandle);
    const juce::Colour falling = skinColour(colour_ids::klineFallingCandle);
    const juce::Colour overriding = this->colourOverride != -1 ? skinColour(this->colourOverride) : juce::Colour();
    const auto clip = g.getClipBounds();

    // Closer bars are thinned: at a pitch of 0.2 the steps 0.2 and 0.4 are skipped and 0.6 is
    // drawn, so every third candle appears. The equality lets the first bar through, since
    // lastDrawnX starts at its x.
    for (int i = 0; i < viewBarCount; ++i, x += pitch) {
        // At most about two candles per pixel column.
        if (!(x == lastDrawnX || x > lastDrawnX + 0.5))
            continue;
        lastDrawnX = x;
        const CandleRecord& record = viewBars[static_cast<std::size_t>(i)];
        const int direction = directionOf(record);
        // A candle outside the clip is not painted, but its body's edges are still recorded,
        // because barIndexAt and barIndexAtX read them. The extra pixel allows for rounding.
        if (x + half < clip.getX() - 1 || x - half > clip.getRight() + 1) {
            rememberBody(i, record.points[CandleRecord::highPoint].y, record.points[CandleRecord::lowPoint].y, x - half);
            continue;
        }
        // The override replaces the colour only; direction still chooses between the rising and
        // falling body style.
        const juce::Colour colour = this->colourOverride != -1 ? overriding : direction < 0 ? falling : rising;
        drawCandle(g, record.points[CandleRecord::openPoint].y, record.points[CandleRecord::highPoint].y,
                   record.points[CandleRecord::lowPoint].y, record.points[CandleRecord::closePoint].y, x, half, direction,
                   colour, i);
    }
    if (this->colourOverride == -1)
        drawHighLowMarks(g);
    if (seriesSelected)
        drawSelectionMarks(g);
}

// Moves only the open and close points, to the body's left and right edge. The high and low points
// keep the centre x, which closePointOf and keyPointFromScreen read.
template <typename T>
void CK_View<T>::rememberBody(int index, float yHigh, float yLow, double left) {
    // Rows grow downwards, so this is a candle wholly below or wholly above the plot. The test
    // must stay the same as in drawCandle, so that a candle has the same edges whether or not it
    // was clipped.
    if (yHigh > static_cast<float>(this->plotArea.getBottom()) || yLow < static_cast<float>(this->plotArea.getY()))
        return;
    CandleRecord& record = viewBars[static_cast<std::size_t>(index)];
    record.points[CandleRecord::openPoint].x = static_cast<float>(left);
    record.points[CandleRecord::closePoint].x = static_cast<float>(left + this->barWidth);
}

template <typename T>
void CK_View<T>::drawCandle(juce::Graphics& g, float yOpen, float yHigh, float yLow, float yClose, double x,
                            double halfWidth, int direction, juce::Colour colour, int index) {
    if (yHigh > static_cast<float>(this->plotArea.getBottom()) || yLow < static_cast<float>(this->plotArea.getY()))
        return;
    const double left = x - halfWidth;
    const double right = left + this->barWidth;
    const int centre = static_cast<int>((left + right) / 2);
    g.setColour(colour);
    // A record with time 0 paints nothing, yet its body's edges are still recorded below.
    if (viewBars[static_cast<std::size_t>(index)].time != 0) {
        // Whole pixels keep the outlines sharp; a body is at least one pixel wide and high.
        const int x0 = juce::roundToInt(left);
        const int x1 = std::max(x0 + 1, juce::roundToInt(right));
        if (direction == 0) {
            g.drawHorizontalLine(static_cast<int>(yClose), static_cast<float>(x0), static_cast<float>(x1));
            if (yHigh != yOpen)
                g.drawVerticalLine(centre, yHigh, yOpen);
            if (yLow != yClose)
                g.drawVerticalLine(centre, yClose, yLow);
        } else {
            // Equal open and close rows leave no body to fill, so a single line stands for it in
            // either body style.
            if (yOpen == yClose) {
                g.drawHorizontalLine(static_cast<int>(yOpen), static_cast<float>(x0), static_cast<float>(x1));
            } else {
                const int y0 = juce::roundToInt(std::min(yOpen, yClose));
                const int y1 = std::max(y0 + 1, juce::roundToInt(std::max(yOpen, yClose)));
                const juce::Rectangle<int> body(x0, y0, x1 - x0, y1 - y0);
                const int bodyStyle = direction < 0 ? fallingStyle : risingStyle;
                if (bodyStyle == kline::hollowBody)
                    kline::drawOutline(g, body);
                else if (bodyStyle == kline::solidBody)
                    g.fillRect(body);
            }
            // The wick is drawn in two parts that stop at the body, so a hollow body stays empty.
            // The body's upper edge is the open of a falling bar and the close of a rising one;
            // the lower part mirrors this.
            if (yHigh != yOpen)
                g.drawVerticalLine(centre, yHigh, direction < 0 ? yOpen : yClose);
            if (yLow != yClose)
                g.drawVerticalLine(centre, direction < 0 ? yClose : yOpen, yLow);
        }
    }
    rememberBody(index, yHigh, yLow, left);
}

template <typename T>
void CK_View<T>::drawHighLowMarks(juce::Graphics& g) {
    const int decimals = model->getDecimals();
    if (decimals == -1 || viewBarCount <= 0)
        return;
    const int begin = model->getBeginIndex();
    int hi = -1;
    int lo = -1;
    model->getExtremeIndexes(hi, lo);
    // Both extremes must lie among the records, or neither label is drawn; the differences index
    // viewBars below.
    if (hi - begin < 0 || hi - begin >= viewBarCount || lo - begin < 0 || lo - begin >= viewBarCount)
        return;
    _KLINEDATA highBar;
    _KLINEDATA lowBar;
    if (!model->getBar(hi, highBar) || !model->getBar(lo, lowBar) || highBar.ZuiGaoJia == -DBL_MAX)
        return;

    const float pitch = this->getBarPitch();
    const float plotX = static_cast<float>(this->plotArea.getX());
    const float highY = viewBars[static_cast<std::size_t>(hi - begin)].points[CandleRecord::highPoint].y;
    const float highX = static_cast<float>(hi - begin) * pitch + this->barWidth / 2 + plotX;
    const float lowY = viewBars[static_cast<std::size_t>(lo - begin)].points[CandleRecord::lowPoint].y;
    const float lowX = static_cast<float>(lo - begin) * pitch + this->barWidth / 2 + plotX;

    const juce::Font font(14.0f);
    const juce::String leftArrow = utf8("\xe2\x86\x90");
    const juce::String rightArrow = utf8("\xe2\x86\x92");
    const float arrowWidth = font.getStringWidthFloat(leftArrow);
    const int fontHeight = static_cast<int>(font.getHeight());
    g.setFont(font);
    g.setColour(skinColour(colour_ids::klinePriceMarkText));

    // A label near the pane's top or bottom edge is moved inside it, whole.
    const int lowestTop = std::max(this->area.getY(), this->area.getBottom() - fontHeight);
    auto label = [&](double price, float x, int top) {
        // std::clamp needs an upper bound that is not below the lower one; lowestTop is therefore
        // never above the area's top, even in a pane lower than the font.
        top = std::clamp(top, this->area.getY(), lowestTop);
        juce::String text = shown::priceText(price, decimals);
        const float width = font.getStringWidthFloat(text) + arrowWidth;
        // The label normally ends at the point. With plotX 10 and width 60, a point at x 200 gets
        // its label from 140, while one at x 65 would start at 5 and so moves to the right side.
        float left = x - width;
        // No room left of the point: the label stands right of it, pointing back.
        if (plotX >= x - width) {
            text += leftArrow;
            left = x;
        } else {
            text += rightArrow;
        }
        g.drawText(text, juce::Rectangle<int>(static_cast<int>(left), top, static_cast<int>(width), fontHeight),
                   juce::Justification::centred, true);
    };
    label(highBar.ZuiGaoJia, highX, static_cast<int>(highY));
    // The low label is raised by 0.6 of the font height, cut to 8 pixels for 14, while the high
    // label starts on its own row.
    label(lowBar.ZuiDiJia, lowX, static_cast<int>(lowY - static_cast<float>(static_cast<int>(font.getHeight() * 0.6f))));
}

template <typename T>
void CK_View<T>::drawSelectionMarks(juce::Graphics& g) {
    g.setColour(skinColour(colour_ids::klineSelectionMark));
    const float step = 3 * this->getBarPitch();
    float x = static_cast<float>(this->plotArea.getX());
    // i and x advance together, three bars and three pitches at a time, so each 4-pixel square is
    // centred on the left edge of its bar's column, at the open's row.
    for (int i = 0; i < viewBarCount; i += 3, x += step)
        g.fillRect(static_cast<int>(x - 2),
                   static_cast<int>(viewBars[static_cast<std::size_t>(i)].points[CandleRecord::openPoint].y - 2), 4, 4);
}

template <typename T>
int CK_View<T>::barIndexAt(int x, int y, bool clamp) {
    if (viewBarCount <= 0)
        return -1;
    computeBarGeometry(this->plotArea.getWidth(), model->getCount(), model->isAtNewest(), this->barWidth, this->gap);
    const float pitch = this->getBarPitch();
    if (pitch <= 0)
        return -1;
    // The cast cuts towards zero, so an x just left of the area also gives 0. With clamp that is
    // the wanted bar; without it the comparison with the body's left edge below turns the point
    // away.
    const int index = static_cast<int>(static_cast<float>(x - this->area.getX()) / pitch);
    if (clamp)
        return index < viewBarCount ? std::max(index, 0) : -1;
    if (index < 0 || index >= viewBarCount)
        return -1;
    const CandleRecord& record = viewBars[static_cast<std::size_t>(index)];
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    // The open and close x are the body's edges as the last draw recorded them, so a point in the
    // gap fails. Vertically the whole span from high to low counts, across the body's full width.
    if (record.points[CandleRecord::openPoint].x <= fx && fx <= record.points[CandleRecord::closePoint].x &&
        record.points[CandleRecord::highPoint].y <= fy && fy <= record.points[CandleRecord::lowPoint].y)
        return index;
    return -1;
}

template <typename T>
bool CK_View<T>::selectAt(juce::Point<int> p) {
    if (p.x < -1 || p.y < -1)
        return false;
    const int index = barIndexAt(p.x, p.y, false);
    // A miss clears the selection, which is how (-1, -1) works after passing the guard above. draw
    // reads the flag to add the selection marks.
    seriesSelected = index != -1 && index < viewBarCount;
    return seriesSelected;
}

// Searches the recorded edges instead of dividing by the pitch. Each bar but the last owns the
// space up to the next bar's left edge, gap included; the last ends with its body. With clamp,
// points outside go to the first or last bar.
template <typename T>
int CK_View<T>::barIndexAtX(float x, bool clamp) const {
    if (viewBarCount <= 0)
        return -1;
    for (int i = 0; i < viewBarCount; ++i) {
        const float left = viewBars[static_cast<std::size_t>(i)].points[CandleRecord::openPoint].x;
        if (i < viewBarCount - 1) {
            if (left <= x && x < viewBars[static_cast<std::size_t>(i + 1)].points[CandleRecord::openPoint].x)
                return i;
        } else if (left <= x && x <= viewBars[static_cast<std::size_t>(i)].points[CandleRecord::closePoint].x) {
            return i;
        }
    }
    if (!clamp)
        return -1;
    if (x < viewBars.front().points[CandleRecord::openPoint].x)
        return 0;
    if (x > viewBars[static_cast<std::size_t>(viewBarCount - 1)].points[CandleRecord::closePoint].x)
        return viewBarCount - 1;
    return -1;
}

template <typename T>
juce::Point<float> CK_View<T>::closePointOf(int index) const {
    if (this->dirty || viewBarCount <= 0 || index < 0 || index >= viewBarCount)
        return {-1.0f, -1.0f};
    const CandleRecord& record = viewBars[static_cast<std::size_t>(index)];
    // x comes from the high point, because drawing moves the close point's x to the body's right
    // edge.
    return {record.points[CandleRecord::highPoint].x, record.points[CandleRecord::closePoint].y};
}

template <typename T>
juce::Point<float> CK_View<T>::pointAtTime(std::int64_t time, double price) {
    if (model == nullptr || model->getBars().empty())
        return {-1.0f, -1.0f};
    computeBarGeometry(this->plotArea.getWidth(), model->getCount(), model->isAtNewest(), this->barWidth, this->gap);
    const int i = T::findBarByTime(model->getBars(), time);
    if (i < 0)
        return {-1.0f, -1.0f};
    // The index counts from the first visible bar and is not limited: a bar three before the
    // window gives -3 and a point left of the plot.
    const PriceAtBar at{price, i - model->getBeginIndex()};
    juce::Point<float> point;
    pricesToPoints(&at, &point, 1, setX | setY);
    return point;
}

template <typename T>
void CK_View<T>::keyPointToScreen(KeyPoint* k) const {
    if (k == nullptr || this->dirty)
        return;
    // Stays at -FLT_MAX when no bar has the anchor's time. While the painter is dirty the former
    // position is kept instead.
    k->position = {-FLT_MAX, -FLT_MAX};
    if (viewBarCount <= 0)
        return;
    const int i = T::findBarByTime(model->getBars(), k->Time);
    if (i < 0)
        return;
    // Offset carries anchors past the newest bar: bar 149 with Offset 3 in a window from 100 gives
    // index 52.
    const PriceAtBar at{k->Price, i + k->Offset - model->getBeginIndex()};
    pricesToPoints(&at, &k->position, 1, setX | setY);
}

template <typename T>
int CK_View<T>::anchorAtPosition(KeyPoint* k) const {
    if (k == nullptr || this->dirty || viewBarCount <= 0)
        return -1;
    PriceAtBar at;
    pointsToPrices(&k->position, &at, 1);
    // Left of the plot the anchor's price, time and offset stay untouched.
    if (at.index < 0)
        return -1;
    k->Price = at.price;
    if (at.index < viewBarCount) {
        k->Offset = 0;
        k->Time = static_cast<std::int64_t>(model->getValue(model->getBeginIndex() + at.index, "ShiJian"));
    } else {
        // Right of the newest visible bar: that bar, and how many bars beyond it.
        k->Offset = at.index + 1 - viewBarCount;
        k->Time = static_cast<std::int64_t>(model->getValue(model->getEndIndex(), "ShiJian"));
    }
    return at.index;
}

template <typename T>
void CK_View<T>::keyPointFromScreen(KeyPoint* k) const {
    const int index = anchorAtPosition(k);
    // Only x moves, to the bar's centre; the row stays as pointed. The min keeps the lookup inside
    // viewBars for a point right of the last bar.
    if (index >= 0)
        k->position.x = viewBars[static_cast<std::size_t>(std::min(index, viewBarCount - 1))].points[CandleRecord::highPoint].x;
}

template <typename T>
void CK_View<T>::keyPointFromScreenSnapped(KeyPoint* k, bool snap) const {
    const int index = anchorAtPosition(k);
    if (index < 0)
        return;
    const int begin = model->getBeginIndex();
    const PriceAtBar anchor{k->Price, index};
    // Puts the anchor on its column's centre at the pointed price, also beyond the last bar, where
    // no record exists and snapping ends.
    pricesToPoints(&anchor, &k->position, 1, setX | setY);
    if (!snap || index >= viewBarCount)
        return;

    const auto r = static_cast<float>(k->pickRadius);
    const CandleRecord& e = viewBars[static_cast<std::size_t>(index)];
    // Distances run from the column's centre, not from the pointer. High and low lie straight
    // above or below it, while open and close add half a bar width once drawn: with width 6 and 4
    // rows apart, the open is 5 away but a high would be 4.
    const juce::Point<float> from = k->position;
    auto distance = [&](CandleRecord::Point which) { return from.getDistanceFrom(e.points[which]); };
    if (from.x < e.points[CandleRecord::openPoint].x + this->barWidth) {
        // Over the candle: the nearest of its four points within the radius; the later test
        // wins on equal distances.
        const float dO = distance(CandleRecord::openPoint);
        const float dH = distance(CandleRecord::highPoint);
        const float dL = distance(CandleRecord::lowPoint);
        const float dC = distance(CandleRecord::closePoint);
        if (dO <= dH && dO <= dL && dO <= dC && dO <= r) {
            k->position = e.points[CandleRecord::openPoint];
            k->Price = e.open;
        }
        if (dH <= dO && dH <= dL && dH <= dC && dH <= r) {
            k->position = e.points[CandleRecord::highPoint];
            // fillRecord stores the open and close prices in the record but not the high and low,
            // so these two are read from the model.
            k->Price = model->getValue(begin + index, "ZuiGaoJia");
        }
        if (dL <= dO && dL <= dH && dL <= dC && dL <= r) {
            k->position = e.points[CandleRecord::lowPoint];
            k->Price = model->getValue(begin + index, "ZuiDiJia");
        }
        if (dC <= dO && dC <= dH && dC <= dL && dC <= r) {
            k->position = e.points[CandleRecord::closePoint];
            k->Price = e.close;
        }
        return;
    }
    // In the gap right of the body: this bar's close or the next bar's open.
    const float dC = distance(CandleRecord::closePoint);
    if (index + 1 < viewBarCount) {
        const CandleRecord& next = viewBars[static_cast<std::size_t>(index + 1)];
        const float dN = from.getDistanceFrom(next.points[CandleRecord::openPoint]);
        if (dN <= r && dN <= dC) {
            k->position = next.points[CandleRecord::openPoint];
            k->Price = next.open;
            k->Time = static_cast<std::int64_t>(model->getValue(begin + index + 1, "ShiJian"));
            k->Offset = 0;
        } else if (dC <= dN && dC <= r) {
            k->position = e.points[CandleRecord::closePoint];
            k->Price = e.close;
        }
    } else if (dC <= r) {
        k->position = e.points[CandleRecord::closePoint];
        k->Price = e.close;
    }
}

// Gives the indexes in the order of a and b, without sorting them. Neither is limited to the last
// visible bar, so callers must allow for larger values.
template <typename T>
bool CK_View<T>::barIndexesBetween(juce::Point<float> a, juce::Point<float> b, int& first, int& last) const {
    if (this->dirty || model == nullptr || viewBarCount <= 0)
        return false;
    const juce::Point<float> points[2] = {a, b};
    PriceAtBar at[2];
    pointsToPrices(points, at, 2);
    first = at[0].index;
    last = at[1].index;
    return first >= 0 && last >= 0;
}

template <typename T>
void CK_View<T>::barsBetween(juce::Point<float> a, juce::Point<float> b, std::vector<CandleRecord>& out) const {
    int first = 0;
    int last = 0;
    if (!barIndexesBetween(a, b, first, last))
        return;
    // With 50 visible bars and last at 52 the loop stops at 49. When a lies right of b by a bar or
    // more, nothing is appended.
    for (int i = first; i <= std::min(last, viewBarCount - 1); ++i)
        out.push_back(viewBars[static_cast<std::size_t>(i)]);
}

template <typename T>
void CK_View<T>::barRecordsBetween(juce::Point<float> a, juce::Point<float> b, std::vector<_KLINEDATA>& out) const {
    int first = 0;
    int last = 0;
    if (!barIndexesBetween(a, b, first, last))
        return;
    BarSequence copied;
    const int begin = model->getBeginIndex();
    // The visible indexes become model indexes here: first 3 and last 7 in a window from 100 ask
    // for 103 and 107. out is replaced only after this, so it keeps its content when the points
    // give no indexes.
    model->copyRange(copied, begin + first, begin + last);
    out.assign(copied.begin(), copied.end());
}
