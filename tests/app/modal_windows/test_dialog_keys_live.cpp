// The program's dialogs under the user's own keys, on an X server without a window manager and, run
// again by app_dialog_keys_openbox, with openbox managing it: one Escape ends each dialog wherever
// its keys are (a text box after typing, a read-only text, a search box, a button), and Return in a
// text box presses the dialog's default button. And each dialog with the keys on a button, in both
// skins, wearing the focus mark: <build>/screenshots/dialogs/{black,white}_<dialog>.png.
#include "account/account_services.h"
#include "account/panels/protocol_component.h"
#include "formula_editor/formula_editor_services.h"
#include "formula_editor/editor/formula_editor_component.h"
#include "formula_editor/manager/formula_manager.h"
#include "formula_editor/widgets/tip_dialog.h"
#include "formula_editor/text/gbk_bridge.h"
#include "look/desktop/queued_x_events.h"
#include "look/dialogs/common_dialog.h"
#include "look/dialogs/dialog_buttons.h"
#include "look/dialogs/message_dialogs.h"
#include "look/skin/colour_ids.h"
#include "look/skin/look_and_feel_base.h"
#include "look/skin/skins.h"
#include "look/text/utf8.h"
#include "test_support/modal_dialogs.h"
#include "test_support/outside_x_events.h"
#include "quotes/mystock/rename_group_panel.h"
#include "formula_store_test.h"
#include "test_support/real_windows.h"
#include "shell/settings_page/common_setting.h"
#include "test_support/juce_session.h"
#include "test_support/pointer_script.h"
#include "test_support/real_input.h"
#include "run_until.h"
#include "test_support/scratch_folder.h"

namespace {

const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new JuceSession());

// Counts the clicks of one button.
struct Clicks : juce::Button::Listener {
    void buttonClicked(juce::Button*) override { ++count; }
    int count = 0;
};

// Counts the pointer releases on one component.
struct Releases : juce::MouseListener {
    void mouseUp(const juce::MouseEvent&) override { ++count; }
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
        // Before the first dialog: no event the first one is sent waits unseen.
        watchQueuedEvents();
    }
};

// The opener of a formula editor that knows no other formula.
struct EditorOpener : FormulaEditorListener {
    bool nameExists(const juce::String&) override { return false; }
    void formulaModified(const juce::String&) override {}
    void previewFormula(formula::CFormula*) override {}
    juce::String currentName() override { return {}; }
};

// The program's dialogs as the program opens them, each with its title and the result of its run.
struct Dialogs {
    Dialogs(formula::CFormulaMgr& formulas, FormulaManagerListener& managerOwner) : store(formulas), owner(managerOwner) {}

    std::function<int()> quitQuestion = [] {
        return showMessageDialog(utf8(u8"提示"), {}, utf8(u8"确定要退出系统？"), 3, 1, juce::DocumentWindow::closeButton);
    };
    std::function<int()> unsavedQuestion = [] {
        return showTipDialog(utf8(u8"修改指标"), CTipDialog::question, {}, utf8(u8"当前未保存，是否保存？"));
    };
    std::function<int()> settings = [] { return runSystemSettingsDialog(); };
    std::function<int()> password = [] { return runChangePasswordDialog(); };
    std::function<int()> agreement = [this] {
        ProtocolComponent content(&agreed, false, true);
        CQvCommonDialog frame(utf8(u8"用户注册协议"), &content, juce::DocumentWindow::closeButton, true, false);
        return frame.runModal();
    };
    std::function<int()> rename = [] {
        CRenameMyStockBlock panel(utf8(u8"自选板1"));
        return showComponentDialog(&panel, utf8(u8"板块改名"));
    };
    std::function<int()> manager = [this] { return showFormulaManagerDialog(&owner, false, false, store); };
    std::function<int()> editor = [this] {
        showFormulaEditorDialog(CFormulaEditorComponent::newMode, CFormulaEditorComponent::indicator, nullptr,
                                utf8(u8"均线型"), &editorOpener, store);
        return 0;
    };

    formula::CFormulaMgr& store;
    FormulaManagerListener& owner;
    EditorOpener editorOpener;
    bool agreed = false;
};

