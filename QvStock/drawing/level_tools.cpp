/*
 * Turns two anchors into labelled price levels. While placing, the drag handlers keep a
 * provisional guide list; the release stores the second anchor, and later paints of the finished
 * object clear the list and build it again. The anchor lines must go in first, because each
 * buildGuideLines checks how many there are before adding levels, and pointAtPrice turns each
 * computed price into a screen height. Percent_Line stores its levels as anchors instead, so its
 * paint works the ratios back from their prices.
 */
#include "drawing/level_tools.h"

#include <algorithm>

#include "look/text/utf8.h"

using guide_text::format;

namespace {

// Fractions of the move from the first price to the second: 0 would be the first price and 1 the
// second, so values above 1 lie beyond the second anchor.
const float goldRatios[] = {0.191f, 0.382f, 0.5f, 0.618f, 1.191f, 1.382f, 1.5f, 1.618f, 2.618f};
// These nine and the two placed anchors make up Percent_Line's keyPointCount of 11, so the list
// and that count must change together.
const float percentRatios[] = {0.1f, 0.2f, 0.3f, 0.4f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f};
// These multiply the price itself, not a move: a price of 10 gives levels from 1.91 to 26.18.
const float multipleRatios[] = {0.191f, 0.382f, 0.5f,   0.618f, 0.809f, 1.191f, 1.382f,
                                1.5f,   1.618f, 1.809f, 2.0f,   2.382f, 2.618f};
const float retracementRatios[] = {0.236f, 0.382f, 0.5f, 0.618f, 1.382f, 1.5f, 1.618f, 2.0f};

void setLevelFont(Line_Data& record) { record.font = juce::Font(15.0f, juce::Font::plain); }

// Two anchor lines at different heights, the precondition of every level list.
bool anchorLinesApart(const std::vector<GuideLine>& guides) {
    return guides.size() == 2 && guides[0].line.getStartY() != guides[1].line.getStartY();
}

}  // namespace

GoldSplit_Line::GoldSplit_Line() {
    keyPointCount = 2;
    lineData->name = utf8("黄金分割线");
    lineData->Id = 18;
    setLevelFont(*lineData);
}

juce::Line<float> GoldSplit_Line::levelLine(juce::Point<float> at) const {
    // The second point, one pixel to the right, only gives the direction; being wider than high,
    // the segment is extended to the left and right edges.
    return extendToBounds({at, at + juce::Point<float>(1.0f, 0.0f)});
}

void GoldSplit_Line::mouseMove(const juce::MouseEvent& e) {
    // Between two clicks no button is held, so moves are passed to the virtual mouseDrag and each
    // derived tool shows its own preview.
    if (state == statePlacing && !lineData->KeyPoints.empty())
        mouseDrag(e);
    else
        GuideLineTool::mouseMove(e);
}

void GoldSplit_Line::mouseDown(const juce::MouseEvent& e) {
    if (!e.mods.isLeftButtonDown())
        return;
    notePlacingPress();
    const auto p = pointerOf(e);
    if (state == stateNew) {
        auto k = std::make_unique<KeyPoint>(resolved(p, false));
        guideLines.clear();
        guideLines.push_back({levelLine(k->position), {}});
        lineData->KeyPoints.push_back(std::move(k));
        changeState(statePlacing);
        repaint();
    } else if (state == stateSelected) {
        pressSelected(p, p);
    }
}

void GoldSplit_Line::mouseDrag(const juce::MouseEvent& e) {
    const auto p = pointerOf(e);
    const KeyPoint pointer = resolved(p, true);
    // An edit of a selected object ends here; the rest is the placing preview.
    if (dragSelected(p, pointer) || state != statePlacing)
        return;
    // Keeps the first anchor's line and drops the previous preview, so repeated drags never pile
    // up lines.
    guideLines.resize(std::min<std::size_t>(guideLines.size(), 1));
    guideLines.push_back({levelLine(pointer.position), {}});
    repaint();
}

