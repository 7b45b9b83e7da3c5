// The formula editor by keys alone: Tab indents in the code, Ctrl+Tab leaves the code for the
// buttons under it (Ctrl+Shift+Tab for the controls above it), and Tab from there reaches
// 测试公式, 确 定 and 取 消.
#include "editor_fixture.h"
#include "run_until.h"

namespace {

using EditorKeysTest = FormulaEditorTest;

// A key as the display delivers it to the window that has the keys.
void press(juce::Component& window, int keyCode, juce::ModifierKeys modifiers = {}) {
    window.getPeer()->handleKeyPress(juce::KeyPress(keyCode, modifiers, 0));
}

juce::String keysAt() {
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (auto* button = dynamic_cast<juce::Button*>(focused))
        return button->getButtonText();
    return focused != nullptr ? juce::String(typeid(*focused).name()) : juce::String("nowhere");
}

TEST_F(EditorKeysTest, CtrlTabLeavesTheCodeForTheButtonsAndTabReachesThem) {
    auto editor = openNew(CFormulaEditorComponent::indicator);
    editor->addToDesktop(0);
    editor->setVisible(true);
    auto& code = editor->getCodeEditor();
    code.grabKeyboardFocus();
    ASSERT_TRUE(run_until::runUntil([&] { return code.hasKeyboardFocus(true); }));

    press(*editor, juce::KeyPress::tabKey);
    EXPECT_TRUE(code.hasKeyboardFocus(true)) << "Tab stays in the code";
    EXPECT_EQ(editor->getDocument().getAllContent(), "\t");

    press(*editor, juce::KeyPress::tabKey, juce::ModifierKeys::ctrlModifier);
    EXPECT_FALSE(code.hasKeyboardFocus(true)) << "Ctrl+Tab leaves the code";
    EXPECT_EQ(editor->getDocument().getAllContent(), "\t");
    // Round the window from there until Tab comes back into the code.
    juce::StringArray reached;
    for (int i = 0; i < 100 && !code.hasKeyboardFocus(true); ++i) {
        reached.add(keysAt());
        press(*editor, juce::KeyPress::tabKey);
    }
    for (const char* button : {u8"测试公式", u8"确 定", u8"取 消"})
        EXPECT_TRUE(reached.contains(utf8(button))) << button << " not in " << reached.joinIntoString(", ");

    // And back above the code.
    code.grabKeyboardFocus();
    press(*editor, juce::KeyPress::tabKey, juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);
    EXPECT_FALSE(code.hasKeyboardFocus(true)) << "Ctrl+Shift+Tab leaves the code";
    editor->removeFromDesktop();
}

}  // namespace
