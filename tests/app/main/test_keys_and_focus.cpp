// Where the keys go in the main window and its dialogs, fed through the windows' peers as the
// X11 layer feeds them: a key that finds no focused component still reaches the program, a
// dialog opens with the keys in its first field, Return presses a prompt's OK, and a dialog that
// opened another one never comes over it.
#include "main_test_support.h"

#include "look/dialogs/common_dialog.h"
#include "look/dialogs/message_components.h"
#include "shell/main/main_window.h"
#include "kline/widgets/input_prompt.h"
#include "test_support/pointer_script.h"

namespace {

class KeysAndFocusTest : public ScratchDirectoryTest {
protected:
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        writePage("min.json", intradayPage);
        window = std::make_unique<MainWindow>("Quillfen", data);
        ASSERT_TRUE(run_until::caughtUp());
    }
    void TearDown() override {
        window.reset();
        ScratchDirectoryTest::TearDown();
    }

    static bool press(juce::ComponentPeer& peer, const juce::KeyPress& key) { return peer.handleKeyPress(key); }

    RecordingDataModule data;
    std::unique_ptr<MainWindow> window;
};

// A menu or the drawing toolbox that closes can take the focused component with it: the keys
// then went to the window alone, and nothing happened until the chart was clicked.
TEST_F(KeysAndFocusTest, AKeyWithoutAFocusedComponentStillReachesTheProgram) {
    auto& content = window->getContent();
    content.grabKeyboardFocus();
    ASSERT_TRUE(runUntil([&] { return content.hasKeyboardFocus(false); }));
    juce::Component::unfocusAllComponents();
    ASSERT_EQ(juce::Component::getCurrentlyFocusedComponent(), nullptr);

    EXPECT_TRUE(press(*window->getPeer(), juce::KeyPress(juce::KeyPress::F3Key)));
    EXPECT_EQ(content.getBackQueue().current().page, "min.json");
    EXPECT_EQ(content.getBackQueue().current().code, "SH000001");
    EXPECT_TRUE(content.hasKeyboardFocus(true)) << "the content holds the keys again";
}

// Alt+F4 belongs to the window manager: the page stays as it is behind the question to quit.
TEST_F(KeysAndFocusTest, AltWithAFunctionKeyOpensNoPage) {
    auto& content = window->getContent();
    content.grabKeyboardFocus();
    ASSERT_TRUE(runUntil([&] { return content.hasKeyboardFocus(false); }));
    const auto before = content.getBackQueue().current().page;
    for (const int key : {juce::KeyPress::F3Key, juce::KeyPress::F4Key})
        press(*window->getPeer(), juce::KeyPress(key, juce::ModifierKeys::altModifier, 0));
    runMessages();
    EXPECT_EQ(content.getBackQueue().current().page, before);
}

// The refusal of a parameter value had no button, and Return did nothing.
TEST_F(KeysAndFocusTest, ReturnPressesThePromptsOkButton) {
    bool closed = false;
    PromptComp* prompt = nullptr;
    PointerScript script;
    script.then("open the prompt", [&] {
              kline::showInputPrompt(juce::String::fromUTF8("超出了允许输入的最大值500,请重新输入"));
              closed = true;
          })
        .then("Return",
              [&] {
                  auto* dialog = dynamic_cast<CQvCommonDialog*>(juce::Component::getCurrentlyModalComponent());
                  prompt = dialog != nullptr ? dynamic_cast<PromptComp*>(dialog->getContentComponent()) : nullptr;
                  return prompt != nullptr && prompt->getOkButton().hasKeyboardFocus(false);
              },
              [&] { press(*PointerScript::modalPeer(), juce::KeyPress(juce::KeyPress::returnKey)); })
        .waitFor("the prompt closed", [&] { return closed; });
    EXPECT_TRUE(script.run()) << "stuck at: " << script.stuckAt();
}

// A dialog opened over another came behind it when its opener was brought to the front.
TEST_F(KeysAndFocusTest, ADialogNeverComesOverTheDialogItOpened) {
    juce::Component first, second;
    first.setSize(300, 200);
    second.setSize(200, 100);
    CQvCommonDialog* outer = nullptr;
    CQvCommonDialog* inner = nullptr;
    bool innerClosed = false;
    PointerScript script;
    script.then("open the first",
                [&] {
                    CQvCommonDialog dialog("first", &first, juce::DocumentWindow::closeButton, true, false);
                    outer = &dialog;
                    dialog.runModal();
                    outer = nullptr;
                })
        .then("open the second over it", [&] { return outer != nullptr && outer->isCurrentlyModal(false); },
              [&] {
                  CQvCommonDialog dialog("second", &second, juce::DocumentWindow::closeButton, true, false);
                  inner = &dialog;
                  dialog.runModal();
                  inner = nullptr;
                  innerClosed = true;
              })
        .then("bring the first to the front", [&] { return inner != nullptr && inner->isCurrentlyModal(false); },
              [&] { outer->toFront(false); })
        .then("close the second",
              [&] {
                  auto& desktop = juce::Desktop::getInstance();
                  return desktop.getComponent(desktop.getNumComponents() - 1) == inner;
              },
              [&] { inner->exitModalState(0); })
        .then("close the first", [&] { return innerClosed; }, [&] { outer->exitModalState(0); })
        .waitFor("both closed", [&] { return outer == nullptr; });
    EXPECT_TRUE(script.run()) << "stuck at: " << script.stuckAt();
}

}  // namespace
