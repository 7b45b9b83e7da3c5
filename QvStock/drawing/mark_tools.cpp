/*
 * Draws and edits two arrow marks and a text callout, each a closed path used for both painting
 * and hover testing. mouseMove sets the cursor, and the drag handlers read that cursor to decide
 * what moves, so the hover has to come before the press. While a note is placed its drag builds
 * the path; once an object is finished, paint rebuilds it from the anchors' positions. The note's
 * box size and display lines come from layoutText, and buildCallout and paint rely on them being
 * current.
 */
#include "drawing/mark_tools.h"

#include <string>

#include "look/text/utf8.h"

namespace {

// The outline through the points, from the first back to it.
void outline(juce::Path& path, std::initializer_list<juce::Point<float>> points) {
    // The caller's path is a reused member, so the previous outline has to go first.
    path.clear();
    bool first = true;
    for (const auto& p : points) {
        if (first)
            path.startNewSubPath(p);
        else
            path.lineTo(p);
        first = false;
    }
    path.closeSubPath();
}

// Text laid out takes at most this many UTF-16 units (a 1024-byte buffer with its terminator).
constexpr std::size_t laidOutUnits = 511;
// Compared with a line's width before the next character is added, so a line can end up wider than
// this by that last character.
constexpr float widestLine = 400.0f;

bool isLowSurrogate(char16_t c) { return c >= 0xdc00 && c <= 0xdfff; }

juce::String fromUtf16(const std::u16string& units) {
    return juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(units.c_str())));
}

}  // namespace

SignRise::SignRise() {
    keyPointCount = 1;
    lineData->name = utf8("上涨标记");
    lineData->Id = 35;
    lineData->Color = juce::Colours::red;
}

// The anchor is the middle of the head's base. For (100, 200) the tip is at (100, 188), the base
// runs from x 94 to 106 and the stem, 6 pixels wide, ends at y 206.
void SignRise::buildMarkPath(juce::Point<float> at) {
    const float x = at.x, y = at.y;
    outline(markPath,
            {{x - 3, y}, {x - 6, y}, {x, y - 12}, {x + 6, y}, {x + 3, y}, {x + 3, y + 6}, {x - 3, y + 6}, {x - 3, y}});
}

void SignRise::mouseMove(const juce::MouseEvent& e) {
    if (state == stateNew || state == statePlacing)
        return;
    // Tests the outline left by the last paint.
    if (!markPath.contains(pointerOf(e), 1.0f)) {
        showCursor(juce::MouseCursor::NormalCursor);
        return;
    }
    // A mark is moved whole, never re-anchored.
    showEditingCursor(false);
}

void SignRise::mouseDown(const juce::MouseEvent& e) {
    if (!e.mods.isLeftButtonDown())
        return;
    const auto p = pointerOf(e);
    if (state == stateNew) {
        // One press both sets the only anchor and finishes the mark, so a mark has no placing
        // drag.
        appendAnchor(resolved(p, false));
        finishPlacing();
    } else if (state == stateSelected) {
        pressSelected(p, p);
    }
}

void SignRise::mouseDrag(const juce::MouseEvent& e) {
    // The hand cursor from the hover is the only sign that the press landed on the mark.
    if (!cursorIs(juce::MouseCursor::DraggingHandCursor))
        return;
    moveWholeLine(pointerOf(e));
    repaint();
}

void SignRise::mouseUp(const juce::MouseEvent& e) { endRelease(e, false); }

void SignRise::paint(juce::Graphics& g) {
    const auto& anchors = lineData->KeyPoints;
    if (anchors.empty())
        return;
    g.setColour(markColour());
    if (state != statePlacing && anchors.size() == 1) {
        // Returning here leaves markPath with its previous shape.
        if (anchors.front()->isUnplaced())
            return;
        buildMarkPath(anchors.front()->position);
    }
    g.fillPath(markPath);
}

// The SignRise constructor runs first; its name and Id are replaced here, while the record's Color
// stays red and is not used for the fill, since markColour() is overridden.
SignFall::SignFall() {
    keyPointCount = 1;
    lineData->name = utf8("下跌标记");
    lineData->Id = 36;
}

// The rising arrow turned half way round the anchor: each offset has its sign reversed, so the tip
// lies at y + 12.
void SignFall::buildMarkPath(juce::Point<float> at) {
    const float x = at.x, y = at.y;
    outline(markPath,
            {{x + 3, y}, {x + 6, y}, {x, y + 12}, {x - 6, y}, {x - 3, y}, {x - 3, y - 6}, {x + 3, y - 6}, {x + 3, y}});
}