// Ends every modal state a failed step left open with the result, until the dialog's run has
// returned (result no longer -100); false when it did not return.
bool endDialogsLeftOpen(const int& result, int with) {
    return run_until::runUntil([&] {
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(with);
        return result != -100;
    });
}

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
    Dialogs dialogs(*store, owner);
    const Walk walks[] = {
        {"the quit question, on its button", u8"提示", dialogs.quitQuestion, {}, "Escape", 0},
        {"当前未保存，是否保存？, on its button", u8"修改指标", dialogs.unsavedQuestion, {}, "Escape", 0},
        {"系统设置, on its sound choice", u8"系统设置", dialogs.settings, {}, "Escape", 0},
        {"修改密码 after typing", u8"修改密码", dialogs.password, {"abc123"}, "Escape", 0},
        {"修改密码, both boxes filled", u8"修改密码", dialogs.password, {"abc123", "abc1234"}, "Return", 1},
        {"用户注册协议, in its text", u8"用户注册协议", dialogs.agreement, {}, "Escape", 0},
        {"公式管理 as it opens, in its search box", u8"公式管理", dialogs.manager, {}, "Escape", 0},
        {"公式管理 after a search typed", u8"公式管理", dialogs.manager, {"MA"}, "Escape", 0},
        {"the formula editor as it opens, in its name box", u8"公式编辑器-新建", dialogs.editor, {}, "Escape", 0},
        {"板块改名 after typing", u8"板块改名", dialogs.rename, {"x"}, "Escape", 0},
        {"板块改名, a new name", u8"板块改名", dialogs.rename, {"x"}, "Return", 1},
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
        ASSERT_TRUE(endDialogsLeftOpen(result, walk.result));
        if (ran && !pressesDefault) {
            EXPECT_EQ(result, walk.result);
        }
    }
}

// In 用户注册协议 Tab leaves the agreement's text for 同意, and Shift+Tab goes back: the box is
// reached by keys alone, and Space ticks it.
TEST_F(DialogKeysLive, TabLeavesTheAgreementsTextForItsBox) {
    Dialogs dialogs(*store, owner);
    int result = -100;
    juce::MessageManager::callAsync([&] { result = dialogs.agreement(); });
    juce::Component::SafePointer<ProtocolComponent> content;
    const auto keysOn = [&](const juce::Component& control) {
        return content != nullptr && juce::Component::getCurrentlyFocusedComponent() == &control;
    };
    // The text may hold the keys before the click: a Tab sent before the click has arrived (a
    // window manager holds a click while it raises the window) would be undone by it.
    Releases onText;
    int clicks = 0;
    const auto clickTheText = [&] {
        ++clicks;
        const auto text = content->getText().getScreenBounds().getCentre();
        real_input::clickAt(text.x, text.y);
    };
    PointerScript script;
    script.then("the dialog shows with the keys",
                [&] {
                    auto* shown = dialogTitled(utf8(u8"用户注册协议"));
                    if (shown == nullptr || !readyForKeys(*shown))
                        return false;
                    content = dynamic_cast<ProtocolComponent*>(shown->getContentComponent());
                    return content != nullptr;
                },
                [&] {
                    content->getText().addMouseListener(&onText, true);
                    clickTheText();
                });
    script.then("a click into the text gave it the keys",
                [&] {
                    if (onText.count > 0)
                        return keysOn(content->getText());
                    // The program has read all the server sent and the click is not among it: a
                    // window manager still placing the dialog took it. It goes again where the
                    // text is now.
                    if (clicks < 5 && programHandledTheServersEvents())
                        clickTheText();
                    return false;
                },
                [] { real_input::pressKey("Tab"); });
    script.then("Tab gave 同意 the keys", [&] { return keysOn(content->getAgreeBox()); },
                [] { real_input::pressKeyWith("Shift_L", "Tab"); });
    script.then("Shift+Tab gave the text the keys back", [&] { return keysOn(content->getText()); },
                [] { real_input::pressKey("Tab"); });
    script.then("Tab gave 同意 the keys again", [&] { return keysOn(content->getAgreeBox()); },
                [] { real_input::pressKey("space"); });
    script.then("Space ticked it", [&] { return dialogs.agreed; }, [] { real_input::pressKey("Escape"); });
    script.waitFor("Escape ended it", [&] { return result != -100; });
    EXPECT_TRUE(script.run(20000)) << "stuck at: " << script.stuckAt();
    ASSERT_TRUE(endDialogsLeftOpen(result, 0));
}

