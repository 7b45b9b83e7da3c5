// The tool table and every tool's way through the drawn-line file: drawn by the mouse with
// anchors past the last bar, saved, loaded in a new chart on the same anchors, saved unchanged.
#include "drawing/line_manager.h"
#include "drawing_test_support.h"
#include "test_support/modal_dialogs.h"
#include "tool_gestures.h"
#include "look/text/utf8.h"

using namespace drawing_test;

namespace {

class ToolTableTest : public DrawingTest {
protected:
    // Draws the tool by the mouse from the first bar to the second (bar 24 lies past the last of
    // the 20 bars): a press, drag and release, then a further click for each anchor while it is
    // still being placed. A dialog the tool asks for is closed at once.
    std::shared_ptr<CLine> drawByMouse(int id, int firstBar, int secondBar) {
        WhileModal closeIt([](CQvCommonDialog& dialog) { dialog.exitModalState(0); });
        std::vector<juce::Point<float>> points;
        for (const auto& p : tool_gestures::gesture(firstBar, secondBar, 16, 9))
            points.push_back({TestChart::centre(p.slot),
                              TestChart::yOf(TestChart::bottom + p.height * (TestChart::top - TestChart::bottom))});
        return placeByMouse(*manager, id, points);
    }

    juce::String storedText() const { return drawLineFolder().getChildFile("SH600000.json").loadFileAsString(); }
};

TEST_F(ToolTableTest, EachIdMakesItsToolWithNameAndAnchorCount) {
    expectToolTable({{17, "波浪尺", 3},
                     {18, "黄金分割线", 2},
                     {19, "黄金分割A", 2},
                     {20, "黄金分割B", 2},
                     {21, "百分比线", 11},
                     {23, "幅度尺", 2},
                     {25, "度量目标", 2},
                     {26, "解消点", 2},
                     {34, "文字标注", 2},
                     {35, "上涨标记", 1},
                     {36, "下跌标记", 1}});
    for (const int id : {0, 22, 24, 27, 28, 46, 47, 51, 70})
        EXPECT_EQ(manager->createLine(id), nullptr) << id;
}

TEST_F(ToolTableTest, EveryToolSurvivesSaveLoadAndASecondSaveUnchanged) {
    std::vector<int> tools;
    for (int id = 1; id < 70; ++id)
        if (auto probe = line_factory::make(id))
            tools.push_back(id);
    // The tools that place no anchor right of the last bar (the Fibonacci circle and multiple
    // arcs, the space-time rectangle and box line, the regression lines) are drawn on the bars;
    // every other tool twice: from a loaded bar to past the last one, and wholly past the last
    // bar (one-anchor tools too).
    const auto& onBarsOnly = tool_gestures::onBarsOnly();
    std::vector<int> ids = tools;
    for (const int id : tools)
        if (onBarsOnly.count(id) == 0)
            ids.push_back(id);
    std::vector<std::vector<juce::Point<float>>> drawn;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const int id = ids[i];
        const bool onBars = onBarsOnly.count(id) != 0;
        auto line = drawByMouse(id, i < tools.size() ? 3 : 22, onBars ? 14 : 24);
        EXPECT_TRUE(line->hasAllKeyPoints()) << id;
        EXPECT_NE(line->getState(), CLine::statePlacing) << id;
        line->getLineData().Text = id == 34 ? utf8("突破前高") : juce::String();
    }
    manager->updateLines();
    for (const auto& line : manager->getLines()) {
        drawn.emplace_back();
        for (const auto& k : line->getLineData().KeyPoints)
            drawn.back().push_back(k->position);
    }
    ASSERT_TRUE(manager->saveLines());
    const auto first = storedText();

    openManager();
    const auto& loaded = manager->getLines();
    ASSERT_EQ(loaded.size(), ids.size());
    manager->updateLines();
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        EXPECT_EQ(loaded[i]->getLineData().Id, ids[i]);
        std::vector<juce::Point<float>> positions;
        for (const auto& k : loaded[i]->getLineData().KeyPoints)
            positions.push_back(k->position);
        EXPECT_EQ(positions, drawn[i]) << ids[i];
        paint(*loaded[i]);
    }
    ASSERT_TRUE(manager->saveLines());
    EXPECT_EQ(storedText(), first);
}

}  // namespace
