// Every drawing tool live in the whole program, against the local gateway replaying a trading
// day, logged in as the guest, on "kline.json" for SH600000 daily, worked with the pointer and
// the keys through the toolbox (live_chart.h). Run modes:
//   draw     in the black, then the white skin: each family of tools (channels, curves, Gann,
//            forks, waves, shapes, marks and notes, levels, rulers, periods, Fibonacci time) on a
//            chart cleared for it, one object of each tool drawn by the gesture of
//            tool_gestures.h; one of the family moved by its figure and one edited by an anchor,
//            each checked on the bars and prices it went to; the picture <skin>_<family>.png.
//            The note is finished into the settings dialog, where "突破前高" is written. One
//            object is deleted with the Delete key. Then all 59 tools on one chart,
//            <skin>_all_tools.png. In the white skin the chart is zoomed and scrolled by keys and
//            every anchor checked on its bar and price; the objects and the file are the same
//            after SZ000001 and back and after the 5-minute period and back. The objects and the
//            file are noted in the run folder.
//   restart  the program started again in the same run folder: the noted objects come back on
//            their bars, and the file is written again unchanged.
// Fails when a step or its data does not come or a check does not hold. Run under an X server
// (Xvfb does):
//
//     qv_drawing_live_tools <output folder> draw|restart
#include <cmath>
#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/calls_message.h"
#include "frame/components/component_messages.h"
#include "shell/main/main_window.h"
#include "shell/main/program_hooks.h"
#include "drawing/draw_line_tools.h"
#include "drawing/line_manager.h"
#include "drawing/mark_tools.h"
#include "drawing/set_line.h"
#include "drawing/text_settings.h"
#include "kline/chart/k_chart.h"
#include "live_chart.h"
#include "test_support/live_shooter.h"
#include "../tool_gestures.h"
#include "look/text/utf8.h"

