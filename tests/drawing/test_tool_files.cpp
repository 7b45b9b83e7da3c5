// Drawn objects of every tool the toolbox offers through the security's file: saved, loaded and
// saved again unchanged; the factory's table against the toolbox; and the period tools drawn by
// mouse past the last bar keep their slots.
#include <map>
#include <set>

#include "drawing/period_tools.h"
#include "step_chart.h"

using namespace drawing_test;

namespace {

// Expected values are gathered as plain copies of the anchors, so they can outlive the manager
// that is closed and opened again between the steps.
class ToolFilesTest : public DrawingTest {
protected:
    // The old manager must go first: destroying it is what brings the latest anchors into the file
    // that the new one then reads.
    void reopen() {
        manager.reset();
        openManager();
    }

    juce::String storedText() const { return drawLineFolder().getChildFile("SH600000.json").loadFileAsString(); }

    // The part of an anchor that has to survive the file. The pixel position is left out because
    // it is worked out again from these values. Prices are compared exactly, so saving must not
    // round them.
    struct Anchor {
        std::int64_t time;
        int offset;
        double price;
        bool operator==(const Anchor& o) const { return time == o.time && offset == o.offset && price == o.price; }
    };

    // The tools the toolbox offers, its groups' menus included, without its commands and the pen.
    static std::set<int> toolboxTools() {
        // A set, because a tool may turn up both as a group's own button and as a member of its
        // menu, and must count once.
        std::set<int> offered;
        for (const auto& item : CDrawLineTools::getInstance()->getItems()) {
            offered.insert(item->getToolId());
            const auto menu = item->buildGroupMenu();
            // The iterator stands before the first entry, so next() has to succeed before
            // getItem() may be called.
            for (juce::PopupMenu::MenuItemIterator member(menu); member.next();)
                offered.insert(member.getItem().itemID);
        }
        for (const int command : {drawing_tools::hideShowCommand, drawing_tools::deleteLineCommand,
                                  drawing_tools::deleteAllCommand, drawing_tools::settingsCommand,
                                  drawing_tools::layoutCommand, drawing_tools::freehandPen})
            offered.erase(command);
        return offered;
    }

