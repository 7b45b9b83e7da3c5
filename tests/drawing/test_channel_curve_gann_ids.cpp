// The channel, curve and Gann tools as the tool table makes them: id, name and anchors, the
// drawn-line file's round trip, and a placement that reaches right of the last bar.
#include "multi_anchor_support.h"

using namespace drawing_test;

namespace {

// One row drives all three tests: the table test reads the first three fields, the file test takes
// the id and anchor count, and the last two fields matter only to the placement past the last bar.
struct Tool {
    int id;
    const char* name;
    int anchors;
    // The last anchor's offset when drawn past the last bar; -1 when the tool places nothing
    // there.
    int offsetPastLastBar;
    // The state the tool is left in by that same drag: selected when it was completed, otherwise
    // still new or placing.
    int statePastLastBar;
};

// Two-anchor tools end at slot 24 and three-anchor tools at slot 26. With the last bar in slot 19
// that gives offsets 24 - 19 = 5 and 26 - 19 = 7.
const Tool tools[] = {
    {5, "平行线", 3, 7, CLine::stateSelected},        {6, "价格通道线", 3, 7, CLine::stateSelected},
    {9, "圆弧线", 2, 5, CLine::stateSelected},        {10, "圆或椭圆", 2, 5, CLine::stateSelected},
    {11, "斐波纳契圆", 2, -1, CLine::statePlacing},   {12, "多圆弧", 2, -1, CLine::statePlacing},
    {13, "抛物线", 2, 5, CLine::stateSelected},       {14, "三点曲线", 3, 7, CLine::stateSelected},
    {15, "正弦线", 2, 5, CLine::stateSelected},       {16, "对数螺旋线", 2, 5, CLine::stateSelected},
    {52, "线性回归线", 2, -1, CLine::stateNew},       {53, "线性回归带", 2, -1, CLine::stateNew},
    {54, "回归通道", 2, -1, CLine::stateNew},         {55, "标准差通道", 2, -1, CLine::stateNew},
    {56, "向上通道", 2, 5, CLine::stateSelected},     {57, "向下通道", 2, 5, CLine::stateSelected},
    {63, "江恩角度线", 2, 5, CLine::stateSelected},   {64, "江恩箱", 2, 5, CLine::stateSelected},
    {65, "速阻线", 2, 5, CLine::stateSelected},
};

class ChannelCurveGannIdsTest : public DrawingTest {
protected:
    // Press at a, drag to and release at b; a third anchor takes a click at c.
    std::shared_ptr<CLine> place(const Tool& tool, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c) {
        // A two-anchor tool ignores c, so callers can pass three points for every row.
        return placeByMouse(*manager, tool.id, tool.anchors == 3 ? std::vector<juce::Point<float>>{a, b, c}
                                                                 : std::vector<juce::Point<float>>{a, b});
    }
};

TEST_F(ChannelCurveGannIdsTest, TheTableMakesEachToolWithItsIdNameAndAnchors) {
    std::vector<ToolRow> rows;
    for (const Tool& tool : tools)
        rows.push_back({tool.id, tool.name, tool.anchors});
    expectToolTable(rows);
}

TEST_F(ChannelCurveGannIdsTest, EachToolComesBackFromItsFileOnItsBars) {
    struct Stored {
        int id;
        std::vector<KeyPoint> anchors;
    };
    // Anchors are copied by value, so they outlive the manager and the lines they came from.
    std::vector<Stored> drawn;
    for (const Tool& tool : tools) {
        // Pressed 1 and 2 pixels off the candle centres, so the anchors do not start exactly on
        // their bars.
        auto line = place(tool, {TestChart::centre(3) + 1, 300}, {TestChart::centre(12) + 2, 180},
                          {TestChart::centre(16), 240});
        ASSERT_EQ(line->getState(), CLine::stateSelected) << tool.id;
        Stored s{tool.id, {}};
        for (const auto& k : line->getLineData().KeyPoints)
            s.anchors.push_back(*k);
        drawn.push_back(s);
    }
    // The old manager goes before the new one opens, so the lines compared below come from storage
    // and not from memory.
    manager.reset();
    openManager();
    manager->updateLines();
    const auto& lines = manager->getLines();
    // Lines are matched to drawings by index, so the order must survive too; a differing count
    // stops the test before drawn[i] could run out of range.
    ASSERT_EQ(lines.size(), drawn.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& record = lines[i]->getLineData();
        EXPECT_EQ(record.Id, drawn[i].id);
        ASSERT_EQ(record.KeyPoints.size(), drawn[i].anchors.size()) << drawn[i].id;
        for (std::size_t k = 0; k < record.KeyPoints.size(); ++k) {
            EXPECT_EQ(record.KeyPoints[k]->Time, drawn[i].anchors[k].Time) << drawn[i].id;
            EXPECT_EQ(record.KeyPoints[k]->Offset, drawn[i].anchors[k].Offset) << drawn[i].id;
            EXPECT_DOUBLE_EQ(record.KeyPoints[k]->Price, drawn[i].anchors[k].Price) << drawn[i].id;
        }
        // Loaded, they stand where they were drawn.
        EXPECT_EQ(record.KeyPoints.front()->position, drawn[i].anchors.front().position) << drawn[i].id;
    }
}

TEST_F(ChannelCurveGannIdsTest, PlacingPastTheLastBarKeepsTheSlotOrPlacesNothing) {
    for (const Tool& tool : tools) {
        auto line = place(tool, {TestChart::centre(5), 300}, {TestChart::centre(24), 200}, {TestChart::centre(26), 250});
        EXPECT_EQ(line->getState(), tool.statePastLastBar) << tool.id;
        const auto& anchors = line->getLineData().KeyPoints;
        // Leaves before back() is called below, since a tool that placed nothing may have no
        // anchors at all.
        if (tool.offsetPastLastBar < 0) {
            EXPECT_LT(static_cast<int>(anchors.size()), tool.anchors) << tool.id;
            continue;
        }
        ASSERT_EQ(static_cast<int>(anchors.size()), tool.anchors) << tool.id;
        EXPECT_EQ(anchors.back()->Offset, tool.offsetPastLastBar) << tool.id;
        // An anchor beyond the bars keeps the last bar's time, and its offset alone carries the
        // distance.
        EXPECT_EQ(anchors.back()->Time, chart.bars.back().time) << tool.id;
    }
}

}  // namespace
