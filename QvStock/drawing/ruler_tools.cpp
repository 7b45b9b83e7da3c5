/*
 * Derives the measuring tools' extra lines and labels from their anchors. The guide line list is
 * both input and output: its first entries are the segments between or at the anchors, and
 * buildGuideLines appends the derived lines behind them. Each buildGuideLines checks the exact
 * size of the list, so a list already extended is left alone, and code that wants a rebuild must
 * first cut the list back to its base entries. While a tool is being placed, the mouse handlers
 * fill the list from the pointer; later, paint refills it from the anchors when startPaint asks
 * for a rebuild.
 */
#include "drawing/ruler_tools.h"

#include <cmath>

#include "look/text/utf8.h"

using guide_text::format;

namespace {

const float targetMultiples[] = {1.0f, 2.0f};
// The ratio 0 marks the end of the second leg itself. The last entry also decides where the
// connector ends, so the order matters.
const float waveRatios[] = {0.0f, 0.382f, 0.5f, 0.618f, 1.0f, 1.382f, 1.5f, 1.618f, 2.0f, 2.382f, 2.618f};

void drawBoxText(juce::Graphics& g, const juce::String& text, float x, float y, juce::Justification justification) {
    g.drawText(text, juce::Rectangle<float>(x, y, 100.0f, 18.0f), justification, true);
}

}  // namespace

RangeRuler::RangeRuler() {
    lineData->name = utf8("幅度尺");
    lineData->Id = 23;
}

void RangeRuler::buildGuideLines() {
    if (guideLines.size() != 2)
        return;
    const auto& a = guideLines[0].line;
    const auto& b = guideLines[1].line;
    // The new line is complete before the list grows; a and b may dangle afterwards and must not
    // be used again.
    guideLines.push_back({{(a.getStart() + a.getEnd()) / 2.0f, (b.getStart() + b.getEnd()) / 2.0f}, {}});
}

juce::String RangeRuler::amountText() const { return format("%.2f", labelledPrices[1] - labelledPrices[0]); }

juce::String RangeRuler::percentText() const {
    double share = 0;
    // Prices 10.00 and 12.50 give a share of 0.25 and the text "25.00%".
    if (!guide_text::divide(labelledPrices[1] - labelledPrices[0], labelledPrices[0], share))
        return guide_text::noValue;
    return format("%.2f%%", static_cast<float>(share) * 100.0f);
}

void RangeRuler::paint(juce::Graphics& g) {
    if (!startFinishedPaint(g))
        return;
    paintGuideLines(g, 2, false);
    // The connector is there only once buildGuideLines has run on two anchor segments.
    if (guideLines.size() > 2) {
        const auto& connector = guideLines[2].line;
        // The amount hangs down from the connector's start; the percentage is raised by the box
        // height of 18, so that its lower edge meets the connector's end.
        drawBoxText(g, amountText(), connector.getStartX(), connector.getStartY(), juce::Justification::centredLeft);
        drawBoxText(g, percentText(), connector.getEndX(), connector.getEndY() - 18.0f,
                    juce::Justification::centredLeft);
    }
    paintHandlesIfSelected(g);
}

MeasureTarget::MeasureTarget() {
    lineData->name = utf8("度量目标");
    lineData->Id = 25;
}

void MeasureTarget::buildGuideLines() {
    // Anchors at the same height have no move to project.
    if (guideLines.size() != 2 || guideLines[0].line.getStartY() == guideLines[1].line.getStartY())
        return;
    // Counted from second to first, hence the subtraction below: prices 10 and 12 give move = -2
    // and targets at 12 + 2 = 14 and 12 + 4 = 16.
    const float move = labelledPrices[0] - labelledPrices[1];
    // A copy, because the loop appends to the list and a reference into it could dangle.
    const auto anchorSegment = guideLines[0].line;
    for (const float multiple : targetMultiples) {
        const double price = static_cast<double>(labelledPrices[1] - move * multiple);
        guideLines.push_back({parallelThrough(anchorSegment, pointAtPrice(price).position),
                              format("%.2f%%(%.2f)", multiple * 100.0f, price)});
    }
}

SolutionPoint::SolutionPoint() {
    keyPointCount = 2;
    lineData->name = utf8("解消点");
    lineData->Id = 26;
}

void SolutionPoint::mouseDown(const juce::MouseEvent& e) { pressFirstAnchorOrEdit(e, false); }

