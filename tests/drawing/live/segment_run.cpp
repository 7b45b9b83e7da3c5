// The segment tool live: the whole program in a laid-out run folder (the current directory)
// against the local gateway replaying a trading day, logged in as the guest, "kline.json" on
// SH600000 daily, worked with the pointer and the keys. Run modes:
//   draw     in the black, then the white skin: the toolbox shown as a row and as two columns;
//            a segment drawn by press, drag and release, moved, an anchor dragged, restyled in
//            the settings dialog (colour, width, line type); a second deleted with the Delete
//            key, a third with the delete tool; the lines after switching to SZ000001 and back;
//            the pen. Each step is checked by what the line layer holds and what the security's
//            file says. The lines left are noted in "drawing_live_segment.json" of the run folder.
//   restart  the program started again in the same run folder: the noted lines are back, on
//            their bars, and the tool default styles (segment and pen) are those chosen.
// Also a segment drawn by click, move and click, and two clicks on one point that make none.
// Pictures, per skin, into the output folder: toolbox_row, toolbox_columns, segment, settings,
// segment_clicking, segment_clicked, pen. Fails when a step or its data does not come or a check does not hold. Run under an X
// server (Xvfb does):
//
//     qv_drawing_live_segment <output folder> draw|restart
#include <cmath>
#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "shell/main/main_window.h"
#include "shell/main/program_hooks.h"
#include "drawing/brush.h"
#include "drawing/draw_line_tools.h"
#include "drawing/line.h"
#include "drawing/line_manager.h"
#include "drawing/line_option.h"
#include "drawing/property_editors.h"
#include "drawing/set_line.h"
#include "kline/chart/k_chart.h"
#include "live_chart.h"
#include "test_support/live_shooter.h"
#include "look/text/utf8.h"

namespace {

using drawing_live::check;
using drawing_live::LiveChart;
using drawing_live::StoredLine;

const char* const stock = "SH600000";
const char* const other = "SZ000001";
const char* const notesFile = "drawing_live_segment.json";
constexpr int segmentTool = 1;
// What the settings dialog is given in each skin (the second differs from the first, which the
// segment tool's default carries into it): a colour seen on both skins, a width, a line type.
struct Style {
    juce::Colour colour;
    float thick;
    int lineMode;
};
const Style chosenStyles[] = {{juce::Colour(0xffff8c00), 3.0f, 3}, {juce::Colour(0xff1e90ff), 2.0f, 2}};

const Style& chosenIn(const LiveChart& live) { return chosenStyles[live.shooter().skin() == "black" ? 0 : 1]; }
bool hasStyle(const Line_Data& d, const Style& style) {
    return d.Thick == style.thick && d.LineMode == style.lineMode && d.Color == style.colour;
}
bool isDefault(int tool, const Style& style) {
    LineOption stored;
    return LineOptionMgr::getInstance()->find(tool, stored) && stored.colour == style.colour &&
           stored.thick == style.thick && stored.lineMode == style.lineMode;
}
constexpr float penWidth = 3.0f;

// ---- checks ---------------------------------------------------------------------------------------

bool near(juce::Point<int> a, juce::Point<float> b, float tolerance = 1.5f) {
    return a.toFloat().getDistanceFrom(b) <= tolerance;
}

juce::String describe(const KeyPoint& k) {
    return "(" + juce::String(k.Time) + ", " + juce::String(k.Price, 4) + ", " + juce::String(k.Offset) + ")";
}

// Stands for the price of an anchor snapped to its bar: its open, high, low or close, whichever
// point of the candle was nearest to the pointer.
constexpr double snapped = -1.0;

// The object's anchors stand on the bars given (indexes of the visible bars) and on the prices
// given (within a pixel), or snapped to their bars.
bool anchoredAt(LiveChart& live, const CLine& line, const std::vector<std::pair<int, double>>& wanted) {
    const auto anchors = LiveChart::anchorsOf(line);
    if (!check(anchors.size() == wanted.size(), "the line has " + juce::String(wanted.size()) + " anchors"))
        return false;
    auto& data = live.chart().getData();
    bool ok = true;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const auto [bar, price] = wanted[i];
        const auto barTime = data.getBarTime(data.getBeginIndex() + bar);
        const double p = anchors[i].Price;
        const bool onPrice = price == snapped
                                 ? (p == live.openOf(bar) || p == live.highOf(bar) || p == live.lowOf(bar) || p == live.closeOf(bar))
                                 : std::abs(live.pointAt(bar, p).y - live.pointAt(bar, price).y) <= 1;
        ok = check(anchors[i].Time == barTime && anchors[i].Offset == 0 && onPrice,
                   "anchor " + juce::String(static_cast<int>(i)) + " " + describe(anchors[i]) + " stands on bar " +
                       juce::String(barTime) + " at " + juce::String(price, 4)) &&
             ok;
    }
    return ok;
}

