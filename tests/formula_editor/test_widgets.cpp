// The formula dialogs' widgets: the name filter, the flat buttons, the result labels, the picture
// check box, the frame that asks before closing and the tip dialog.
#include "editor_test_support.h"

#include "look/desktop/plain_program.h"
#include "look/skin/colour_ids.h"
#include "formula_editor/widgets/check_box.h"
#include "formula_editor/widgets/draw_button.h"
#include "formula_editor/widgets/group_input_filter.h"
#include "formula_editor/widgets/modifiable_tip_dialog.h"
#include "formula_editor/widgets/result_labels.h"
#include "formula_editor/widgets/tip_dialog.h"
#include "test_support/active_window.h"
#include "test_support/pictures.h"

namespace {

using WidgetTest = EditorTest;

// Makes a one-click event at (5, 5) with the component as both target and originator. Tests pass
// it straight to the mouse handlers, so no real pointer or window is needed.
juce::MouseEvent mouseEventOn(juce::Component& component) {
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, {5.0f, 5.0f}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            juce::Time::getCurrentTime(), {5.0f, 5.0f}, juce::Time::getCurrentTime(), 1, false);
}

// The cases pin two rules. A name holds at most 17 characters: 16 held plus "XYZ" takes the X and
// drops the rest. One forbidden character refuses the whole insertion: "B,C" after "A" adds
// nothing, not even the B, and "X Y" is refused although both letters would have fitted.
TEST_F(WidgetTest, GroupFilterKeepsNamesShortAndFreeOfPunctuation) {
    const struct {
        const char* held;
        const char* typed;
        const char* result;
    } cases[] = {
        {"", "A", "A"},
        {"A", " ", "A"},
        {"A", "B", "AB"},
        {"A", u8"；", "A"},
        {"A", u8"收盘", u8"A收盘"},
        {"A", "B,C", "A"},
        {"A", u8"…", "A"},
        {"ABCDEFGHIJKLMNOP", "XYZ", "ABCDEFGHIJKLMNOPX"},
        {"ABCDEFGHIJKLMNOPQ", "X", "ABCDEFGHIJKLMNOPQ"},
        {"ABCDEFGHIJKLMN", "X Y", "ABCDEFGHIJKLMN"},
        {"[ABCDEFGHIJKLMNOPQ]", "X", "X"},
        {"ABCDEFGHIJKLMNO[PQ]", "XYZ", "ABCDEFGHIJKLMNOXY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(utf8(c.held)) + " + " + utf8(c.typed));
        // Square brackets mark the selection the typed text replaces.
        juce::TextEditor editor;
        const juce::String held = utf8(c.held);
        editor.setText(held.removeCharacters("[]"), false);
        editor.moveCaretToEnd();
        // The marks are gone from the editor's text, so the end moves back by one. For
        // "ABCDEFGHIJKLMNO[PQ]" the marks stand at 15 and 18, giving the range 15 to 17, which is
        // "PQ". The 15 characters left over leave room for two, hence "XY" out of "XYZ".
        if (held.containsChar('['))
            editor.setHighlightedRegion({held.indexOfChar('['), held.indexOfChar(']') - 1});
        // The true hands the filter to the editor, which deletes it.
        editor.setInputFilter(new CGroupInputFilter(), true);
        editor.insertTextAtCaret(utf8(c.typed));
        EXPECT_EQ(editor.getText(), utf8(c.result));
    }
    // Pins the length of the forbidden list, so a character added or lost shows even when no case
    // above types it.
    EXPECT_EQ(CGroupInputFilter().getForbiddenCharacters().length(), 59);
}

// All three kinds are asked for 115 by 30. The plain button takes that size, while primary and
// secondary come out at 70 by 30 whatever the caller passed.
TEST_F(WidgetTest, PrimaryAndSecondaryButtonsHaveOneSize) {
    const struct {
        int kind;
        juce::Rectangle<int> size;
        int face;
    } cases[] = {
        {CFormulaDrawButton::primary, {70, 30}, colour_ids::editorButtonFace},
        {CFormulaDrawButton::secondary, {70, 30}, colour_ids::editorButtonFaceSecondary},
        {CFormulaDrawButton::plain, {115, 30}, colour_ids::editorButtonFace},
    };
    for (const auto& c : cases) {
        CFormulaDrawButton button("OK", c.kind, 115, 30);
        EXPECT_EQ(button.getLocalBounds(), c.size) << c.kind;
        EXPECT_EQ(button.getNormalFace(), skin->findColour(c.face)) << c.kind;
    }
    // A colour given as the last argument replaces the skin's face colour.
    CFormulaDrawButton blue("X", CFormulaDrawButton::plain, 50, 24, juce::Colour(0xff1563a9));
    EXPECT_EQ(blue.getNormalFace(), juce::Colour(0xff1563a9));

    CFormulaDrawButton button("OK", CFormulaDrawButton::primary, 100, 30);
    // Pixel (2, 2) lies near the corner, clear of the caption, so it shows the bare face.
    EXPECT_EQ(render(button).getPixelAt(2, 2), skin->findColour(colour_ids::editorButtonFace));
    button.setButtonEnabled(false);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(render(button).getPixelAt(2, 2), skin->findColour(colour_ids::editorButtonFaceDisabled));
}

// Walks one label through its three states. A non-empty result is the error text and means
// failure, an empty one means a pass; the label puts its own prefix before the error.
TEST_F(WidgetTest, TestLabelTurnsGreenOnAPassAndRedOnAFailure) {
    CTestFormulaLabel label;
    label.setSize(480, 48);
    // The lower half of the 48 pixel high label, where the result is drawn; the colours are
    // counted there alone.
    const juce::Rectangle<int> lower(0, 24, 480, 24);
    const juce::Colour red(255, 45, 75), green(1, 213, 106);
    EXPECT_EQ(label.getState(), CTestFormulaLabel::notTested);
    label.setResult(utf8(u8"行1, 语法错误"));
    EXPECT_EQ(label.getState(), CTestFormulaLabel::failed);
    EXPECT_EQ(label.getMessage(), utf8(u8"错误：行1, 语法错误"));
    // Smoothed glyph edges blend with the background, so the test asks for more than 10 pixels of
    // the exact colour rather than a fixed number.
    EXPECT_GT(countPixels(render(label), lower, red), 10);
    label.setResult({});
    EXPECT_EQ(label.getState(), CTestFormulaLabel::passed);
    EXPECT_EQ(label.getMessage(), utf8(u8"正确：编译测试通过"));
    const auto image = render(label);
    EXPECT_GT(countPixels(image, lower, green), 10);
    // No red may remain: the pass has to replace the earlier error, not be drawn over it.
    EXPECT_EQ(countPixels(image, lower, red), 0);
}

TEST_F(WidgetTest, RemainingLabelAndNameCallOutDrawTheirColours) {
    CInputTipLabel remaining;
    remaining.setSize(400, 18);
    // Zero is still drawn as a digit, which the check for a non-empty extent below depends on.
    remaining.setRemaining(0);
    EXPECT_EQ(remaining.getRemaining(), 0);
    const auto digits = extentOf(render(remaining), juce::Colour(255, 45, 75));
    EXPECT_FALSE(digits.isEmpty());
    // The label is 400 wide, so digits starting beyond 200 lie wholly in its right half.
    EXPECT_GT(digits.getX(), 200) << "right-aligned";

    CInputTipBox box;
    box.setSize(180, 37);
    box.setText(utf8(u8"请输入指标名称！"));
    const auto image = render(box);
    EXPECT_EQ(image.getPixelAt(100, 30), juce::Colour(255, 65, 74));
    EXPECT_EQ(image.getPixelAt(14, 4), juce::Colour(255, 65, 74)) << "the arrow";
    // The strip at the top holds just the arrow near the left; the rest of it stays transparent,
    // so what lies behind the box shows through.
    EXPECT_EQ(image.getPixelAt(40, 2).getAlpha(), 0) << "beside the arrow";
}

// The states run unchecked, hover on entering, checked on a press. Leaving keeps checked, but a
// press on a checked box gives hover, and leaving then gives unchecked. The three pictures have
// different colours, so one pixel tells which was drawn.
TEST_F(WidgetTest, CheckBoxFollowsTheMouseAndItsPictures) {
    writeSolidPng(dir.getChildFile("res/checked.png"), juce::Colours::blue, 14, 14);
    writeSolidPng(dir.getChildFile("res/hover.png"), juce::Colours::green, 14, 14);
    writeSolidPng(dir.getChildFile("res/unchecked.png"), juce::Colours::grey, 14, 14);
    CCheckBox box(dir.getChildFile("res/checked.png"), dir.getChildFile("res/hover.png"),
                  dir.getChildFile("res/unchecked.png"));
    // The box is as large as the pictures, so (7, 7) falls inside whichever one is drawn.
    box.setSize(14, 14);
    EXPECT_EQ(box.getState(), CCheckBox::unchecked);
    EXPECT_EQ(render(box).getPixelAt(7, 7), juce::Colours::grey);
    box.mouseEnter(mouseEventOn(box));
    EXPECT_EQ(box.getState(), CCheckBox::hover);
    box.mouseDown(mouseEventOn(box));
    EXPECT_EQ(box.getState(), CCheckBox::checked);
    EXPECT_EQ(render(box).getPixelAt(7, 7), juce::Colours::blue);
    box.mouseExit(mouseEventOn(box));
    EXPECT_EQ(box.getState(), CCheckBox::checked);
    // This press comes without a new mouseEnter: the hover state results from the press itself.
    box.mouseDown(mouseEventOn(box));
    EXPECT_EQ(box.getState(), CCheckBox::hover);
    box.mouseExit(mouseEventOn(box));
    EXPECT_EQ(box.getState(), CCheckBox::unchecked);

    CCheckBox missing(dir.getChildFile("res/none.png"), dir.getChildFile("res/hover.png"),
                      dir.getChildFile("res/unchecked.png"));
    missing.setSize(14, 14);
    // Sets the state directly, so the painting meets the absent picture without any mouse events.
    missing.setState(CCheckBox::checked);
    EXPECT_EQ(render(missing).getPixelAt(7, 7).getAlpha(), 0) << "a missing picture draws nothing";
}

// Serves as both the frame's content and its listener, and logs which way of closing the frame
// chose. The tests keep it on the stack and declare it before the frame, so it outlives the frame
// that points to it.
class ClosingContent : public juce::Component, public CModifiableTipDlg::CListener {
public:
    void saveAndClose() override { events.add("save"); }
    bool isModified() override { return modified; }
    void closeWithoutSaving() override { events.add("discard"); }

    bool modified = false;
    juce::StringArray events;
};

// Unmodified input is discarded without a question. With modified input the answer decides: yes
// saves, no discards, and closing the question itself calls neither, so the input stays.
TEST_F(WidgetTest, FrameAsksBeforeClosingWithUnsavedInput) {
    const struct {
        bool modified;
        const char* answer;
        const char* events;
        int questions;
    } cases[] = {
        {false, nullptr, "discard", 0},
        {true, u8"是", "save", 1},
        {true, u8"否", "discard", 1},
        {true, nullptr, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(c.modified ? "modified, " : "unchanged, ") + (c.answer ? utf8(c.answer) : "closed"));
        ClosingContent content;
        content.setSize(300, 200);
        content.modified = c.modified;
        CModifiableTipDlg frame(utf8(u8"修改指标"), "title", &content, juce::DocumentWindow::closeButton);
        frame.setListener(&content);
        // Has to exist before closeButtonPressed, because it answers the question that call brings
        // up.
        DialogRecorder dialogs([&](CQvCommonDialog& dialog) {
            if (c.answer != nullptr)
                findButton(dialog, utf8(c.answer))->triggerClick();
            else
                dialog.getCloseButton()->triggerClick();
        });
        frame.closeButtonPressed();
        // Comparing the joined log also catches a repeated call, which would read "save,save".
        EXPECT_EQ(content.events.joinIntoString(","), c.events);
        // An assertion rather than an expectation, so that titles[0] and tips[0] below are not
        // read from empty lists.
        ASSERT_EQ(static_cast<int>(dialogs.titles.size()), c.questions);
        if (c.questions == 1) {
            EXPECT_EQ(dialogs.titles[0], utf8(u8"修改指标"));
            EXPECT_EQ(dialogs.tips[0], utf8(u8"|当前未保存，是否保存？"));
        }
    }
    // Here setListener is left out on purpose, though the content could serve as a listener.
    ClosingContent alone;
    CModifiableTipDlg frame("p", "t", &alone, juce::DocumentWindow::closeButton);
    frame.closeButtonPressed();
    EXPECT_TRUE(alone.events.isEmpty()) << "no listener: nothing happens";
}

TEST_F(WidgetTest, FrameTakesEverySecondDoubleClickOnItsTitleBar) {
    ClosingContent content;
    content.setSize(300, 200);
    CModifiableTipDlg frame("p", "t", &content, juce::DocumentWindow::maximiseButton | juce::DocumentWindow::closeButton);
    frame.setVisible(true);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Calls the frame's handler directly. The component passed in decides whose double-click it
    // appears to be, while the position stays the same.
    const auto doubleClick = [&](juce::Component& on, juce::Point<float> at) {
        // The maximise button takes the click only on the active window.
        runMessagesUntil([&] {
            activateLikeAPress(frame);
            return frame.isActiveWindow();
        }, 60000);
        frame.mouseDoubleClick(juce::MouseEvent(source, at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &on, &on,
                                                juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 2,
                                                false));
        deliverPostedMessages();
    };
    // The window's peer takes its new state from the X server: a change is awaited rather than
    // read at once (as long as a loaded machine needs; a working run waits milliseconds), and a
    // state that must not change is read after the messages of the click had time to run.
    const auto settlesAs = [&](bool fullScreen) {
        // The wait ends early once the state matches; after a timeout the state is read again, so
        // the result is the state itself and not whether the wait succeeded.
        runMessagesUntil([&] { return frame.isFullScreen() == fullScreen; }, 60000);
        return frame.isFullScreen() == fullScreen;
    };
    const auto staysAs = [&](bool fullScreen) {
        // The condition is never met, so the full 200 ms pass before the state is read.
        runMessagesUntil([] { return false; }, 200);
        return frame.isFullScreen() == fullScreen;
    };
    const juce::Point<float> onTitleBar(60.0f, 12.0f);
    doubleClick(content, onTitleBar);
    doubleClick(frame, onTitleBar);
    EXPECT_TRUE(staysAs(false)) << "a child's double-click does not count; the frame's first only arms it";
    doubleClick(frame, onTitleBar);
    EXPECT_TRUE(settlesAs(true));
    // Arming starts afresh after each change: the third double-click on the frame does nothing and
    // the fourth restores the window.
    doubleClick(frame, onTitleBar);
    EXPECT_TRUE(staysAs(true));
    doubleClick(frame, onTitleBar);
    EXPECT_TRUE(settlesAs(false));
}

// The first button gives 1, the second -1, and closing the window 0, so a caller can tell a
// refusal from a dismissal. The spaces inside some captions belong to the text that findButton is
// given.
TEST_F(WidgetTest, TipDialogReturnsTheButtonPressed) {
    const struct {
        int kind;
        const char* press;
        int result;
    } cases[] = {
        {CTipDialog::success, u8"确 定", 1}, {CTipDialog::failure, u8"确 定", 1}, {CTipDialog::question, u8"是", 1},
        {CTipDialog::question, u8"否", -1},  {CTipDialog::question, nullptr, 0},  {CTipDialog::offerAfterCreation, u8"添 加", 1},
        {CTipDialog::offerAfterCreation, u8"取 消", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(c.kind) + " " + (c.press ? utf8(c.press) : "close"));
        DialogRecorder dialogs([&](CQvCommonDialog& dialog) {
            EXPECT_EQ(dialog.getContentComponent()->getBounds().getWidth(), 360);
            // triggerClick posts the click instead of running it here, so this callback returns
            // before the dialog acts on it.
            if (c.press != nullptr)
                findButton(dialog, utf8(c.press))->triggerClick();
            else
                dialog.getCloseButton()->triggerClick();
        });
        EXPECT_EQ(showTipDialog(utf8(u8"提示"), c.kind, "head", "detail"), c.result);
        EXPECT_EQ(dialogs.titles, std::vector<juce::String>{utf8(u8"提示")});
    }
}

TEST_F(WidgetTest, TipDialogLaysOutItsIconHeadlineAndDetail) {
    CTipDialog withDetail(CTipDialog::failure, utf8(u8"删除失败"), utf8(u8"请先删除分类下的指标！"), false, {}, {});
    CTipDialog withoutDetail(CTipDialog::failure, utf8(u8"删除失败"), {}, false, {}, {});
    // Both get the same size, so their layouts can be compared number by number.
    for (auto* tip : {&withDetail, &withoutDetail})
        tip->setSize(360, 170);
    // Without a detail line the headline sits 20 pixels lower.
    EXPECT_EQ(withoutDetail.getHeadlineArea().getY() - withDetail.getHeadlineArea().getY(), 20);
    EXPECT_EQ(withDetail.getHeadlineArea().getHeight(), 26) << "the default icon size without res/fail.png";
    EXPECT_FALSE(withDetail.getSecondButton().isVisible());
    // The right and bottom margins are 10: 360 - 10 - 70 = 280 and 170 - 10 - 30 = 130. A lone
    // first button takes this corner.
    EXPECT_EQ(withDetail.getFirstButton().getBounds(), juce::Rectangle<int>(280, 130, 70, 30));

    // Written before the dialog that shows it is made. Its height of 32 takes the place of the
    // default 26 in the headline area.
    writeSolidPng(dir.getChildFile("res/warn.png"), juce::Colours::magenta, 40, 32);
    CTipDialog question(CTipDialog::question, {}, utf8(u8"是否删除["), true, utf8(u8"我的指标"), utf8(u8"]？"));
    question.setSize(360, 170);
    EXPECT_EQ(question.getHeadlineArea().getHeight(), 32);
    EXPECT_EQ(question.getSecondButton().getBounds(), juce::Rectangle<int>(280, 130, 70, 30));
    // With two buttons the second holds the corner and the first moves left by a width and a gap:
    // 280 - 70 - 10 = 200.
    EXPECT_EQ(question.getFirstButton().getBounds(), juce::Rectangle<int>(200, 130, 70, 30));
    const auto image = render(question);
    EXPECT_FALSE(extentOf(image, juce::Colours::magenta).isEmpty()) << "the icon";
    const auto orange = extentOf(image, juce::Colour(255, 144, 0));
    EXPECT_FALSE(orange.isEmpty()) << "the highlighted name";
    // The name stands between two pieces of plain text, so it should lie near the middle of the
    // 360 pixels; the tolerance of 60 allows for differing fonts.
    EXPECT_NEAR(orange.getCentreX(), 180, 60);

    // This kind uses its own fixed headline and detail, whatever texts the caller passes.
    CTipDialog offer(CTipDialog::offerAfterCreation, "ignored", "ignored", true, "x", "y");
    EXPECT_EQ(offer.getHeadline(), utf8(u8"新建成功"));
    EXPECT_EQ(offer.getDetail(), utf8(u8"现在去添加指标？"));
}

}  // namespace