void GoldSplit_Line::placeSecondAnchorOnOneBar(juce::Point<float> at) {
    auto second = std::make_unique<KeyPoint>(resolved(at, true));
    // Only the bar is copied: a first anchor pressed on one bar and released on another moves to
    // the second bar but keeps its own height and price. The reference stays valid through the
    // push_back below, since the vector holds pointers.
    KeyPoint& first = *lineData->KeyPoints.front();
    first.position.x = second->position.x;
    first.Time = second->Time;
    first.Offset = second->Offset;
    lineData->KeyPoints.push_back(std::move(second));
}

void GoldSplit_Line::mouseUp(const juce::MouseEvent& e) {
    if (state == statePlacing) {
        placeSecondAnchorOnOneBar(pointerOf(e));
        // Both anchors now share one x, so a release at the height of the press counts as
        // coinciding even if the pointer moved sideways. Guide 0 is then kept for the next click.
        settleLevels(1);
    }
    endRelease(e, false);
}

bool GoldSplit_Line::settleLevels(std::size_t kept) {
    if (settleLastAnchor())
        return true;
    // The min keeps resize from growing the list with empty guides. No anchors left means the
    // placing was given up, so no line may remain.
    guideLines.resize(lineData->KeyPoints.empty() ? 0 : std::min(guideLines.size(), kept));
    repaint();
    return false;
}

void GoldSplit_Line::replaceAnchorSameBar(int index, const KeyPoint& from) {
    replaceKeyPoint(index, from);
    const KeyPoint& moved = *lineData->KeyPoints[static_cast<std::size_t>(index)];
    // The loop covers every anchor, so Percent_Line's stored levels follow to the new bar as well.
    for (auto& k : lineData->KeyPoints) {
        if (k.get() == &moved)
            continue;
        k->position.x = moved.position.x;
        k->Time = moved.Time;
        k->Offset = moved.Offset;
    }
}

void GoldSplit_Line::rebuildAnchorLines() {
    const auto& anchors = lineData->KeyPoints;
    guideLines.clear();
    guideLines.push_back({levelLine(anchors[0]->position), {}});
    // The second price is the whole move away from the first, hence the fixed ratio 1.000.
    guideLines.push_back({levelLine(anchors[1]->position), format("1.000(%.2f)", anchors[1]->Price)});
}

void GoldSplit_Line::buildGuideLines() {
    if (!anchorLinesApart(guideLines))
        return;
    const double p0 = lineData->KeyPoints[0]->Price;
    const float move = static_cast<float>(p0 - lineData->KeyPoints[1]->Price);
    for (const float ratio : goldRatios) {
        // With prices 10 and 8 the move is 2, so ratio 0.382 gives 10 - 0.764 = 9.236, labelled
        // "0.382(9.24)", and 1.5 gives 7. A rising pair makes the move negative and the levels
        // climb.
        const double price = p0 - static_cast<double>(move * ratio);
        guideLines.push_back({levelLine(pointAtPrice(price).position), format("%.3f(%.2f)", ratio, price)});
    }
}

void GoldSplit_Line::paint(juce::Graphics& g) {
    const auto start = startPaint(g);
    if (start == PaintStart::skip)
        return;
    if (start == PaintStart::rebuild) {
        rebuildAnchorLines();
        buildGuideLines();
    }
    paintGuideLines(g, 2);
    paintHandlesIfSelected(g);
}

Percent_Line::Percent_Line() {
    keyPointCount = 11;
    lineData->name = utf8("百分比线");
    lineData->Id = 21;
}

// Changes the record as well as the guide list, so it must run once per placing: a second run
// would store nine more anchors. The paint therefore does not call it.
void Percent_Line::buildGuideLines() {
    if (!anchorLinesApart(guideLines))
        return;
    const double p0 = lineData->KeyPoints[0]->Price;
    const float move = static_cast<float>(p0 - lineData->KeyPoints[1]->Price);
    for (const float ratio : percentRatios) {
        const double price = p0 - static_cast<double>(move * ratio);
        auto level = std::make_unique<KeyPoint>(pointAtPrice(price));
        guideLines.push_back({levelLine(level->position), format("%.3f(%.2f)", ratio, price)});
        // The guide line above reads the position first, because the move leaves level empty.
        lineData->KeyPoints.push_back(std::move(level));
    }
}