bool sameAnchors(const std::vector<KeyPoint>& a, const std::vector<KeyPoint>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].Time != b[i].Time || a[i].Offset != b[i].Offset || std::abs(a[i].Price - b[i].Price) > 1e-9)
            return false;
    return true;
}

StoredLine noteOf(const CLine& line) {
    const auto& d = line.getLineData();
    StoredLine note;
    note.id = d.Id;
    note.colour = d.Color.getARGB();
    note.thick = d.Thick;
    note.lineMode = d.LineMode;
    note.period = d.timePeriod;
    note.right = d.recoveryRight;
    note.hidden = d.IsHide;
    note.anchors = LiveChart::anchorsOf(line);
    return note;
}

// ---- the steps -------------------------------------------------------------------------------------

// Press at a, drag to b, release: a segment when the segment tool is picked.
bool drawSegment(LiveChart& live, juce::Point<int> a, juce::Point<int> b) {
    const auto before = live.linesInView().size();
    if (!live.pickTool(segmentTool))
        return false;
    live.drag(a, b);
    const auto lines = live.linesInView();
    if (!check(lines.size() == before + 1, "one more line after the press, drag and release"))
        return false;
    const auto* line = lines.back();
    return check(line->getLineData().Id == segmentTool, "the new line is a segment") &&
           check(line->getState() == CLine::stateSelected && line->isSelected(), "the new segment is selected") &&
           check(live.toolbox().getSelectedToolId() == -1, "the segment's toolbox button is released");
}

// A right click on the selected line shows the line's menu ("删除", "设置") and no other.
bool lineMenuAlone(LiveChart& live, CLine& line) {
    const auto middle = (LiveChart::screenPointOf(line, 0) + LiveChart::screenPointOf(line, 1)) / 2;
    live.moveTo(middle + juce::Point<int>(1, 0));
    live.rightClick(middle);
    bool ok = drawing_live::await("a menu", [] { return LiveChart::menusShowing() > 0; });
    LiveChart::settle();
    ok = check(LiveChart::menusShowing() == 1, "one menu shows, not " + juce::String(LiveChart::menusShowing())) && ok;
    auto* menu = juce::Component::getCurrentlyModalComponent();
    ok = check(menu != nullptr && menu->getNumChildComponents() == 2, "the menu is the line's (two entries)") && ok;
    juce::PopupMenu::dismissAllActiveMenus();
    drawing_live::await("the menus closed", [] { return LiveChart::menusShowing() == 0; });
    return ok && check(line.isSelected(), "the line stays selected");
}

// The chart's own reactions stay out of the drawing: no range selection starts while a line is
// drawn, moved or re-anchored, and a double click on a line does not show the crosshair.
bool chartKeepsOut(LiveChart& live, CLine& line) {
    auto* range = live.chart().getRangeSelection();
    bool ok = check(range != nullptr && !range->isActive(), "no range selection under the drawing");
    const auto middle = (LiveChart::screenPointOf(line, 0) + LiveChart::screenPointOf(line, 1)) / 2;
    live.moveTo(middle + juce::Point<int>(1, 0));
    live.doubleClick(middle);
    ok = check(!live.chart().isCrosshairShown(), "a double click on a line shows no crosshair") && ok;
    return check(line.isSelected(), "the double-clicked line is selected") && ok;
}

// Zoomed in with the Up key and out with Down, the chart places the line's anchors anew.
bool followsTheChart(LiveChart& live, CLine& line) {
    bool ok = true;
    for (const int key : {juce::KeyPress::upKey, juce::KeyPress::downKey}) {
        const auto before = LiveChart::screenPointOf(line, 0);
        live.pressKey(juce::KeyPress(key));
        LiveChart::settle();
        for (int i = 0; i < 2; ++i) {
            auto anchor = LiveChart::anchorsOf(line)[static_cast<std::size_t>(i)];
            live.pricePane().keyPointToScreen(&anchor);
            ok = check(!anchor.isUnplaced() && near(LiveChart::screenPointOf(line, i), line.localPointToGlobal(anchor.position)),
                       "anchor " + juce::String(i) + " follows the zoom") && ok;
        }
        ok = check(LiveChart::screenPointOf(line, 0) != before, "the zoom moved the line") && ok;
    }
    return ok;
}

