// The dialog frame's keys, as the display hands them to the window (through its peer, to the
// control that has the keys and up to the frame): Escape ends the dialog wherever the keys are,
// Return in a one-line text box presses the default button, Space presses the button that has the
// keys; and the control that has the keys shows the skin's focus mark.
#include "look/dialogs/dialog_buttons.h"
#include "look/skin/colour_ids.h"
#include "look/skin/dialog_colour_ids.h"
#include "look/skin/look_and_feel_base.h"
#include "dialog_test_support.h"
#include "run_until.h"
#include "test_support/component_messages.h"

namespace {

using run_until::runUntil;

// A panel with the controls a dialog has: a one-line box, a box of several lines that takes
// Return as a new line, a read-only text (an agreement), a label edited in place, a check box and
// the buttons 确 定 (the default, result 1) and 取 消 (result 2).
class KeysPanel : public juce::Component {
public:
    explicit KeysPanel(bool withDefault) {
        for (auto* child : std::initializer_list<juce::Component*>{&line, &lines, &agreement, &label, &check, &ok, &cancel})
            addAndMakeVisible(child);
        lines.setMultiLine(true);
        lines.setReturnKeyStartsNewLine(true);
        agreement.setMultiLine(true);
        agreement.setReadOnly(true);
        agreement.setText("agreement");
        label.setEditable(true);
        label.setText("label", juce::dontSendNotification);
        dialog_buttons::makeButton(ok, juce::String::fromUTF8("确定"), 16.0f);
        dialog_buttons::makeButton(cancel, juce::String::fromUTF8("取消"), 16.0f);
        if (withDefault)
            dialog_buttons::makeDefault(ok);
        line.onReturnKey = [this] { ++boxReturns; };
        ok.onClick = [this] { endWith(1); };
        cancel.onClick = [this] { endWith(2); };
        setSize(300, 300);
    }
    void resized() override {
        line.setBounds(10, 10, 200, 24);
        lines.setBounds(10, 40, 200, 60);
        agreement.setBounds(10, 110, 200, 40);
        label.setBounds(10, 160, 200, 24);
        check.setBounds(10, 190, 200, 24);
        ok.setBounds(140, 260, 70, 30);
        cancel.setBounds(220, 260, 70, 30);
    }
    void endWith(int result) {
        if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
            window->exitModalState(result);
    }

