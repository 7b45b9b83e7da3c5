/*
 * Draws the small numbered pictures for a given palette, in code instead of from files.
 * drawEmbeddedImages() maps each id to a fresh image, and embeddedPictures() lists the ids with
 * their sizes, so a new or resized picture has to be changed in both. Most helpers go through
 * paint(), which makes a transparent image and runs a drawing function on it. Shapes are given
 * either in pixels or on a 24-unit grid that a Sketch scales to the picture.
 */
#include "embedded_images.h"

#include "brand.h"
#include "glyphs.h"
#include "tool_icons.h"

namespace {

constexpr float kPi = juce::MathConstants<float>::pi;

// Colours of the pictures both skins share: they must read on dark and on light ground.
const juce::Colour kSharedGrey(0xff8c93a0);
const juce::Colour kTickBlue(0xff2289e7);

// The last argument clears the pixels, so whatever a drawing leaves untouched stays transparent.
juce::Image blank(int w, int h) { return juce::Image(juce::Image::ARGB, w, h, true); }

// The drawing function runs before this returns, so the lambdas may capture their caller's locals
// by reference. The returned Image is a counted handle to the pixels drawn.
template <typename Draw>
juce::Image paint(int w, int h, Draw draw) {
    juce::Image image = blank(w, h);
    juce::Graphics g(image);
    draw(g);
    return image;
}

// A glyph of the 24-unit design grid scaled into a w x h picture.
template <typename Glyph>
juce::Image glyphImage(int w, int h, juce::Colour colour, float strokeWidth, Glyph glyph) {
    return paint(w, h, [&](juce::Graphics& g) {
        // Each axis has its own scale, so a picture that is not square squeezes the glyph a
        // little: 14 x 13 gives 0.583 across and 0.542 down.
        Sketch s(g, w / 24.0f, h / 24.0f);
        s.colour(colour).width(strokeWidth);
        glyph(s);
    });
}

// The fifteen chart marks, each in a 24-unit square starting at x0.
void drawFace(Sketch& s, float x0, int mood) {
    s.colour(juce::Colour(0xffffc83d)).fillEllipse(x0 + 12.0f, 12.0f, 10.0f, 10.0f);
    s.colour(juce::Colour(0xffb07d00)).width(1.0f).ellipse(x0 + 12.0f, 12.0f, 10.0f, 10.0f);
    s.colour(juce::Colour(0xff4a3500));
    s.fillEllipse(x0 + 8.5f, 9.5f, 1.4f, 1.8f);
    s.fillEllipse(x0 + 15.5f, 9.5f, 1.4f, 1.8f);
    s.width(1.5f);
    // The mouths are parts of an ellipse, with angles clockwise from the top: around pi is the
    // lower part, a smile, and around 0 the upper part, a frown. Any other mood leaves the face
    // without a mouth.
    if (mood == 0) s.arc(x0 + 12.0f, 12.5f, 5.0f, 4.5f, kPi * 0.65f, kPi * 1.35f);
    if (mood == 1) s.line(x0 + 8.0f, 16.0f, x0 + 16.0f, 16.0f);
    if (mood == 2) s.arc(x0 + 12.0f, 20.5f, 5.0f, 4.0f, -kPi * 0.3f, kPi * 0.3f);
}

void drawMarkArrow(Sketch& s, float x0, bool up, juce::Colour c) {
    s.colour(c);
    if (up)
        s.fillPoly({x0 + 12.0f, 2.5f, x0 + 20.0f, 11.5f, x0 + 15.0f, 11.5f, x0 + 15.0f, 21.5f, x0 + 9.0f, 21.5f,
                    x0 + 9.0f, 11.5f, x0 + 4.0f, 11.5f});
    else
        s.fillPoly({x0 + 12.0f, 21.5f, x0 + 20.0f, 12.5f, x0 + 15.0f, 12.5f, x0 + 15.0f, 2.5f, x0 + 9.0f, 2.5f,
                    x0 + 9.0f, 12.5f, x0 + 4.0f, 12.5f});
}

void drawFlag(Sketch& s, float x0, juce::Colour c) {
    s.colour(juce::Colour(0xff9aa0aa)).width(1.6f).line(x0 + 6.0f, 3.0f, x0 + 6.0f, 21.5f);
    juce::Path flag;
    // The cloth starts at the pole's right edge: the pole is centred at 6 and 1.6 wide, which
    // gives 6.8.
    flag.startNewSubPath(x0 + 6.8f, 3.5f);
    flag.quadraticTo(x0 + 12.0f, 1.5f, x0 + 19.5f, 5.0f);
    flag.lineTo(x0 + 19.5f, 12.5f);
    flag.quadraticTo(x0 + 12.0f, 9.5f, x0 + 6.8f, 12.0f);
    flag.closeSubPath();
    s.colour(c).fill(flag);
}

void drawLight(Sketch& s, float x0, juce::Colour c) {
    // The dark disc has a radius of 10 and the lamp one of 8, which leaves a rim of 2 units. The
    // order matters: lamp over disc, highlight over lamp.
    s.colour(juce::Colour(0xff2b2f36)).fillEllipse(x0 + 12.0f, 12.0f, 10.0f, 10.0f);
    juce::Path lamp;
    lamp.addEllipse(x0 + 4.0f, 4.0f, 16.0f, 16.0f);
    s.fillGradient(lamp, c.brighter(0.6f), {x0 + 9.0f, 7.0f}, c.darker(0.3f), {x0 + 15.0f, 19.0f});
    s.colour(juce::Colours::white.withAlpha(0.55f)).fillEllipse(x0 + 9.5f, 8.5f, 3.0f, 2.0f);
}

juce::Image markStrip() {
    // One unit is one pixel here, and the strip holds 360 / 24 = 15 cells. A mark is found by its
    // offset (168 is cell 7, counting from 0), so reordering the marks changes what a given offset
    // shows.
    return paint(360, 24, [](juce::Graphics& g) {
        Sketch s(g, 1.0f, 1.0f);
        const juce::Colour red(0xffff2d4b), green(0xff01b85c), amber(0xffffb020);
        for (int i = 0; i < 3; ++i) drawFace(s, i * 24.0f, i);
        drawMarkArrow(s, 72.0f, true, red);
        drawMarkArrow(s, 96.0f, false, green);
        drawFlag(s, 120.0f, red);
        drawFlag(s, 144.0f, green);
        s.colour(red).fillPoly({168.0f + 12.0f, 4.0f, 168.0f + 21.0f, 19.5f, 168.0f + 3.0f, 19.5f});
        s.colour(green).fillPoly({192.0f + 3.0f, 4.5f, 192.0f + 21.0f, 4.5f, 192.0f + 12.0f, 20.0f});
        drawLight(s, 216.0f, red);
        drawLight(s, 240.0f, amber);
        drawLight(s, 264.0f, green);
        s.colour(red).width(3.0f).ellipse(288.0f + 12.0f, 12.0f, 7.5f, 7.5f);
        s.colour(green).width(3.2f);
        s.line(312.0f + 5.5f, 5.5f, 312.0f + 18.5f, 18.5f);
        s.line(312.0f + 18.5f, 5.5f, 312.0f + 5.5f, 18.5f);
        s.colour(juce::Colour(0xff2f8cff)).fillRect(336.0f + 5.0f, 5.0f, 14.0f, 14.0f, 1.5f);
    });
}

// These coordinates are pixels of the 8 x 12 picture, not grid units. The last curve returns to
// the starting point, so closing the path adds no edge.
juce::Image flame(juce::Colour c) {
    return paint(8, 12, [&](juce::Graphics& g) {
        juce::Path p;
        p.startNewSubPath(4.2f, 0.5f);
        p.cubicTo(5.0f, 3.5f, 7.8f, 5.0f, 7.5f, 8.3f);
        p.cubicTo(7.3f, 10.6f, 5.8f, 11.6f, 4.0f, 11.6f);
        p.cubicTo(2.0f, 11.6f, 0.5f, 10.3f, 0.5f, 8.2f);
        p.cubicTo(0.5f, 6.4f, 1.8f, 5.5f, 2.3f, 4.0f);
        p.cubicTo(2.9f, 5.3f, 3.1f, 6.0f, 3.6f, 6.2f);
        p.cubicTo(4.2f, 4.4f, 4.4f, 2.6f, 4.2f, 0.5f);
        p.closeSubPath();
        g.setColour(c);
        g.fillPath(p);
    });
}

// A close cross; hot: white on a red plate.
juce::Image closeButton(int side, float plateInset, juce::Colour ink, bool hot, juce::Colour danger) {
    // The inset sets the plate's size: side 20 with inset 1 gives 18 x 18, side 26 with inset 3
    // gives 20 x 20. The danger colour has no effect unless hot is set.
    return paint(side, side, [&](juce::Graphics& g) {
        if (hot) {
            g.setColour(danger);
            g.fillRoundedRectangle(juce::Rectangle<float>(0.0f, 0.0f, (float)side, (float)side).reduced(plateInset), 3.0f);
        }
        Sketch s(g, side / 24.0f, side / 24.0f);
        // The width cancels the sketch's scale: at side 20 it is 1.68 units times 20/24, or 1.4
        // pixels, and side 26 comes to the same.
        s.colour(hot ? juce::Colours::white : ink).width(24.0f / side * 1.4f);
        glyphCross(s, 7.5f);
    });
}

// The drawing toolbox's group arrow: pointing down at rest, up while its menu is near.
juce::Image groupArrow(juce::Colour c, bool up) {
    // Both triangles fill the same box, y 10 to 14 around the middle of the 24-pixel height, so
    // the arrow turns without shifting.
    return paint(9, 24, [&](juce::Graphics& g) {
        g.setColour(c);
        if (up)
            g.fillPath(polyPath({1.5f, 14.0f, 7.5f, 14.0f, 4.5f, 10.0f}, true));
        else
            g.fillPath(polyPath({1.5f, 10.0f, 7.5f, 10.0f, 4.5f, 14.0f}, true));
    });
}

juce::Image clearButton(juce::Colour disc) {
    return paint(20, 20, [&](juce::Graphics& g) {
        g.setColour(disc);
        g.fillEllipse(3.0f, 3.0f, 14.0f, 14.0f);
        // The disc above is in pixels and the cross in grid units; the grid's centre, 12, lands on
        // pixel 10, the centre of the disc.
        Sketch s(g, 20.0f / 24.0f, 20.0f / 24.0f);
        s.colour(juce::Colours::white).width(1.9f);
        glyphCross(s, 8.6f);
    });
}

juce::Image zoomButton(const Palette& p, bool plus, bool active) {
    return paint(14, 14, [&](juce::Graphics& g) {
        if (active) {
            g.setColour(p.accent);
            g.fillRoundedRectangle(0.5f, 0.5f, 13.0f, 13.0f, 2.0f);
        } else {
            g.setColour(p.glyph);
            // The half-pixel inset puts the 1-pixel outline exactly on the outermost pixels, so it
            // is neither blurred nor cut off.
            g.drawRoundedRectangle(0.5f, 0.5f, 13.0f, 13.0f, 2.0f, 1.0f);
        }
        g.setColour(active ? juce::Colours::white : p.glyph);
        // Whole-pixel bars, 8 long and 2 thick, each centred on 7, half of the 14-pixel side. The
        // minus sign is the plus without its upright.
        g.fillRect(3, 6, 8, 2);
        if (plus) g.fillRect(6, 3, 2, 8);
    });
}

// State 2 is the filled box with a tick and 1 a blue outline; any other value is drawn as the grey
// outline of 0.
juce::Image tickBox(int state) {
    return paint(12, 12, [&](juce::Graphics& g) {
        if (state == 2) {
            g.setColour(kTickBlue);
            g.fillRoundedRectangle(0.5f, 0.5f, 11.0f, 11.0f, 2.0f);
            g.setColour(juce::Colours::white);
            g.strokePath(polyPath({2.8f, 6.2f, 5.0f, 8.4f, 9.2f, 3.8f}, false),
                         juce::PathStrokeType(1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        } else {
            g.setColour(state == 1 ? kTickBlue : kSharedGrey);
            g.drawRoundedRectangle(1.0f, 1.0f, 10.0f, 10.0f, 2.0f, 1.0f);
        }
    });
}

juce::Image pencilCursor(const Palette& p) {
    const juce::Colour ink = p.style == 0 ? juce::Colours::white : juce::Colour(0xff222222);
    const juce::Colour halo = p.style == 0 ? juce::Colour(0xff000000) : juce::Colours::white;
    return paint(15, 15, [&](juce::Graphics& g) {
        // The halo has to be drawn first, or it would cover the ink. It is 2 units wider, so it
        // shows 1 unit on each side, about 0.6 pixel, and keeps the pencil visible on ground of
        // the ink's own colour.
        for (const auto& [c, w] : {std::pair<juce::Colour, float>{halo, 3.6f}, {ink, 1.6f}}) {
            Sketch s(g, 15.0f / 24.0f, 15.0f / 24.0f);
            s.colour(c).width(w);
            glyphPencil(s);
        }
    });
}

juce::Image tabMark() {
    return paint(16, 13, [](juce::Graphics& g) {
        juce::Path tag;
        tag.addRoundedRectangle(0.5f, 0.5f, 15.0f, 9.5f, 2.5f);
        // The pointer starts at y 9, inside the plate that ends at y 10, so the two join without a
        // gap.
        tag.addTriangle(2.5f, 9.0f, 6.5f, 9.0f, 2.5f, 12.5f);
        g.setColour(juce::Colour(0xffff3b30));
        g.fillPath(tag);
        juce::Path star;
        star.addStar({8.0f, 5.4f}, 5, 1.5f, 3.6f, 0.0f);
        g.setColour(juce::Colours::white);
        g.fillPath(star);
    });
}

juce::Image playButton(bool hot) {
    return paint(14, 14, [&](juce::Graphics& g) {
        if (hot) {
            g.setColour(juce::Colour(0xff0078ff));
            g.fillEllipse(0.5f, 0.5f, 13.0f, 13.0f);
        } else {
            g.setColour(kSharedGrey);
            g.drawEllipse(1.0f, 1.0f, 12.0f, 12.0f, 1.0f);
        }
        g.setColour(hot ? juce::Colours::white : kSharedGrey);
        // The triangle's corners average to (7, 7), the centre of the circle, so it looks centred
        // although its box lies to the right.
        g.fillPath(polyPath({5.5f, 4.0f, 10.0f, 7.0f, 5.5f, 10.0f}, true));
    });
}

juce::Image helpButton(const Palette& p) {
    return paint(14, 14, [&](juce::Graphics& g) {
        g.setColour(p.glyph);
        g.drawEllipse(1.0f, 1.0f, 12.0f, 12.0f, 1.0f);
        // The ring is in pixels, the question mark in grid units: x 12 becomes 12 * 14 / 24 = 7,
        // the middle of the ring.
        Sketch s(g, 14.0f / 24.0f, 14.0f / 24.0f);
        s.colour(p.glyph).width(2.6f);
        juce::Path hook;
        hook.startNewSubPath(9.0f, 9.5f);
        hook.cubicTo(9.0f, 5.5f, 15.0f, 5.5f, 15.0f, 9.5f);
        hook.cubicTo(15.0f, 12.0f, 12.0f, 12.0f, 12.0f, 14.5f);
        s.stroke(hook);
        s.fillEllipse(12.0f, 18.0f, 1.5f, 1.5f);
    });
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference may be
// kept.
const std::vector<EmbeddedPicture>& embeddedPictures() {
    static const std::vector<EmbeddedPicture> pictures = {
        {2, 16, 16, false},   {3, 360, 24, false},  {4, 8, 12, true},    {5, 8, 12, true},    {6, 20, 20, true},
        {7, 20, 20, true},    {8, 1560, 24, true},  {9, 1560, 24, true}, {10, 9, 24, true},   {11, 9, 24, true},
        {12, 26, 26, true},   {13, 26, 26, true},   {14, 14, 13, false}, {15, 20, 20, false}, {16, 20, 20, false},
        {17, 14, 14, true},   {18, 14, 14, true},   {19, 14, 14, true},  {20, 14, 14, true},  {21, 12, 12, false},
        {22, 12, 12, false},  {23, 12, 12, false},  {24, 15, 15, true},  {25, 8, 8, true},    {26, 16, 13, false},
        {27, 14, 14, false},  {28, 14, 14, false},  {29, 14, 14, true},
    };
    return pictures;
}

// Nothing is cached: each call draws the whole set again for the palette it is given.
std::map<int, juce::Image> drawEmbeddedImages(const Palette& p) {
    std::map<int, juce::Image> out;
    out[2] = paint(16, 16, [&](juce::Graphics& g) { drawProductMark(g, {0.0f, 0.0f, 16.0f, 16.0f}, p); });
    out[3] = markStrip();
    out[4] = flame(p.style == 0 ? juce::Colour(110, 110, 110) : juce::Colour(153, 153, 153));
    out[5] = flame(p.style == 0 ? juce::Colours::white : juce::Colour(0, 120, 255));
    out[6] = closeButton(20, 1.0f, p.glyph, false, p.danger);
    out[7] = closeButton(20, 1.0f, p.glyph, true, p.danger);
    // The two strips take their width from drawToolIconStrip, and the 1560 listed in the table has
    // to agree with it.
    out[8] = drawToolIconStrip(p, 24, false);
    out[9] = drawToolIconStrip(p, 24, true);
    out[10] = groupArrow(p.toolGlyph, false);
    out[11] = groupArrow(p.toolGlyphHot, true);
    out[12] = closeButton(26, 3.0f, p.toolGlyph, false, p.danger);
    out[13] = closeButton(26, 3.0f, p.toolGlyph, true, p.danger);
    out[14] = glyphImage(14, 13, kSharedGrey, 2.6f, glyphMagnifier);
    out[15] = clearButton(kSharedGrey);
    out[16] = clearButton(juce::Colour(0xff0078ff));
    out[17] = zoomButton(p, true, false);
    out[18] = zoomButton(p, true, true);
    out[19] = zoomButton(p, false, false);
    out[20] = zoomButton(p, false, true);
    out[21] = tickBox(0);
    out[22] = tickBox(1);
    out[23] = tickBox(2);
    out[24] = pencilCursor(p);
    // A stroke of 4.2 units at a scale of 8 / 24 comes to 1.4 pixels, the same as in the close
    // buttons.
    out[25] = glyphImage(8, 8, p.style == 0 ? juce::Colour(0xff3d9bff) : juce::Colour(0xff0078ff), 4.2f,
                         [](Sketch& s) { glyphCross(s, 3.5f); });
    out[26] = tabMark();
    out[27] = playButton(true);
    out[28] = playButton(false);
    out[29] = helpButton(p);
    return out;
}