// The lines of earlier runs go through "删除所有线" and its confirmation.
bool clearLines(LiveChart& live) {
    if (live.linesInView().empty())
        return true;
    const bool answered = LiveChart::withDialog([&] { live.pickTool(drawing_tools::deleteAllCommand); },
                                                [&](juce::Component& dialog) {
                                                    juce::Component::SafePointer<juce::Component> open(&dialog);
                                                    if (auto* ok = drawing_live::findButton(dialog, utf8("确 定")))
                                                        live.clickUntil(drawing_live::screenCentreOf(*ok), [&open] {
                                                            return open == nullptr || !open->isCurrentlyModal();
                                                        });
                                                });
    return answered && check(live.linesInView().empty(), "no line left after 删除所有线");
}

bool showToolbox(LiveChart& live) {
    bool ok = live.showToolbox();
    ok = clearLines(live) && ok;
    ok = live.useLayout(CDrawLineTools::rowMode) && ok;
    const auto& tools = live.toolbox();
    ok = check(tools.getWidth() == 610 && tools.getHeight() == 70, "the row toolbox is 610 x 70") && ok;
    ok = live.shoot("toolbox_row") && ok;
    ok = live.useLayout(CDrawLineTools::columnMode) && ok;
    ok = check(tools.getWidth() == 80 && tools.getHeight() == 390, "the two-column toolbox is 80 x 390") && ok;
    ok = live.shoot("toolbox_columns") && ok;
    return live.useLayout(CDrawLineTools::rowMode) && ok;
}

// The settings dialog over the chart: width "粗", line type "虚  线 ......" from its menu and a
// colour from the colour selector, then OK.
bool restyle(LiveChart& live, CLine& segment) {
    bool ok = true;
    const auto& chosen = chosenIn(live);
    const bool shown = LiveChart::withDialog([&] { live.pickTool(drawing_tools::settingsCommand); },
                                             [&](juce::Component& dialog) {
        auto* settings = dynamic_cast<CSet_Line*>(drawing_live::findComponent(
            dialog, [](juce::Component& c) { return dynamic_cast<CSet_Line*>(&c) != nullptr; }));
        auto* editor = settings != nullptr ? settings->getEditor() : nullptr;
        if (!check(editor != nullptr, "the settings dialog shows the segment's panel")) {
            dialog.exitModalState(0);
            return;
        }
        ok = check(settings->getRows().size() == 1 && settings->getRows()[0].first == segmentTool,
                   "the settings dialog lists the segment tool") && ok;
        auto& thickness = *editor->getThicknessButtons()[static_cast<int>(chosen.thick) - 1];
        ok = live.clickUntil(drawing_live::screenCentreOf(thickness), [&] { return thickness.getToggleState(); }) && ok;
        // The line type from the box's menu (items 实线, 点划线, 虚线).
        live.click(drawing_live::screenCentreOf(editor->getLineTypeBox()));
        ok = live.chooseFromMenu(chosen.lineMode - 1) && ok;
        // The colour: the colour button opens the selector in a call-out; the selector takes the
        // colour as its sliders would set it, and the call-out is dismissed with Escape.
        live.click(drawing_live::screenCentreOf(editor->getColourButton()));
        juce::ColourSelector* selector = nullptr;
        if (drawing_live::await("the colour selector", [&selector] {
                auto* modal = juce::Component::getCurrentlyModalComponent();
                selector = modal == nullptr ? nullptr
                                            : dynamic_cast<juce::ColourSelector*>(drawing_live::findComponent(
                                                  *modal, [](juce::Component& c) {
                                                      return dynamic_cast<juce::ColourSelector*>(&c) != nullptr;
                                                  }));
                return selector != nullptr;
            })) {
            selector->setCurrentColour(chosen.colour, juce::sendNotification);
            LiveChart::settle();
            // A click on the dialog beside the call-out closes it.
            const auto callOut = selector->getTopLevelComponent()->getScreenBounds();
            const auto area = dialog.getScreenBounds().reduced(12);
            for (const auto corner : {area.getBottomLeft(), area.getBottomRight(), area.getTopLeft(), area.getTopRight()})
                if (!callOut.contains(corner)) {
                    live.click(corner);
                    break;
                }
            drawing_live::await("the colour selector closed", [] {
                return dynamic_cast<juce::DocumentWindow*>(juce::Component::getCurrentlyModalComponent()) != nullptr;
            });
        } else {
            ok = false;
        }
        ok = live.shoot("settings") && ok;
        // Live preview: the segment shows the edits before OK.
        const auto& d = segment.getLineData();
        ok = check(hasStyle(d, chosen),
                   "the segment takes the edits while the dialog is open (thick " + juce::String(d.Thick) +
                       ", mode " + juce::String(d.LineMode) + ", colour " + d.Color.toString() + ")") && ok;
        juce::Component::SafePointer<juce::Component> open(&dialog);
        live.clickUntil(drawing_live::screenCentreOf(settings->getOkButton()),
                        [&open] { return open == nullptr || !open->isCurrentlyModal(); });
    });
    const auto& d = segment.getLineData();
    ok = check(hasStyle(d, chosen), "OK keeps the segment's new style") && ok;
    ok = check(isDefault(segmentTool, chosen), "OK stores the style as the segment tool's default") && ok;
    return shown && ok;
}

