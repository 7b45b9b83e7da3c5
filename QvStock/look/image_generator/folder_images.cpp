#include "folder_images.h"

#include <functional>

#include "brand.h"
#include "glyphs.h"

namespace {

using Glyph = std::function<void(Sketch&)>;

juce::Image blank(int w, int h) { return juce::Image(juce::Image::ARGB, w, h, true); }

// A line icon of the given size: the 24-unit glyph scaled to fill it.
juce::Image icon(int size, juce::Colour colour, const Glyph& glyph, float strokeWidth = 1.7f) {
    juce::Image image = blank(size, size);
    juce::Graphics g(image);
    Sketch s(g, size / 24.0f, size / 24.0f);
    s.colour(colour).width(strokeWidth);
    glyph(s);
    return image;
}

// The icon with a small red dot in its top right corner: something new is waiting.
juce::Image withBadge(juce::Image image, const Palette& p) {
    juce::Graphics g(image);
    const float r = image.getWidth() * 0.16f;
    const float cx = image.getWidth() - r - 0.5f, cy = r + 0.5f;
    g.setColour(p.surface);
    g.fillEllipse(cx - r - 1.0f, cy - r - 1.0f, 2 * r + 2.0f, 2 * r + 2.0f);
    g.setColour(p.badge);
    g.fillEllipse(cx - r, cy - r, 2 * r, 2 * r);
    return image;
}

// The glyph inside a picture larger than the glyph, centred.
juce::Image padded(int w, int h, int glyphSize, juce::Colour colour, const Glyph& glyph, float strokeWidth = 1.7f) {
    juce::Image image = blank(w, h);
    juce::Graphics g(image);
    g.drawImageAt(icon(glyphSize, colour, glyph, strokeWidth), (w - glyphSize) / 2, (h - glyphSize) / 2);
    return image;
}

// The title bar's window buttons, 30 x 30, drawn on the pixel grid. Under the mouse they sit
// on a soft plate; the close button on red.
enum class WindowButton { minimise, maximise, restore, close };

juce::Image windowButton(WindowButton kind, bool hot, const Palette& p) {
    juce::Image image = blank(30, 30);
    juce::Graphics g(image);
    juce::Colour ink = hot ? (p.style == 0 ? juce::Colours::white : juce::Colour(0xff1f2329)) : p.glyph;
    if (hot) {
        const bool closing = kind == WindowButton::close;
        g.setColour(closing ? p.danger : p.plate);
        g.fillRoundedRectangle(3.0f, 3.0f, 24.0f, 24.0f, 3.0f);
        if (closing) ink = juce::Colours::white;
    }
    g.setColour(ink);
    switch (kind) {
        case WindowButton::minimise: g.fillRect(10, 15, 10, 1); break;
        case WindowButton::maximise: g.drawRect(10, 10, 10, 10, 1); break;
        case WindowButton::restore:
            g.drawRect(10, 12, 8, 8, 1);
            g.fillRect(12, 10, 8, 1);
            g.fillRect(19, 10, 1, 8);
            break;
        case WindowButton::close: {
            juce::Path x;
            x.startNewSubPath(10.5f, 10.5f);
            x.lineTo(19.5f, 19.5f);
            x.startNewSubPath(19.5f, 10.5f);
            x.lineTo(10.5f, 19.5f);
            g.strokePath(x, juce::PathStrokeType(1.3f));
            break;
        }
    }
    return image;
}

// The login page paints a white card in both skins, so what stands on it is drawn for white.
const juce::Colour loginInk(0xff333333);

// The login card's own minimise and close buttons: grey at rest; under the mouse the close
// button turns red and the minimise button dark, stronger than at rest.
juce::Image loginButton(bool close, bool hot) {
    juce::Image image = blank(30, 30);
    juce::Graphics g(image);
    const juce::Colour ink = hot ? (close ? juce::Colour(0xffe5484d) : loginInk) : juce::Colour(0xff999ea6);
    g.setColour(ink);
    if (close) {
        juce::Path x;
        x.startNewSubPath(10.5f, 10.5f);
        x.lineTo(19.5f, 19.5f);
        x.startNewSubPath(19.5f, 10.5f);
        x.lineTo(10.5f, 19.5f);
        g.strokePath(x, juce::PathStrokeType(1.5f));
    } else {
        g.fillRect(10, 15, 10, 2);
    }
    return image;
}

// A check box on a light page; under the mouse an unchecked box takes the accent's outline.
juce::Image checkBox(bool checked, bool hover = false) {
    juce::Image image = blank(16, 16);
    juce::Graphics g(image);
    if (checked) {
        g.setColour(juce::Colour(0xff2289e7));
        g.fillRoundedRectangle(1.0f, 1.0f, 14.0f, 14.0f, 2.5f);
        juce::Path tick = polyPath({4.0f, 8.2f, 6.8f, 11.0f, 12.0f, 5.2f}, false);
        g.setColour(juce::Colours::white);
        g.strokePath(tick, juce::PathStrokeType(1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    } else {
        g.setColour(juce::Colours::white);
        g.fillRoundedRectangle(1.5f, 1.5f, 13.0f, 13.0f, 2.5f);
        g.setColour(hover ? juce::Colour(0xff2289e7) : juce::Colour(0xffb8bcc4));
        g.drawRoundedRectangle(1.5f, 1.5f, 13.0f, 13.0f, 2.5f, 1.0f);
    }
    return image;
}

// The login page's background picture: the skin's panel colour (white, or dark in the black skin).
juce::Image loginBackground(const Palette& p) {
    juce::Image image = blank(440, 500);
    juce::Graphics g(image);
    g.setColour(p.panel);
    g.fillRoundedRectangle(0.0f, 0.0f, 440.0f, 500.0f, 3.0f);
    // A light wash of the brand colour across the top, with two soft market curves.
    g.setGradientFill(juce::ColourGradient(p.brandTo.withAlpha(0.16f), 0.0f, 0.0f, p.panel.withAlpha(0.0f), 0.0f,
                                           150.0f, false));
    g.fillRect(0, 0, 440, 150);
    const float waves[][4] = {{118.0f, 70.0f, 40.0f, 0.22f}, {132.0f, 88.0f, 20.0f, 0.12f}};
    for (const auto& w : waves) {
        juce::Path curve;
        curve.startNewSubPath(0.0f, w[0]);
        curve.cubicTo(120.0f, w[0] - w[2], 220.0f, w[1] + w[2], 440.0f, w[1] - w[2]);
        g.setColour(p.brandFrom.withAlpha(w[3]));
        g.strokePath(curve, juce::PathStrokeType(1.5f));
    }
    return image;
}

juce::Image productLogo(int w, int h, const Palette& p, juce::Colour nameColour) {
    juce::Image image = blank(w, h);
    juce::Graphics g(image);
    drawProductLogo(g, image.getBounds().toFloat().reduced(2.0f), p, nameColour);
    return image;
}

juce::Image productMark(int size, const Palette& p) {
    juce::Image image = blank(size, size);
    juce::Graphics g(image);
    drawProductMark(g, image.getBounds().toFloat(), p);
    return image;
}

juce::Image addToWatchList(const Palette& p) {
    juce::Image image = blank(64, 64);
    juce::Graphics g(image);
    Sketch s(g, 1.0f, 1.0f);
    s.colour(p.glyph.withAlpha(0.8f)).width(1.5f);
    const float corners[][4] = {{6, 6, 58, 6}, {58, 6, 58, 58}, {58, 58, 6, 58}, {6, 58, 6, 6}};
    for (const auto& c : corners) s.dashed(c[0], c[1], c[2], c[3], 4.0f, 3.0f);
    s.colour(p.accent).width(3.0f);
    s.line(32.0f, 20.0f, 32.0f, 44.0f);
    s.line(20.0f, 32.0f, 44.0f, 32.0f);
    return image;
}

// The status icons of message dialogs, which sit on a white panel in both skins: a white glyph
// on a coloured disc.
juce::Image statusIcon(juce::Colour disc, const Glyph& glyph, int size = 36) {
    juce::Image image = blank(size, size);
    juce::Graphics g(image);
    g.setColour(disc);
    const auto side = static_cast<float>(size);
    g.fillEllipse(1.0f, 1.0f, side - 2.0f, side - 2.0f);
    Sketch s(g, side / 24.0f, side / 24.0f);
    s.colour(juce::Colours::white).width(2.4f);
    glyph(s);
    return image;
}

void glyphExclamation(Sketch& s) {
    s.line(12.0f, 6.5f, 12.0f, 13.5f);
    s.fillEllipse(12.0f, 17.5f, 1.5f, 1.5f);
}

// The prompt's warning sign: a triangle (amber, or red for a failure) with an exclamation mark.
juce::Image warningSign(juce::Colour colour) {
    juce::Image image = blank(56, 56);
    juce::Graphics g(image);
    juce::Path triangle = polyPath({28.0f, 5.0f, 53.0f, 50.0f, 3.0f, 50.0f}, true);
    g.setColour(colour);
    g.fillPath(triangle);
    g.strokePath(triangle, juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(juce::Colours::white);
    g.strokePath(polyPath({28.0f, 20.0f, 28.0f, 35.0f}, false),
                 juce::PathStrokeType(4.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.fillEllipse(25.5f, 40.0f, 5.0f, 5.0f);
    return image;
}

// The tab bar's extension button, 30 x 26: a chevron, on a soft plate under the mouse.
juce::Image extensionButton(bool up, bool hot, const Palette& p) {
    juce::Image image = blank(30, 26);
    juce::Graphics g(image);
    if (hot) {
        g.setColour(p.plate);
        g.fillRoundedRectangle(3.0f, 2.0f, 24.0f, 22.0f, 3.0f);
    }
    g.setOpacity(1.0f);
    g.drawImageAt(icon(16, hot ? p.glyphHot : p.glyph, [up](Sketch& s) { glyphChevron(s, up); }, 2.6f), 7, 5);
    return image;
}

// The collapse button beside a side-by-side split, 10 x 80: a slim tab rounded on the side its
// arrow points to, the way the split will move; brighter under the mouse.
juce::Image collapseButton(bool pointsLeft, bool hot, const Palette& p) {
    juce::Image image = blank(10, 80);
    juce::Graphics g(image);
    juce::Path tab;
    tab.addRoundedRectangle(0.0f, 0.0f, 10.0f, 80.0f, 4.0f, 4.0f, pointsLeft, !pointsLeft, pointsLeft, !pointsLeft);
    g.setColour(hot ? p.accent : p.surface.contrasting(0.12f));
    g.fillPath(tab);
    const float tip = pointsLeft ? 3.0f : 7.0f;
    const float back = pointsLeft ? 6.5f : 3.5f;
    g.setColour(hot ? juce::Colours::white : p.glyph);
    g.strokePath(polyPath({back, 35.0f, tip, 40.0f, back, 45.0f}, false),
                 juce::PathStrokeType(1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

// The formula manager's tree pictures. Its trees stand on white in both skins.
// A branch button: a small box with a minus (open) or a plus (closed).
juce::Image treeBranch(bool open) {
    juce::Image image = blank(12, 12);
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    g.fillRect(1.5f, 1.5f, 9.0f, 9.0f);
    g.setColour(juce::Colour(0xff8c94ab));
    g.drawRect(1.5f, 1.5f, 9.0f, 9.0f, 1.0f);
    g.setColour(juce::Colour(0xff3a486d));
    g.fillRect(3.5f, 5.5f, 5.0f, 1.0f);
    if (!open)
        g.fillRect(5.5f, 3.5f, 1.0f, 5.0f);
    return image;
}

// An item with nothing below it, or a system formula: a small grey square.
juce::Image treeEmpty() {
    juce::Image image = blank(12, 12);
    juce::Graphics g(image);
    g.setColour(juce::Colour(0xffb8bcc4));
    g.fillRoundedRectangle(3.5f, 3.5f, 5.0f, 5.0f, 1.0f);
    return image;
}

// "No common formulas yet": an empty star over a tray.
juce::Image noCommonFormulas() {
    juce::Image image = blank(120, 96);
    juce::Graphics g(image);
    juce::Path tray = polyPath({14.0f, 60.0f, 30.0f, 40.0f, 90.0f, 40.0f, 106.0f, 60.0f, 106.0f, 86.0f, 14.0f, 86.0f},
                               true);
    g.setColour(juce::Colour(0xfff4f7ff));
    g.fillPath(tray);
    g.setColour(juce::Colour(0xffa9b0c4));
    g.strokePath(tray, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.strokePath(polyPath({14.0f, 60.0f, 44.0f, 60.0f, 50.0f, 70.0f, 70.0f, 70.0f, 76.0f, 60.0f, 106.0f, 60.0f}, false),
                 juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    juce::Path star;
    star.addStar({60.0f, 30.0f}, 5, 9.0f, 21.0f, 0.0f);
    g.setColour(juce::Colour(0xff2289e7));
    g.strokePath(star, juce::PathStrokeType(2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

}  // namespace

std::map<std::string, juce::Image> drawSkinFolderImages(const Palette& p) {
    std::map<std::string, juce::Image> out;
    const juce::Colour loginGlyph(0xff999ea6);
    const juce::Colour loginGlyphHot(0xff2289e7);
    const juce::Colour nameOnStrip = p.style == 0 ? juce::Colour(0xffeef1f6) : juce::Colour(0xff2b2f36);

    out["68_login_bg.png"] = loginBackground(p);
    out["login_minimize.png"] = loginButton(false, false);
    out["login_minimize_hover.png"] = loginButton(false, true);
    out["login_close.png"] = loginButton(true, false);
    out["login_close_hover.png"] = loginButton(true, true);
    out["68_logo_info.png"] = productLogo(200, 56, p, loginInk);
    out["68_logo_login.png"] = productMark(96, p);
    out["icon_user_normal.png"] = icon(20, loginGlyph, glyphPerson);
    out["icon_user_current.png"] = icon(20, loginGlyphHot, glyphPerson);
    out["password_hide.png"] = icon(20, loginGlyph, [](Sketch& s) { glyphEye(s, true); });
    out["password_show.png"] = icon(20, loginGlyphHot, [](Sketch& s) { glyphEye(s, false); });
    // The show-password button of the password recovery.
    out["show_psw.png"] = icon(20, loginGlyph, [](Sketch& s) { glyphEye(s, false); });
    out["login_checked.png"] = checkBox(true);
    out["login_uncheck.png"] = checkBox(false);
    out["formula_edit_checked.png"] = checkBox(true);
    out["formula_edit_hang.png"] = checkBox(false, true);
    out["formula_edit_uncheck.png"] = checkBox(false);
    out["tree_open.png"] = treeBranch(true);
    out["tree_close.png"] = treeBranch(false);
    out["tree_empty.png"] = treeEmpty();
    out["no_common.png"] = noCommonFormulas();
    out["pen.png"] = icon(14, juce::Colour(0xffff9000), glyphPencil, 1.6f);
    // The stock picker's block tree and its candidate cells.
    out["openbutton.png"] = treeBranch(true);
    out["closebutton.png"] = treeBranch(false);
    out["popup_icon_shares_default.png"] = icon(16, p.glyphHot, glyphCandles);

    out["68_logo_system_menu.png"] = productLogo(120, 30, p, nameOnStrip);
    out["backpage_normal.png"] = padded(30, 30, 18, p.glyphDim, glyphBack, 2.0f);
    out["backpage.png"] = padded(30, 30, 18, p.style == 0 ? nameOnStrip : p.glyph, glyphBack, 2.0f);

    const std::pair<const char*, Glyph> sections[] = {
        {"mystock", glyphStar},   {"system", glyphGear},      {"quotation", glyphCandles},
        {"analysis", glyphAnalysis}, {"information", glyphNews}, {"tool", glyphWrench},
    };
    for (const auto& [name, glyph] : sections) {
        out[std::string(name) + "_normal.png"] = icon(24, p.glyph, glyph);
        out[std::string(name) + ".png"] = icon(24, p.glyphHot, glyph);
    }

    out["system_menu_skin_normal.png"] = icon(24, p.glyph, glyphShirt, 1.6f);
    out["system_menu_skin.png"] = icon(24, p.glyphHot, glyphShirt, 1.6f);
    out["system_menu_minimize_normal.png"] = windowButton(WindowButton::minimise, false, p);
    out["system_menu_minimize.png"] = windowButton(WindowButton::minimise, true, p);
    out["system_menu_maximize_reduce_normal.png"] = windowButton(WindowButton::restore, false, p);
    out["system_menu_maximize_reduce.png"] = windowButton(WindowButton::restore, true, p);
    out["system_menu_maximize_normal.png"] = windowButton(WindowButton::maximise, false, p);
    out["system_menu_maximize.png"] = windowButton(WindowButton::maximise, true, p);
    out["system_menu_close_normal.png"] = windowButton(WindowButton::close, false, p);
    out["system_menu_close.png"] = windowButton(WindowButton::close, true, p);

    out["system_menu_service_normal.png"] = icon(24, p.glyph, glyphHeadset, 1.6f);
    out["system_menu_service.png"] = icon(24, p.glyphHot, glyphHeadset, 1.6f);
    out["system_menu_service_new_normal.png"] = withBadge(icon(24, p.glyph, glyphHeadset, 1.6f), p);
    out["system_menu_service_new.png"] = withBadge(icon(24, p.glyphHot, glyphHeadset, 1.6f), p);
    out["system_menu_message_normal.png"] = icon(24, p.glyph, glyphBell, 1.6f);
    out["system_menu_message.png"] = icon(24, p.glyphHot, glyphBell, 1.6f);
    out["system_menu_message_new_normal.png"] = withBadge(icon(24, p.glyph, glyphBell, 1.6f), p);
    out["system_menu_message_new.png"] = withBadge(icon(24, p.glyphHot, glyphBell, 1.6f), p);

    const std::pair<const char*, Glyph> menuEntries[] = {
        {"data_setting.png", glyphProfileCard}, {"system_setting.png", glyphGear}, {"my_service.png", glyphHeadset},
        {"about.png", glyphInfo},               {"exit_system.png", glyphPower},   {"disclaimer.png", glyphShield},
        {"legal_notic.png", glyphLegal},        {"system_menu_menulogin.png", glyphSignIn},
    };
    for (const auto& [file, glyph] : menuEntries) out[file] = icon(20, p.glyph, glyph, 1.8f);

    out["label_page_close_normal.png"] = icon(12, p.glyph, [](Sketch& s) { glyphCross(s, 5.0f); }, 3.0f);
    // On the selected tab, which is blue in both skins.
    out["label_page_close.png"] = icon(12, juce::Colours::white, [](Sketch& s) { glyphCross(s, 5.0f); }, 3.0f);
    out["add_mystock_normal.png"] = addToWatchList(p);
    // The magnifier at the right end of the status bar's code box.
    out["keyspirit_search.png"] = padded(15, 14, 13, p.glyph, glyphMagnifier, 2.0f);
    out["arrow_up.png"] = icon(16, p.glyph, [](Sketch& s) { glyphChevron(s, true); }, 2.6f);
    out["arrow_up_hover.png"] = icon(16, p.glyphHot, [](Sketch& s) { glyphChevron(s, true); }, 2.6f);
    out["arrow_down.png"] = icon(16, p.glyph, [](Sketch& s) { glyphChevron(s, false); }, 2.6f);
    out["arrow_down_hover.png"] = icon(16, p.glyphHot, [](Sketch& s) { glyphChevron(s, false); }, 2.6f);
    out["trumpet.png"] = icon(20, p.accent, glyphMegaphone, 1.8f);
    out["68_logo_about.png"] = productMark(64, p);

    out["success.png"] = statusIcon(juce::Colour(0xff01d56a), glyphTick);
    out["fail.png"] = statusIcon(juce::Colour(0xffff2d4b), [](Sketch& s) { glyphCross(s, 7.0f); });
    out["warn.png"] = statusIcon(juce::Colour(0xffffa31a), glyphExclamation);
    out["popup_icon_warning.png"] = warningSign(juce::Colour(0xffffa31a));
    out["popup_icon_warning_red.png"] = warningSign(juce::Colour(0xffff2d4b));
    out["popup_icon_ok.png"] = statusIcon(juce::Colour(0xff01d56a), glyphTick, 56);
    for (const bool up : {false, true}) {
        const std::string name = up ? "up_extension" : "down_extension";
        out[name + ".png"] = extensionButton(up, false, p);
        out[name + "_hover.png"] = extensionButton(up, true, p);
    }
    for (const bool left : {true, false}) {
        const std::string name = left ? "extend_btn_left" : "extend_btn_right";
        out[name + ".png"] = collapseButton(left, false, p);
        out[name + "_hover.png"] = collapseButton(left, true, p);
    }
    return out;
}

juce::Image drawDefaultHeadPortrait() {
    juce::Image image = blank(64, 64);
    juce::Graphics g(image);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff8fb4e8), 0.0f, 0.0f, juce::Colour(0xff4f7fc4), 64.0f, 64.0f, false));
    g.fillEllipse(0.5f, 0.5f, 63.0f, 63.0f);
    juce::Path figure;
    figure.addEllipse(22.0f, 13.0f, 20.0f, 20.0f);
    juce::Path shoulders;
    shoulders.startNewSubPath(10.0f, 56.0f);
    shoulders.cubicTo(12.0f, 34.0f, 52.0f, 34.0f, 54.0f, 56.0f);
    shoulders.closeSubPath();
    figure.addPath(shoulders);
    juce::Path disc;
    disc.addEllipse(0.5f, 0.5f, 63.0f, 63.0f);
    g.reduceClipRegion(disc);
    g.setColour(juce::Colours::white.withAlpha(0.92f));
    g.fillPath(figure);
    return image;
}