namespace {

using drawing_live::check;
using drawing_live::LiveChart;
using tool_gestures::GesturePoint;

const char* const stock = "SH600000";
const char* const otherStock = "SZ000001";
const char* const snapshotName = "drawing_live_tools.txt";
const char* const storedFileName = "drawing_live_tools.json";
constexpr int noteTool = 34;

// The families as their pictures show them, and in each the tool moved by its figure and the
// tool edited by an anchor.
struct Family {
    const char* name;
    std::vector<int> ids;
    int moved;
    int edited;
};

const std::vector<Family>& families() {
    static const std::vector<Family> all = {
        {"channels", {5, 6, 52, 53, 54, 55, 56, 57}, 5, 53},
        {"curves", {9, 10, 11, 12, 13, 14, 15, 16}, 10, 13},
        {"gann", {63, 64, 65}, 63, 64},
        {"forks", {66, 67, 68, 69}, 66, 67},
        {"waves", {58, 59, 60, 61, 62}, 58, 60},
        {"shapes", {29, 30, 31, 32, 33}, 29, 32},
        {"marks_notes", {35, 36, 34}, 35, 34},
        {"levels", {18, 19, 20, 21}, 21, 20},
        {"rulers", {17, 23, 25, 26}, 23, 17},
        {"periods", {37, 38, 41, 44}, 37, 44},
        {"fib_time", {39, 40, 42, 43, 45}, 39, 45},
    };
    return all;
}

// The two-point lines: with the families, all 59 tools.
const std::vector<int> twoPointLines = {1, 2, 3, 4, 7, 8};

// The regression lines are fitted again to the closes of the bars between their ends when they
// are moved or an end is edited: their prices follow the fit, not the pointer.
bool refitted(int id) { return id >= 52 && id <= 55; }

// The marks and the note are found by their outlines, not by a hit test of lines.
bool isMarkOrNote(int id) { return id >= 34 && id <= 36; }

// The box line puts its corners' heights on the highest high and the lowest low of its bars at
// every paint; their prices follow only when the box is next let go.
bool setsAnchorHeights(int id) { return id == 31; }

// What the file keeps of each object, one line each: tool, view, every anchor's bar time, offset
// and price, and the text.
juce::String describe(const std::vector<std::shared_ptr<CLine>>& lines) {
    juce::String text;
    for (const auto& line : lines) {
        const auto& record = line->getLineData();
        text << record.Id << " " << record.timePeriod << " " << record.recoveryRight << ":";
        for (const auto& k : record.KeyPoints)
            text << " " << juce::String(k->Time) << "+" << k->Offset << "@" << juce::String(k->Price, 4);
        text << " [" << record.Text << "]\n";
    }
    return text;
}

bool cursorIs(CLine& line, juce::MouseCursor::StandardCursorType type) {
    return line.getMouseCursor() == juce::MouseCursor(type);
}

// The last hover reached the object and it shows the cursor: the manager hands a move to its
// objects in order until one takes it, so none before it took it (a cursor left from an earlier
// move says nothing).
bool hoverFinds(const CLine_Manager& layer, CLine& line, juce::MouseCursor::StandardCursorType type) {
    for (const auto& other : layer.getLines()) {
        if (other.get() == &line)
            return cursorIs(line, type);
        if (other->isVisible() && other->isEngaged())
            return false;
    }
    return false;
}

// Clicks the dialog's button until its loop ends: now and then a click on a freshly opened
// dialog goes astray under Xvfb and a user would click again. After three clicks the dialog is
// ended as Cancel, so that the run goes on, and the step fails.
bool pressToClose(LiveChart& live, juce::Component& dialog, juce::Button& button) {
    for (int i = 0; i < 3; ++i) {
        live.click(drawing_live::screenCentreOf(button));
        if (waitFor([&dialog] { return !dialog.isCurrentlyModal(); }, 1000))
            return true;
    }
    dialog.exitModalState(0);
    return check(false, button.getButtonText() + " ends the dialog");
}

// An anchor where the file and the checks see it: its bar's slot among the bars shown, its bar
// time, offset and price.
struct Anchor {
    int slot;
    std::int64_t time;
    int offset;
    double price;
};

// What the steps do to the chart by the pointer and the keyboard, and what they check.
class ToolSteps {
public:
    explicit ToolSteps(LiveChart& live) : live(live) {}

    const juce::String& skin() const { return live.shooter().skin(); }
    CLine_Manager& layer() const { return live.lineLayer(); }

    // ---- where things are --------------------------------------------------------------------
    float barStep() const {
        float step = 0, gap = 0;
        live.pricePane().getBarMetrics(step, gap);
        return step;
    }
    // The gesture's point in the line layer (whose coordinates are the candle view's): the
    // centre of the slot (counted from the first bar shown), at the height within the plot below
    // the toolbox.
    juce::Point<float> layerPoint(const GesturePoint& p) const {
        float top = 12.0f;
        auto& tools = live.toolbox();
        if (tools.isVisible())
            top = std::max(top, layer().getLocalArea(&tools, tools.getLocalBounds()).toFloat().getBottom() + 12.0f);
        const float bottom = static_cast<float>(layer().getHeight()) - 12.0f;
        const float x = live.pricePane().getCandleView().closePointOf(p.slot).x;
        return {x, bottom - static_cast<float>(p.height) * (bottom - top)};
    }
    juce::Point<int> screenOf(juce::Point<float> inLayer) const { return layer().localPointToGlobal(inLayer).roundToInt(); }

