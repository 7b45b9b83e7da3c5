// The indicator parameter dialog: tabs per block, the general and the moving-average editors,
// packing of the moving-average periods, restoring defaults, and what opening the dialog leaves
// alone.
#include <algorithm>

#include "formula/gbk_text.h"
#include "kline/dialogs/formula_set_component.h"
#include "kline/indicator/formula_block.h"
#include "kline/model/history_data_mgr.h"
#include "panels/panel_fixture.h"
#include "support/compiled_formula.h"
#include "support/loaded_model.h"
#include "support/system_store.h"
#include "run_until.h"

namespace {

using namespace kline_test;

using FormulaSetTest = PanelTest;

// "MA" with five periods and a last parameter that counts the lines shown.
formula::FormulaPtr movingAverages(float count) {
    return compiled(0, "MA",
                    "MA1:MA(CLOSE,M1);MA2:MA(CLOSE,M2);MA3:MA(CLOSE,M3);MA4:MA(CLOSE,M4);MA5:MA(CLOSE,M5);",
                    {{"M1", 5}, {"M2", 10}, {"M3", 20}, {"M4", 30}, {"M5", 60}, {"N", count}});
}

// A chart's bars with indicator blocks over them, as the chart offers them to the dialog.
struct BlockChart {
    explicit BlockChart(std::vector<formula::FormulaPtr> formulas) {
        for (auto& f : formulas) {
            auto block = std::make_unique<CFormulaBlock>();
            block->setOverlay(true);
            block->setHistorySource(&history);
            block->initWithFormula(&loaded.model, f, nullptr);
            offered.push_back(block.get());
            blocks.push_back(std::move(block));
        }
    }
    formula::CFormula& formulaOf(size_t i) { return *blocks[i]->getData()->getFormula(); }

