/*
 * Turns fixed coordinates into the strokes and fills of small icons, with y growing downward from
 * the top left corner. The functions keep no state and set neither colour nor width, so a caller
 * such as icon in folder_images.cpp sets both on the Sketch before the call. That caller also
 * picks the scale, size / 24, so the same numbers serve a 12-pixel cross and a 24-pixel gear.
 * Curved outlines are gathered in a juce::Path and handed to stroke in one piece, while straight
 * ones go to the Sketch directly.
 */
#include "glyphs.h"


#include <cmath>

namespace {
constexpr float kPi = juce::MathConstants<float>::pi;
}

void glyphStar(Sketch& s) {
    juce::Path star;
    // The centre sits at 12.6, not 12, because a five-pointed star reaches less far below its
    // centre than above it: the tip is at 3.0 and the lower points at about 20.4.
    star.addStar({12.0f, 12.6f}, 5, 4.2f, 9.6f, 0.0f);
    s.stroke(star);
}

void glyphGear(Sketch& s) {
    juce::Path gear;
    const int teeth = 8;
    // Four points make one tooth: two on the outer radius 9.5, then two on the inner 7.3, giving
    // 32 points 11.25 degrees apart. The half-step shift puts points 0 and 1 at -5.6 and +5.6
    // degrees, so a tooth stands centred at the top.
    for (int i = 0; i < teeth * 4; ++i) {
        const float a = (static_cast<float>(i) - 0.5f) * kPi * 2.0f / (teeth * 4);
        const float r = (i % 4 == 0 || i % 4 == 1) ? 9.5f : 7.3f;
        // Sine for x and minus cosine for y measure the angle clockwise from twelve o'clock.
        const juce::Point<float> pt(12.0f + r * std::sin(a), 12.0f - r * std::cos(a));
        if (i == 0)
            gear.startNewSubPath(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubPath();
    s.stroke(gear);
    s.ellipse(12.0f, 12.0f, 3.0f, 3.0f);
}

void glyphCandles(Sketch& s) {
    s.line(6.5f, 3.5f, 6.5f, 20.5f);
    s.rect(4.5f, 7.5f, 4.0f, 8.0f, 0.8f);
    s.line(12.0f, 5.5f, 12.0f, 18.5f);
    s.fillRect(10.0f, 9.5f, 4.0f, 6.0f, 0.8f);
    s.line(17.5f, 2.5f, 17.5f, 15.5f);
    s.rect(15.5f, 4.5f, 4.0f, 8.0f, 0.8f);
    s.line(3.0f, 21.5f, 21.0f, 21.5f);
}

void glyphAnalysis(Sketch& s) {
    s.poly({3.0f, 17.0f, 7.5f, 11.5f, 11.0f, 14.0f, 17.0f, 6.0f});
    s.poly({13.5f, 6.0f, 17.0f, 6.0f, 17.0f, 9.5f});
    s.ellipse(15.5f, 15.5f, 3.6f, 3.6f);
    // The handle starts just outside the lens, whose rim crosses the diagonal at about 18.05.
    s.line(18.2f, 18.2f, 21.0f, 21.0f);
}

void glyphNews(Sketch& s) {
    s.rect(4.0f, 3.5f, 16.0f, 17.0f, 2.0f);
    s.fillRect(7.0f, 7.0f, 4.5f, 4.5f, 0.6f);
    s.line(13.5f, 7.5f, 17.0f, 7.5f);
    s.line(13.5f, 11.0f, 17.0f, 11.0f);
    s.line(7.0f, 14.5f, 17.0f, 14.5f);
    s.line(7.0f, 17.5f, 14.0f, 17.5f);
}

void glyphWrench(Sketch& s) {
    juce::Path p;
    p.startNewSubPath(14.2f, 4.2f);
    // The final false keeps the arc in the current subpath, joined by a straight line. With true
    // here or in the arc below, the outline would split and closeSubPath would close only its last
    // part.
    p.addCentredArc(16.5f, 7.5f, 4.5f, 4.5f, 0.0f, -2.3f, 2.0f, false);
    p.lineTo(6.8f, 20.2f);
    p.addCentredArc(5.5f, 18.5f, 1.9f, 1.9f, 0.0f, 2.4f, 5.6f, false);
    p.lineTo(13.3f, 9.1f);
    p.closeSubPath();
    s.stroke(p);
    s.poly({16.5f, 3.0f, 14.2f, 5.6f, 15.2f, 8.8f, 18.4f, 9.8f, 21.0f, 7.4f});
}

void glyphShirt(Sketch& s) {
    s.poly({8.5f, 3.5f, 3.0f, 6.5f, 5.0f, 11.0f, 7.0f, 10.0f, 7.0f, 20.5f, 17.0f, 20.5f, 17.0f, 10.0f, 19.0f, 11.0f,
            21.0f, 6.5f, 15.5f, 3.5f},
           false);
    juce::Path collar;
    collar.startNewSubPath(8.5f, 3.5f);
    collar.quadraticTo(12.0f, 7.5f, 15.5f, 3.5f);
    s.stroke(collar);
}

void glyphHeadset(Sketch& s) {
    s.arc(12.0f, 12.5f, 8.0f, 8.0f, -kPi / 2.0f, kPi / 2.0f);
    // The ear pads start at y 12, above the ends of the band at 12.5, and so cover them.
    s.fillRect(3.2f, 12.0f, 3.6f, 6.5f, 1.5f);
    s.fillRect(17.2f, 12.0f, 3.6f, 6.5f, 1.5f);
    juce::Path mic;
    mic.startNewSubPath(19.0f, 18.5f);
    mic.quadraticTo(19.0f, 21.0f, 14.5f, 21.0f);
    s.stroke(mic);
    s.fillEllipse(13.2f, 21.0f, 1.5f, 1.2f);
}

void glyphBell(Sketch& s) {
    juce::Path bell;
    bell.startNewSubPath(5.0f, 17.5f);
    bell.lineTo(6.5f, 15.5f);
    bell.lineTo(6.5f, 10.5f);
    // The control points at y 4 pull the dome up only to about 5.6, which leaves room for the knob
    // above it.
    bell.cubicTo(6.5f, 4.0f, 17.5f, 4.0f, 17.5f, 10.5f);
    bell.lineTo(17.5f, 15.5f);
    bell.lineTo(19.0f, 17.5f);
    bell.closeSubPath();
    s.stroke(bell);
    s.line(12.0f, 2.8f, 12.0f, 4.6f);
    s.arc(12.0f, 19.2f, 2.4f, 2.2f, kPi / 2.0f, kPi * 1.5f);
}

void glyphProfileCard(Sketch& s) {
    s.rect(2.5f, 5.0f, 19.0f, 14.0f, 2.0f);
    s.ellipse(8.5f, 10.2f, 2.3f, 2.3f);
    s.arc(8.5f, 17.5f, 4.0f, 3.5f, -kPi / 2.0f, kPi / 2.0f);
    s.line(14.0f, 9.5f, 18.5f, 9.5f);
    s.line(14.0f, 13.0f, 18.5f, 13.0f);
}

void glyphInfo(Sketch& s) {
    s.ellipse(12.0f, 12.0f, 9.0f, 9.0f);
    s.fillEllipse(12.0f, 7.6f, 1.3f, 1.3f);
    s.line(12.0f, 11.0f, 12.0f, 17.0f);
}

void glyphPower(Sketch& s) {
    // Read clockwise from twelve o'clock, as JUCE measures arcs, the ring runs from 36 to 324
    // degrees; the 72-degree gap at the top lets the upright line through.
    s.arc(12.0f, 13.0f, 8.0f, 8.0f, kPi / 5.0f, kPi * 2.0f - kPi / 5.0f);
    s.line(12.0f, 3.0f, 12.0f, 12.0f);
}

void glyphShield(Sketch& s) {
    juce::Path shield;
    shield.startNewSubPath(12.0f, 2.5f);
    shield.lineTo(19.5f, 5.5f);
    // The two curves mirror each other about x = 12, so a change to one side needs the same change
    // on the other (19.5 pairs with 4.5, 17 with 7).
    shield.cubicTo(19.5f, 13.0f, 17.0f, 18.5f, 12.0f, 21.5f);
    shield.cubicTo(7.0f, 18.5f, 4.5f, 13.0f, 4.5f, 5.5f);
    shield.closeSubPath();
    s.stroke(shield);
    s.line(12.0f, 7.5f, 12.0f, 12.5f);
    s.fillEllipse(12.0f, 16.0f, 1.2f, 1.2f);
}

void glyphLegal(Sketch& s) {
    s.poly({14.5f, 2.5f, 5.0f, 2.5f, 5.0f, 21.5f, 19.0f, 21.5f, 19.0f, 7.0f, 14.5f, 2.5f}, true);
    // The folded corner reuses the ends of the page's slanted edge, (14.5, 2.5) and (19, 7); move
    // them together.
    s.poly({14.5f, 2.5f, 14.5f, 7.0f, 19.0f, 7.0f});
    // A balance: beam, post and two pans.
    s.line(8.0f, 11.5f, 16.0f, 11.5f);
    s.line(12.0f, 10.0f, 12.0f, 18.5f);
    s.line(10.0f, 18.5f, 14.0f, 18.5f);
    s.arc(9.0f, 14.0f, 1.8f, 1.5f, kPi / 2.0f, kPi * 1.5f);
    s.arc(15.0f, 14.0f, 1.8f, 1.5f, kPi / 2.0f, kPi * 1.5f);
}

void glyphSignIn(Sketch& s) {
    s.poly({13.0f, 3.5f, 19.0f, 3.5f, 19.5f, 4.0f, 19.5f, 20.0f, 19.0f, 20.5f, 13.0f, 20.5f});
    s.line(3.5f, 12.0f, 14.0f, 12.0f);
    s.poly({10.0f, 8.0f, 14.0f, 12.0f, 10.0f, 16.0f});
}

void glyphMegaphone(Sketch& s) {
    s.poly({3.5f, 9.0f, 8.0f, 9.0f, 16.5f, 4.0f, 16.5f, 20.0f, 8.0f, 15.0f, 3.5f, 15.0f}, true);
    s.poly({6.0f, 15.0f, 7.5f, 20.5f, 10.0f, 20.5f, 9.5f, 16.3f});
    s.arc(17.5f, 12.0f, 3.5f, 4.0f, kPi * 0.2f, kPi * 0.8f);
}

void glyphPerson(Sketch& s) {
    s.ellipse(12.0f, 8.0f, 4.0f, 4.0f);
    juce::Path body;
    body.startNewSubPath(4.0f, 21.0f);
    // The shoulders peak at about y 15.4, clear of the head, which ends at 12. The path stays open
    // at the bottom.
    body.cubicTo(4.0f, 13.5f, 20.0f, 13.5f, 20.0f, 21.0f);
    s.stroke(body);
}

void glyphEye(Sketch& s, bool crossedOut) {
    juce::Path eye;
    eye.startNewSubPath(2.5f, 12.0f);
    // A quadratic curve goes only halfway to its control point: 1.5 and 22.5 give lids at 6.75 and
    // 17.25.
    eye.quadraticTo(12.0f, 1.5f, 21.5f, 12.0f);
    eye.quadraticTo(12.0f, 22.5f, 2.5f, 12.0f);
    eye.closeSubPath();
    s.stroke(eye);
    s.ellipse(12.0f, 12.0f, 3.0f, 3.0f);
    if (crossedOut) s.line(4.5f, 20.0f, 19.5f, 4.0f);
}

void glyphBack(Sketch& s) {
    s.poly({11.0f, 5.0f, 4.0f, 12.0f, 11.0f, 19.0f});
    s.line(4.5f, 12.0f, 20.0f, 12.0f);
}

// The two directions are mirror images about y = 12, so a button does not shift when its arrow
// flips.
void glyphChevron(Sketch& s, bool up) {
    if (up)
        s.poly({5.0f, 15.0f, 12.0f, 8.0f, 19.0f, 15.0f});
    else
        s.poly({5.0f, 9.0f, 12.0f, 16.0f, 19.0f, 9.0f});
}

void glyphMagnifier(Sketch& s) {
    s.ellipse(10.0f, 10.0f, 6.5f, 6.5f);
    s.line(14.8f, 14.8f, 20.5f, 20.5f);
}

void glyphCross(Sketch& s, float inset) {
    s.line(inset, inset, 24.0f - inset, 24.0f - inset);
    s.line(24.0f - inset, inset, inset, 24.0f - inset);
}

void glyphPlus(Sketch& s, float inset) {
    s.line(12.0f, inset, 12.0f, 24.0f - inset);
    s.line(inset, 12.0f, 24.0f - inset, 12.0f);
}

void glyphMinus(Sketch& s, float inset) { s.line(inset, 12.0f, 24.0f - inset, 12.0f); }

void glyphTick(Sketch& s) { s.poly({5.0f, 12.5f, 10.0f, 17.5f, 19.5f, 7.0f}); }

void glyphPencil(Sketch& s) {
    s.poly({3.5f, 20.5f, 4.5f, 15.5f, 16.0f, 4.0f, 20.0f, 8.0f, 8.5f, 19.5f}, true);
    s.line(13.5f, 6.5f, 17.5f, 10.5f);
    // The filled tip's two upper corners lie on the pencil's outline, so it must be moved along
    // with the points above.
    s.fillPoly({3.5f, 20.5f, 4.2f, 17.0f, 7.0f, 19.8f});
}

// The corners average to (12, 12), which makes the triangle look centred although it spans x from
// 9 to 18.
void glyphPlay(Sketch& s) { s.fillPoly({9.0f, 6.5f, 18.0f, 12.0f, 9.0f, 17.5f}); }

void glyphQuestion(Sketch& s) {
    juce::Path hook;
    hook.startNewSubPath(8.5f, 9.0f);
    hook.cubicTo(8.5f, 4.5f, 15.5f, 4.5f, 15.5f, 9.0f);
    hook.cubicTo(15.5f, 12.0f, 12.0f, 12.0f, 12.0f, 15.0f);
    s.stroke(hook);
    s.fillEllipse(12.0f, 18.8f, 1.4f, 1.4f);
}

void glyphTrash(Sketch& s) {
    s.line(4.0f, 6.5f, 20.0f, 6.5f);
    s.poly({9.5f, 6.5f, 9.5f, 4.0f, 14.5f, 4.0f, 14.5f, 6.5f});
    // The bin is open at the top, where the lid line at y 6.5 closes it.
    s.poly({6.0f, 6.5f, 7.0f, 20.5f, 17.0f, 20.5f, 18.0f, 6.5f});
    s.line(10.0f, 10.0f, 10.0f, 17.0f);
    s.line(14.0f, 10.0f, 14.0f, 17.0f);
}

void glyphLayoutSwitch(Sketch& s) {
    s.rect(3.5f, 3.5f, 7.0f, 7.0f, 1.0f);
    s.rect(13.5f, 3.5f, 7.0f, 7.0f, 1.0f);
    s.rect(3.5f, 13.5f, 7.0f, 7.0f, 1.0f);
    s.rect(13.5f, 13.5f, 7.0f, 7.0f, 1.0f);
}

void glyphBrushStroke(Sketch& s) {
    juce::Path p;
    p.startNewSubPath(3.5f, 17.0f);
    p.cubicTo(6.0f, 8.0f, 9.0f, 8.0f, 10.0f, 14.0f);
    // The control points on both sides of (10, 14) lie in one line, each 1 across and 6 down, so
    // the curves join without a corner.
    p.cubicTo(11.0f, 20.0f, 15.0f, 19.0f, 16.0f, 12.0f);
    p.cubicTo(16.8f, 7.0f, 19.0f, 5.5f, 20.5f, 6.0f);
    s.stroke(p);
}