    int slotOf(const KeyPoint& k) const {
        const auto& data = live.chart().getData();
        for (int i = 0; i < data.getSize(); ++i)
            if (data.getBarTime(i) == k.Time)
                return i - data.getBeginIndex() + k.Offset;
        return -1000000;
    }
    std::vector<Anchor> anchorsOf(const CLine& line) const {
        std::vector<Anchor> out;
        for (const auto& k : line.getLineData().KeyPoints)
            out.push_back({slotOf(*k), k->Time, k->Offset, k->Price});
        return out;
    }
    // Price per pixel down the plot and the price at the layer's y = 0, from a candle of the
    // view's own records.
    std::pair<double, double> priceScale() const {
        auto& view = live.pricePane().getCandleView();
        for (int i = 0; i < view.getViewBarCount(); ++i) {
            const auto& r = view.getRecord(i);
            const auto open = r.points[CandleRecord::openPoint], close = r.points[CandleRecord::closePoint];
            if (std::abs(close.y - open.y) > 20.0f) {
                const double perPixel = (r.close - r.open) / static_cast<double>(close.y - open.y);
                return {perPixel, r.open - perPixel * static_cast<double>(open.y)};
            }
        }
        return {0.0, 0.0};
    }
    // The price is one of the bar's open, high, low and close (an anchor snapped to it).
    bool onBarPrice(int slot, double price) const {
        if (slot < 0 || slot >= live.visibleBars())
            return false;
        return price == live.openOf(slot) || price == live.highOf(slot) || price == live.lowOf(slot) ||
               price == live.closeOf(slot);
    }
    std::shared_ptr<CLine> lineOf(int id) const {
        for (const auto& line : layer().getLines())
            if (line->getLineData().Id == id)
                return line;
        return {};
    }

    // ---- the steps -----------------------------------------------------------------------------
    // One object of the tool picked in the toolbox and drawn by the gesture; checks it finished.
    bool drawTool(int id, const std::vector<GesturePoint>& gesture);
    // The tools side by side, each in its own of that many stretches of the bars shown.
    bool drawTools(const std::vector<int>& ids, int stretches);
    // Selected by a click on its figure, then dragged by it across the slots and pixels given;
    // every anchor went along.
    bool moveByFigure(CLine& line, int slots, float dy);
    // Selected by a click on the anchor, which is then dragged across the slots and pixels
    // given; it went there and the others stayed.
    bool editAnchor(CLine& line, int anchor, int slots, float dy);
    // Selected, then the Delete key.
    bool deleteByKey(CLine& line);
    // A chart without objects for the next family (not a step under test: the toolbox's "delete
    // all" is the segment run's).
    void clear();
    // Every anchor on a bar shown stands on its bar's centre, at its price's height.
    bool anchorsOnTheirBars(const char* when) const;

private:
    // A point of the object's figure, away from its anchors and clear of the other objects,
    // where the hover finds that object; false when none was found.
    bool findFigurePoint(CLine& line, juce::Point<float>& at);
    // Hovers at the point and clicks there; false when the object was not selected.
    bool select(CLine& line, juce::Point<float> at, bool sayFailure);
    // Finds a point of the figure and selects the object there, a few times over if need be
    // (live data rescales the pane now and then, which shifts every figure by a pixel or two).
    bool grab(CLine& line, juce::Point<float>& at);
    // Hovers at from until the object shows the cursor of the mode, then drags to to.
    bool dragIn(CLine& line, juce::Point<float> from, juce::Point<float> to, juce::MouseCursor::StandardCursorType mode,
                const juce::String& what);
    // The pointer leaves the point and comes back: JUCE reports a move only where it changes.
    void hover(juce::Point<int> at) {
        live.moveTo(at + juce::Point<int>(1, 1));
        live.moveTo(at);
    }

