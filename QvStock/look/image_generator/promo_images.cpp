/*
 * Paints two sets of pictures in memory and returns each as a map from file name to image. The
 * local helpers each draw one picture onto a fresh canvas from the colours, texts or counts they
 * are given. The two public functions supply those arguments and choose the names. Nothing is
 * encoded or saved here, so an extension such as .jpg is only part of a key.
 */
#include "promo_images.h"

#include "brand.h"
#include "palette.h"
#include "look/text/utf8.h"

namespace {

// The last argument clears the pixels to transparent, so what lies outside the drawn shapes stays
// see-through.
juce::Image blank(int w, int h) { return juce::Image(juce::Image::ARGB, w, h, true); }

// A round lamp lit in its colour, or grey when unlit, with a soft highlight.
juce::Image lamp(juce::Colour colour, bool lit) {
    const int size = 48;
    juce::Image image = blank(size, size);
    juce::Graphics g(image);
    const juce::Colour body = lit ? colour : juce::Colour(0xffb8bcc4);
    // The gradient is radial: it starts bright at the upper left (16, 12) and is darkest about 37
    // pixels away, which makes the disc look round.
    g.setGradientFill(juce::ColourGradient(body.brighter(0.5f), 16.0f, 12.0f, body.darker(0.3f), 34.0f, 44.0f, true));
    g.fillEllipse(3.0f, 3.0f, size - 6.0f, size - 6.0f);
    g.setColour(body.darker(0.5f));
    g.drawEllipse(3.0f, 3.0f, size - 6.0f, size - 6.0f, 1.5f);
    g.setColour(juce::Colours::white.withAlpha(lit ? 0.55f : 0.35f));
    g.fillEllipse(13.0f, 9.0f, 14.0f, 9.0f);
    return image;
}

// The strength dial: a half ring 152 x 76 from green (weak) over yellow to red (strong).
juce::Image dial() {
    juce::Image image = blank(152, 76);
    juce::Graphics g(image);
    // The centre sits on the bottom edge, so the image shows just the upper half. Radius 70 plus
    // half the 10 pixel stroke reaches 75, one pixel short of the top.
    const float cx = 76.0f, cy = 76.0f;
    const int steps = 90;
    for (int i = 0; i < steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        // Each half of the range has its own blend: t = 0.25 is midway from green to yellow, t =
        // 0.75 midway from yellow to red.
        const juce::Colour c = t < 0.5f ? juce::Colour(0xff2e9d4f).interpolatedWith(juce::Colour(0xffe8c547), t * 2)
                                        : juce::Colour(0xffe8c547).interpolatedWith(juce::Colour(0xffe0413b), t * 2 - 1);
        juce::Path slice;
        // JUCE measures arc angles clockwise from the top, so t = 0 starts at the left end and t =
        // 0.5 is at the top.
        const float from = -juce::MathConstants<float>::halfPi + t * juce::MathConstants<float>::pi;
        // Each slice spans 2 degrees; the extra 0.01 radians overlaps the next slice so that no
        // seam shows between them.
        slice.addCentredArc(cx, cy, 70.0f, 70.0f, 0.0f, from, from + juce::MathConstants<float>::pi / steps + 0.01f, true);
        g.setColour(c);
        g.strokePath(slice, juce::PathStrokeType(10.0f));
    }
    g.setColour(juce::Colour(0xff8a8f99));
    for (int i = 0; i <= 10; ++i) {
        // The ticks use ordinary angles, anticlockwise from the right: i = 0 gives pi, the left
        // end. The sine is subtracted because y grows downwards.
        const float a = juce::MathConstants<float>::pi * (1.0f - i / 10.0f);
        const float c = std::cos(a), s = std::sin(a);
        g.drawLine(cx + c * 58.0f, cy - s * 58.0f, cx + c * 63.0f, cy - s * 63.0f, 1.2f);
    }
    return image;
}

// The position picture: four blocks, the given number filled, and the share below.
juce::Image position(int filled) {
    juce::Image image = blank(120, 90);
    juce::Graphics g(image);
    const juce::Colour rise(0xffe0413b);
    for (int i = 0; i < 4; ++i) {
        // Every block stands on y = 60 and is 12 pixels taller than the one before: i = 0 spans 48
        // to 60, i = 3 spans 12 to 60.
        const juce::Rectangle<float> block(14.0f + i * 24.0f, 60.0f - (i + 1) * 12.0f, 18.0f, (i + 1) * 12.0f);
        g.setColour(i < filled ? rise : juce::Colour(0xffd7dae0));
        g.fillRoundedRectangle(block, 2.0f);
    }
    g.setColour(juce::Colour(0xff333333));
    g.setFont(pictureFont(15.0f));
    // Each block counts for a quarter, so filled = 3 prints 75%. The text isn't clamped, so filled
    // must stay within 0 to 4.
    g.drawText(utf8("仓位 ") + juce::String(filled * 25) + "%", 0, 64, 120, 22,
               juce::Justification::centred);
    return image;
}

// A landing picture: a dark ground with the product's mark, a headline and a call to act.
juce::Image landing(const char* headline, const char* line, juce::Colour from, juce::Colour to) {
    // RGB has no transparency, so the gradient has to cover the whole picture.
    juce::Image image(juce::Image::RGB, 718, 444, true);
    juce::Graphics g(image);
    g.setGradientFill(juce::ColourGradient(from, 0.0f, 0.0f, to, 718.0f, 444.0f, false));
    g.fillAll();
    // The dark style's palette goes to the logo, to suit the dark ground.
    const Palette p = paletteFor(0);
    drawProductLogo(g, {40.0f, 36.0f, 260.0f, 64.0f}, p, juce::Colours::white);
    g.setColour(juce::Colours::white);
    g.setFont(pictureFont(44.0f));
    g.drawText(utf8(headline), 40, 150, 640, 60, juce::Justification::centredLeft);
    g.setColour(juce::Colours::white.withAlpha(0.85f));
    g.setFont(pictureFont(22.0f));
    g.drawText(utf8(line), 40, 220, 640, 36, juce::Justification::centredLeft);
    g.setColour(juce::Colour(0xffe0413b));
    // A corner radius of half the height gives the button fully round ends.
    g.fillRoundedRectangle(40.0f, 300.0f, 170.0f, 48.0f, 24.0f);
    g.setColour(juce::Colours::white);
    g.setFont(pictureFont(20.0f));
    g.drawText(utf8("立即了解"), 40, 300, 170, 48, juce::Justification::centred);
    // Rising bars at the right: the market going up.
    for (int i = 0; i < 7; ++i) {
        // Heights run from 40 to 172 on a common base at y = 380, while opacity climbs from 0.35
        // to 0.83.
        const float h = 40.0f + i * 22.0f;
        g.setColour(juce::Colour(0xffe0413b).withAlpha(0.35f + i * 0.08f));
        g.fillRect(470.0f + i * 30.0f, 380.0f - h, 20.0f, h);
    }
    return image;
}

}  // namespace

