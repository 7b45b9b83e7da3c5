// The program's dialogs under the user's own keys, on an X server without a window manager and, run
// again by app_dialog_keys_openbox, with openbox managing it: one Escape ends each dialog wherever
// its keys are (a text box after typing, a read-only text, a search box, a button), and Return in a
// text box presses the dialog's default button.
#include "account/account_services.h"
#include "account/panels/protocol_component.h"
#include "formula_editor/formula_editor_services.h"
#include "formula_editor/manager/formula_manager.h"
#include "formula_editor/text/gbk_bridge.h"
#include "look/desktop/queued_x_events.h"
#include "look/dialogs/common_dialog.h"
#include "look/dialogs/dialog_buttons.h"
#include "look/dialogs/message_dialogs.h"
#include "look/text/utf8.h"
#include "quotes/mystock/rename_group_panel.h"
#include "formula_store_test.h"
#include "real_windows.h"
#include "shell/settings_page/common_setting.h"
#include "test_support/juce_session.h"
#include "test_support/pointer_script.h"
#include "test_support/real_input.h"
#include "test_support/run_until.h"
#include "test_support/scratch_folder.h"

namespace {

const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new JuceSession());

// Counts the clicks of one button.
struct Clicks : juce::Button::Listener {
    void buttonClicked(juce::Button*) override { ++count; }
    int count = 0;
};

class DialogKeysLive : public FormulaStoreTest {
protected:
    DialogKeysLive() : FormulaStoreTest("qv_dialog_keys_live") {}

    void SetUp() override {
        FormulaStoreTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir.getChildFile("protocol.txt").replaceWithText("agreement"));
    }
};

// One dialog opened as the program opens it; the keys the user types in it.
struct Walk {
    const char* name;
    const char* title;
    std::function<int()> open;
    // Typed before the last key, each text followed by a Tab except the last.
    std::vector<const char*> typed;
    const char* key;
    // Escape: the result the dialog ends with. Return: the default button is pressed.
    int result;
};

TEST_F(DialogKeysLive, EscapeEndsEachDialogAndReturnPressesItsDefault) {
    bool agreed = false;
    juce::String groupName = utf8(u8"自选板1");
    const std::function<int()> quitQuestion = [] {
        return showMessageDialog(utf8(u8"提示"), {}, utf8(u8"确定要退出系统？"), 3, 1, juce::DocumentWindow::closeButton);
    };
    const std::function<int()> agreement = [&] {
        ProtocolComponent content(&agreed, false, true);
        CQvCommonDialog frame(utf8(u8"用户注册协议"), &content, juce::DocumentWindow::closeButton, true, false);
        return frame.runModal();
    };
    const std::function<int()> rename = [&] {
        CRenameMyStockBlock panel(groupName);
        return showComponentDialog(&panel, utf8(u8"板块改名"));
    };
    const std::function<int()> manager = [&] { return showFormulaManagerDialog(&owner, false, false, *store); };
    const Walk walks[] = {
        {"the quit question, on its button", u8"提示", quitQuestion, {}, "Escape", 0},
        {"系统设置, on its sound choice", u8"系统设置", [] { return runSystemSettingsDialog(); }, {}, "Escape", 0},
        {"修改密码 after typing", u8"修改密码", [] { return runChangePasswordDialog(); }, {"abc123"}, "Escape", 0},
        {"修改密码, both boxes filled", u8"修改密码", [] { return runChangePasswordDialog(); },
         {"abc123", "abc1234"}, "Return", 1},
        {"用户注册协议, in its text", u8"用户注册协议", agreement, {}, "Escape", 0},
        {"公式管理 as it opens, in its search box", u8"公式管理", manager, {}, "Escape", 0},
        {"公式管理 after a search typed", u8"公式管理", manager, {"MA"}, "Escape", 0},
        {"板块改名 after typing", u8"板块改名", rename, {"x"}, "Escape", 0},
        {"板块改名, a new name", u8"板块改名", rename, {"x"}, "Return", 1},
    };
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.name);
        const bool pressesDefault = juce::String(walk.key) == "Return";
        int result = -100;
        juce::MessageManager::callAsync([&] { result = walk.open(); });
        const auto dialog = [&] { return dialogTitled(utf8(walk.title)); };
        Clicks defaultClicks;
        juce::Component::SafePointer<juce::Button> defaultButton;
        PointerScript script;
        script.then("the dialog shows with the keys",
                    [&] {
                        auto* shown = dialog();
                        auto* focused = juce::Component::getCurrentlyFocusedComponent();
                        // The frame hears the keys of the control that has them once it wears the mark.
                        return shown != nullptr && readyForKeys(*shown) && focused != nullptr &&
                               focused->hasFocusOutline();
                    },
                    [&] {
                        watchQueuedEvents();
                        defaultButton = dialog_buttons::defaultButtonIn(*dialog()->getContentComponent());
                        if (defaultButton != nullptr)
                            defaultButton->addListener(&defaultClicks);
                        for (size_t i = 0; i < walk.typed.size(); ++i) {
                            if (i > 0)
                                real_input::pressKey("Tab");
                            real_input::type(walk.typed[i]);
                        }
                    });
        // Typing may enable the default button (修改密码 waits for a password).
        script.then("what was typed arrived",
                    [&] {
                        auto* focused = dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent());
                        const bool typedAll = walk.typed.empty() ||
                                              (focused != nullptr && focused->getText().endsWith(walk.typed.back()));
                        return typedAll && (!pressesDefault || (defaultButton != nullptr && defaultButton->isEnabled()));
                    },
                    [&] { real_input::pressKey(walk.key); });
        // What the default button goes on to do (a request, a notice over the dialog) is another
        // test's: every modal state ends here, the notice's loop inside this step's included.
        if (pressesDefault)
            script.then("the default button was pressed", [&] { return defaultClicks.count > 0; }, [&] {
                auto& modals = *juce::ModalComponentManager::getInstance();
                for (int i = modals.getNumModalComponents(); --i >= 0;)
                    modals.getModalComponent(i)->exitModalState(walk.result);
            });
        else
            script.waitFor("the dialog ended", [&] { return result != -100; });
        const bool ran = script.run(20000);
        EXPECT_TRUE(ran) << "stuck at: " << script.stuckAt();
        if (defaultButton != nullptr)
            defaultButton->removeListener(&defaultClicks);
        // A dialog left open by a step that failed ends here.
        ASSERT_TRUE(run_until::runUntil([&] {
            if (auto* modal = juce::Component::getCurrentlyModalComponent())
                modal->exitModalState(walk.result);
            return result != -100;
        }));
        if (ran && !pressesDefault) {
            EXPECT_EQ(result, walk.result);
        }
    }
}

}  // namespace