    LiveChart& live;
};

bool ToolSteps::drawTool(int id, const std::vector<GesturePoint>& gesture) {
    const auto what = skin() + " tool " + juce::String(id);
    const auto count = layer().getLines().size();
    if (!live.pickTool(id))
        return false;
    if (!check(layer().getLines().size() == count + 1, what + ": picking it in the toolbox made an object"))
        return false;
    const auto line = layer().getLines().back();
    std::vector<juce::Point<int>> at;
    for (const auto& p : gesture)
        at.push_back(screenOf(layerPoint(p)));
    const bool oneAnchor = line->getKeyPointCount() == 1;
    const auto first = at[0], second = oneAnchor ? at[0] : at[1];
    live.moveTo(first);
    if (id == noteTool) {
        // The release finishes the note and opens the settings dialog, where its text is typed
        // (as an input method hands over composed text) and OK pressed.
        live.press(first);
        live.dragTo(second);
        const bool written = LiveChart::withDialog([&] { live.release(second); }, [&](juce::Component& dialog) {
            auto* settings = dynamic_cast<CSet_Line*>(drawing_live::findComponent(
                dialog, [](juce::Component& c) { return dynamic_cast<CSet_Line*>(&c) != nullptr; }));
            auto* editor = settings != nullptr ? dynamic_cast<Set_TextDialog*>(settings->getEditor()) : nullptr;
            if (editor == nullptr) {
                dialog.exitModalState(0);
                return;
            }
            live.click(drawing_live::screenCentreOf(editor->getTextEditor()));
            editor->getTextEditor().insertTextAtCaret(utf8("突破前高"));
            pressToClose(live, dialog, settings->getOkButton());
        });
        if (!check(written, what + ": the settings dialog opened when the note was finished"))
            return false;
    } else {
        live.drag(first, second, 4);
    }
    for (std::size_t k = 2; k < at.size() && !oneAnchor && line->getState() == CLine::statePlacing; ++k) {
        live.moveTo(at[k]);
        live.click(at[k]);
    }
    LiveChart::settle();
    bool ok = check(line->hasAllKeyPoints() && line->getState() != CLine::statePlacing &&
                        line->getState() != CLine::stateNew,
                    what + ": finished by the gesture");
    for (const auto& k : line->getLineData().KeyPoints)
        ok = check(!k->isUnplaced() && k->Time > 0, what + ": every anchor on a bar") && ok;
    if (id == noteTool)
        ok = check(line->getLineData().Text == utf8("突破前高"), what + ": the note says 突破前高, not \"" +
                                                                    line->getLineData().Text + "\"") &&
             ok;
    return ok;
}

bool ToolSteps::drawTools(const std::vector<int>& ids, int stretches) {
    const int width = (live.visibleBars() - 4) / stretches;
    bool ok = true;
    for (std::size_t j = 0; j < ids.size(); ++j) {
        const int start = 2 + static_cast<int>(j % static_cast<std::size_t>(stretches)) * width;
        ok = drawTool(ids[j], tool_gestures::gesture(start, start + width * 6 / 10, start + width * 8 / 10,
                                                     start + width * 35 / 100)) &&
             ok;
    }
    return ok;
}

bool ToolSteps::findFigurePoint(CLine& line, juce::Point<float>& at) {
    LiveChart::settle();
    const auto& anchors = line.getLineData().KeyPoints;
    const auto awayFromAnchors = [](juce::Point<float> p, const CLine& of) {
        for (const auto& k : of.getLineData().KeyPoints)
            if (k->position.getDistanceFrom(p) < 14.0f)
                return false;
        return true;
    };
    std::vector<juce::Point<float>> candidates;
    if (auto* note = dynamic_cast<TextDescription*>(&line)) {
        candidates.push_back(note->getTextArea().getCentre());
    } else if (dynamic_cast<SignFall*>(&line) != nullptr) {
        candidates = {anchors[0]->position + juce::Point<float>(0, 4), anchors[0]->position + juce::Point<float>(0, -3)};
    } else if (dynamic_cast<SignRise*>(&line) != nullptr) {
        candidates = {anchors[0]->position + juce::Point<float>(0, -4), anchors[0]->position + juce::Point<float>(0, 3)};
    } else {
        const auto area = layer().getLocalBounds().toFloat().reduced(30.0f);
        auto& tools = live.toolbox();
        const auto toolbox = tools.isVisible() ? layer().getLocalArea(&tools, tools.getLocalBounds()).toFloat().expanded(8.0f)
                                               : juce::Rectangle<float>();
        // Clear of the others by a margin, so that a rescale leaves it clear.
        const auto hitNear = [](CLine& other, juce::Point<float> p) {
            for (const auto d : {juce::Point<float>(), {0, 6}, {0, -6}, {6, 0}, {-6, 0}})
                if (other.hitTestLine(p + d))
                    return true;
            return false;
        };
        for (float y = area.getY(); y < area.getBottom(); y += 3.0f)
            for (float x = area.getX(); x < area.getRight(); x += 3.0f) {
                const juce::Point<float> p(x, y);
                if (toolbox.contains(p) || !line.hitTestLine(p) || !awayFromAnchors(p, line))
                    continue;
                bool alone = true;
                for (const auto& other : layer().getLines())
                    if (other.get() != &line && other->isVisible() &&
                        (!awayFromAnchors(p, *other) || (!isMarkOrNote(other->getLineData().Id) && hitNear(*other, p))))
                        alone = false;
                if (alone)
                    candidates.push_back(p);
            }
    }
    const auto hovered = line.isSelected() ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::PointingHandCursor;
    for (std::size_t i = 0; i < candidates.size(); i += std::max<std::size_t>(1, candidates.size() / 12)) {
        hover(screenOf(candidates[i]));
        if (hoverFinds(layer(), line, hovered)) {
            at = candidates[i];
            return true;
        }
    }
    return false;
}

bool ToolSteps::select(CLine& line, juce::Point<float> at, bool sayFailure) {
    if (line.isSelected())
        return true;
    const auto p = screenOf(at);
    hover(p);
    if (!hoverFinds(layer(), line, juce::MouseCursor::PointingHandCursor))
        return !sayFailure || check(false, skin() + " tool " + juce::String(line.getLineData().Id) +
                                               ": the hover at its point finds it");
    live.click(p);
    return line.isSelected() || !sayFailure ||
           check(false, skin() + " tool " + juce::String(line.getLineData().Id) + ": a click selects it");
}

bool ToolSteps::grab(CLine& line, juce::Point<float>& at) {
    for (int attempt = 0; attempt < 3; ++attempt)
        if (findFigurePoint(line, at) && select(line, at, false))
            return true;
    return check(false, skin() + " tool " + juce::String(line.getLineData().Id) + ": a point of its figure takes a click");
}

bool ToolSteps::dragIn(CLine& line, juce::Point<float> from, juce::Point<float> to,
                       juce::MouseCursor::StandardCursorType mode, const juce::String& what) {
    const auto a = screenOf(from);
    hover(a);
    if (!check(hoverFinds(layer(), line, mode), what + ": the hover shows the editing cursor"))
        return false;
    live.drag(a, screenOf(to), 5);
    LiveChart::settle();
    return true;
}

bool ToolSteps::moveByFigure(CLine& line, int slots, float dy) {
    const int id = line.getLineData().Id;
    const auto what = skin() + " moving tool " + juce::String(id);
    juce::Point<float> from;
    if (!grab(line, from))
        return false;
    const auto before = anchorsOf(line);
    if (!dragIn(line, from, from + juce::Point<float>(static_cast<float>(slots) * barStep(), dy),
                juce::MouseCursor::DraggingHandCursor, what))
        return false;
    const auto after = anchorsOf(line);
    const double perPixel = priceScale().first;
    bool ok = true;
    for (std::size_t k = 0; k < after.size(); ++k) {
        const double moved = after[k].price - before[k].price;
        const bool priceFollowed = refitted(id) || std::abs(moved - perPixel * dy) <= std::abs(perPixel) * 1.5 ||
                                   onBarPrice(after[k].slot, after[k].price);
        ok = check(after[k].slot == before[k].slot + slots && priceFollowed,
                   what + ": anchor " + juce::String(static_cast<int>(k)) + " from slot " + juce::String(before[k].slot) +
                       " to " + juce::String(after[k].slot) + ", its price by " + juce::String(moved, 3) +
                       " (the pointer by " + juce::String(slots) + " bars, " + juce::String(perPixel * dy, 3) + ")") &&
             ok;
    }
    return ok;
}

bool ToolSteps::editAnchor(CLine& line, int anchor, int slots, float dy) {
    const int id = line.getLineData().Id;
    const auto what = skin() + " editing tool " + juce::String(id);
    const auto at = line.getLineData().KeyPoints[static_cast<std::size_t>(anchor)]->position;
    if (!select(line, at, true))
        return false;
    const auto before = anchorsOf(line);
    if (!dragIn(line, at, at + juce::Point<float>(static_cast<float>(slots) * barStep(), dy),
                juce::MouseCursor::UpDownLeftRightResizeCursor, what))
        return false;
    const auto after = anchorsOf(line);
    bool ok = true;
    for (std::size_t k = 0; k < after.size(); ++k) {
        const bool edited = static_cast<int>(k) == anchor;
        const bool right = edited ? after[k].slot == before[k].slot + slots
                                  : after[k].time == before[k].time && after[k].offset == before[k].offset &&
                                        (refitted(id) || after[k].price == before[k].price);
        ok = check(right, what + ": anchor " + juce::String(static_cast<int>(k)) + " from slot " +
                              juce::String(before[k].slot) + " at " + juce::String(before[k].price, 3) + " to slot " +
                              juce::String(after[k].slot) + " at " + juce::String(after[k].price, 3)) &&
             ok;
    }
    return ok;
}

bool ToolSteps::deleteByKey(CLine& line) {
    const int id = line.getLineData().Id;
    juce::Point<float> at;
    if (!grab(line, at))
        return false;
    const auto count = layer().getLines().size();
    live.pressKey(juce::KeyPress(juce::KeyPress::deleteKey));
    return check(layer().getLines().size() == count - 1 && lineOf(id) == nullptr,
                 skin() + " tool " + juce::String(id) + ": Delete takes the selected object away");
}

void ToolSteps::clear() {
    layer().deleteAllInView();
    LiveChart::settle();
}

bool ToolSteps::anchorsOnTheirBars(const char* when) const {
    auto& view = live.pricePane().getCandleView();
    const auto scale = priceScale();
    bool ok = true;
    int checked = 0;
    for (const auto& line : layer().getLines()) {
        if (!layer().isInView(*line))
            continue;
        for (const auto& k : line->getLineData().KeyPoints) {
            const int slot = slotOf(*k);
            if (slot < 0 || slot >= live.visibleBars())
                continue;
            const float x = view.closePointOf(slot).x;
            const double price = scale.second + scale.first * static_cast<double>(k->position.y);
            const bool heightFollowsPrice = !setsAnchorHeights(line->getLineData().Id);
            ++checked;
            ok = check(std::abs(k->position.x - x) <= 0.5f &&
                           (!heightFollowsPrice || std::abs(price - k->Price) <= std::abs(scale.first) * 0.75),
                       skin() + " " + when + ": tool " + juce::String(line->getLineData().Id) + "'s anchor at (" +
                           juce::String(k->position.x, 1) + ", " + juce::String(k->position.y, 1) + ") for slot " +
                           juce::String(slot) + " at " + juce::String(k->Price, 3) + "; the bar's centre is " +
                           juce::String(x, 1) + ", that height's price " + juce::String(price, 3)) &&
                 ok;
        }
    }
    return check(checked > 20, skin() + " " + when + ": " + juce::String(checked) + " anchors on bars shown, over 20") && ok;
}

// ---- the runs ------------------------------------------------------------------------------------

// The picture without the toolbox over the objects' labels: Escape hides it, the chart's "画线"
// shows it again.
bool shootClear(LiveChart& live, const juce::String& name) {
    live.pressKey(juce::KeyPress(juce::KeyPress::escapeKey));
    bool ok = check(!live.toolbox().isVisible(), "Escape hides the toolbox");
    ok = live.shoot(name) && ok;
    return live.showToolbox() && ok;
}

// Each family on a chart of its own: drawn, moved, edited, photographed.
bool drawFamilies(LiveChart& live, ToolSteps& steps) {
    bool ok = true;
    for (const auto& family : families()) {
        steps.clear();
        // The tool to be edited first: the manager hands a hover to its objects in the order they
        // were made, so where an older object's line crosses an anchor, the older one takes it.
        std::vector<int> order{family.edited};
        for (const int id : family.ids)
            if (id != family.edited)
                order.push_back(id);
        ok = steps.drawTools(order, static_cast<int>(order.size())) && ok;
        if (auto moved = steps.lineOf(family.moved))
            ok = steps.moveByFigure(*moved, 3, 24.0f) && ok;
        if (auto edited = steps.lineOf(family.edited))
            ok = steps.editAnchor(*edited, 0, 2, 20.0f) && ok;
        ok = shootClear(live, family.name) && ok;
        if (juce::String(family.name) == "shapes")
            if (auto gone = steps.lineOf(32))
                ok = steps.deleteByKey(*gone) && ok;
    }
    return ok;
}

// All 59 tools on one chart: each family across the bars shown, the two-point lines too.
bool drawAllTools(LiveChart& live, ToolSteps& steps) {
    steps.clear();
    bool ok = steps.drawTools(twoPointLines, 8);
    for (const auto& family : families())
        ok = steps.drawTools(family.ids, 8) && ok;
    const auto count = steps.layer().getLines().size();
    ok = check(count == 59, steps.skin() + ": " + juce::String(static_cast<int>(count)) + " objects, 59 wanted") && ok;
    return shootClear(live, "all_tools") && ok;
}

// Zoomed and scrolled by keys as a trader does; the objects stay on their bars.
bool zoomAndScroll(LiveChart& live, ToolSteps& steps) {
    bool ok = steps.anchorsOnTheirBars("as drawn");
    live.chart().grabKeyboardFocus();
    live.pressKey(juce::KeyPress(juce::KeyPress::upKey));
    LiveChart::settle();
    ok = steps.anchorsOnTheirBars("zoomed in") && ok;
    auto& data = live.chart().getData();
    const int begin = data.getBeginIndex();
    for (int i = 0; i < 400 && data.getBeginIndex() == begin; ++i)
        live.pressKey(juce::KeyPress(juce::KeyPress::leftKey));
    for (int i = 0; i < 5; ++i)
        live.pressKey(juce::KeyPress(juce::KeyPress::leftKey));
    LiveChart::settle();
    ok = check(data.getBeginIndex() < begin, "the Left key scrolls the chart back") && ok;
    ok = steps.anchorsOnTheirBars("scrolled back") && ok;
    live.pressKey(juce::KeyPress(juce::KeyPress::downKey));
    live.pressKey(juce::KeyPress(juce::KeyPress::downKey));
    LiveChart::settle();
    ok = steps.anchorsOnTheirBars("zoomed out") && ok;
    live.pressKey(juce::KeyPress(juce::KeyPress::escapeKey));
    return ok;
}

// The objects as described now are those described before; each that differs is said.
bool sameLines(const juce::String& now, const juce::String& before, const juce::String& when) {
    juce::StringArray a, b;
    a.addLines(now);
    b.addLines(before);
    bool same = a.size() == b.size();
    for (int i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a[i] != b[i]) {
            std::cerr << "object " << i << " " << when << ": " << a[i] << "\n    before: " << b[i] << "\n";
            same = false;
        }
    return check(same, "the objects are the same " + when);
}

// The objects and their file, the same after going away and back as before.
bool keptThrough(LiveChart& live, const juce::String& step, const std::function<bool()>& away,
                 const std::function<bool()>& back) {
    auto& layer = live.lineLayer();
    layer.saveLines();
    const auto lines = describe(layer.getLines());
    const auto file = live.linesFile(stock).loadFileAsString();
    bool ok = away() && back();
    ok = sameLines(describe(live.lineLayer().getLines()), lines, "after " + step) && ok;
    live.lineLayer().saveLines();
    return check(live.linesFile(stock).loadFileAsString() == file, "the file is the same after " + step) && ok;
}

void deliverShortcut(Qv_KChart& chart, const char* shortcut) {
    chart.handleMessage(CallsMessage(component_messages::KlineShortcut{shortcut}.text()));
}

bool survive(LiveChart& live) {
    bool ok = keptThrough(
        live, "SZ000001 and back",
        [&] { return live.switchTo(otherStock) && check(live.lineLayer().getLines().empty(), "SZ000001 has no objects"); },
        [&] { return live.switchTo(stock); });
    const auto periodShown = [&live](int period) {
        return drawing_live::await("the period's bars", [&live, period] {
            return live.chart().getPeriodIndex() == period && live.chart().getData().getVisibleCount() > 10;
        }, 60000);
    };
    ok = keptThrough(
             live, "the 5-minute period and back",
             [&] {
                 deliverShortcut(live.chart(), "92");
                 return periodShown(1) && check(live.linesInView().empty(), "the daily objects are not shown in 5 minutes");
             },
             [&] {
                 deliverShortcut(live.chart(), "96");
                 return periodShown(kline::kDayPeriod);
             }) &&
         ok;
    return ok;
}

bool firstStart(LiveChart& live) {
    if (!live.open(stock) || !live.showToolbox())
        return false;
    ToolSteps steps(live);
    bool ok = true;
    for (const int style : {0, 1}) {
        live.shooter().useSkin(style);
        ok = drawFamilies(live, steps) && ok;
        ok = drawAllTools(live, steps) && ok;
    }
    ok = zoomAndScroll(live, steps) && ok;
    ok = survive(live) && ok;
    live.lineLayer().saveLines();
    const auto run = juce::File::getCurrentWorkingDirectory();
    run.getChildFile(snapshotName).replaceWithText(describe(live.lineLayer().getLines()));
    return check(live.linesFile(stock).copyFileTo(run.getChildFile(storedFileName)), "the file is noted") && ok;
}

bool nextStart(LiveChart& live) {
    const auto run = juce::File::getCurrentWorkingDirectory();
    if (!check(run.getChildFile(snapshotName).existsAsFile(), "the first start noted its objects"))
        return false;
    live.shooter().useSkin(1);
    if (!live.open(stock))
        return false;
    ToolSteps steps(live);
    bool ok = sameLines(describe(live.lineLayer().getLines()), run.getChildFile(snapshotName).loadFileAsString(),
                        "after the restart");
    ok = steps.anchorsOnTheirBars("after the restart") && ok;
    live.lineLayer().saveLines();
    return check(live.linesFile(stock).loadFileAsString() == run.getChildFile(storedFileName).loadFileAsString(),
                 "the file is written again unchanged after the restart") &&
           ok;
}

bool run(const juce::File& output, bool restart) {
    return runAsGuest(
        [&](MainWindow& window) {
            window.setSize(1400, 900);
            LiveShooter shooter(window.getContent(), output);
            LiveChart live(shooter);
            const bool ok = restart ? nextStart(live) : firstStart(live);
            shooter.useSkin(0);
            return ok;
        },
        programHooks());
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3 || (std::string(argv[2]) != "draw" && std::string(argv[2]) != "restart")) {
        std::cerr << "usage: qv_drawing_live_tools <output folder> draw|restart\n";
        return 2;
    }
    const bool restart = std::string(argv[2]) == "restart";
    return runScreenshotProgram(2, argv, "qv_drawing_live_tools",
                                [restart](const juce::File& output) { return run(output, restart); });
}
