// Marks and text notes: the outlines, the note's text layout and callout, the placing and
// editing protocol, and the note's text written in the settings dialog.
#include "drawing/mark_tools.h"
#include "drawing/set_line.h"
#include "drawing/text_settings.h"
#include "drawing_test_support.h"
#include "test_support/modal_dialogs.h"
#include "look/text/utf8.h"

using namespace drawing_test;

namespace {

// Most tests here drive a mark or note directly through its mouse handlers, without a chart, so
// anchors stay on the exact pixels given. The settings dialog test goes through the manager and
// the chart instead.
class MarkToolsTest : public DrawingTest {};

// Collects the corners of a straight-sided outline in drawing order. Curve and close elements are
// skipped, so a return to the start shows up when it was drawn as a line.
std::vector<juce::Point<float>> pathPoints(const juce::Path& path) {
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator i(path); i.next();)
        if (i.elementType == juce::Path::Iterator::startNewSubPath || i.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back(i.x1, i.y1);
    return points;
}

// A tool placed by a press and release at the point, without a chart.
template <typename Tool>
void clickAt(Tool& tool, juce::Point<float> at) {
    tool.setBounds(0, 0, 300, 300);
    tool.mouseDown(mouseAt(tool, at));
    tool.mouseUp(mouseAt(tool, at));
}

// A note without a chart, its anchor at a and its box point at b.
void placeNote(TextDescription& note, juce::Point<float> a, juce::Point<float> b) {
    // The pane is 400 square, larger than in clickAt, and the bounds come before the mouse events.
    // The press sets the first anchor and the release the second.
    note.setBounds(0, 0, 400, 400);
    note.mouseDown(mouseAt(note, a));
    note.mouseDrag(mouseAt(note, b));
    note.mouseUp(mouseAt(note, b));
}

TEST_F(MarkToolsTest, MarkOutlinesAroundTheAnchor) {
    using P = juce::Point<float>;
    // The tip is 12 pixels above the anchor, the wings reach 6 to each side, and the shaft is 6
    // wide and ends 6 below. The falling mark is the same outline turned half round the anchor:
    // (100, 88) becomes (100, 112) and (97, 106) becomes (103, 94), in the same order.
    SignRise rise;
    clickAt(rise, {100, 100});
    paint(rise);
    EXPECT_EQ(pathPoints(rise.getMarkPath()),
              (std::vector<P>{{97, 100}, {94, 100}, {100, 88}, {106, 100}, {103, 100}, {103, 106}, {97, 106}, {97, 100}}));
    SignFall fall;
    clickAt(fall, {100, 100});
    paint(fall);
    EXPECT_EQ(pathPoints(fall.getMarkPath()),
              (std::vector<P>{{103, 100}, {106, 100}, {100, 112}, {94, 100}, {97, 100}, {97, 94}, {103, 94}, {103, 100}}));
    // One click is enough to finish and select a mark, and a new rising mark is red.
    EXPECT_EQ(rise.getState(), CLine::stateSelected);
    EXPECT_EQ(rise.getLineData().Color, juce::Colours::red);
}

TEST_F(MarkToolsTest, ARestyledRiseMarkTakesTheColourAndAFallMarkStaysGreen) {
    Line_Data blue;
    blue.Color = juce::Colours::blue;
    struct Case {
        std::unique_ptr<SignRise> mark;
        juce::Point<int> shaft;
        juce::Colour expected;
    };
    // Each probe lies on the shaft of its mark: below the anchor for the rising one, above it for
    // the falling one. Both are held as SignRise, so the falling mark keeps its green through its
    // own override of the shared behaviour.
    Case cases[] = {{std::make_unique<SignRise>(), {100, 103}, juce::Colours::blue},
                    {std::make_unique<SignFall>(), {100, 97}, juce::Colours::green}};
    for (auto& c : cases) {
        clickAt(*c.mark, {100, 100});
        c.mark->applyStyle(blue);
        const auto image = paint(*c.mark);
        EXPECT_EQ(image.getPixelAt(c.shaft.x, c.shaft.y), c.expected) << c.mark->getLineData().name;
    }
}

TEST_F(MarkToolsTest, AMarkIsSelectedByAClickOnItAndMovedWholeWithoutHandles) {
    SignRise mark;
    clickAt(mark, {100, 100});
    paint(mark);
    // A press on empty ground drops the selection made by placing the mark; the next steps need an
    // idle one.
    mark.mouseMove(mouseAt(mark, {200, 200}, {}));
    mark.mouseDown(mouseAt(mark, {200, 200}));
    EXPECT_EQ(mark.getState(), CLine::stateIdle);
    // The point 5 pixels above the anchor is inside the arrowhead, which reaches from y 88 to 100.
    mark.mouseMove(mouseAt(mark, {100, 95}, {}));
    EXPECT_TRUE(mark.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
    mark.mouseDown(mouseAt(mark, {100, 95}));
    mark.mouseUp(mouseAt(mark, {100, 95}));
    EXPECT_EQ(mark.getState(), CLine::stateSelected);
    // On its anchor the selected mark offers the whole move, never a re-anchoring.
    mark.mouseMove(mouseAt(mark, {100, 100}, {}));
    EXPECT_TRUE(mark.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::DraggingHandCursor));
    // The move is 30 right and 20 up, and with no chart to snap to the anchor ends on exactly
    // (130, 80).
    mark.mouseDown(mouseAt(mark, {100, 100}));
    mark.mouseDrag(mouseAt(mark, {130, 80}));
    mark.mouseUp(mouseAt(mark, {130, 80}));
    EXPECT_EQ(mark.getLineData().KeyPoints[0]->position, juce::Point<float>(130, 80));
    // The mark is still selected here, the state in which other objects show handles. The probe is
    // 2 pixels left of the moved shaft, which starts at x 127.
    const auto image = paint(mark);
    // No handle square beside the arrow.
    EXPECT_EQ(image.getPixelAt(125, 84).getAlpha(), 0);
}

TEST_F(MarkToolsTest, TheNoteBoxFollowsItsText) {
    const juce::Font font(15.0f, juce::Font::plain);
    TextDescription note;
    note.setBounds(0, 0, 300, 300);
    // Before any text is laid out the box measures 80 by 30; the callout test further down counts
    // on this size.
    EXPECT_EQ(note.getBoxWidth(), 80.0f);
    EXPECT_EQ(note.getBoxHeight(), 30.0f);
    note.layoutText("ab\ncd");
    // The line break stays at the head of the second line, and it is measured there too. The box
    // is as wide as its widest line plus 10 pixels.
    EXPECT_EQ(note.getTextLines(), (std::vector<juce::String>{"ab", "\ncd"}));
    EXPECT_FLOAT_EQ(note.getBoxHeight(), 43.0f);
    EXPECT_FLOAT_EQ(note.getBoxWidth(),
                    std::max(font.getStringWidthFloat("ab"), font.getStringWidthFloat("\ncd")) + 10.0f);
}

TEST_F(MarkToolsTest, LongNotesBreakAt400PixelsAndLayOutTheirFirst511Units) {
    const juce::Font font(15.0f, juce::Font::plain);
    TextDescription note;
    // This makes 600 characters. The stored text keeps them all, while the layout takes the first
    // 511 and leaves out 89.
    const auto text = juce::String::repeatedString("word", 150);
    note.layoutText(text);
    EXPECT_EQ(note.getLineData().Text, text);
    int laidOut = 0;
    const auto& lines = note.getTextLines();
    ASSERT_GT(lines.size(), 1u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        laidOut += lines[i].length();
        // A line ends with the character that brings it to 400 pixels: with it the width is at
        // least 400, without it less. The last line ends because the text does, so it is left out
        // of the check.
        if (i + 1 < lines.size()) {
            EXPECT_GE(font.getStringWidthFloat(lines[i]), 400.0f);
            EXPECT_LT(font.getStringWidthFloat(lines[i].dropLastCharacters(1)), 400.0f);
        }
    }
    EXPECT_EQ(laidOut, 511);
    // A character outside the 16-bit range is never split between two lines.
    note.layoutText(juce::String::repeatedString(utf8("\xf0\x9f\x93\x88"), 300));
    // Each of these characters takes four bytes in UTF-8 and sizeInBytes counts the closing zero,
    // so whole characters leave a remainder of 1. As 300 of them take 600 16-bit units, the odd
    // limit of 511 falls inside one, which must not be cut in half.
    for (const auto& line : note.getTextLines())
        EXPECT_EQ(line.toUTF8().sizeInBytes() % 4, 1u);
}

TEST_F(MarkToolsTest, TheCalloutMeetsTheBoxEdgeFacingTheAnchor) {
    using P = juce::Point<float>;
    struct Case {
        P a, b;
        std::vector<P> path;
        juce::Rectangle<float> area;
    };
    // With the box point well to the side of the anchor, the box stands beside it and the pointer
    // opens on the facing side, 6 pixels either way: 94 to 106 around y 100. With the point nearly
    // above or below, the box is centred on it, 80 to 160 around x 120, and the pointer opens on
    // the lower or upper edge.
    const Case cases[] = {
        {{100, 200}, {150, 100},
         {{100, 200}, {150, 106}, {230, 106}, {230, 76}, {150, 76}, {150, 94}, {100, 200}}, {150, 76, 80, 30}},
        {{100, 200}, {120, 100},
         {{100, 200}, {114, 100}, {80, 100}, {80, 70}, {160, 70}, {160, 100}, {126, 100}, {100, 200}}, {80, 70, 80, 30}},
        {{200, 100}, {100, 200},
         {{200, 100}, {100, 194}, {20, 194}, {20, 224}, {100, 224}, {100, 206}, {200, 100}}, {20, 194, 80, 30}},
        {{100, 100}, {110, 200},
         {{100, 100}, {104, 200}, {70, 200}, {70, 230}, {150, 230}, {150, 200}, {116, 200}, {100, 100}}, {70, 200, 80, 30}},
    };
    for (const auto& c : cases) {
        TextDescription note;
        // No text is laid out, so the box keeps its starting size of 80 by 30.
        note.setBounds(0, 0, 300, 300);
        note.buildCallout(c.a, c.b);
        EXPECT_EQ(pathPoints(note.getCalloutPath()), c.path) << c.b.toString();
        EXPECT_EQ(note.getTextArea(), c.area) << c.b.toString();
    }
}

TEST_F(MarkToolsTest, FinishingANoteSelectsItAndAsksForTheDialogInOneRelease) {
    TextDescription note;
    int asked = 0;
    // The check inside the handler fixes the order: the note must be selected before the signal
    // goes out, since the handler runs in the middle of the release.
    note.settingsSignal.connect([&] {
        ++asked;
        EXPECT_TRUE(note.isSelected());
    });
    placeNote(note, {100, 200}, {150, 100});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(note.getState(), CLine::stateSelected);
    // Dragging the body moves the box only.
    paint(note);
    // The box spans 150 to 230 across and 76 to 106 down, so this point is on its body and clear
    // of both anchors. The drag of 30 right and 20 down takes the box point from (150, 100) to
    // (180, 120).
    note.mouseMove(mouseAt(note, {190, 90}, {}));
    ASSERT_TRUE(note.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::DraggingHandCursor));
    note.mouseDown(mouseAt(note, {190, 90}));
    note.mouseDrag(mouseAt(note, {220, 110}));
    note.mouseUp(mouseAt(note, {220, 110}));
    EXPECT_EQ(note.getLineData().KeyPoints[0]->position, juce::Point<float>(100, 200));
    EXPECT_EQ(note.getLineData().KeyPoints[1]->position, juce::Point<float>(180, 120));
    // A double click on the note asks again, one on a handle does not.
    note.mouseDoubleClick(mouseAt(note, {220, 110}));
    EXPECT_EQ(asked, 2);
    // The pointer is now on the first anchor, where the count must stay at 2.
    note.mouseMove(mouseAt(note, {100, 200}, {}));
    note.mouseDoubleClick(mouseAt(note, {100, 200}));
    EXPECT_EQ(asked, 2);
}

