// The formula editor in a real window: a new indicator is typed, tested (the error line selected,
// then passing), given a function from the catalogue, previewed on a "kline.json" page through
// the page framework's formula hook, asked about on closing, and saved into a scratch store. The
// window, the catalogue and the question are kept as screenshots in both skins.
#include "editor_fixture.h"

#include "formula/formula.h"
#include "formula_editor/widgets/field_colours.h"
#include "run_until.h"
#include "window_test_support.h"

namespace {

using Position = juce::CodeDocument::Position;
using Type = CFormulaEditorComponent::Type;

// The opener shows previews on a page: the page keeps a clone, as a chart must.
class PageOpener : public RecordingEditorListener {
public:
    void previewFormula(formula::CFormula* formula) override {
        RecordingEditorListener::previewFormula(formula);
        previewedCopy = formula;
        page->previewFormula(formula::FormulaPtr(formula->clone()));
    }
    BaseContent* page = nullptr;
    formula::CFormula* previewedCopy = nullptr;
};

class EditorWindowTest : public FormulaEditorTest {
protected:
    void SetUp() override {
        FormulaEditorTest::SetUp();
        // The pictures the window draws, as the program's run folder has them.
        copyBuiltPictures(dir, {"formula_edit_checked.png", "formula_edit_hang.png", "formula_edit_uncheck.png",
                                "success.png", "fail.png", "warn.png"});
        kline = std::make_unique<KlinePreviewPage>();
        pageOpener.page = &kline->page;
    }
    void TearDown() override {
        kline.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(skin.get());
        FormulaEditorTest::TearDown();
    }

    static void click(juce::Component& within, const char* text) { clickButton(within, text); }

    // A clicked button shows itself pressed for a moment; pictures are taken once all are up.
    static bool anyButtonDown(juce::Component& within) {
        for (auto* child : within.getChildren()) {
            if (auto* button = dynamic_cast<juce::Button*>(child); button != nullptr && button->isDown())
                return true;
            if (anyButtonDown(*child))
                return true;
        }
        return false;
    }
    static void saveWhenButtonsAreUp(CQvCommonDialog& window, const juce::String& fileName) {
        EXPECT_TRUE(run_until::runUntil([&] { return !anyButtonDown(window); }));
        saveScreenshot(render(window), fileName);
    }

    // What the user does in the editor window, step by step.
    void driveEditor(CQvCommonDialog& window, const juce::String& skinName) {
        auto* editor = dynamic_cast<CFormulaEditorComponent*>(window.getContentComponent());
        ASSERT_NE(editor, nullptr);
        retype(editor->getNameEditor(), utf8(u8"我的均线"));
        EXPECT_EQ(editor->getShortcutEditor().getText(), "WDJX");
        retype(editor->getNoteEditor(), utf8(u8"中轨为N日均线，上下轨按比例偏移。"));
        auto& table = editor->getParamTable();
        for (const auto& [column, text] : {std::pair{0, "N"}, {1, "20"}, {2, "250"}, {3, "2"}})
            table.getCell(0, column)->insertTextAtCaret(text);

        auto& code = editor->getCodeEditor();
        code.grabKeyboardFocus();
        EXPECT_FALSE(code.isHintVisible());
        typeText(code, "MID:MA(CLOSE,N);\nUP:MID+;\nDN:MID*0.9;");
        // The code box with the keys wears the skin's focus mark (a window of its own round the
        // box) alone: its frame once turned a fixed blue beside the mark.
        {
            deliverPostedMessages();
            ASSERT_TRUE(code.hasKeyboardFocus(true));
            const auto picture = render(window);
            const auto frame = window.getLocalArea(&code, code.getLocalBounds()).expanded(1);
            int blue = 0;
            for (int x = frame.getX(); x < frame.getRight(); ++x)
                for (int y : {frame.getY(), frame.getBottom() - 1})
                    blue += picture.getPixelAt(x, y) == field_colours::focusFrame ? 1 : 0;
            EXPECT_EQ(blue, 0) << "a frame of a fixed colour beside the skin's focus mark";
            EXPECT_TRUE(code.hasFocusOutline());
        }
        click(window, u8"测试公式");
        EXPECT_EQ(editor->getTestLabel().getMessage(), utf8(u8"错误：行2, 列8, 语法错误"));
        EXPECT_EQ(code.getTextInRange(code.getHighlightedRegion()), "UP:MID+;");
        typeText(code, "UP:MID*1.1;");
        click(window, u8"测试公式");
        EXPECT_EQ(editor->getTestLabel().getMessage(), utf8(u8"正确：编译测试通过"));

        // A function from the catalogue, at the caret.
        code.moveCaretTo(Position(editor->getDocument(), editor->getDocument().getNumCharacters()), false);
        typeText(code, "\nE:");
        click(window, u8"插入函数");
        typeText(code, "(CLOSE,N);");
        EXPECT_EQ(editor->getDocument().getAllContent(),
                  "MID:MA(CLOSE,N);\r\nUP:MID*1.1;\r\nDN:MID*0.9;\r\nE:EMA(CLOSE,N);");

        click(window, u8"预览图效");
        EXPECT_EQ(editor->getTestLabel().getState(), CTestFormulaLabel::passed);

        // The keyword tip over MA, for the picture.
        const auto ma = code.getCharacterBounds(Position(editor->getDocument(), 0, 5));
        code.updateKeywordTip(ma.getX() + 1, ma.getCentreY());
        EXPECT_NE(code.getKeywordTip(), nullptr);
        saveWhenButtonsAreUp(window, skinName + "_formula_editor.png");
        code.hideKeywordTip();

        // Closing with unsaved input asks; closing the question keeps the editor open.
        // The catalogue took the focus; the title bar's buttons work in the active window.
        window.toFront(true);
        deliverPostedMessages();
        window.getCloseButton()->triggerClick();
        deliverPostedMessages();
        EXPECT_TRUE(window.isCurrentlyModal());

        click(window, u8"确 定");
        EXPECT_FALSE(window.isCurrentlyModal());
    }

