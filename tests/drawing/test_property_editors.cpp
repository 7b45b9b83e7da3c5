// The line style editor: what it shows of a record and what it writes back.
#include "drawing/property_editors.h"
#include "drawing_test_support.h"

using drawing_text::utf8;

namespace {

class Recorder : public CLinePropty_Component::Listener {
public:
    void linePropertyChanged(CLinePropty_Component*, Line_Data* record) override { reports.push_back(record); }
    std::vector<Line_Data*> reports;
};

class PropertyEditorTest : public SkinnedFolderTest {
protected:
    PropertyEditorTest() : SkinnedFolderTest("qv_line_editor") {}
    void SetUp() override {
        SkinnedFolderTest::SetUp();
        editor.buildControls();
        editor.setSize(320, 270);
        editor.setListener(&recorder);
    }
    Line_Data record;
    CLinePropty_Component editor;
    Recorder recorder;
};

}  // namespace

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
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_EQ(record.Thick, 3.0f);
    EXPECT_EQ(recorder.reports, std::vector<Line_Data*>{&record});
}

TEST_F(PropertyEditorTest, WidthsOutsideTheButtonsAndNoRecordChangeNothing) {
    for (const float thick : {0.0f, 4.0f, -1.0f}) {
        Line_Data other;
        other.Thick = thick;
        editor.loadFromData(&other);
        EXPECT_TRUE(editor.getThicknessButtons()[0]->getToggleState()) << thick;
    }
    CLinePropty_Component empty;
    empty.buildControls();
    empty.setListener(&recorder);
    empty.loadFromData(nullptr);
    empty.getLineTypeBox().setSelectedId(2, juce::sendNotificationSync);
    EXPECT_TRUE(recorder.reports.empty());
}