std::map<std::string, juce::Image> drawAlgorithmPictures() {
    std::map<std::string, juce::Image> out;
    const std::pair<const char*, juce::Colour> lamps[] = {
        {"safe", juce::Colour(0xff2e9d4f)}, {"careful", juce::Colour(0xffe8c547)}, {"danger", juce::Colour(0xffe0413b)}};
    for (const auto& [name, colour] : lamps) {
        out[std::string(name) + ".png"] = lamp(colour, true);
        out[std::string(name) + "_gray.png"] = lamp(colour, false);
    }
    out["circle.png"] = dial();
    // Counting starts at 1, so the names run from cangwei01.png (25%) to cangwei04.png (100%).
    for (int i = 1; i <= 4; ++i)
        out["cangwei0" + std::to_string(i) + ".png"] = position(i);
    return out;
}

std::map<std::string, juce::Image> drawLandingPictures() {
    return {{"landing-101.jpg", landing("智能选股 一键掌握", "Level-2 行情与资金流向，尽在 Quillfen", juce::Colour(0xff1b2a4a),
                                        juce::Colour(0xff3a1c3c))},
            {"landing-102.jpg", landing("新用户专享 指标课堂", "三十节视频课，读懂每一根K线", juce::Colour(0xff0f3b3a),
                                        juce::Colour(0xff1b2a4a))}};
}