TEST_F(MarkToolsTest, EmptyTextTakesThePlaceholderAndStoredTextSizesTheBox) {
    TextDescription note;
    placeNote(note, {100, 200}, {150, 100});
    Line_Data style;
    style.Text = "ignored";
    // The id decides whether the text is taken: 35 leaves the note as it was, 34 applies it. With
    // 34 an empty text turns into the placeholder, so the note is not left blank.
    note.applyTextStyle(35, style);
    EXPECT_TRUE(note.getLineData().Text.isEmpty());
    style.Text = {};
    note.applyTextStyle(34, style);
    EXPECT_EQ(note.getLineData().Text, utf8(TextDescription::placeholderText));
    EXPECT_EQ(note.getTextLines().size(), 1u);

    note.layoutText("ab\ncd");
    boost::property_tree::ptree stored;
    note.writeToTree(stored);
    TextDescription loaded;
    // The written note is the first child of the tree, and that child is what reading expects. The
    // loaded note gets no layout call here, so the equal sizes show that reading lays the text out
    // itself.
    loaded.readFromTree(stored.front().second);
    EXPECT_EQ(loaded.getTextLines().size(), 2u);
    EXPECT_FLOAT_EQ(loaded.getBoxHeight(), note.getBoxHeight());
    EXPECT_FLOAT_EQ(loaded.getBoxWidth(), note.getBoxWidth());
}