void Percent_Line::mouseUp(const juce::MouseEvent& e) {
    if (state == statePlacing) {
        placeSecondAnchorOnOneBar(pointerOf(e));
        // Relies on guideLines still holding the first anchor's line and the last drag's line;
        // with any other count no levels are added.
        if (settleLevels(1))
            buildGuideLines();
    }
    endRelease(e, false);
}

void Percent_Line::paint(juce::Graphics& g) {
    const auto start = startPaint(g);
    if (start == PaintStart::skip)
        return;
    if (start == PaintStart::rebuild) {
        rebuildAnchorLines();
        const auto& anchors = lineData->KeyPoints;
        const double p0 = anchors[0]->Price;
        const float move = static_cast<float>(p0 - anchors[1]->Price);
        // Anchors 0 and 1 are the ends of the move; from 2 on they are levels, whose ratio follows
        // from where they were dragged. With ends at 10 and 8, a level at 9 reads (10 - 9) / 2,
        // "0.500(9.00)".
        for (std::size_t i = 2; i < anchors.size(); ++i) {
            const double price = anchors[i]->Price;
            double ratio = 0;
            // Anchors dragged to one price leave the levels without a ratio.
            const auto label = guide_text::divide(p0 - price, move, ratio)
                                   ? format("%.3f(%.2f)", static_cast<float>(ratio), price)
                                   : juce::String(guide_text::noValue) + format("(%.2f)", price);
            guideLines.push_back({levelLine(anchors[i]->position), label});
        }
    }
    paintGuideLines(g, 2);
    paintHandlesIfSelected(g);
}

GoldSplitA::GoldSplitA() {
    lineData->name = utf8("黄金分割A");
    lineData->Id = 19;
}

void GoldSplitA::mouseDown(const juce::MouseEvent& e) { pressFirstAnchorOrEdit(e, true); }

void GoldSplitA::mouseDrag(const juce::MouseEvent& e) {
    const auto p = pointerOf(e);
    const KeyPoint pointer = resolved(p, true);
    if (dragSelected(p, pointer) || state != statePlacing || lineData->KeyPoints.empty())
        return;
    KeyPoint& first = *lineData->KeyPoints.front();
    // The first anchor follows the pointer's height and price but keeps its bar, so the segment
    // stays horizontal. This must precede buildGuideLines, which multiplies the first anchor's
    // price.
    first.position.y = pointer.position.y;
    first.Price = pointer.Price;
    guideLines.clear();
    guideLines.push_back({{first.position, pointer.position}, format("%.3f", pointer.Price)});
    buildGuideLines();
    repaint();
}

void GoldSplitA::mouseUp(const juce::MouseEvent& e) {
    if (state == statePlacing) {
        auto second = std::make_unique<KeyPoint>(resolved(pointerOf(e), true));
        KeyPoint& first = *lineData->KeyPoints.front();
        first.position.y = second->position.y;
        first.Price = second->Price;
        lineData->KeyPoints.push_back(std::move(second));
        // The anchors share one height here, so they coincide only on the same x. Nothing is kept
        // then, as the segment needs both ends.
        settleLevels(0);
    }
    endRelease(e, false);
}

void GoldSplitA::replaceAnchorSamePrice(int index, const KeyPoint& from) {
    replaceKeyPoint(index, from);
    auto& anchors = lineData->KeyPoints;
    // Only anchors 0 and 1 are a pair; any other index is replaced without touching a second
    // anchor.
    if (anchors.size() < 2 || (index != 0 && index != 1))
        return;
    const KeyPoint& moved = *anchors[static_cast<std::size_t>(index)];
    KeyPoint& other = *anchors[index == 0 ? 1 : 0];
    other.position.y = moved.position.y;
    other.Price = moved.Price;
}