// A line is selected by a click on it (hover, press, release), then the Delete key deletes it.
bool deleteWithKey(LiveChart& live, CLine& line, juce::Point<int> elsewhere) {
    live.click(elsewhere);
    if (!check(!line.isSelected(), "a click away deselects the line"))
        return false;
    const auto middle = (LiveChart::screenPointOf(line, 0) + LiveChart::screenPointOf(line, 1)) / 2;
    live.moveTo(middle + juce::Point<int>(1, 0));
    live.click(middle);
    if (!check(line.isSelected(), "a click on the line selects it"))
        return false;
    const auto before = live.linesInView().size();
    live.pressKey(juce::KeyPress(juce::KeyPress::deleteKey));
    return check(live.linesInView().size() == before - 1, "Delete deletes the selected line");
}

// The lines in view that are drawn (not new or being placed).
std::size_t drawnLines(LiveChart& live) {
    std::size_t n = 0;
    for (const auto* line : live.linesInView())
        n += line->getState() != CLine::stateNew && line->getState() != CLine::statePlacing ? 1 : 0;
    return n;
}

// The delete tool picked, then a press on the line.
bool deleteWithTool(LiveChart& live, CLine& line) {
    const auto middle = (LiveChart::screenPointOf(line, 0) + LiveChart::screenPointOf(line, 1)) / 2;
    const auto before = drawnLines(live);
    if (!live.pickTool(drawing_tools::deleteLineCommand))
        return false;
    live.moveTo(middle + juce::Point<int>(1, 0));
    live.moveTo(middle);
    live.click(middle);
    return check(drawnLines(live) == before - 1 && live.linesInView().size() == before - 1,
                 "a press with the delete tool deletes the line (and ends the one being placed)") &&
           check(live.toolbox().getSelectedToolId() == -1, "the delete tool is released after one deletion");
}

// Click, move, click draws the segment traced, as a press, drag and release does; two clicks on
// one point make no line (the pen stays for the next one). The clicked segment then goes with the
// delete tool, so the lines are as before.
bool clickMoveClick(LiveChart& live, int d, int e) {
    const auto drawn = [&live] { return drawnLines(live); };
    const auto before = drawn();
    if (!live.pickTool(segmentTool))
        return false;
    const auto a = live.pointAt(d, live.lowOf(d)), b = live.pointAt(e, live.highOf(e));
    live.click(a);
    bool ok = check(drawn() == before, "a click places no line yet");
    live.moveTo((a + b) / 2);
    live.moveTo(b);
    ok = live.shoot("segment_clicking") && ok;
    live.click(b);
    if (!check(drawn() == before + 1, "the second click places the segment"))
        return false;
    auto* segment = live.linesInView().back();
    ok = anchoredAt(live, *segment, {{d, snapped}, {e, snapped}}) && ok;
    ok = check(segment->getState() == CLine::stateSelected, "the clicked segment is selected") && ok;
    ok = live.shoot("segment_clicked") && ok;

    if (!live.pickTool(segmentTool))
        return false;
    const auto c = live.pointAt((d + e) / 2, live.closeOf((d + e) / 2));
    live.click(c);
    live.click(c);
    ok = check(drawn() == before + 1, "two clicks on one point make no line") && ok;
    ok = check(live.toolbox().getSelectedToolId() == segmentTool, "the segment tool stays picked") && ok;
    return deleteWithTool(live, *segment) && ok;
}