TEST_F(MarkToolsTest, ANoteIsWrittenInTheSettingsDialog) {
    manager->onToolPicked(34);
    auto line = manager->getLines().back();
    bool shown = false;
    {
        // The helper has to exist before the release, because the release opens the dialog and the
        // callback does its work while the dialog is up.
        WhileModal write([&](CQvCommonDialog& dialog) {
            auto* settings = dynamic_cast<CSet_Line*>(dialog.getContentComponent());
            ASSERT_NE(settings, nullptr);
            auto* panel = dynamic_cast<Set_TextDialog*>(settings->getEditor());
            ASSERT_NE(panel, nullptr);
            shown = true;
            // The editor opens empty and does not offer the placeholder as text to be deleted.
            EXPECT_TRUE(panel->getTextEditor().getText().isEmpty());
            panel->getTextEditor().setText(utf8("突破前高"), true);
            // triggerClick posts the click to the message queue, so the dialog closes after this
            // callback has returned.
            settings->getOkButton().triggerClick();
        });
        press(*manager, *line, {TestChart::centre(3), TestChart::yOf(10.0)});
        drag(*manager, *line, {TestChart::centre(9), TestChart::yOf(12.0)});
        release(*manager, *line, {TestChart::centre(9), TestChart::yOf(12.0)});
    }
    // A failed assertion in the callback leaves the callback alone and not the test. This flag
    // stops the test here if the editor panel was not reached.
    ASSERT_TRUE(shown);
    auto& note = dynamic_cast<TextDescription&>(*line);
    EXPECT_EQ(note.getLineData().Text, utf8("突破前高"));
    EXPECT_EQ(note.getTextLines(), std::vector<juce::String>{utf8("突破前高")});
    EXPECT_GT(note.getBoxWidth(), 40.0f);
}

}  // namespace