void GoldSplitA::buildGuideLines() {
    // Exactly the anchor segment must be present; a longer list would already hold levels.
    if (guideLines.size() != 1)
        return;
    const double base = lineData->KeyPoints[0]->Price;
    const auto anchorSegment = guideLines[0].line;
    for (const float ratio : multipleRatios) {
        const double price = static_cast<double>(ratio) * base;
        // The point lies on anchor 0's bar, straight above or below the segment's start, so each
        // level is the segment shifted vertically. At a base of 10, ratio 2 is labelled
        // "2.000(20.00)".
        guideLines.push_back(
            {parallelThrough(anchorSegment, pointAtPrice(price).position), format("%.3f(%.2f)", ratio, price)});
    }
}

void GoldSplitA::paint(juce::Graphics& g) {
    const auto start = startPaint(g);
    if (start == PaintStart::skip)
        return;
    if (start == PaintStart::rebuild) {
        const auto& anchors = lineData->KeyPoints;
        guideLines.clear();
        guideLines.push_back({{anchors[0]->position, anchors[1]->position}, format("%.2f", anchors[0]->Price)});
        buildGuideLines();
    }
    paintGuideLines(g, 1);
    paintHandlesIfSelected(g);
}

GoldSplitB::GoldSplitB() {
    lineData->name = utf8("黄金分割B");
    lineData->Id = 20;
}

void GoldSplitB::mouseDown(const juce::MouseEvent& e) { pressFirstAnchorOrEdit(e, false); }

// Takes the second point as an argument, so a drag can pass the pointer before it is stored as an
// anchor. The first must already be in the record, where buildGuideLines reads its price.
void GoldSplitB::buildFromAnchors(const KeyPoint& first, const KeyPoint& second) {
    const juce::Line<float> base(first.position, {second.position.x, first.position.y});
    guideLines.clear();
    guideLines.push_back({base, format("%.3f", first.Price)});
    guideLines.push_back({parallelThrough(base, second.position), format("%.3f", second.Price)});
    // Set before buildGuideLines, which takes the move from these two values.
    labelledPrices[0] = guide_text::asLabelled(first.Price);
    labelledPrices[1] = guide_text::asLabelled(second.Price);
    buildGuideLines();
}

void GoldSplitB::mouseDrag(const juce::MouseEvent& e) {
    const auto p = pointerOf(e);
    const KeyPoint pointer = resolved(p, true);
    if (dragSelected(p, pointer) || state != statePlacing || lineData->KeyPoints.empty())
        return;
    buildFromAnchors(*lineData->KeyPoints.front(), pointer);
    repaint();
}

void GoldSplitB::mouseUp(const juce::MouseEvent& e) {
    if (state == statePlacing) {
        appendAnchor(resolved(pointerOf(e), true));
        settleLevels(0);
    }
    endRelease(e, false);
}

void GoldSplitB::buildGuideLines() {
    if (!anchorLinesApart(guideLines))
        return;
    const double p0 = lineData->KeyPoints[0]->Price;
    // The move is the difference of the prices as labelled, while the levels start from the
    // unrounded first price. Prices 12.3456 and 10.1234 give 12.346 - 10.123 = 2.223, so ratio 0.5
    // lies at 12.3456 - 1.1115 = 11.2341.
    const float move = labelledPrices[0] - labelledPrices[1];
    const auto anchorSegment = guideLines[0].line;
    for (const float ratio : retracementRatios) {
        const double price = p0 - static_cast<double>(move * ratio);
        guideLines.push_back(
            {parallelThrough(anchorSegment, pointAtPrice(price).position), format("%.3f(%.2f)", ratio, price)});
    }
}

bool GoldSplitB::startFinishedPaint(juce::Graphics& g) {
    const auto start = startPaint(g);
    if (start == PaintStart::rebuild)
        buildFromAnchors(*lineData->KeyPoints[0], *lineData->KeyPoints[1]);
    // Also true when the guides are drawn as the mouse handlers left them.
    return start != PaintStart::skip;
}

void GoldSplitB::paint(juce::Graphics& g) {
    if (!startFinishedPaint(g))
        return;
    paintGuideLines(g, 2);
    paintHandlesIfSelected(g);
}