// The toolbox dragged by its title strip, then the pen: its panel opens beside the 随笔 button
// where the toolbox now stands.
bool drawWithPen(LiveChart& live) {
    auto& tools = live.toolbox();
    const auto from = tools.getPosition();
    const auto grip = tools.getScreenPosition() + juce::Point<int>(tools.getWidth() / 2, 15);
    live.drag(grip, grip + juce::Point<int>(120, 250));
    bool ok = check(tools.getPosition() == from + juce::Point<int>(120, 250), "the toolbox follows a drag of its title");
    if (!live.pickTool(drawing_tools::freehandPen))
        return false;
    auto* brush = tools.getFreehand();
    auto* panel = tools.getFreehandPanel();
    if (!check(brush != nullptr && panel != nullptr && brush->isShowing() && panel->isShowing(),
               "the pen's overlay and panel show"))
        return false;
    const auto penButton = tools.findItem(drawing_tools::freehandPen)->getScreenBounds();
    ok = check(panel->getScreenPosition() == penButton.getBottomLeft().withY(tools.getScreenBounds().getBottom()),
               "the pen's panel opens under the 随笔 button") && ok;
    live.click(drawing_live::screenCentreOf(*panel->getWidthButtons()[2]));
    ok = check(brush->getStyle().thick == penWidth, "the widest pen button gives width 3") && ok;
    // A zigzag across the upper chart, then a click that leaves no stroke.
    const auto start = live.plotPoint(0.30f, 0.25f);
    live.press(start);
    for (int i = 1; i <= 12; ++i)
        live.dragTo(live.plotPoint(0.30f + 0.03f * static_cast<float>(i), i % 2 == 0 ? 0.25f : 0.40f));
    live.release(live.plotPoint(0.66f, 0.25f));
    live.click(live.plotPoint(0.8f, 0.8f));
    ok = check(brush->getStrokes().size() == 1, "the pen drew one stroke (a click adds none)") && ok;
    ok = live.shoot("pen") && ok;
    // Escape hides the toolbox and closes the pen; its width becomes tool 70's default.
    live.pressKey(juce::KeyPress(juce::KeyPress::escapeKey));
    LineOption pen;
    ok = check(!tools.isVisible() && tools.getFreehand() == nullptr, "Escape hides the toolbox and closes the pen") && ok;
    return check(LineOptionMgr::getInstance()->find(drawing_tools::freehandPen, pen) && pen.thick == penWidth,
                 "the pen's width is stored as tool 70's default") && ok;
}