    juce::TextEditor line, lines, agreement;
    juce::Label label;
    juce::ToggleButton check{"check"};
    CHvButton ok{{}}, cancel{{}};
    int boxReturns = 0;
};

// Gives the control the keys and waits until the frame follows them (the focus mark is asked for).
bool focusOn(juce::Component& control) {
    control.grabKeyboardFocus();
    return runUntil([&] { return control.hasKeyboardFocus(false) && control.hasFocusOutline(); });
}

// A key as the display delivers it to the window that has the keys.
void press(juce::Component& within, const juce::KeyPress& key) {
    auto* peer = within.getPeer();
    ASSERT_NE(peer, nullptr);
    peer->handleKeyPress(key);
}

// Runs the steps inside the modal loop; steps that fail end the dialog, so that the test goes on.
CQvCommonDialog::ModalLoopHook checked(std::function<void(CQvCommonDialog&)> steps) {
    return [steps = std::move(steps)](CQvCommonDialog& dialog) {
        steps(dialog);
        if (::testing::Test::HasFailure() && dialog.isCurrentlyModal(false))
            dialog.exitModalState(-2);
    };
}

using DialogKeys = DialogTest;

TEST_F(DialogKeys, EscapeReturnAndSpaceEndTheDialogFromWhereTheKeysAre) {
    const juce::KeyPress escape(juce::KeyPress::escapeKey), enter(juce::KeyPress::returnKey),
        space(juce::KeyPress::spaceKey);
    enum Target { line, lines, agreement, check, ok, cancel };
    const struct {
        const char* name;
        Target target;
        juce::KeyPress key;
        bool withDefault;
        int expected;  // -1: the dialog stays open
    } cases[] = {
        {"Escape after typing in a one-line box", line, escape, true, 0},
        {"Escape in a box of several lines", lines, escape, true, 0},
        {"Escape in a read-only text", agreement, escape, true, 0},
        {"Escape on a check box", check, escape, true, 0},
        {"Escape on a button", ok, escape, true, 0},
        {"Return in a one-line box presses the default", line, enter, true, 1},
        {"Return in a one-line box without a default", line, enter, false, -1},
        {"Return in a box of several lines starts a line", lines, enter, true, -1},
        {"Return in a read-only text does nothing", agreement, enter, true, -1},
        {"Return on a button presses it", cancel, enter, true, 2},
        {"Space on a button presses it", cancel, space, true, 2},
        {"Space on the default button", ok, space, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeysPanel panel(c.withDefault);
        juce::Component* const targets[] = {&panel.line, &panel.lines, &panel.agreement,
                                            &panel.check, &panel.ok,   &panel.cancel};
        auto* target = targets[c.target];
        bool stayed = false;
        WhileModal hook(checked([&](CQvCommonDialog& dialog) {
            ASSERT_TRUE(focusOn(*target));
            if (target == &panel.line || target == &panel.lines)
                panel.line.insertTextAtCaret("abc");
            press(dialog, c.key);
            if (c.expected < 0) {
                // Nothing ends it, not even a click the key posted (a button's click is handled
                // after the key): what the key was for happened, and the dialog still runs.
                deliverPostedMessages();
                stayed = dialog.isCurrentlyModal(false);
                if (stayed)
                    dialog.exitModalState(-1);
            } else {
                EXPECT_TRUE(runUntil([&] { return !dialog.isCurrentlyModal(false); })) << "the key left it open";
            }
        }));
        CQvCommonDialog frame("T", &panel, juce::DocumentWindow::closeButton, true, false);
        EXPECT_EQ(frame.runModal(), c.expected);
        if (c.expected < 0) {
            EXPECT_TRUE(stayed);
        }
        if (c.target == lines && c.key == enter) {
            EXPECT_TRUE(panel.lines.getText().contains("\n"));
        }
        EXPECT_EQ(panel.agreement.getText(), "agreement") << "a read-only text takes no key as an edit";
        // A box with a default hears no Return of its own: the dialog answers it.
        if (c.target == line && c.key == enter) {
            EXPECT_EQ(panel.boxReturns, c.withDefault ? 0 : 1);
        }
    }
}

// JUCE disables the title-bar buttons of a window that is not the active one, as a dialog is until
// a window manager says so: Escape ends it all the same.
TEST_F(DialogKeys, EscapeEndsADialogNotYetTheActiveWindow) {
    KeysPanel panel(true);
    WhileModal hook(checked([&](CQvCommonDialog& dialog) {
        ASSERT_TRUE(focusOn(panel.line));
        dialog.getCloseButton()->setEnabled(false);
        press(dialog, juce::KeyPress(juce::KeyPress::escapeKey));
        EXPECT_TRUE(runUntil([&] { return !dialog.isCurrentlyModal(false); })) << "Escape left it open";
    }));
    CQvCommonDialog frame("T", &panel, juce::DocumentWindow::closeButton, true, false);
    EXPECT_EQ(frame.runModal(), 0);
}

// A label's editor keeps Escape to itself: it ends the edit, and a second Escape the dialog.
TEST_F(DialogKeys, EscapeInALabelsEditorEndsTheEditFirst) {
    KeysPanel panel(true);
    bool editEnded = false;
    WhileModal hook(checked([&](CQvCommonDialog& dialog) {
        panel.label.showEditor();
        auto* editor = panel.label.getCurrentTextEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(focusOn(*editor));
        press(dialog, juce::KeyPress(juce::KeyPress::escapeKey));
        editEnded = runUntil([&] { return panel.label.getCurrentTextEditor() == nullptr; });
        ASSERT_TRUE(dialog.isCurrentlyModal(false));
        press(dialog, juce::KeyPress(juce::KeyPress::escapeKey));
        EXPECT_TRUE(runUntil([&] { return !dialog.isCurrentlyModal(false); })) << "the second Escape left it open";
    }));
    CQvCommonDialog frame("T", &panel, juce::DocumentWindow::closeButton, true, false);
    EXPECT_EQ(frame.runModal(), 0);
    EXPECT_TRUE(editEnded);
}

// The mark is the look-and-feel's ring in the skin's focus colour, around whatever control has
// the keys, in each skin.
TEST_F(DialogKeys, TheControlWithTheKeysShowsTheSkinsRing) {
    LookAndFeel_S2 white;
    for (juce::LookAndFeel* skinUsed : {static_cast<juce::LookAndFeel*>(skin.get()), static_cast<juce::LookAndFeel*>(&white)}) {
        KeysPanel panel(true);
        CQvCommonDialog frame("T", &panel, juce::DocumentWindow::closeButton, true, false);
        frame.setLookAndFeel(skinUsed);
        frame.setVisible(true);
        const auto colour = skinUsed->findColour(colour_ids::focusMark);
        SCOPED_TRACE(colour.toDisplayString(true).toStdString());
        // Seen on the skin's dialog panel and on the white panels dialogs of both skins keep.
        EXPECT_GE(contrastRatio(colour, skinUsed->findColour(colour_ids::dialogBackground)), 3.0);
        EXPECT_GE(contrastRatio(colour, juce::Colours::white), 3.0);
        for (juce::Component* control : {static_cast<juce::Component*>(&panel.ok), static_cast<juce::Component*>(&panel.check),
                                         static_cast<juce::Component*>(&panel.line)}) {
            SCOPED_TRACE(control->getName().toStdString());
            ASSERT_TRUE(focusOn(*control));
            // The ring is a component laid over the control's neighbours: look at the panel as it shows.
            const auto around = control->getBounds().expanded(LookAndFeelBase::focusMarkGap - 1);
            const auto ringAlongTheTop = [&] {
                const auto picture = render(panel);
                int pixels = 0;
                for (int x = around.getX(); x < around.getRight(); ++x)
                    pixels += picture.getPixelAt(x, around.getY()) == colour;
                return pixels > around.getWidth() / 2;
            };
            EXPECT_TRUE(runUntil(ringAlongTheTop));
        }
        frame.setVisible(false);
        frame.setLookAndFeel(nullptr);
    }
}

}  // namespace
