// The modal dialogs under a real display: what each way of ending them returns, and that they
// leave nothing behind.
#include <functional>

#include "look/dialogs/message_components.h"
#include "look/dialogs/message_dialogs.h"
#include "dialog_test_support.h"
#include "look/text/utf8.h"

namespace {

// Shows each modal dialog and checks the integer its show call returns, the frame size while it is
// up, and that the desktop holds as many windows afterwards as before. A show call returns only
// once the dialog has ended, so a WhileModal hook has to exist before the call; it receives the
// running dialog and ends it from within. An Ending names the way out, end() carries it out, and
// the table in the first test pairs it with the expected result.
enum class Ending { ok, cancel, retry, closeButton, chosenResult };

const char* nameOf(Ending ending) {
    switch (ending) {
        case Ending::ok: return "OK";
        case Ending::cancel: return "Cancel";
        case Ending::retry: return "retry";
        case Ending::closeButton: return "close button";
        case Ending::chosenResult: return "result 5 chosen by the hook";
    }
    return "";
}

// Ends the running dialog the way the user (or the hook) would.
void end(CQvCommonDialog& dialog, Ending ending) {
    // triggerClick posts the click instead of running it at once, so the button acts after the
    // hook has returned. A button that is not found is reported as a test failure, and the dialog
    // is then not ended from here.
    const auto press = [&dialog](const juce::String& text) {
        if (auto* button = findButton(dialog, text))
            button->triggerClick();
        else
            ADD_FAILURE() << "no button " << text;
    };
    switch (ending) {
        case Ending::ok: press(utf8("确 定")); break;
        case Ending::cancel: press(utf8("取 消")); break;
        case Ending::retry: press(utf8("重 试")); break;
        case Ending::closeButton: dialog.getCloseButton()->triggerClick(); break;
        // Bypasses the buttons. 5 is a value no button case in the table gives, so getting it back
        // shows that the result is passed through unchanged.
        case Ending::chosenResult: dialog.exitModalState(5); break;
    }
}

using ModalDialogs = DialogTest;

TEST_F(ModalDialogs, EachEndingGivesItsResult) {
    const auto notice = utf8("提示");
    const auto question = utf8("确定要退出系统？");
    const std::function<int()> confirm = [&] { return showMessageDialog(notice, {}, question, 3, 1, 4); };
    const std::function<int()> retry = [&] {
        return showRetryMessageDialog(notice, {}, utf8("盘前数据加载失败"), 2, 1, 4);
    };
    const std::function<int()> box = [&] { return showQvMessageBox(notice, question, 3); };
    const std::function<int()> okBox = [&] { return showQvMessageBox(notice, utf8("名称不能为空！"), 1); };
    const std::function<int()> service = [] { return showServiceDialog(); };

    const struct {
        const char* name;
        // Only a reference is held, so the entries must name the std::function locals above, which
        // outlive the table.
        const std::function<int()>& show;
        Ending ending;
        int expected;
        juce::Rectangle<int> size;
    } cases[] = {
        {"message", confirm, Ending::ok, 1, {360, 200}},
        {"message", confirm, Ending::cancel, 2, {360, 200}},
        {"message", confirm, Ending::closeButton, 0, {360, 200}},
        {"message", confirm, Ending::chosenResult, 5, {360, 200}},
        {"retry message", retry, Ending::retry, 1, {360, 200}},
        {"retry message", retry, Ending::cancel, 2, {360, 200}},
        {"message box", box, Ending::ok, 1, {360, 200}},
        {"message box", box, Ending::cancel, 2, {360, 200}},
        {"message box", box, Ending::closeButton, 0, {360, 200}},
        {"message box, OK only", okBox, Ending::ok, 1, {360, 200}},
        {"service notice", service, Ending::ok, 1, {360, 200}},
        {"service notice", service, Ending::closeButton, 0, {360, 200}},
    };
    // Taken once before the loop, so a window left behind by one case also fails the cases after
    // it.
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(c.name) + ", " + nameOf(c.ending));
        int runs = 0;
        juce::Rectangle<int> seenSize;
        WhileModal hook([&](CQvCommonDialog& dialog) {
            ++runs;
            EXPECT_TRUE(dialog.isCurrentlyModal());
            EXPECT_TRUE(dialog.isOnDesktop());
            // The size has to be read here, because the frame no longer exists once the show call
            // returns.
            seenSize = dialog.getLocalBounds();
            end(dialog, c.ending);
        });
        EXPECT_EQ(c.show(), c.expected);
        // Without this count, a dialog that never reached the hook would leave the checks inside
        // it silently unrun.
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(seenSize, c.size);
        // The frame is gone with the call.
        EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), windowsBefore);
    }
}

TEST_F(ModalDialogs, ComponentDialogLeavesTheCallersComponent) {
    juce::Component content;
    content.setSize(240, 120);
    int result = 3;
    juce::Rectangle<int> seenSize;
    WhileModal hook([&](CQvCommonDialog& dialog) {
        seenSize = dialog.getLocalBounds();
        // The increment comes after the value is used: the first dialog ends with 3 and the second
        // with 4, so the two calls cannot be confused.
        dialog.exitModalState(result++);
    });
    EXPECT_EQ(showComponentDialog(&content, "T"), 3);
    // The frame is the content's size plus its border and title bar.
    EXPECT_EQ(seenSize, juce::Rectangle<int>(240 + 2, 120 + 30 + 2));
    EXPECT_EQ(content.getParentComponent(), nullptr);
    // Showing the same component a second time proves that the first frame released it in a usable
    // state.
    EXPECT_EQ(showComponentDialog(&content, "T"), 4);
}

TEST_F(ModalDialogs, CloseButtonOfAFrameThatIsNotModalDoesNothing) {
    juce::Component content;
    content.setSize(100, 50);
    CQvCommonDialog frame("T", &content, juce::DocumentWindow::closeButton, true, false);
    // Calls the handler directly on a frame that never entered a modal loop; it must neither hide
    // the window nor start a modal state.
    frame.closeButtonPressed();
    EXPECT_TRUE(frame.isOnDesktop());
    EXPECT_FALSE(frame.isCurrentlyModal());
}

}  // namespace