bool drawInSkin(LiveChart& live) {
    std::cerr << "-- the " << live.shooter().skin() << " skin\n";
    if (!live.open(stock))
        return false;
    bool ok = showToolbox(live);

    // The conversions the run relies on: a bar's close point is where the candle view puts it.
    const int bars = live.visibleBars();
    const int a = bars * 45 / 100, b = bars * 80 / 100, c = bars - 4;
    const auto& pane = live.pricePane();
    ok = check(near(live.pointAt(a, live.closeOf(a)), pane.localPointToGlobal(pane.closePointOf(a))),
               "the run's bar points are the candle view's") && ok;

    // Drawn by press, drag and release from one close to another.
    if (!drawSegment(live, live.pointAt(a, live.closeOf(a)), live.pointAt(b, live.closeOf(b))))
        return false;
    auto* segment = live.linesInView().back();
    ok = anchoredAt(live, *segment, {{a, snapped}, {b, snapped}}) && ok;
    ok = live.shoot("segment") && ok;
    ok = lineMenuAlone(live, *segment) && ok;

    // Moved as a whole: grabbed on its middle bar and dragged five bars right.
    const auto before = LiveChart::anchorsOf(*segment);
    const int m = (a + b) / 2;
    const auto first = LiveChart::screenPointOf(*segment, 0), last = LiveChart::screenPointOf(*segment, 1);
    const int gripX = live.pointAt(m, 0).x;
    const juce::Point<int> grip(gripX, first.y + (last.y - first.y) * (gripX - first.x) / (last.x - first.x));
    live.hoverAndDrag(grip, grip + juce::Point<int>(live.pointAt(m + 5, 0).x - gripX, 0));
    ok = anchoredAt(live, *segment, {{a + 5, before[0].Price}, {b + 5, before[1].Price}}) && ok;
    ok = check(segment->isSelected(), "the moved segment stays selected") && ok;

    // Its end anchor dragged onto the high of a later bar (snapped there on release).
    live.hoverAndDrag(LiveChart::screenPointOf(*segment, 1), live.pointAt(c, live.highOf(c)));
    ok = anchoredAt(live, *segment, {{a + 5, before[0].Price}, {c, live.highOf(c)}}) && ok;

    ok = chartKeepsOut(live, *segment) && ok;
    ok = followsTheChart(live, *segment) && ok;
    ok = restyle(live, *segment) && ok;

    // Two more segments: one deleted with Delete, one with the delete tool; the first stays.
    const int d = bars * 15 / 100, e = bars * 35 / 100;
    if (drawSegment(live, live.pointAt(d, live.lowOf(d)), live.pointAt(e, live.lowOf(e)))) {
        ok = check(live.linesInView().back()->getLineData().Color == chosenIn(live).colour,
                   "a new segment takes the tool's default colour") && ok;
        ok = deleteWithKey(live, *live.linesInView().back(), live.plotPoint(0.05f, 0.95f)) && ok;
    } else {
        ok = false;
    }
    if (drawSegment(live, live.pointAt(d, live.highOf(d)), live.pointAt(e, live.highOf(e))))
        ok = deleteWithTool(live, *live.linesInView().back()) && ok;
    else
        ok = false;
    ok = clickMoveClick(live, d, e) && ok;
    ok = check(live.linesInView().size() == 1 && live.linesInView()[0] == segment, "the first segment is left") && ok;

    // Another security and back: the file holds the segment, and it comes back from there.
    const auto kept = noteOf(*segment);
    if (!live.switchTo(other))
        return false;
    ok = check(live.toolbox().isShowing(), "the toolbox stays over a security change") && ok;
    std::vector<StoredLine> stored;
    ok = live.readLinesFile(stock, stored) && ok;
    ok = check(stored.size() == 1 && stored[0].id == kept.id && stored[0].colour == kept.colour &&
                   stored[0].thick == kept.thick && stored[0].lineMode == kept.lineMode &&
                   sameAnchors(stored[0].anchors, kept.anchors),
               "the file holds the segment as it was drawn and styled") && ok;
    ok = check(live.lineLayer().getCode() == other, "the line layer shows " + juce::String(other)) && ok;
    for (auto* line : live.linesInView())
        ok = check(!sameAnchors(LiveChart::anchorsOf(*line), kept.anchors), "no SH600000 line on SZ000001") && ok;
    if (!live.switchTo(stock))
        return false;
    const auto back = live.linesInView();
    ok = check(back.size() == 1, "one line back on " + juce::String(stock)) && ok;
    if (back.size() == 1) {
        ok = check(sameAnchors(LiveChart::anchorsOf(*back[0]), kept.anchors) &&
                       back[0]->getLineData().Color.getARGB() == kept.colour,
                   "the segment is back as it was") && ok;
        ok = check(!back[0]->getLineData().KeyPoints[0]->isUnplaced(), "the segment is placed on its bars") && ok;
    }

    ok = drawWithPen(live) && ok;
    return ok;
}

// ---- the notes between the runs -------------------------------------------------------------------

juce::File notes() { return juce::File::getCurrentWorkingDirectory().getChildFile(notesFile); }

bool writeNotes(LiveChart& live) {
    juce::Array<juce::var> lines;
    for (auto* line : live.linesInView()) {
        const auto note = noteOf(*line);
        auto* object = new juce::DynamicObject();
        object->setProperty("id", note.id);
        object->setProperty("colour", static_cast<juce::int64>(note.colour));
        object->setProperty("thick", note.thick);
        object->setProperty("mode", note.lineMode);
        juce::Array<juce::var> anchors;
        for (const auto& k : note.anchors) {
            auto* anchor = new juce::DynamicObject();
            anchor->setProperty("time", static_cast<juce::int64>(k.Time));
            anchor->setProperty("price", k.Price);
            anchor->setProperty("offset", k.Offset);
            anchors.add(juce::var(anchor));
        }
        object->setProperty("anchors", anchors);
        lines.add(juce::var(object));
    }
    return check(notes().replaceWithText(juce::JSON::toString(juce::var(lines))), "the notes are written");
}