const char* const TextDescription::placeholderText = "输入文字";

TextDescription::TextDescription() {
    keyPointCount = 2;
    lineData->name = utf8("文字标注");
    lineData->Id = 34;
    lineData->font = juce::Font(15.0f, juce::Font::plain);
}

// The record keeps the whole text; only the laid-out copy is cut. Must run after a change of text
// or font, since the box size and textLines are computed nowhere else from them.
void TextDescription::layoutText(const juce::String& text) {
    lineData->Text = text;
    std::u16string units;
    for (auto p = text.toUTF16(); !p.isEmpty() && units.size() < laidOutUnits;) {
        // Takes a whole code point, which write() turns back into one or two units, so the cut can
        // never split a surrogate pair.
        const auto c = p.getAndAdvance();
        juce::CharPointer_UTF16::CharType buffer[2];
        juce::CharPointer_UTF16 out(buffer);
        out.write(c);
        const auto written = static_cast<std::size_t>(out.getAddress() - buffer);
        // A character that does not fit whole is left out.
        if (units.size() + written > laidOutUnits)
            break;
        units.append(reinterpret_cast<const char16_t*>(buffer), written);
    }
    const auto& font = lineData->font;
    textLines.clear();
    std::vector<std::u16string> lines;
    float lastWidth = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        // The second half of a pair stays with the first.
        const bool breakable = !isLowSurrogate(c);
        // lastWidth is the line's width without c: at 398 pixels the line still takes c, at 400 c
        // opens a new one. A line break character is kept at the head of the line it opens.
        if (i == 0 || (breakable && (c == u'\n' || c == u'\r' || lastWidth >= widestLine)))
            lines.emplace_back();
        lines.back().push_back(c);
        // Measured over the whole line each time, so the cost grows with its length; the two
        // limits above keep that bounded.
        lastWidth = font.getStringWidthFloat(fromUtf16(lines.back()));
    }
    float widest = 0;
    for (const auto& line : lines) {
        textLines.push_back(fromUtf16(line));
        widest = std::max(widest, font.getStringWidthFloat(textLines.back()));
    }
    // The 10 pixels are the 5 that paint() takes off each side of the text rectangle.
    boxWidth = widest + 10.0f;
    // The 1.1 has to match lineHeight(), by which paint() advances. Two lines at height 15 give 15
    // * 1.1 * 2 + 10 = 43.
    boxHeight = static_cast<float>(static_cast<double>(font.getHeight()) * 1.1 * static_cast<double>(textLines.size()) + 10.0);
    repaint();
}

void TextDescription::resized() {
    CLine::resized();
    if (lineData->Text.isNotEmpty()) {
        layoutText(lineData->Text);
    } else {
        // Gives a note without text a box to show while it is being placed.
        boxWidth = 80.0f;
        boxHeight = 30.0f;
    }
}

void TextDescription::readFromTree(const boost::property_tree::ptree& node) {
    CLine::readFromTree(node);
    // Lays the text out again from the record as the base call left it.
    resized();
}

void TextDescription::applyStyle(const Line_Data& record) {
    CLine::applyStyle(record);
    if (lineData->Text.isEmpty())
        lineData->Text = utf8(placeholderText);
    layoutText(lineData->Text);
}

void TextDescription::applyTextStyle(int id, const Line_Data& record) {
    if (id == lineData->Id)
        applyStyle(record);
}

// b is a point on the box's edge, not its centre. With an 80 by 30 box and b (110, 150), the
// anchor (100, 200) is less than 40 pixels off sideways, so the box spans x 70 to 150 and y 120 to
// 150, with b in the middle of its lower edge.
void TextDescription::buildCallout(juce::Point<float> a, juce::Point<float> b) {
    const float w = boxWidth, h = boxHeight;
    const bool boxAbove = a.y > b.y;
    // Up for a box above the box point, down otherwise.
    const float up = boxAbove ? -1.0f : 1.0f;
    calloutPath.clear();
    calloutPath.startNewSubPath(a);
    auto lines = [this](std::initializer_list<juce::Point<float>> points) {
        for (const auto& p : points)
            calloutPath.lineTo(p);
    };
    if (std::abs(a.x - b.x) < w / 2) {
        // The pointer meets the edge facing the anchor in its middle.
        lines({{b.x - 6, b.y}, {b.x - w / 2, b.y}, {b.x - w / 2, b.y + up * h}, {b.x + w / 2, b.y + up * h},
               {b.x + w / 2, b.y}, {b.x + 6, b.y}});
        textArea = {b.x - w / 2, boxAbove ? b.y - h : b.y, w, h};
    } else {
        // The pointer meets the side facing the anchor, 6 pixels from the box's near edge.
        const float side = a.x > b.x ? b.x - w : b.x + w;
        const float nearEdge = b.y - up * 6;
        lines({{b.x, nearEdge}, {side, nearEdge}, {side, nearEdge + up * h}, {b.x, nearEdge + up * h},
               {b.x, b.y + up * 6}});
        textArea = {std::min(b.x, side), boxAbove ? nearEdge - h : nearEdge, w, h};
    }
    calloutPath.lineTo(a);
    calloutPath.closeSubPath();
}

