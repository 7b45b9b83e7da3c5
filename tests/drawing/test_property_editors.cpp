// The line and text note style editors: what they show of a record and what they write back.
#include "drawing/mark_tools.h"
#include "drawing/property_editors.h"
#include "drawing/text_settings.h"
#include "drawing_test_support.h"
#include "look/text/utf8.h"
#include "run_until.h"

namespace {

// Keeps the address of every reported record in order, so tests can check how often a report came
// and for which record. It owns none of them.
class Recorder : public CLinePropty_Component::Listener {
public:
    void linePropertyChanged(CLinePropty_Component*, Line_Data* record) override { reports.push_back(record); }
    std::vector<Line_Data*> reports;
};

// Serves both editors, since each offers buildControls, setSize and setListener and accepts the
// same listener type.
template <typename Panel>
class PanelTest : public SkinnedFolderTest {
protected:
    PanelTest() : SkinnedFolderTest("qv_line_editor") {}
    // The base is set up before any control is built, and the recorder is attached last, before a
    // test loads its record.
    void SetUp() override {
        SkinnedFolderTest::SetUp();
        editor.buildControls();
        editor.setSize(320, 270);
        editor.setListener(&recorder);
    }
    // Declared before the editor, and so destroyed after it, because the editor writes into this
    // record through a pointer.
    Line_Data record;
    Panel editor;
    Recorder recorder;
};

using PropertyEditorTest = PanelTest<CLinePropty_Component>;
using TextSettingsTest = PanelTest<Set_TextDialog>;

// Loading is not an edit and must stay silent; a click is one and must write and report. Button
// index plus one is the width: Thick 2 lights button 1, and clicking button 2 writes 3.
TEST_F(PropertyEditorTest, ShowsTheRecordsStyleWithoutReporting) {
    record.Thick = 2;
    record.LineMode = 3;
    record.Color = juce::Colours::red;
    record.IsHide = true;
    editor.loadFromData(&record);
    EXPECT_TRUE(editor.getThicknessButtons()[1]->getToggleState());
    EXPECT_EQ(editor.getThicknessButtons()[1]->getButtonText(), utf8("中"));
    EXPECT_FALSE(editor.getThicknessButtons()[0]->getToggleState());
    EXPECT_EQ(editor.getLineTypeBox().getText(), utf8("虚  线 ......"));
    EXPECT_EQ(editor.getColourButton().getButtonColour(), juce::Colours::red);
    EXPECT_TRUE(editor.getHideButton().getToggleState());
    EXPECT_EQ(editor.getHideButton().getButtonText(), utf8("隐藏线"));
    EXPECT_TRUE(recorder.reports.empty());

    editor.getThicknessButtons()[2]->triggerClick();
    ASSERT_TRUE(run_until::deliverPosted());
    EXPECT_EQ(record.Thick, 3.0f);
    // Compares the whole list, so one click must give exactly one report, carrying the loaded
    // record's address.
    EXPECT_EQ(recorder.reports, std::vector<Line_Data*>{&record});
}

TEST_F(PropertyEditorTest, WidthsOutsideTheButtonsAndNoRecordChangeNothing) {
    // The buttons stand for widths 1 to 3. Values below, above and negative all leave the first
    // button lit.
    for (const float thick : {0.0f, 4.0f, -1.0f}) {
        Line_Data other;
        other.Thick = thick;
        editor.loadFromData(&other);
        EXPECT_TRUE(editor.getThicknessButtons()[0]->getToggleState()) << thick;
    }
    // A separate editor that has never held a record, so nothing loaded earlier can hide a mistake
    // in the null case.
    CLinePropty_Component empty;
    empty.buildControls();
    empty.setListener(&recorder);
    empty.loadFromData(nullptr);
    // The synchronous notification runs the handler inside this call, so the check needs no
    // deliverPosted.
    empty.getLineTypeBox().setSelectedId(2, juce::sendNotificationSync);
    EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(TextSettingsTest, SizesMapToFontHeightsBothWays) {
    struct Case {
        float loadedHeight;
        const char* shown;
    };
    // A height without a size keeps what the box showed.
    for (const Case c : {Case{20.0f, "10号"}, Case{30.0f, "20号"}, Case{18.0f, "20号"}}) {
        record.font = juce::Font(c.loadedHeight, juce::Font::plain);
        editor.loadFromData(&record);
        EXPECT_EQ(editor.getSizeBox().getText(), utf8(c.shown)) << c.loadedHeight;
    }
    // Drops whatever the loads reported, so that the check below counts only the choice made in
    // the box.
    recorder.reports.clear();
    // The record still holds 18 from the last case, so a height of 20 can only come from this
    // choice.
    editor.getSizeBox().setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(record.font.getHeight(), 20.0f);
    EXPECT_FALSE(recorder.reports.empty());
    // Changing the face must replace the name alone and keep the height just chosen.
    editor.getFaceBox().setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(record.font.getTypefaceName(), utf8("黑体"));
    EXPECT_EQ(record.font.getHeight(), 20.0f);
}

TEST_F(TextSettingsTest, ThePlaceholderOpensEmptyAndTypingReplacesIt) {
    // The record holds the placeholder as real text, yet the editor has to open empty so that
    // typing does not add to it.
    record.Text = utf8(TextDescription::placeholderText);
    editor.loadFromData(&record);
    EXPECT_TRUE(editor.getTextEditor().getText().isEmpty());
    // The second argument asks for a change message, which reaches the record only once it is
    // delivered.
    editor.getTextEditor().setText(utf8("突破前高"), true);
    ASSERT_TRUE(run_until::deliverPosted());
    EXPECT_EQ(record.Text, utf8("突破前高"));
    ASSERT_FALSE(recorder.reports.empty());
    EXPECT_EQ(recorder.reports.back(), &record);

    // Text other than the placeholder is shown unchanged.
    Line_Data written;
    written.Text = "ab";
    editor.loadFromData(&written);
    EXPECT_EQ(editor.getTextEditor().getText(), "ab");
}

TEST_F(TextSettingsTest, BoldTwiceGivesBackTheFontAndEveryClickReports) {
    record.font = juce::Font(15.0f, juce::Font::plain);
    editor.loadFromData(&record);
    // Cleared after loading, so the counts below belong to the clicks.
    recorder.reports.clear();
    editor.getBoldButton().triggerClick();
    ASSERT_TRUE(run_until::deliverPosted());
    EXPECT_TRUE(record.font.isBold());
    // A click may report more than once, so the test asks for at least one report and then for
    // growth, not for exact numbers.
    const auto afterOne = recorder.reports.size();
    EXPECT_GE(afterOne, 1u);
    editor.getBoldButton().triggerClick();
    ASSERT_TRUE(run_until::deliverPosted());
    EXPECT_FALSE(record.font.isBold());
    EXPECT_GT(recorder.reports.size(), afterOne);
    // Hiding the text sets IsHide, the same field the line editor's hide button shows.
    editor.getHideTextButton().triggerClick();
    ASSERT_TRUE(run_until::deliverPosted());
    EXPECT_TRUE(record.IsHide);
}

}  // namespace
