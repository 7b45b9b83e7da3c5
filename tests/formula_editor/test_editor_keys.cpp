// The formula editor by keys alone: Tab indents in the code, Ctrl+Tab leaves the code for the
// buttons under it (Ctrl+Shift+Tab for the controls above it), and Tab from there reaches
// 测试公式, 确 定 and 取 消. The parameter table is one stop of Tab whose cells the arrows walk.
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

// The cell of the parameter table that has the keys, as (row, column); (-1, -1) for none.
std::pair<int, int> cellWithKeys(CParamComponent& table) {
    for (int row = 0; row < CParamComponent::rowCount; ++row)
        for (int column = 0; column < table.getColumnCount() - 1; ++column)
            if (table.getCell(row, column)->hasKeyboardFocus(false))
                return {row, column};
    return {-1, -1};
}

TEST_F(EditorKeysTest, TheParameterTableIsOneTabStopWhoseCellsTheArrowsWalk) {
    auto editor = openNew(CFormulaEditorComponent::indicator);
    editor->addToDesktop(0);
    editor->setVisible(true);
    auto& table = editor->getParamTable();
    auto& code = editor->getCodeEditor();
    editor->getNameEditor().grabKeyboardFocus();
    ASSERT_TRUE(run_until::runUntil([&] { return editor->getNameEditor().hasKeyboardFocus(false); }));

    // From the name to the code the table takes one Tab, and the keys land in its first cell.
    int tableStops = 0;
    for (int i = 0; i < 30 && !code.hasKeyboardFocus(true); ++i) {
        press(*editor, juce::KeyPress::tabKey);
        if (table.hasKeyboardFocus(true)) {
            ++tableStops;
            EXPECT_EQ(cellWithKeys(table), std::make_pair(0, 0));
        }
    }
    EXPECT_TRUE(code.hasKeyboardFocus(true)) << "Tab did not reach the code, the keys are at " << keysAt();
    EXPECT_EQ(tableStops, 1);

    // The arrows walk the cells; Left and Right first move the caret through the text.
    table.getCell(0, 1)->setText("20", false);
    table.getCell(0, 0)->grabKeyboardFocus();
    struct Step {
        int key;
        std::pair<int, int> cell;
        int caret;
    };
    const Step steps[] = {
        {juce::KeyPress::upKey, {0, 0}, 0},     // the top row stays
        {juce::KeyPress::leftKey, {0, 0}, 0},   // and so does the first cell
        {juce::KeyPress::rightKey, {0, 1}, 0},  // an empty cell's end: on to the next cell, at the text's start
        {juce::KeyPress::rightKey, {0, 1}, 1},  // through "20"
        {juce::KeyPress::rightKey, {0, 1}, 2},
        {juce::KeyPress::rightKey, {0, 2}, 0},
        {juce::KeyPress::leftKey, {0, 1}, 2},   // back, at the text's end
        {juce::KeyPress::downKey, {1, 1}, 0},
        {juce::KeyPress::downKey, {2, 1}, 0},
        {juce::KeyPress::upKey, {1, 1}, 0},
    };
    for (const auto& step : steps) {
        press(*editor, step.key);
        const auto at = cellWithKeys(table);
        EXPECT_EQ(at, step.cell) << "after key " << step.key;
        if (at == step.cell) {
            EXPECT_EQ(table.getCell(at.first, at.second)->getCaretPosition(), step.caret) << "after key " << step.key;
        }
    }

    // Tab leaves the table from any cell; Shift+Tab comes back to the cell the keys left.
    press(*editor, juce::KeyPress::tabKey);
    EXPECT_FALSE(table.hasKeyboardFocus(true)) << "Tab stayed in the table";
    press(*editor, juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(cellWithKeys(table), std::make_pair(1, 1)) << "the keys are at " << keysAt();
    press(*editor, juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    EXPECT_FALSE(table.hasKeyboardFocus(true)) << "Shift+Tab stayed in the table";
    editor->removeFromDesktop();
}

}  // namespace