void SolutionPoint::mouseDrag(const juce::MouseEvent& e) {
    const auto p = pointerOf(e);
    const KeyPoint pointer = resolved(p, true);
    // An edit that dragSelected has handled ends here; otherwise the base follows the pointer from
    // the first anchor.
    if (dragSelected(p, pointer) || state != statePlacing || lineData->KeyPoints.empty())
        return;
    guideLines.clear();
    guideLines.push_back({{lineData->KeyPoints.front()->position, pointer.position}, {}});
    buildGuideLines();
    repaint();
}

void SolutionPoint::mouseUp(const juce::MouseEvent& e) { releaseAppending(e); }

void SolutionPoint::buildGuideLines() {
    if (guideLines.size() != 1)
        return;
    const auto base = guideLines[0].line;
    // Equal heights would divide by zero below. A vertical base has no left end, so it gets no
    // apex either.
    if (base.getStartX() == base.getEndX() || base.getStartY() == base.getEndY())
        return;
    // Sorting the ends by x makes the apex independent of the direction in which the base was
    // drawn.
    const bool startLeft = base.getStartX() < base.getEndX();
    const auto a = (startLeft ? base.getStart() : base.getEnd()).toDouble();
    const auto b = (startLeft ? base.getEnd() : base.getStart()).toDouble();
    const double d = a.getDistanceFrom(b);
    const double radians = 3.1415926535 / 180.0;
    // Law of sines: the angles 105 at a and 45 at b leave 30 at the apex, opposite the base. The
    // side from b faces the 105 degrees, the side from a the 45.
    const double fromB = d * std::sin(105.0 * radians) / std::sin(30.0 * radians);
    const double fromA = d * std::sin(45.0 * radians) / std::sin(30.0 * radians);
    // The circles of those radii around A and B meet on the chord y = c - h x.
    const double h = (a.x - b.x) / (a.y - b.y);
    // Subtracting one circle's equation from the other removes the squares and leaves this line.
    // With a = (0, 100) and b = (100, 0) the radii are 200 from a and 273.2 from b, h is -1 and c
    // about 173.2.
    const double c = (fromB * fromB - fromA * fromA + a.x * a.x - b.x * b.x + a.y * a.y - b.y * b.y) / (2.0 * (a.y - b.y));
    // Putting the chord into the circle around b gives qa x² - qb x + qc = 0; qb carries the
    // opposite of the usual sign.
    const double qa = 1.0 + h * h;
    const double qb = 2.0 * b.x - 2.0 * h * (b.y - c);
    const double qc = b.x * b.x + (b.y - c) * (b.y - c) - fromB * fromB;
    // The plus sign picks the right-hand one of the two crossings, about (100, 273.2) in the
    // example. The clamp keeps a discriminant rounded below zero from giving NaN.
    const double x = (qb + std::sqrt(std::max(0.0, qb * qb - 4.0 * qa * qc))) / (2.0 * qa);
    const double y = c - h * x;
    const juce::Point<float> apex(static_cast<float>(static_cast<int>(x)), static_cast<float>(static_cast<int>(y)));
    guideLines.push_back({{base.getStart(), apex}, {}});
    guideLines.push_back({{base.getEnd(), apex}, {}});
}

void SolutionPoint::paint(juce::Graphics& g) {
    const auto start = startPaint(g, false);
    if (start == PaintStart::skip)
        return;
    if (start == PaintStart::rebuild) {
        const auto& anchors = lineData->KeyPoints;
        guideLines.clear();
        guideLines.push_back({{anchors[0]->position, anchors[1]->position}, {}});
        buildGuideLines();
    }
    paintGuideLines(g, 1, false);
    paintHandlesIfSelected(g);
}

WaveRuler_Line::WaveRuler_Line() {
    keyPointCount = 3;
    lineData->name = utf8("波浪尺");
    lineData->Id = 17;
    lineData->font = juce::Font(15.0f, juce::Font::plain);
}

void WaveRuler_Line::mouseMove(const juce::MouseEvent& e) {
    const auto& anchors = lineData->KeyPoints;
    if (state == statePlacing && anchors.size() == 2) {
        const KeyPoint pointer = resolved(pointerOf(e), true);
        // Keeps the first leg and drops the last preview, so that with the new second leg the list
        // has the two entries buildGuideLines expects.
        guideLines.resize(std::min<std::size_t>(guideLines.size(), 1));
        guideLines.push_back({{anchors[1]->position, pointer.position}, {}});
        buildGuideLines();
        repaint();
    }
    SolutionPoint::mouseMove(e);
}

