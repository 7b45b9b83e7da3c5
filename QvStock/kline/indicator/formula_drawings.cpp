/*
 * Paints the drawing outputs of a formula, such as icons, texts, stick lines and filled regions,
 * onto a chart pane. The paint method picks one helper by the drawing's kind, and most helpers
 * walk the visible bars, through the frame's bar iteration or a loop of their own, and read
 * ready-made points from the bar records. A y equal to noRow marks a point that has no place on
 * the pane. In some kinds the y fields carry plain numbers instead of positions. Most helpers draw
 * in the colour the Graphics already has, so the caller sets it before calling paint.
 */
#include "kline/indicator/formula_drawings.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "look/images/embedded_skin_images.h"
#include "look/skin/colour_ids.h"
#include "kline/indicator/gbk_display.h"
#include "kline/indicator/skin_access.h"

namespace kline {

namespace {

// The index drawIcons passes to loadEmbeddedSkinImage to get its strip of icons.
constexpr int iconStripImage = 3;
// The largest DRAWNUMBER precision, as NUMTOSTR takes it.
constexpr int maxPrecision = 20;

}  // namespace

// The two body styles are plain ints in the order falling, rising, so swapped arguments would
// still compile. In drawKLines 1 outlines the body, 2 fills it and other values leave only the
// wicks.
FormulaDrawingPainter::FormulaDrawingPainter(const FormulaPaintFrame& paneFrame, std::function<int(int)> direction,
                                             int falling, int rising, const juce::Font& textFont)
    : frame(paneFrame), barDirection(std::move(direction)), fallingStyle(falling), risingStyle(rising), font(textFont) {}

// A kind without a case draws nothing. The colour goes only to drawSticklines, which has to
// restore it between bars. Some helpers leave their own font, colour or gradient set on g, so a
// caller painting several items sets the colour again before each.
void FormulaDrawingPainter::paint(juce::Graphics& g, const FormulaViewItem& item, juce::Colour colour) const {
    switch (item.drawing->kind) {
        case drawIconKind: drawIcons(g, item); break;
        case drawLineKind: drawStraightLine(g, item); break;
        case polylineKind: drawPolyline(g, item); break;
        case stickLineKind: drawSticklines(g, item, colour); break;
        case drawTextKind: drawTexts(g, item); break;
        case drawNumberKind: drawNumbers(g, item); break;
        case vertLineKind: drawVerticalLines(g, item); break;
        case partLineKind: drawPartLine(g, item); break;
        case fillRegionKind:
        case fillRegionExKind: drawFillRegion(g, item); break;
        case kLineKind: drawKLines(g, item); break;
        case gradientBackgroundKind: drawGradientBackground(g, item); break;
        case slopeLineKind: drawSlopeLines(g, item); break;
        case planeLineKind: drawPlaneLine(g, item); break;
        default: break;
    }
}

// The arrays alternate drawn and skipped lengths, so dashDot draws 2, skips 4, draws 8 and skips
// 4. The count passed with each array must match its size. Any other style gives a solid line.
void FormulaDrawingPainter::drawStyledSegment(juce::Graphics& g, juce::Line<float> line, float width, int style) {
    static const float dash[] = {8.0f, 4.0f};
    static const float dot[] = {3.0f, 5.0f};
    static const float dashDot[] = {2.0f, 4.0f, 8.0f, 4.0f};
    switch (style) {
        case lineDashStyle: g.drawDashedLine(line, dash, 2, width); break;
        case lineDotStyle: g.drawDashedLine(line, dot, 2, width); break;
        case lineDashDotStyle: g.drawDashedLine(line, dashDot, 4, width); break;
        default: g.drawLine(line, width); break;
    }
}

void FormulaDrawingPainter::drawIcons(juce::Graphics& g, const FormulaViewItem& item) const {
    const formula::FormulaDraw& d = *item.drawing;
    const juce::Image strip = loadEmbeddedSkinImage(currentSkinStyle(), iconStripImage);
    const int s = strip.getHeight();
    // Must come before the division by s below.
    if (!strip.isValid() || s <= 0)
        return;
    // Icon numbers start at 1 and the icons are squares as high as the strip. A strip of 240 by 24
    // holds ten: number 1 gives n = 0, number 10 the last square, and number 11 draws nothing.
    const int n = checkedInt(d.d1, -1, 1000, -1) - 1;
    if (n < 0 || n >= strip.getWidth() / s)
        return;
    const juce::Image icon = strip.getClippedImage({n * s, 0, s, s});
    const auto plot = frame.plot.toFloat();
    const float side = static_cast<float>(s);
    frame.forEachDrawnBar(item, Thinning::flaggedBars, [&](int, const FormulaBarRecord& r) {
        float left = r.p1.x - side / 2, top = r.p1.y;
        // For icons lineStyle holds an alignment code, not a dash style. Without a matching case
        // the icon hangs centred below the point. Code 0 puts it right of the point, -1 above it
        // from the bar's left edge, and -2 with its top left corner on it; -3, -4 and -5 ignore
        // the point's y.
        switch (d.lineStyle) {
            case 0: left = r.p1.x; top = r.p1.y - side / 2; break;
            case -1: left = r.p1.x - frame.barWidth / 2; top = r.p1.y - side; break;
            case -2: left = r.p1.x; top = r.p1.y; break;
            case -3: top = plot.getCentreY() - side / 2; break;  // ALIGN3: the pane's middle
            case -4: left = r.p1.x; top = plot.getY(); break;
            case -5: top = plot.getBottom() - side; break;        // ALIGN5: the pane's bottom
            default: break;
        }
        g.drawImage(icon, {left, top, side, side}, juce::RectanglePlacement::stretchToFit);
    });
}

void FormulaDrawingPainter::drawStraightLine(juce::Graphics& g, const FormulaViewItem& item) const {
    const formula::FormulaDraw& d = *item.drawing;
    // A negative thickness suppresses the drawing, here and in the other line helpers. Values from
    // 0 up to 1 are raised to one pixel when the line is drawn.
    if (d.thickness < 0)
        return;
    const auto w = frame.visible(item);
    const FormulaBarRecord* ends[2] = {nullptr, nullptr};
    int found = 0;
    // The first two visible bars with a value give the ends, so the pair can change when the
    // window moves. Both ends of the window are inclusive.
    for (int i = w.begin; i <= w.end && found < 2; ++i)
        if (item.bars[static_cast<std::size_t>(i)].hasValue())
            ends[found++] = &item.bars[static_cast<std::size_t>(i)];
    if (found < 2)
        return;
    juce::Line<float> segment(ends[0]->p1, ends[1]->p1);
    // A non-zero d1 extends the line beyond its second point. The distance is measured from the
    // start: in a plot of 300 by 400 the reach is the diagonal, 500, so a line from (0, 0) through
    // (30, 40) ends at (300, 400).
    if (d.d1 != 0 && !isMissingValue(d.d1)) {
        const float length = segment.getLength();
        // Coincident points give no direction to extend in.
        if (!(length > 0.0f))
            return;
        const auto plot = frame.plot.toFloat();
        const float reach = plot.getTopLeft().getDistanceFrom(plot.getBottomRight());
        segment = juce::Line<float>(segment.getStart(), segment.getPointAlongLine(reach));
    }
    drawStyledSegment(g, segment, std::max(1.0f, d.thickness), d.lineStyle);
}

void FormulaDrawingPainter::drawPolyline(juce::Graphics& g, const FormulaViewItem& item) const {
    const formula::FormulaDraw& d = *item.drawing;
    if (d.thickness < 0)
        return;
    const float t = std::max(1.0f, d.thickness);
    const int last = frame.visible(item).end;
    frame.forEachDrawnBar(item, Thinning::flaggedBars, [&](int i, const FormulaBarRecord& r) {
        // The last visible bar has no successor to join, which also keeps the index inside the
        // window. A next bar without a value leaves a gap. Each segment is drawn on its own, so a
        // dash pattern starts afresh at each one.
        const FormulaBarRecord* next = i < last ? &item.bars[static_cast<std::size_t>(i + 1)] : nullptr;
        if (next != nullptr && next->hasValue())
            drawStyledSegment(g, {r.p1, next->p1}, t, d.lineStyle);
    });
}

void FormulaDrawingPainter::drawSticklines(juce::Graphics& g, const FormulaViewItem& item, juce::Colour colour) const {
    const formula::FormulaDraw& d = *item.drawing;
    const bool hollow = d.d1 >= 1;
    const float bw = frame.barWidth;
    const auto w = frame.visible(item);
    FormulaPaintFrame::Thinner thin{frame.firstBarX()};
    for (int i = w.begin; i <= w.end; ++i) {
        const auto& r = item.bars[static_cast<std::size_t>(i)];
        // The thinner is asked before the flag is tested, so unflagged bars go through it too,
        // unlike in drawPartLine.
        if (!thin.use(r.p1.x) || !r.flag)
            continue;
        const float y1 = r.p1.y, y2 = r.p2.y;
        if (y1 == noRow || y2 == noRow)
            continue;
        // The width may differ from bar to bar and counts tenths of the bar width; -1 stands for
        // 10, the full width.
        double width = d.D.valueAt(i);
        if (width == -1)
            width = 10;
        // A width that is no number draws the thin line.
        const float e = isMissingValue(width) ? 0.0f : static_cast<float>(juce::jlimit(-1000.0, 1000.0, width));
        // The padding centres the stick on the bar. With a bar width of 8 and a width of 5, sw is
        // 4 and pad is 2. Above 10 the padding turns negative and the stick reaches evenly over
        // both sides of the bar.
        const float left = r.p1.x - bw / 2;
        const float sw = bw * e / 10.0f;
        const float pad = (bw - sw) / 2;
        if (e <= 1) {
            if (y1 < y2)
                g.drawVerticalLine(static_cast<int>(r.p1.x), y1, y2);
        } else if (std::abs(y1 - y2) < 0.05f) {
            // A box this flat would hardly show, so it becomes a horizontal line as wide as the
            // stick.
            g.drawLine(left + pad, y1, left + pad + sw, y1, d.thickness);
        } else {
            // Rectangle sorts its two corners, so either end of the stick may be the upper one.
            // The width is kept to at least one pixel.
            const auto box = juce::Rectangle<float>(juce::Point<float>(left + pad + std::max(sw, 1.0f), y2),
                                                    juce::Point<float>(left + pad, y1));
            // The background fill hides what lies behind a hollow stick. The colour must then be
            // set back, or the outline and the sticks of later bars would come out in the
            // background colour.
            if (hollow) {
                g.setColour(skinColour(colour_ids::componentBackground));
                g.fillRect(box);
                g.setColour(colour);
                g.drawRect(box, 1.0f);
            } else {
                g.fillRect(box);
            }
        }
    }
}

void FormulaDrawingPainter::drawTexts(juce::Graphics& g, const FormulaViewItem& item) const {
    // Formula texts are GBK, like every text of the formula language.
    const juce::String text = fromGbk(item.drawing->text);
    g.setFont(font);
    // The text is the same at every bar, so it is measured once, outside the loop.
    const float width = font.getStringWidthFloat(text);
    const float height = font.getHeight();
    frame.forEachDrawnBar(item, Thinning::allBars, [&](int, const FormulaBarRecord& r) {
        g.drawText(text, juce::Rectangle<float>(width, height).withCentre(r.p1), juce::Justification::centredBottom, true);
    });
}

void FormulaDrawingPainter::drawNumbers(juce::Graphics& g, const FormulaViewItem& item) const {
    const juce::Font numberFont(18.0f);
    g.setFont(numberFont);
    const int precision = checkedInt(item.drawing->d1, 0, maxPrecision, 0);
    const float height = numberFont.getHeight();
    frame.forEachDrawnBar(item, Thinning::none, [&](int, const FormulaBarRecord& r) {
        // For this kind p2.y is the number to print, not a position; p1 says where it goes.
        if (r.p2.y == noRow)
            return;
        // The longest float has 39 digits before the point, so with a sign, the point and 20
        // decimals it takes 61 characters and fits. Raising maxPrecision above 22 would cut such
        // values short.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", precision, static_cast<double>(r.p2.y));
        const juce::String text(buffer);
        const float width = numberFont.getStringWidthFloat(text);
        // The centre is moved up by half the height so that the box stands on the point: with p1.y
        // at 100 and a height of 18 it covers 82 to 100.
        g.drawText(text, juce::Rectangle<float>(width, height).withCentre({r.p1.x, r.p1.y - height / 2}),
                   juce::Justification::centred, true);
    });
}

void FormulaDrawingPainter::drawVerticalLines(juce::Graphics& g, const FormulaViewItem& item) const {
    const formula::FormulaDraw& d = *item.drawing;
    if (d.thickness < 0)
        return;
    const float t = std::max(1.0f, d.thickness);
    const auto plot = frame.plot.toFloat();
    frame.forEachDrawnBar(item, Thinning::flaggedBars, [&](int, const FormulaBarRecord& r) {
        drawStyledSegment(g, {r.p1.x, plot.getY(), r.p1.x, plot.getBottom()}, t, d.lineStyle);
    });
}

// Collects neighbouring segments in one path and strokes it once, so their corners are joined. A
// bar's flag governs the segment that arrives at it: with flags 0, 1, 1, 0 on bars 4 to 7 the path
// runs from bar 4 through 5 to 6.
void FormulaDrawingPainter::drawPartLine(juce::Graphics& g, const FormulaViewItem& item) const {
    const formula::FormulaDraw& d = *item.drawing;
    if (d.thickness < 0)
        return;
    const juce::PathStrokeType stroke(std::max(1.0f, d.thickness));
    const auto w = frame.visible(item);
    FormulaPaintFrame::Thinner thin{frame.firstBarX()};
    juce::Path path;
    const auto flush = [&] {
        if (!path.isEmpty())
            g.strokePath(path, stroke);
        path.clear();
    };
    // Starts at the second visible bar because each step looks back at the bar before.
    for (int i = w.begin + 1; i <= w.end; ++i) {
        const auto& r = item.bars[static_cast<std::size_t>(i)];
        if (!r.flag) {
            flush();
            continue;
        }
        // A thinned bar is passed over without a flush, so the path carries on to the next bar
        // used.
        if (!thin.use(r.p1.x))
            continue;
        const auto& before = item.bars[static_cast<std::size_t>(i - 1)];
        if (!r.hasValue() || !before.hasValue()) {
            flush();
            continue;
        }
        if (path.isEmpty())
            path.startNewSubPath(before.p1);
        path.lineTo(r.p1);
    }
    // Strokes a path that is still open at the window's end.
    flush();
}

// Fills the area between the p1 edge and the p2 edge of a run of flagged bars. The outline goes
// forward along p1 and back along p2, which is why the second loop runs in reverse.
void FormulaDrawingPainter::drawFillRegion(juce::Graphics& g, const FormulaViewItem& item) const {
    const auto w = frame.visible(item);
    FormulaPaintFrame::Thinner thin{frame.firstBarX()};
    std::vector<const FormulaBarRecord*> run;
    bool anyFlagged = false;
    const auto fill = [&] {
        if (anyFlagged && !run.empty()) {
            juce::Path polygon;
            polygon.startNewSubPath(run.front()->p1);
            for (std::size_t k = 1; k < run.size(); ++k)
                if (run[k]->flag)
                    polygon.lineTo(run[k]->p1);
            for (auto it = run.rbegin(); it != run.rend(); ++it)
                polygon.lineTo((*it)->p2);
            polygon.closeSubPath();
            g.fillPath(polygon);
        }
        run.clear();
        anyFlagged = false;
    };
    for (int i = w.begin; i <= w.end; ++i) {
        const auto& r = item.bars[static_cast<std::size_t>(i)];
        // A bar lacking either edge is skipped without ending the region, so the fill spans the
        // gap.
        if (r.p1.y == noRow || r.p2.y == noRow)
            continue;
        // An unflagged bar ends the region and becomes the starting edge of the next. With flags
        // 0, 1, 1, 0 on bars 4 to 7, bar 7 fills the polygon of bars 4 to 6 and then waits as a
        // new start. If no flagged bar follows, anyFlagged stays false and nothing is filled.
        if (!r.flag) {
            fill();
            run.push_back(&r);
            continue;
        }
        if (!thin.use(r.p1.x))
            continue;
        run.push_back(&r);
        anyFlagged = true;
    }
    fill();
}

void FormulaDrawingPainter::drawKLines(juce::Graphics& g, const FormulaViewItem& item) const {
    const juce::Colour rising = skinColour(colour_ids::klineRisingCandle);
    const juce::Colour falling = skinColour(colour_ids::klineFallingCandle);
    const float bw = frame.barWidth;
    frame.forEachDrawnBar(item, Thinning::allBars, [&](int i, const FormulaBarRecord& r) {
        // The y fields of p1 to p4 hold the rows of open, high, low and close, and p1 also gives
        // the x. Rows grow downwards, so the smaller of open and close is the body's top.
        const float yOpen = r.p1.y, yHigh = r.p2.y, yLow = r.p3.y, yClose = r.p4.y;
        if (yClose == noRow)
            return;
        // The colour and body style follow the chart's own bar; the body always spans this
        // output's open and close.
        const bool down = barDirection(i) < 0;
        g.setColour(down ? falling : rising);
        const int bodyStyle = down ? fallingStyle : risingStyle;
        const float top = std::min(yOpen, yClose), bottom = std::max(yOpen, yClose);
        const float x = r.p1.x;
        // The wicks stop at the body's edges, so they do not cross the inside of an outlined body.
        if (yHigh != noRow)
            g.drawLine(x, yHigh, x, top);
        if (yLow != noRow)
            g.drawLine(x, yLow, x, bottom);
        const juce::Rectangle<float> body(x - bw / 2, top, bw, bottom - top);
        if (bodyStyle == 1)
            g.drawRect(body, 1.0f);
        else if (bodyStyle == 2)
            g.fillRect(body);
    });
}

void FormulaDrawingPainter::drawGradientBackground(juce::Graphics& g, const FormulaViewItem& item) const {
    // The first bar of the series, visible or not, decides for the whole pane.
    if (item.bars.empty() || !item.bars.front().flag)
        return;
    const formula::FormulaDraw& d = *item.drawing;
    // Unpacks red from the high byte, then green and blue, so 0xFF8000 gives 255, 128, 0. The half
    // opacity lets what is already painted show through.
    const auto toColour = [](double rgb) {
        const int c = checkedInt(rgb, 0, 0xFFFFFF, 0);
        return juce::Colour(static_cast<juce::uint8>((c >> 16) & 0xFF), static_cast<juce::uint8>((c >> 8) & 0xFF),
                            static_cast<juce::uint8>(c & 0xFF), 0.5f);
    };
    const auto plot = frame.plot.toFloat();
    const int direction = checkedInt(d.d3, -1, 2, -1);
    // 0 runs the gradient from left to right, 1 from top to bottom, and any other value paints
    // nothing.
    if (direction == 0)
        g.setGradientFill(juce::ColourGradient(toColour(d.d1), plot.getX(), 0, toColour(d.d2), plot.getRight(), 0, false));
    else if (direction == 1)
        g.setGradientFill(juce::ColourGradient(toColour(d.d1), 0, plot.getY(), toColour(d.d2), 0, plot.getBottom(), false));
    else
        return;
    g.fillRect(plot);
}

void FormulaDrawingPainter::drawSlopeLines(juce::Graphics& g, const FormulaViewItem& item) const {
    const formula::FormulaDraw& d = *item.drawing;
    if (d.thickness < 0)
        return;
    const float t = std::max(1.0f, d.thickness);
    const int direction = checkedInt(d.d1, -1, 3, 0);
    const float step = frame.pitch;
    frame.forEachDrawnBar(item, Thinning::none, [&](int, const FormulaBarRecord& r) {
        if (r.p2.y == noRow || r.p3.y == noRow || r.p4.y == noRow)
            return;
        // These fields carry a price, its change per bar and a length in bars, not positions. A
        // length of 0 takes the plot's width in pixels as the number of bars.
        const double price = r.p2.y, slope = r.p3.y;
        double length = r.p4.y;
        if (length == 0)
            length = frame.plot.getWidth();
        // The end's value is turned into a row here; an end without one is not drawn. With price
        // 10, slope 0.5, length 4, pitch 8 and p1.x at 100, the forward end is value 12 at x 132
        // and the backward end value 8 at x 68.
        const auto end = [&](double value, float x) {
            const float y = frame.rows.rowOf(value);
            if (y != noRow)
                drawStyledSegment(g, {r.p1, {x, y}}, t, d.lineStyle);
        };
        // Direction 1 draws only backwards, 2 both ways, and any other value only forwards.
        if (direction == 1 || direction == 2)
            end(price - slope * length, std::max(0.0f, r.p1.x - static_cast<float>(step * length)));
        if (direction != 1)
            end(price + slope * length, r.p1.x + static_cast<float>(step * length));
    });
}

void FormulaDrawingPainter::drawPlaneLine(juce::Graphics& g, const FormulaViewItem& item) const {
    const formula::FormulaDraw& d = *item.drawing;
    if (item.bars.empty() || !item.bars.front().flag || d.thickness < 0)
        return;
    const auto& r = item.bars.front();
    if (r.p1.y == noRow || r.p3.y == noRow)
        return;
    // The four y fields of the first bar hold the line's x1, y1, x2 and y2 in pane coordinates, so
    // the line does not move with the bars.
    g.drawLine(r.p1.y, r.p2.y, r.p3.y, r.p4.y, std::max(1.0f, d.thickness));
}

}  // namespace kline
