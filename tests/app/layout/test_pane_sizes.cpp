// Size arithmetic of the pane tree: side-by-side and stacked splits, proportional and fixed
// sizes, hidden children, the room left for the splitter and minimized content.
#include "layout_test_support.h"

namespace {

// One row of the table below. The rows are filled by position, so a new or moved field means
// changing each of them.
struct SizeCase {
    // Short: it names the test.
    const char* name;
    const char* what;
    // Pane tree as JSON. RESIZEBAR 0 puts the children side by side, 1 stacks them. WIDTHPERCENT
    // or HIGHTPERCENT is the first child's share; RESIZEDCOMPONENT 1 or 2 instead picks the child
    // whose own WIDTH or HIGHT is fixed.
    const char* layout;
    int width, height;
    juce::Rectangle<int> a, b;  // where contents "KChart_A" and "KChart_B" lie; empty: hidden or no room
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SizeCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

// LayoutTest already is a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PaneSizes : public LayoutTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(PaneSizes, ChildrenGetTheirShare) {
    const auto& c = GetParam();
    build(c.layout, c.width, c.height);
    for (const auto& [name, expected] : {std::pair{"KChart_A", c.a}, std::pair{"KChart_B", c.b}}) {
        // Both contents must exist even where one is expected to be hidden: hiding a child does
        // not remove it from the tree.
        ASSERT_NE(content(name), nullptr) << name;
        // An empty expectation accepts either outcome, an invisible pane or one squeezed to no
        // area. It serves the hidden second child and the first child crowded out by a fixed width
        // of 1200 in a pane of 1000.
        if (expected.isEmpty())
            EXPECT_TRUE(!paneVisible(name) || boundsOf(name).isEmpty()) << name;
        else
            EXPECT_EQ(boundsOf(name), expected) << name << " got " << boundsOf(name).toString();
    }
}

// The gap comes off different children. In sideBySide the first gets 1000 * 0.3 = 300 and the
// second starts at 302 with 698. In fixedSecond the first gets 1000 - 300 = 700 and the second
// loses the 2 pixels, 298 of its 300. In stackedFixedSecond the second keeps its full 260 from 240
// on, and the first ends at 236, 4 pixels short. In nested the inner split works within the 298
// pixels left to the outer second child: 52 for the title, 2 for the splitter, then 500 - 54 =
// 446.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PaneSizes,
    ::testing::Values(
        SizeCase{"sideBySide", "proportional side by side leaves 2 pixels for the splitter",
                 R"({"RESIZEBAR": 0, "WIDTHPERCENT": 0.3,
                     "FIRSTCOMPONENT": {"CONTENTNAME": "KChart_A"}, "SECONDCOMPONENT": {"CONTENTNAME": "KChart_B"}})",
                 1000, 500, {0, 0, 300, 500}, {302, 0, 698, 500}},
        SizeCase{"secondHidden", "with the second child hidden the first takes all but the splitter",
                 R"({"RESIZEBAR": 0, "WIDTHPERCENT": 0.3, "EXTENDBUTTONTYPE": 4,
                     "Archive": {"ArchiveName": "pane", "extendButton": false},
                     "FIRSTCOMPONENT": {"CONTENTNAME": "KChart_A"}, "SECONDCOMPONENT": {"CONTENTNAME": "KChart_B"}})",
                 1000, 500, {0, 0, 998, 500}, {}},
        SizeCase{"secondTooWide", "a fixed second child wider than the pane leaves the first nothing",
                 R"({"RESIZEBAR": 0, "RESIZEDCOMPONENT": 2,
                     "FIRSTCOMPONENT": {"CONTENTNAME": "KChart_A"}, "SECONDCOMPONENT": {"CONTENTNAME": "KChart_B", "WIDTH": 1200}})",
                 1000, 500, {}, {2, 0, 998, 500}},
        SizeCase{"fixedFirst", "fixed first child (a side bar)",
                 R"({"RESIZEBAR": 0, "RESIZEDCOMPONENT": 1,
                     "FIRSTCOMPONENT": {"CONTENTNAME": "KChart_A", "WIDTH": 26}, "SECONDCOMPONENT": {"CONTENTNAME": "KChart_B"}})",
                 1000, 500, {0, 0, 26, 500}, {28, 0, 972, 500}},
        SizeCase{"fixedSecond", "fixed second child (a side column): the first gets the rest of the width, the splitter comes off the second",
                 R"({"RESIZEBAR": 0, "RESIZEDCOMPONENT": 2,
                     "FIRSTCOMPONENT": {"CONTENTNAME": "KChart_A"}, "SECONDCOMPONENT": {"CONTENTNAME": "KChart_B", "WIDTH": 300}})",
                 1000, 500, {0, 0, 700, 500}, {702, 0, 298, 500}},
        SizeCase{"stacked", "proportional stacked",
                 R"({"RESIZEBAR": 1, "HIGHTPERCENT": 0.6,
                     "FIRSTCOMPONENT": {"CONTENTNAME": "KChart_A"}, "SECONDCOMPONENT": {"CONTENTNAME": "KChart_B"}})",
                 800, 500, {0, 0, 800, 300}, {0, 302, 800, 198}},
        SizeCase{"stackedCollapse", "stacked with a collapse button: a 10-pixel strip between the children",
                 R"({"RESIZEBAR": 1, "HIGHTPERCENT": 0.5, "EXTENDBUTTONTYPE": 2,
                     "FIRSTCOMPONENT": {"CONTENTNAME": "KChart_A"}, "SECONDCOMPONENT": {"CONTENTNAME": "KChart_B"}})",
                 800, 500, {0, 0, 800, 250}, {0, 260, 800, 240}},
        SizeCase{"stackedFixedFirst", "stacked, fixed first child (a title strip)",
                 R"({"RESIZEBAR": 1, "RESIZEDCOMPONENT": 1,
                     "FIRSTCOMPONENT": {"CONTENTNAME": "KChart_A", "HIGHT": 52}, "SECONDCOMPONENT": {"CONTENTNAME": "KChart_B"}})",
                 300, 500, {0, 0, 300, 52}, {0, 54, 300, 446}},
        SizeCase{"stackedFixedSecond", "stacked, fixed second child",
                 R"({"RESIZEBAR": 1, "RESIZEDCOMPONENT": 2,
                     "FIRSTCOMPONENT": {"CONTENTNAME": "KChart_A"}, "SECONDCOMPONENT": {"CONTENTNAME": "KChart_B", "HIGHT": 260}})",
                 800, 500, {0, 0, 800, 236}, {0, 240, 800, 260}},
        SizeCase{"nested", "nested: the inner split divides the outer split's share",
                 R"({"RESIZEBAR": 0, "RESIZEDCOMPONENT": 2,
                     "FIRSTCOMPONENT": {"CONTENTNAME": "KChart_A"},
                     "SECONDCOMPONENT": {"WIDTH": 300, "RESIZEBAR": 1, "RESIZEDCOMPONENT": 1,
                         "FIRSTCOMPONENT": {"CONTENTNAME": "CommodityTitle", "HIGHT": 52},
                         "SECONDCOMPONENT": {"CONTENTNAME": "KChart_B"}}})",
                 1000, 500, {0, 0, 700, 500}, {702, 54, 298, 446}}));