bool linesAsNoted(LiveChart& live) {
    const auto noted = juce::JSON::parse(notes());
    if (!check(noted.isArray() && noted.size() > 0, "the first run noted its lines"))
        return false;
    const auto lines = live.linesInView();
    if (!check(lines.size() == static_cast<std::size_t>(noted.size()), "every noted line is back after the restart"))
        return false;
    bool ok = true;
    for (int i = 0; i < noted.size(); ++i) {
        const auto& n = noted[i];
        const auto& d = lines[static_cast<std::size_t>(i)]->getLineData();
        std::vector<KeyPoint> anchors;
        for (int j = 0; j < n["anchors"].size(); ++j) {
            KeyPoint k;
            k.Time = static_cast<juce::int64>(n["anchors"][j]["time"]);
            k.Price = static_cast<double>(n["anchors"][j]["price"]);
            k.Offset = static_cast<int>(n["anchors"][j]["offset"]);
            anchors.push_back(k);
        }
        ok = check(d.Id == static_cast<int>(n["id"]) && d.Color.getARGB() == static_cast<juce::uint32>(static_cast<juce::int64>(n["colour"])) &&
                       d.Thick == static_cast<float>(static_cast<double>(n["thick"])) && d.LineMode == static_cast<int>(n["mode"]) &&
                       sameAnchors(LiveChart::anchorsOf(*lines[static_cast<std::size_t>(i)]), anchors),
                   "line " + juce::String(i) + " is back as it was") && ok;
        ok = check(!d.KeyPoints.empty() && !d.KeyPoints[0]->isUnplaced() &&
                       live.lineLayer().getLocalBounds().toFloat().contains(d.KeyPoints[0]->position),
                   "line " + juce::String(i) + " is placed on its bars") && ok;
    }
    return ok;
}

// "隐藏|显示" clicked twice: the lines hide, then show again.
bool hideAndShow(LiveChart& live) {
    const auto shown = [&live] {
        for (auto* line : live.linesInView())
            if (!line->isVisible() || line->getLineData().IsHide)
                return false;
        return !live.linesInView().empty();
    };
    bool ok = live.pickTool(drawing_tools::hideShowCommand);
    ok = check(!shown() && live.toolbox().findItem(drawing_tools::hideShowCommand)->isSelected(),
               "隐藏|显示 hides the lines") && ok;
    ok = live.pickTool(drawing_tools::hideShowCommand) && ok;
    return check(shown(), "隐藏|显示 clicked again shows them") && ok;
}

bool restarted(LiveChart& live) {
    if (!live.open(stock))
        return false;
    bool ok = linesAsNoted(live);
    LineOption pen;
    ok = check(isDefault(segmentTool, chosenStyles[1]), "the segment tool's default style is kept over the restart") && ok;
    ok = check(LineOptionMgr::getInstance()->find(drawing_tools::freehandPen, pen) && pen.thick == penWidth,
               "the pen's width is kept over the restart") && ok;
    ok = live.showToolbox() && ok;
    ok = live.shoot("restart") && ok;
    return hideAndShow(live) && ok;
}

bool run(const juce::File& output, bool restart) {
    return runAsGuest([&](MainWindow& window) {
        window.setSize(1400, 900);
        LiveShooter shooter(window.getContent(), output);
        LiveChart live(shooter);
        if (restart) {
            shooter.useSkin(0);
            return restarted(live);
        }
        bool ok = true;
        for (int style : {0, 1}) {
            shooter.useSkin(style);
            ok = drawInSkin(live) && ok;
        }
        ok = writeNotes(live) && ok;
        shooter.useSkin(0);
        return ok;
    }, programHooks());
}

}  // namespace

int main(int argc, char* argv[]) {
    const juce::String mode = argc == 3 ? argv[2] : "";
    if (mode != "draw" && mode != "restart") {
        std::cerr << "usage: qv_drawing_live_segment <output folder> draw|restart\n";
        return 2;
    }
    return runScreenshotProgram(2, argv, "qv_drawing_live_segment",
                                [restart = mode == "restart"](const juce::File& output) { return run(output, restart); });
}