void TextDescription::mouseMove(const juce::MouseEvent& e) {
    if (state == stateNew || state == statePlacing)
        return;
    const auto p = pointerOf(e);
    const int anchor = findKeyPointAt(p);
    if (anchor < 0 && !calloutPath.contains(p, 1.0f)) {
        showCursor(juce::MouseCursor::NormalCursor);
        return;
    }
    showEditingCursor(anchor >= 0);
}

void TextDescription::mouseDown(const juce::MouseEvent& e) {
    if (!e.mods.isLeftButtonDown())
        return;
    const auto p = pointerOf(e);
    auto& anchors = lineData->KeyPoints;
    if (state == stateNew) {
        appendAnchor(resolved(p, false));
        changeState(statePlacing);
    } else if (state == stateSelected) {
        if (cursorIs(juce::MouseCursor::DraggingHandCursor) && anchors.size() == 2)
            grabOffset = p - anchors[1]->position;
        pressSelected(p, p);
    }
}

void TextDescription::mouseDrag(const juce::MouseEvent& e) {
    const auto p = pointerOf(e);
    const KeyPoint pointer = resolved(p, true);
    auto& anchors = lineData->KeyPoints;
    if (cursorIs(juce::MouseCursor::DraggingHandCursor)) {
        if (anchors.size() != 2)
            return;
        // Only the box moves; the pointer keeps its anchor.
        setKeyPointPosition(1, p - grabOffset);
    } else if (cursorIs(juce::MouseCursor::UpDownLeftRightResizeCursor)) {
        if (activeKeyPoint < 0 || activeKeyPoint >= static_cast<int>(anchors.size()))
            return;
        setKeyPointPosition(activeKeyPoint, pointer.position);
    } else if (state == statePlacing && !anchors.empty()) {
        // Only the first anchor exists yet, so paint() does not rebuild the path and shows the one
        // made here. The return skips the dragging flag, which is for moves of a finished note.
        buildCallout(anchors.front()->position, p);
        repaint();
        return;
    } else {
        return;
    }
    dragging = true;
    repaint();
}

void TextDescription::mouseUp(const juce::MouseEvent& e) {
    bool placed = false;
    if (state == statePlacing) {
        // The release sets the box point, completing the two anchors before the note is finished.
        appendAnchor(resolved(pointerOf(e), true));
        finishPlacing();
        placed = true;
    }
    endRelease(e, false);
    // Last: the dialog it opens runs modally, and the manager may drop the note meanwhile.
    if (placed)
        settingsSignal();
}

void TextDescription::mouseDoubleClick(const juce::MouseEvent& e) {
    if (e.mods.isLeftButtonDown() && (cursorIs(juce::MouseCursor::DraggingHandCursor) ||
                                      cursorIs(juce::MouseCursor::PointingHandCursor)))
        settingsSignal();
}

void TextDescription::paint(juce::Graphics& g) {
    const auto& anchors = lineData->KeyPoints;
    if (anchors.empty())
        return;
    g.setColour(drawnColour());
    if (state != statePlacing && anchors.size() == 2) {
        if (hasUnplacedAnchor())
            return;
        buildCallout(anchors.front()->position, anchors.back()->position);
    }
    g.setColour(lineData->backgroundColor);
    g.fillPath(calloutPath);
    g.setColour(drawnColour());
    g.strokePath(calloutPath, juce::PathStrokeType(lineData->Thick));
    if (lineData->Text.isNotEmpty()) {
        g.setFont(lineData->font);
        // removeFromTop shrinks this copy from above, so each line is drawn below the one before
        // and textArea stays unchanged.
        auto area = textArea.reduced(5.0f);
        for (const auto& line : textLines)
            g.drawText(line, area.removeFromTop(lineHeight()), juce::Justification::centredLeft, true);
    }
    paintHandlesIfSelected(g);
}