    void driveCatalogue(CQvCommonDialog& window, const juce::String& skinName) {
        auto* catalogue = dynamic_cast<CInsertFunctionComponent*>(window.getContentComponent());
        ASSERT_NE(catalogue, nullptr);
        deliverPostedMessages();
        catalogue->getSearchBox().getField().setText("ma", true);
        deliverPostedMessages();
        EXPECT_TRUE(catalogue->getSearchBox().getSuggestionList().isVisible());
        saveWhenButtonsAreUp(window, skinName + "_function_catalogue.png");
        catalogue->resultChosen("EMA");
        click(window, u8"确 认");
    }

    void answerQuestion(CQvCommonDialog& window, const juce::String& skinName) {
        saveWhenButtonsAreUp(window, skinName + "_tip_dialog.png");
        window.getCloseButton()->triggerClick();
    }

    std::unique_ptr<KlinePreviewPage> kline;
    PageOpener pageOpener;
};

TEST_F(EditorWindowTest, ANewIndicatorIsTypedTestedPreviewedAndSavedInBothSkins) {
    const BothSkins skins(*skin);
    for (const auto& s : skins.all()) {
        SCOPED_TRACE(s.name);
        juce::LookAndFeel::setDefaultLookAndFeel(s.look);
        store->deleteFormula(gbk(u8"我的均线"));
        ASSERT_NE(kline->chart, nullptr);
        kline->chart->previewed.clear();
        pageOpener.created.clear();

        DialogRecorder dialogs([&](CQvCommonDialog& window) {
            auto* content = window.getContentComponent();
            if (dynamic_cast<CFormulaEditorComponent*>(content) != nullptr)
                driveEditor(window, s.name);
            else if (dynamic_cast<CInsertFunctionComponent*>(content) != nullptr)
                driveCatalogue(window, s.name);
            else
                answerQuestion(window, s.name);
        });
        showFormulaEditorDialog(CFormulaEditorComponent::newMode, Type::indicator, nullptr, utf8(u8"我的指标"),
                                &pageOpener, *store);

        EXPECT_EQ(dialogs.titles, (std::vector<juce::String>{utf8(u8"公式编辑器-新建"), utf8(u8"插入函数"),
                                                             utf8(u8"公式编辑器-新建")}))
            << "the question on closing a new formula bears the editor's own title";
        EXPECT_EQ(dialogs.tips, std::vector<juce::String>{utf8(u8"|当前未保存，是否保存？")});

        // The chart got a compiled copy of its own.
        ASSERT_EQ(kline->chart->previewed.size(), 1u);
        const auto& shown = kline->chart->previewed[0];
        EXPECT_EQ(shown->getName(), gbk(u8"我的均线"));
        EXPECT_GT(shown->getInstructionCount(), 0);
        EXPECT_NE(shown.get(), pageOpener.previewedCopy);

        // Saved into the scratch store and its file.
        const auto saved = store->findFormula(gbk(u8"我的均线"));
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->getSource(), "MID:MA(CLOSE,N);\r\nUP:MID*1.1;\r\nDN:MID*0.9;\r\nE:EMA(CLOSE,N);");
        ASSERT_EQ(saved->params().size(), 1u);
        EXPECT_FLOAT_EQ(saved->params()[0].defaultValue, 20.0f);
        EXPECT_EQ(pageOpener.created.size(), 1u);
        EXPECT_TRUE(dir.getChildFile("Formula/customFormula.dat").existsAsFile());
    }
    for (const char* picture : {"black_formula_editor.png", "white_formula_editor.png", "black_function_catalogue.png",
                                "white_function_catalogue.png", "black_tip_dialog.png", "white_tip_dialog.png"})
        EXPECT_TRUE(screenshotFolder().getChildFile(picture).existsAsFile()) << picture;
}

}  // namespace