    static std::vector<Anchor> anchorsOf(const CLine& line) {
        std::vector<Anchor> anchors;
        for (const auto& k : line.getLineData().KeyPoints)
            anchors.push_back({k->Time, k->Offset, k->Price});
        return anchors;
    }
};

// Builds one object for each id the manager can make, then compares anchors after the first load
// and the file's text after the second save.
TEST_F(ToolFilesTest, EveryToolSurvivesSaveLoadAndASecondSaveUnchanged) {
    std::map<int, std::vector<Anchor>> made;
    for (int id = 1; id < 70; ++id) {
        // Ids that belong to no tool give null and are skipped; the comparison of ids further down
        // catches a tool missing here.
        auto line = manager->createLine(id);
        if (line == nullptr)
            continue;
        // Anchors on bars and past the last one, as resolved by the chart.
        for (int i = 0; i < line->getKeyPointCount(); ++i) {
            // Spreads the anchors over slots 0 to 26, of which 20 and up lie past the last bar.
            // Tool 17, for instance, gets slots 17, 20 and 23, so one object mixes both kinds.
            KeyPoint k({TestChart::centre((id + 3 * i) % 27), 40.0f + 30.0f * static_cast<float>(i)});
            // Fills in the time, offset and price that the record needs; the point starts with
            // just a position.
            chart.resolve(&k, false);
            line->getLineData().KeyPoints.push_back(std::make_unique<KeyPoint>(k));
        }
        // No mouse gesture finishes these objects, so they are set to idle by hand.
        line->setState(CLine::stateIdle);
        made[id] = anchorsOf(*line);
    }
    std::set<int> madeIds;
    for (const auto& entry : made)
        madeIds.insert(entry.first);
    EXPECT_EQ(madeIds, toolboxTools());

    reopen();
    // Read after the first save and before the second, as the text to compare with.
    const auto first = storedText();
    std::map<int, std::vector<Anchor>> loaded;
    for (const auto& line : manager->getLines())
        loaded[line->getLineData().Id] = anchorsOf(*line);
    EXPECT_EQ(loaded, made);

    // Closing the loaded manager saves for the second time, and the reset below closes the third
    // one. Neither may change a character, so the order of objects and the number format must be
    // stable too.
    reopen();
    manager.reset();
    EXPECT_EQ(storedText(), first);
}

// The toolbox offers 59 tools, ids 1 to 69 but 22, 24, 27, 28 and the commands 46 to 51, and
// the factory makes each of them and nothing else.
TEST_F(ToolFilesTest, TheFactoryMakesExactlyTheToolsTheToolboxOffers) {
    std::set<int> expected;
    for (int id = 1; id <= 69; ++id)
        if (id != 22 && id != 24 && id != 27 && id != 28 && (id < 46 || id > 51))
            expected.insert(id);
    // Checks the rule above before it is used: 69 ids less 4 single gaps and 6 commands leave 59.
    ASSERT_EQ(expected.size(), 59u);
    EXPECT_EQ(toolboxTools(), expected);
    std::set<int> made;
    // Runs a little past both ends, so that zero, a negative id and ids above the last tool are
    // seen to give null.
    for (int id = -1; id <= 72; ++id)
        if (line_factory::make(id) != nullptr)
            made.insert(id);
    EXPECT_EQ(made, expected);
}

TEST_F(ToolFilesTest, PeriodToolsDrawnPastTheLastBarKeepTheirSlots) {
    // The test chart holds 20 bars; slots 21, 24 and 27 lie past the last (19).
    const std::vector<juce::Point<float>> points = {
        {TestChart::centre(21) + 2, 100}, {TestChart::centre(24) + 1, 150}, {TestChart::centre(27) + 3, 200}};
    for (const int id : {37, 38, 39, 40, 41, 42, 43, 44, 45}) {
        // The tool itself says how many anchors it takes, and that many of the points are used.
        // The list holds three, so a tool with more would need a longer one.
        const auto count = static_cast<std::size_t>(line_factory::make(id)->getKeyPointCount());
        placeByMouse(*manager, id, std::vector<juce::Point<float>>(points.begin(), points.begin() + static_cast<long>(count)));
        const auto& anchors = manager->getLines().back()->getLineData().KeyPoints;
        ASSERT_EQ(anchors.size(), count) << id;
        for (std::size_t i = 0; i < count; ++i) {
            // A slot without a bar is stored as the last bar's time plus a count of slots: 21 - 19
            // = 2, then 5 and 8, which is 3 * i + 2.
            EXPECT_EQ(anchors[i]->Time, chart.bars.back().time) << id;
            EXPECT_EQ(anchors[i]->Offset, static_cast<int>(3 * i) + 2) << id;
            // The points were 1 to 3 pixels off centre, so an exact match shows that the anchors
            // have snapped to their slots.
            EXPECT_EQ(anchors[i]->position.x, TestChart::centre(21 + 3 * static_cast<int>(i))) << id;
        }
    }
    reopen();
    ASSERT_EQ(manager->getLines().size(), 9u);
    // After loading, the positions have to be worked out again from time and offset before they
    // can be compared.
    manager->updateLines();
    for (const auto& line : manager->getLines()) {
        const auto& anchors = line->getLineData().KeyPoints;
        for (std::size_t i = 0; i < anchors.size(); ++i)
            EXPECT_EQ(anchors[i]->position.x, TestChart::centre(21 + 3 * static_cast<int>(i))) << line->getLineData().Id;
        // The guide lines are looked at after a paint, which must leave at least one even with
        // every anchor past the last bar.
        paint(*line);
        ASSERT_FALSE(dynamic_cast<CPeriod_Line&>(*line).getGuideLines().empty()) << line->getLineData().Id;
    }
}

TEST_F(ToolFilesTest, EachPeriodToolIsSelectedMovedInBarsAndSavedByTheManager) {
    // Anchors on bars 2, 6 and 9; (24, 120) lies on every tool's first-anchor line (or its axis)
    // and on no anchor; (290, 390) on none of their lines.
    const std::vector<juce::Point<float>> points = {
        {TestChart::centre(2), 100}, {TestChart::centre(6), 150}, {TestChart::centre(9), 200}};
    const juce::Point<float> grab(TestChart::centre(2), 120), away(290, 390);
    for (const int id : {37, 38, 39, 40, 41, 42, 43, 44, 45}) {
        manager.reset();
        // A security of its own for each tool keeps its file to a single object, which the count
        // after loading depends on.
        openManager("SH60" + juce::String(id));
        const auto count = static_cast<std::size_t>(line_factory::make(id)->getKeyPointCount());
        auto line = placeByMouse(*manager, id,
                                 std::vector<juce::Point<float>>(points.begin(), points.begin() + static_cast<long>(count)));
        // Taken right after drawing, as the starting point from which the expected move is
        // computed.
        const auto before = anchorsOf(*line);

        // The object is selected once drawn; a click on empty space drops the selection, so that
        // the next steps can test selecting it.
        move(*manager, *line, away);
        press(*manager, *line, away);
        release(*manager, *line, away);
        EXPECT_EQ(line->getState(), CLine::stateIdle) << id;

        // A click on a line selects the object; a grab there drags it three bars right.
        paint(*line);
        move(*manager, *line, grab);
        EXPECT_EQ(line->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor)) << id;
        press(*manager, *line, grab);
        release(*manager, *line, grab);
        EXPECT_TRUE(line->isSelected()) << id;
        // The pointer has not changed place, but the cursor is set on a move: over an unselected
        // object it is the pointing hand, over a selected one the dragging hand.
        move(*manager, *line, grab);
        EXPECT_EQ(line->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::DraggingHandCursor)) << id;
        press(*manager, *line, grab);
        // Sideways the move goes in whole bars, so 31 pixels must come out as exactly three. The
        // 40 pixels down are taken as they are.
        drag(*manager, *line, grab + juce::Point<float>(31, 40));
        release(*manager, *line, grab + juce::Point<float>(31, 40));

        auto expected = before;
        for (auto& a : expected) {
            // One bar is one day on the test chart. From bars 2, 6 and 9 the anchors reach 5, 9
            // and 12, still on real bars, so the time moves and no offset is needed.
            a.time += 3 * TestChart::day;
            // Moves are made in pixels, so the expected price goes to a height, down by 40 and
            // back to a price.
            a.price = TestChart::priceAt(TestChart::yOf(a.price) + 40);
        }
        const auto moved = anchorsOf(*line);
        ASSERT_EQ(moved.size(), expected.size()) << id;
        for (std::size_t i = 0; i < moved.size(); ++i) {
            EXPECT_EQ(moved[i].time, expected[i].time) << id;
            // The two prices come from different calculations and may differ in the last digits;
            // the loaded ones further down must match exactly.
            EXPECT_NEAR(moved[i].price, expected[i].price, 1e-9) << id;
        }

        // Closing the manager writes the moved object; opening the same security again reads it
        // back.
        manager.reset();
        openManager("SH60" + juce::String(id));
        ASSERT_EQ(manager->getLines().size(), 1u) << id;
        const auto loaded = anchorsOf(*manager->getLines().front());
        EXPECT_TRUE(loaded == moved) << id;
    }
}

}  // namespace
