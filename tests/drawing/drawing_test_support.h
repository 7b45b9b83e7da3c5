// Mouse events and a laid-out line manager for the drawing tools' tests.
#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "drawing/draw_line_tools.h"
#include "drawing/guide_line_tool.h"
#include "drawing/line_manager.h"
#include "drawing/line_option.h"
#include "test_chart.h"
#include "test_support/scratch_folder.h"

namespace drawing_test {

inline juce::MouseEvent mouseAt(juce::Component& target, juce::Point<float> at,
                                juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)) {
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(source, at, mods, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                            &target, &target, now, at, now, 1, false);
}

// A pointer moved, pressed, dragged and released as JUCE delivers it: to the line first, then
// to the manager that listens to it.
inline void move(CLine_Manager& m, CLine& line, juce::Point<float> at) {
    const auto e = mouseAt(line, at, {});
    line.mouseMove(e);
    m.mouseMove(e);
}
inline void press(CLine_Manager& m, CLine& line, juce::Point<float> at) {
    const auto e = mouseAt(line, at);
    line.mouseDown(e);
    m.mouseDown(e);
}
inline void drag(CLine_Manager&, CLine& line, juce::Point<float> at) { line.mouseDrag(mouseAt(line, at)); }
inline void release(CLine_Manager& m, CLine& line, juce::Point<float> at) {
    const auto e = mouseAt(line, at);
    line.mouseUp(e);
    m.mouseUp(e);
}

// Paints the line into an image of its size, as a repaint would.
inline juce::Image paint(CLine& line) {
    juce::Image image(juce::Image::ARGB, juce::jmax(1, line.getWidth()), juce::jmax(1, line.getHeight()), true);
    juce::Graphics g(image);
    line.paint(g);
    return image;
}

// Draws the object as a user does: press on the first point, drag to the second and release
// there; each further anchor, while the object is still being placed, by moving to its point
// and clicking. One point: press, drag and release on it. With a manager the events reach it
// after the line, as JUCE delivers them.
inline void place(CLine& line, const std::vector<juce::Point<float>>& points, CLine_Manager* manager = nullptr) {
    const auto down = [&](juce::Point<float> p) { manager ? press(*manager, line, p) : line.mouseDown(mouseAt(line, p)); };
    const auto up = [&](juce::Point<float> p) { manager ? release(*manager, line, p) : line.mouseUp(mouseAt(line, p)); };
    down(points[0]);
    const auto second = points.size() > 1 ? points[1] : points[0];
    line.mouseDrag(mouseAt(line, second));
    up(second);
    for (std::size_t i = 2; i < points.size() && line.getState() == CLine::statePlacing; ++i) {
        if (manager != nullptr)
            move(*manager, line, points[i]);
        else
            line.mouseMove(mouseAt(line, points[i], {}));
        down(points[i]);
        up(points[i]);
    }
}

// One row of the tool table.
struct ToolRow {
    int id;
    const char* name;
    int anchors;
};

// Each row's tool comes out of the table with its id, name and anchor count.
inline void expectToolTable(const std::vector<ToolRow>& rows) {
    for (const auto& row : rows) {
        auto line = line_factory::make(row.id);
        ASSERT_NE(line, nullptr) << row.id;
        EXPECT_EQ(line->getLineData().Id, row.id);
        EXPECT_EQ(line->getLineData().name, juce::String::fromUTF8(row.name)) << row.id;
        EXPECT_EQ(line->getKeyPointCount(), row.anchors) << row.id;
    }
}

// Picks the tool in the manager and draws it through the manager at the points.
// The labels a paint of the guide-line tool shows in its record's font, each checked to be
// whole (its box as wide as its text) and apart from the others (no two boxes meet).
inline std::vector<GuideLineTool::ShownLabel> expectLabelsWholeAndApart(const GuideLineTool& tool,
                                                                       const std::string& what) {
    const auto& font = tool.getLineData().font;
    const auto shown = tool.shownGuideLabels(font);
    const auto textOf = [&tool](const GuideLineTool::ShownLabel& s) { return tool.getGuideLines()[s.guide].label; };
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_GE(shown[i].box.getWidth(), font.getStringWidthFloat(textOf(shown[i]))) << what << ": " << textOf(shown[i]);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(shown[i].box.intersects(shown[j].box))
                << what << ": " << textOf(shown[i]) << " over " << textOf(shown[j]);
    }
    return shown;
}

inline std::shared_ptr<CLine> placeByMouse(CLine_Manager& m, int id, const std::vector<juce::Point<float>>& at) {
    m.onToolPicked(id);
    auto line = m.getLines().back();
    place(*line, at, &m);
    return line;
}

}  // namespace drawing_test

// A fresh folder as the current directory, the black skin, a line manager of 300 x 400 on the
// test chart showing SH600000 daily, and the toolbox; the toolbox (and with it the tool
// default styles) goes after each test.
class DrawingTest : public SkinnedFolderTest {
protected:
    DrawingTest() : SkinnedFolderTest("qv_drawing") {}

    void SetUp() override {
        SkinnedFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        openManager();
    }
    void TearDown() override {
        manager.reset();
        CDrawLineTools::deleteInstance();
        SkinnedFolderTest::TearDown();
    }

    void openManager(const juce::String& code = "SH600000") {
        manager = std::make_unique<CLine_Manager>();
        manager->setBounds(0, 0, 300, 400);
        chart.connect(*manager);
        manager->setPeriodAndRight(5, 0);
        manager->setSecurity(code);
    }

    // Picks the tool in the toolbox's way and draws it from a to b; the new line.
    std::shared_ptr<CLine> draw(int toolId, juce::Point<float> a, juce::Point<float> b) {
        manager->onToolPicked(toolId);
        auto line = manager->getLines().back();
        drawing_test::press(*manager, *line, a);
        drawing_test::drag(*manager, *line, b);
        drawing_test::release(*manager, *line, b);
        return line;
    }

    juce::File drawLineFolder() const { return dir.getChildFile("UserCustom/DrawLine"); }

    TestChart chart;
    std::unique_ptr<CLine_Manager> manager;
};