// Each dialog with the keys on one of its buttons (or in the formula editor's code box) wears the
// skin's focus ring around it, in each skin.
TEST_F(DialogKeysLive, AButtonWithTheKeysWearsTheSkinsRingInEachDialogAndSkin) {
    Dialogs dialogs(*store, owner);
    using Marked = std::function<juce::Component*(juce::Component& content)>;
    const auto button = [](const char* text) -> Marked {
        return [text](juce::Component& content) { return findButton(content, utf8(text)); };
    };
    // A dialog without buttons of its own has the keys on its agreement box.
    const Marked keysAsShown = [](juce::Component&) { return juce::Component::getCurrentlyFocusedComponent(); };
    const Marked codeBox = [](juce::Component& content) -> juce::Component* {
        auto* editor = dynamic_cast<CFormulaEditorComponent*>(&content);
        return editor != nullptr ? &editor->getCodeEditor() : nullptr;
    };
    const struct {
        const char* file;
        const char* title;
        const std::function<int()>& open;
        Marked marked;
    } shots[] = {
        {"quit_question", u8"提示", dialogs.quitQuestion, button(u8"确 定")},
        {"unsaved_question", u8"修改指标", dialogs.unsavedQuestion, button(u8"是")},
        {"system_settings", u8"系统设置", dialogs.settings, button(u8"确 定")},
        {"change_password", u8"修改密码", dialogs.password, button(u8"取 消")},
        {"agreement", u8"用户注册协议", dialogs.agreement, keysAsShown},
        {"formula_manager", u8"公式管理", dialogs.manager, button(u8"新建")},
        {"formula_editor", u8"公式编辑器-新建", dialogs.editor, button(u8"测试公式")},
        {"formula_editor_code", u8"公式编辑器-新建", dialogs.editor, codeBox},
        {"rename_group", u8"板块改名", dialogs.rename, button(u8"确 定")},
    };
    const auto folder = juce::File("/proc/self/exe").getLinkedTarget().getParentDirectory().getSiblingFile(
        "screenshots").getChildFile("dialogs");
    ASSERT_TRUE(folder.createDirectory().wasOk());
    LookAndFeel_S2 white;
    for (auto* skinUsed : {static_cast<juce::LookAndFeel*>(skin.get()), static_cast<juce::LookAndFeel*>(&white)}) {
        juce::LookAndFeel::setDefaultLookAndFeel(skinUsed);
        const juce::String skinName = skinUsed == skin.get() ? "black" : "white";
        const auto ring = skinUsed->findColour(colour_ids::focusMark);
        for (const auto& shot : shots) {
            SCOPED_TRACE(skinName + " " + shot.file);
            int result = -100;
            juce::MessageManager::callAsync([&] { result = shot.open(); });
            const auto dialog = [&] { return dialogTitled(utf8(shot.title)); };
            juce::Component::SafePointer<juce::Component> marked;
            // The ring's top edge, in the window.
            const auto ringShown = [&] {
                if (marked == nullptr || !marked->hasFocusOutline())
                    return false;
                const auto picture = dialog()->createComponentSnapshot(dialog()->getLocalBounds());
                const auto edge = dialog()->getLocalArea(marked->getParentComponent(), marked->getBounds())
                                      .expanded(LookAndFeelBase::focusMarkGap - 1);
                int pixels = 0;
                for (int x = edge.getX(); x < edge.getRight(); ++x)
                    pixels += picture.getPixelAt(x, edge.getY()) == ring;
                return pixels > edge.getWidth() / 2;
            };
            PointerScript script;
            script.then("the dialog shows with the keys", [&] { return dialog() != nullptr && readyForKeys(*dialog()); },
                        [&] {
                            marked = shot.marked(*dialog()->getContentComponent());
                            ASSERT_NE(marked, nullptr);
                            marked->grabKeyboardFocus();
                        });
            script.then("the ring shows around it", ringShown, [&] {
                const auto picture = dialog()->createComponentSnapshot(dialog()->getLocalBounds());
                const auto file = folder.getChildFile(skinName + "_" + shot.file + ".png");
                file.deleteFile();
                juce::FileOutputStream out(file);
                EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(picture, out));
                real_input::pressKey("Escape");
            });
            script.waitFor("Escape ended it", [&] { return result != -100; });
            EXPECT_TRUE(script.run(20000)) << "stuck at: " << script.stuckAt();
            ASSERT_TRUE(endDialogsLeftOpen(result, 0));
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel(skin.get());
}

}  // namespace