void WaveRuler_Line::mouseDrag(const juce::MouseEvent& e) {
    const auto p = pointerOf(e);
    const KeyPoint pointer = resolved(p, true);
    // Only the first leg is previewed here, without ticks, since those need both legs.
    if (dragSelected(p, pointer) || state != statePlacing || lineData->KeyPoints.size() != 1)
        return;
    guideLines.clear();
    guideLines.push_back({{lineData->KeyPoints.front()->position, pointer.position}, {}});
    repaint();
}

void WaveRuler_Line::mouseUp(const juce::MouseEvent& e) {
    auto& anchors = lineData->KeyPoints;
    if (state == statePlacing) {
        auto k = std::make_unique<KeyPoint>(resolved(pointerOf(e), true));
        // The first release fixes the first leg, which mouseMove then keeps as entry 0. The second
        // release adds the third anchor and finishes the placing.
        if (anchors.size() == 1) {
            guideLines.clear();
            guideLines.push_back({{anchors.front()->position, k->position}, {}});
        }
        anchors.push_back(std::move(k));
        if (hasAllKeyPoints())
            finishPlacing();
        else
            repaint();
    }
    endRelease(e, false);
}

void WaveRuler_Line::buildGuideLines() {
    const auto& anchors = lineData->KeyPoints;
    // Two anchors are enough, so the ticks also show while the second leg still follows the
    // pointer.
    if (guideLines.size() != 2 || anchors.size() < 2 || anchors[0]->position.y == anchors[1]->position.y)
        return;
    // Anchor prices 10 and 14 with the second leg ending at 12 give move = 4; ratio 0.5 then lands
    // on 14 and is labelled "50.00% 14.00".
    const float move = static_cast<float>(anchors[1]->Price - anchors[0]->Price);
    const KeyPoint reference = resolved(guideLines[1].line.getEnd(), true);
    for (const float ratio : waveRatios) {
        KeyPoint tick = reference;
        if (ratio != 0.0f) {
            // Only the price differs from the reference. positionSignal has to run before
            // tick.position is read.
            tick = KeyPoint();
            tick.Price = reference.Price + static_cast<double>(move * ratio);
            tick.Time = reference.Time;
            tick.Offset = reference.Offset;
            tick.pickRadius = reference.pickRadius;
            positionSignal(&tick);
        }
        const auto at = tick.position;
        guideLines.push_back({{at.x - 10.0f, at.y, at.x + 10.0f, at.y},
                              format("%.2f%% %.2f", ratio * 100.0f, tick.Price)});
    }
    guideLines.push_back({{reference.position, guideLines.back().line.getPointAlongLineProportionally(0.5f)}, {}});
}

std::optional<juce::Point<float>> WaveRuler_Line::guideLabelPlace(const GuideLine& guide) const {
    return juce::Point<float>(guide.line.getEndX(), guide.line.getEndY() - 3.0f);
}

juce::String WaveRuler_Line::anchorText(std::size_t index) const {
    const auto& anchors = lineData->KeyPoints;
    if (anchors.size() != 3 || index != 2)
        return format("%.2f", anchors[index]->Price);
    double share = 0;
    // Prices 10, 14 and 12 give (12 - 14) / (14 - 10), shown as "-50.00%".
    if (!guide_text::divide(anchors[2]->Price - anchors[1]->Price, anchors[1]->Price - anchors[0]->Price, share))
        return guide_text::noValue;
    return format("%.2f%%", static_cast<float>(share * 100.0));
}

void WaveRuler_Line::paint(juce::Graphics& g) {
    const auto start = startPaint(g);
    if (start == PaintStart::skip)
        return;
    const auto& anchors = lineData->KeyPoints;
    if (start == PaintStart::rebuild) {
        guideLines.clear();
        guideLines.push_back({{anchors[0]->position, anchors[1]->position}, {}});
        guideLines.push_back({{anchors[1]->position, anchors[2]->position}, {}});
        buildGuideLines();
    }
    paintGuideLines(g, guideLines.size());
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        const auto at = anchors[i]->position;
        // The box is 100 wide and starts 110 to the left, so the text ends 10 pixels before the
        // anchor.
        drawBoxText(g, anchorText(i), at.x - 110.0f, at.y - 3.0f, juce::Justification::centredRight);
    }
    paintHandlesIfSelected(g);
}