TEST_F(LayoutTest, AMinimizedSecondChildLeavesTheFirstAllButItsMinimizedHeight) {
    build(R"({"RESIZEBAR": 1, "HIGHTPERCENT": 0.5,
              "FIRSTCOMPONENT": {"CONTENTNAME": "KChart_A"}, "SECONDCOMPONENT": {"CONTENTNAME": "CombineComponent"}})",
          800, 500);
    auto* combination = stub("CombineComponent");
    ASSERT_NE(combination, nullptr);
    // The starting point, half of 500, to which the last check must return.
    EXPECT_EQ(boundsOf("KChart_A").getHeight(), 250);

    combination->displayState = BaseComponent::displayMinimized;
    combination->minimizedHeight = 28;
    // The stub's state was set directly, so the pane tree learns of it only through this call,
    // which lays the split out again.
    combination->getListener()->contentChanged();
    EXPECT_EQ(boundsOf("KChart_A").getHeight(), 500 - 28);
    // The first child takes 500 - 28 = 472. The splitter's 2 pixels then come out of the minimized
    // height, so the second starts at 474 and keeps 26.
    EXPECT_EQ(boundsOf("CombineComponent"), juce::Rectangle<int>(0, 474, 800, 26)) << "its tab bar shows below the splitter";

    combination->displayState = 1;
    combination->getListener()->contentChanged();
    // Minimizing must leave the stored share of 0.5 alone, or the split could not come back to
    // 250.
    EXPECT_EQ(boundsOf("KChart_A").getHeight(), 250) << "opening it again restores the proportional split";
}

}  // namespace
