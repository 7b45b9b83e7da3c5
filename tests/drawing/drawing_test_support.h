// Mouse events and a laid-out line manager for the drawing tools' tests.
#pragma once

#include <memory>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "drawing/draw_line_tools.h"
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