    LoadedModel loaded{bars("SH600000", 1, 80), 80};
    CK_HistoryDataMgr history{loaded.service};
    std::vector<std::unique_ptr<CFormulaBlock>> blocks;
    std::vector<CFormulaBlock*> offered;
    std::vector<int> maRows;
};

// Records the blocks the chart is asked to run again, and runs them as the chart does.
struct Reruns : FormulaSetComponent::Listener {
    void parametersChanged(CFormulaBlock* block) override {
        blocks.push_back(block);
        block->refresh(6);
    }
    std::vector<CFormulaBlock*> blocks;
};

std::vector<float> values(const formula::CFormula& f) {
    std::vector<float> out;
    for (const auto& p : f.params())
        out.push_back(p.currentValue);
    return out;
}

std::vector<bool> checks(const AverageLine& editor) {
    std::vector<bool> out;
    for (const auto& row : editor.getRows())
        out.push_back(row.check->isChecked());
    return out;
}

void setTicks(AverageLine& editor, const std::vector<bool>& wanted) {
    for (size_t i = 0; i < wanted.size(); ++i)
        if (editor.getRows()[i].check->isChecked() != wanted[i])
            editor.getRows()[i].check->mouseDown(mouseAt(*editor.getRows()[i].check, {3, 3}));
}

void type(AverageLine& editor, size_t row, const juce::String& text) {
    editor.getRows()[row].spin->getEditor().setText(text, true);
    deliverPostedMessages();
}

TEST_F(FormulaSetTest, OpeningShowsTabsAndTheFirstEditorWithoutChangingAnything) {
    BlockChart chart({movingAverages(3), systemStore().findFormula("BOLL")});
    const auto versions = std::make_pair(chart.formulaOf(0).paramVersion(), chart.formulaOf(1).paramVersion());
    Reruns reruns;
    FormulaSetComponent dialog(&chart.offered, &chart.maRows);
    dialog.setListener(&reruns);
    deliverPostedMessages();

    ASSERT_EQ(dialog.getMenu().getNumTabs(), 2);
    EXPECT_EQ(dialog.getMenu().getTabNames(), juce::StringArray({"MA", "BOLL"}));
    auto* editor = dynamic_cast<MaLine*>(dialog.getEditor());
    ASSERT_NE(editor, nullptr) << "the moving-average editor at once";
    EXPECT_EQ(checks(*editor), (std::vector<bool>{true, true, true, false, false})) << "count 3, no saved rows";
    EXPECT_EQ(editor->getRows()[3].name->getText(), "MA4:");
    EXPECT_EQ(editor->getRows()[0].range->getText(), juce::String::fromUTF8("（参数值：0——10000）"));

    dialog.getMenu().setCurrentTabIndex(1);
    deliverPostedMessages();
    ASSERT_NE(dialog.getEditor(), nullptr);
    EXPECT_EQ(dynamic_cast<MaLine*>(dialog.getEditor()), nullptr);
    EXPECT_EQ(dialog.getEditor()->getRows()[0].name->getText(), juce::String(chart.formulaOf(1).params()[0].name) + ":");

    // Every spin box reported its first text; none of it is a change.
    EXPECT_TRUE(reruns.blocks.empty());
    EXPECT_EQ(chart.formulaOf(0).paramVersion(), versions.first);
    EXPECT_EQ(chart.formulaOf(1).paramVersion(), versions.second);
}

TEST_F(FormulaSetTest, UncheckingARowPacksThePeriodsAndKeepsEachRowOnItsLine) {
    BlockChart chart({movingAverages(5)});
    chart.maRows = {1, 2, 3, 4, 5};
    Reruns reruns;
    FormulaSetComponent dialog(&chart.offered, &chart.maRows);
    dialog.setListener(&reruns);
    deliverPostedMessages();
    auto& editor = *dialog.getEditor();

    setTicks(editor, {true, false, true, true, true});
    EXPECT_EQ(values(chart.formulaOf(0)), (std::vector<float>{5, 20, 30, 60, -FLT_MAX, 4}));
    EXPECT_EQ(chart.maRows, (std::vector<int>{1, 3, 4, 5}));
    ASSERT_EQ(reruns.blocks.size(), 1u);
    std::vector<std::string> names;
    for (const auto& named : chart.blocks[0]->getData()->getOutputNames())
        names.push_back(named.name);
    names.resize(4);
    EXPECT_EQ(names, (std::vector<std::string>{"MA5", "MA20", "MA30", "MA60"})) << "the chart reran with the new periods";

    // The row showing 30 edits the 30-bar line (it used to edit the fourth parameter, now 60).
    EXPECT_EQ(editor.getRows()[3].spin->getEditor().getText(), "30");
    type(editor, 3, "35");
    EXPECT_EQ(values(chart.formulaOf(0)), (std::vector<float>{5, 20, 35, 60, -FLT_MAX, 4}));
    // A row that is off edits nothing until it is on again.
    type(editor, 1, "12");
    EXPECT_EQ(values(chart.formulaOf(0)), (std::vector<float>{5, 20, 35, 60, -FLT_MAX, 4}));
    setTicks(editor, {true, true, true, true, true});
    EXPECT_EQ(values(chart.formulaOf(0)), (std::vector<float>{5, 12, 20, 35, 60, 5}));
}

TEST_F(FormulaSetTest, ReopeningShowsEveryRowWithItsOwnPeriod) {
    BlockChart chart({movingAverages(5)});
    auto& params = chart.formulaOf(0).params();
    const float packed[] = {5, 20, 30, 60, -FLT_MAX, 4};
    for (size_t i = 0; i < params.size(); ++i)
        params[i].currentValue = packed[i];
    chart.maRows = {1, 3, 4, 5};
    FormulaSetComponent dialog(&chart.offered, &chart.maRows);
    deliverPostedMessages();
    std::vector<juce::String> shown;
    for (const auto& row : dialog.getEditor()->getRows())
        shown.push_back(row.spin->getEditor().getText());
    EXPECT_EQ(shown, (std::vector<juce::String>{"5", "10", "20", "30", "60"}));
    EXPECT_EQ(checks(*dialog.getEditor()), (std::vector<bool>{true, false, true, true, true}));
}

TEST_F(FormulaSetTest, UncheckingEveryRowAndRestoringTheDefaults) {
    BlockChart chart({movingAverages(4)});
    FormulaSetComponent dialog(&chart.offered, &chart.maRows);
    deliverPostedMessages();
    auto& editor = *dialog.getEditor();
    setTicks(editor, {false, false, false, false, false});
    EXPECT_EQ(values(chart.formulaOf(0)), (std::vector<float>{0, -FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX, 0}));
    EXPECT_TRUE(chart.maRows.empty());

    type(editor, 0, "7");
    dialog.getRestoreButton().triggerClick();
    deliverPostedMessages();
    EXPECT_EQ(checks(editor), (std::vector<bool>{true, true, true, true, false}));
    EXPECT_EQ(chart.maRows, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(values(chart.formulaOf(0)), (std::vector<float>{5, 10, 20, 30, 60, 4}));
    EXPECT_EQ(editor.getRows()[0].spin->getEditor().getText(), "5");
}

// The general editor writes a changed value into the stored formula object, which stays a system
// formula (touching it would move it into the user's file).
TEST_F(FormulaSetTest, TheGeneralEditorChangesTheStoredFormulaInPlace) {
    auto boll = compiled(0, "BOLL", "MID:MA(CLOSE,N);UPPER:MID+P*STD(CLOSE,N);", {{"N", 20}, {"P", 2}});
    boll->setSystem(true);
    boll->setModifiedTime(1);
    BlockChart chart({boll});
    Reruns reruns;
    FormulaSetComponent dialog(&chart.offered, &chart.maRows);
    dialog.setListener(&reruns);
    deliverPostedMessages();
    const auto version = boll->paramVersion();
    type(*dialog.getEditor(), 0, "26");
    EXPECT_EQ(boll->params()[0].currentValue, 26);
    EXPECT_GT(boll->paramVersion(), version);
    EXPECT_EQ(reruns.blocks, std::vector<CFormulaBlock*>{chart.offered[0]});
    EXPECT_TRUE(boll->isSystem());
    EXPECT_EQ(boll->getModifiedTime(), 1) << "never touched";

    dialog.getRestoreButton().triggerClick();
    deliverPostedMessages();
    EXPECT_EQ(values(*boll), (std::vector<float>{20, 2}));
}

// The lines a block's painter draws: outputs with a point at some bar.
int drawnLines(CFormulaBlock& block) {
    int drawn = 0;
    for (const auto& item : block.getView().getItems())
        drawn += std::any_of(item.bars.begin(), item.bars.end(), [](const FormulaBarRecord& b) { return b.hasValue(); });
    return drawn;
}

// The shipped "MA" ends its parameters with the count of lines drawn: its editor gives each line
// a check box, and a line switched off is drawn no more, named no more in the legend.
TEST_F(FormulaSetTest, TheShippedMovingAveragesSwitchEachLineOnAndOff) {
    // A copy: the store's formulas serve every test.
    const formula::FormulaPtr shipped = systemStore().findFormula("MA")->clone();
    BlockChart chart({shipped});
    auto& block = *chart.blocks[0];
    block.setBounds(0, 0, 600, 300);
    block.start();
    Reruns reruns;
    FormulaSetComponent dialog(&chart.offered, &chart.maRows);
    dialog.setListener(&reruns);
    deliverPostedMessages();
    const auto names = [&] {
        std::vector<std::string> shown;
        for (const auto& named : block.getData()->getOutputNames())
            shown.push_back(named.name);
        return shown;
    };

    auto* editor = dynamic_cast<MaLine*>(dialog.getEditor());
    ASSERT_NE(editor, nullptr) << "the moving-average editor";
    ASSERT_EQ(editor->getRows().size(), 4u) << "a row per line, none for the count";
    EXPECT_EQ(checks(*editor), (std::vector<bool>{true, true, true, true}));
    EXPECT_TRUE(editor->getRows()[3].check->isVisible());
    EXPECT_EQ(editor->getRows()[3].name->getText(), "MA4:");
    EXPECT_EQ(names(), (std::vector<std::string>{"MA5", "MA10", "MA20", "MA60"}));
    EXPECT_EQ(drawnLines(block), 4);

    setTicks(*editor, {true, false, true, true});
    EXPECT_EQ(values(chart.formulaOf(0)), (std::vector<float>{5, 20, 60, -FLT_MAX, 3}));
    EXPECT_EQ(names(), (std::vector<std::string>{"MA5", "MA20", "MA60"}));
    EXPECT_EQ(drawnLines(block), 3) << "one line fewer";

    setTicks(*editor, {false, false, false, false});
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(drawnLines(block), 0);

    dialog.getRestoreButton().triggerClick();
    deliverPostedMessages();
    EXPECT_EQ(names(), (std::vector<std::string>{"MA5", "MA10", "MA20", "MA60"}));
    EXPECT_EQ(drawnLines(block), 4);
}

// A user's own "MA" kept in the user's formula file from before the line count: four periods and
// no count, which its last period cannot be. It keeps the general editor and its four lines.
TEST_F(FormulaSetTest, UserMovingAveragesWithoutALineCountKeepTheGeneralEditor) {
    BlockChart chart({compiled(0, "MA", "MA1:MA(CLOSE,M1);MA2:MA(CLOSE,M2);MA3:MA(CLOSE,M3);MA4:MA(CLOSE,M4);",
                               {{"M1", 5}, {"M2", 10}, {"M3", 20}, {"M4", 60}})});
    chart.blocks[0]->start();
    FormulaSetComponent dialog(&chart.offered, &chart.maRows);
    deliverPostedMessages();
    ASSERT_NE(dialog.getEditor(), nullptr);
    EXPECT_EQ(dynamic_cast<MaLine*>(dialog.getEditor()), nullptr);
    EXPECT_EQ(dialog.getEditor()->getRows().size(), 4u);
    EXPECT_EQ(chart.blocks[0]->getData()->getOutputNames().size(), 4u);
}

TEST_F(FormulaSetTest, EditorsTakeTheirSizeFromTheirParameters) {
    auto ours = compiled(0, "OURS", "A:C;", {{"X", 1}});
    ours->setGroupName(formula::utf8ToGbk("指标"));
    const struct {
        formula::FormulaPtr f;
        int height;
    } cases[] = {
        {compiled(0, "THREE", "A:C*X+Y+Z;", {{"X", 1}, {"Y", 2}, {"Z", 3}}), 131},
        {compiled(0, "NONE", "A:C;"), 290},
        {ours, 290},
    };
    for (const auto& c : cases) {
        BlockChart chart({c.f});
        FormulaSetComponent dialog(&chart.offered, &chart.maRows);
        ASSERT_NE(dialog.getEditor(), nullptr);
        EXPECT_EQ(dialog.getEditor()->getBounds(), juce::Rectangle<int>(0, 0, 340, c.height)) << c.f->getName();
        EXPECT_EQ(dialog.getEditor()->showsNoRows(), c.height == 290);
    }
}

TEST_F(FormulaSetTest, OkEndsTheDialogWithOneAndAnEmptyListShowsNoEditor) {
    BlockChart chart({});
    FormulaSetComponent content(&chart.offered, &chart.maRows);
    EXPECT_EQ(content.getEditor(), nullptr);
    EXPECT_EQ(content.getMenu().getNumTabs(), 0);
    CQvCommonDialog dialog(utf8("指标参数设置"), &content, juce::DocumentWindow::closeButton, true, false);
    dialog.setSize(400, 460);
    ModalRecorder modal([&](CQvCommonDialog&) { content.getOkButton().triggerClick(); });
    EXPECT_EQ(dialog.runModal(), 1);
}

}  // namespace

namespace {

// In its frame, the dialog takes the keys as the user gives them: Return in a parameter's box
// applies the value and closes the dialog with 确 定; Escape there closes it too.
TEST_F(FormulaSetTest, ReturnInAParametersBoxAppliesAndClosesEscapeCloses) {
    for (const auto& [key, expected] : {std::make_pair(juce::KeyPress::returnKey, 1), std::make_pair(juce::KeyPress::escapeKey, 0)}) {
        SCOPED_TRACE(juce::KeyPress(key).getTextDescription().toStdString());
        BlockChart chart({systemStore().findFormula("BOLL")});
        Reruns reruns;
        FormulaSetComponent content(&chart.offered, &chart.maRows);
        content.setListener(&reruns);
        CQvCommonDialog dialog(juce::String::fromUTF8("指标参数设置"), &content, juce::DocumentWindow::closeButton, true,
                               false);
        CQvCommonDialog::setModalLoopHook([&](CQvCommonDialog& shown) {
            auto& box = content.getEditor()->getRows()[0].spin->getEditor();
            box.grabKeyboardFocus();
            if (run_until::runUntil([&] { return box.hasKeyboardFocus(false) && box.hasFocusOutline(); })) {
                box.setText("25", true);
                shown.getPeer()->handleKeyPress(juce::KeyPress(key));
            }
            if (!run_until::runUntil([&] { return !shown.isCurrentlyModal(false); }))
                shown.exitModalState(-1);
        });
        EXPECT_EQ(dialog.runModal(), expected);
        CQvCommonDialog::setModalLoopHook(nullptr);
        EXPECT_EQ(chart.formulaOf(0).params()[0].currentValue, 25.0f) << "the typed value took effect";
    }
}

}  // namespace
