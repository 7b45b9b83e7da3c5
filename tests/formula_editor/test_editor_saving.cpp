// Saving from the formula editor keeps the store and its file in agreement: a stored name is never
// replaced by a new formula, a refused rename changes nothing, a failed write puts the store back
// and keeps the editor open, and a default typed into the table is what is saved.
#include "editor_fixture.h"

#include "formula/formula.h"

namespace {

using Mode = CFormulaEditorComponent::Mode;
using Type = CFormulaEditorComponent::Type;

// Names come back in the store's own order, unsorted, so a comparison with this list also checks
// position: a formula put back at the end would show up as a difference. They are the store's own
// strings, which for Chinese names are GBK and not UTF-8.
std::vector<std::string> namesInStoreOrder(const formula::CFormulaMgr& store) {
    formula::FormulaList all;
    store.getAllFormulas(all);
    std::vector<std::string> names;
    for (const auto& f : all)
        names.push_back(f->getName());
    return names;
}

// Answers every tip dialog with its first button and keeps what they said.
class SavingTest : public FormulaEditorTest {
protected:
    // One recorder serves the whole test and its lists keep growing, so a test that saves more
    // than once clears `tips` before each save it wants to count.
    DialogRecorder dialogs{[](CQvCommonDialog& dialog) { dialog.exitModalState(1); }};
};

// The stored formula is a selector and the new one an indicator: a name has to be unique across
// types, not just within one.
TEST_F(SavingTest, ANewFormulaNeverReplacesAStoredOne) {
    const auto stored = addStoredFormula(*store, Type::selector, "MYMA", "X:C>O;");
    // With this list emptied, the name error below has to come from the store itself.
    opener.known.clear();  // the opener's tree does not know it
    auto editor = openNew(Type::indicator);
    fillValidIndicator(*editor, "MYMA");
    EXPECT_TRUE(editor->getNameErrorBox().isVisible());
    EXPECT_EQ(editor->getNameErrorBox().getText(), utf8(u8"存在同名指标，请修改！"));

    // The refusal opens no dialog, because the box beside the name already gives the reason. The
    // pointer, source and type are each compared, since a replacement could keep the name and
    // still lose the selector.
    EXPECT_FALSE(editor->save());
    EXPECT_EQ(store->findFormula("MYMA"), stored);
    EXPECT_EQ(stored->getSource(), "X:C>O;");
    EXPECT_EQ(stored->getType(), Type::selector);
    EXPECT_EQ(opener.notifications(), 0);
    EXPECT_TRUE(dialogs.titles.empty());
    EXPECT_NE(editor->getWorkingCopy(), nullptr) << "the input stays in the editor";
}

// `stored` shares ownership of the formula, so it can still be inspected after the store has
// dropped it.
TEST_F(SavingTest, ARenameTheStoreRefusesChangesNothing) {
    const auto stored = addStoredFormula(*store, Type::indicator, "MYMA", "M:MA(CLOSE,5);");
    auto editor = openStored(stored, Type::indicator);
    // Meanwhile the store lost the formula, so it cannot rename it.
    store->deleteFormula("MYMA");
    // Name and source are both changed, so that a save which copied the source before the rename
    // was accepted would be caught.
    retype(editor->getNameEditor(), "RENAMED");
    writeSource(*editor, "M:MA(CLOSE,8);");

    EXPECT_FALSE(editor->save());
    // A tip is recorded as headline and detail joined by "|"; here the detail is the reason the
    // rename was refused.
    EXPECT_EQ(dialogs.tips, std::vector<juce::String>{utf8(u8"修改失败|renameFormula failed")});
    EXPECT_EQ(stored->getName(), "MYMA");
    EXPECT_EQ(stored->getSource(), "M:MA(CLOSE,5);");
    EXPECT_EQ(store->findFormula("RENAMED"), nullptr);
    EXPECT_EQ(opener.notifications(), 0);
    EXPECT_NE(editor->getWorkingCopy(), nullptr);
    EXPECT_EQ(editor->getNameEditor().getText(), "RENAMED");
}

// This store accepts formulas in memory and fails only when its file is written. The new formula
// is therefore expected to be taken out of memory again, or the store would list a name that its
// file lacks.
TEST_F(SavingTest, AFailedWriteTakesANewFormulaOutAgain) {
    auto unwritable = makeUnwritableStore();
    addStoredFormula(*unwritable, Type::indicator, "A", "M:C;");
    auto editor = open(Mode::newMode, nullptr, Type::indicator, unwritable.get());
    fillValidIndicator(*editor, "NEWONE");

    EXPECT_FALSE(editor->save());
    EXPECT_EQ(dialogs.titles, std::vector<juce::String>{utf8(u8"提示 ")});
    ASSERT_EQ(dialogs.tips.size(), 1u);
    EXPECT_TRUE(dialogs.tips[0].startsWith(utf8(u8"新建失败|")) && dialogs.tips[0].contains("Not a directory"))
        << dialogs.tips[0] << ": the headline and why the store could not be written";
    EXPECT_EQ(namesInStoreOrder(*unwritable), std::vector<std::string>{"A"});
    EXPECT_EQ(opener.notifications(), 0);
    EXPECT_NE(editor->getWorkingCopy(), nullptr);
    EXPECT_EQ(editor->getNameEditor().getText(), "NEWONE");
    EXPECT_TRUE(editor->isModified());
}

// B sits between two others, so taking it out and adding it again would give A, C1, B and fail the
// order check. Both rounds are needed because a rename also has a name to put back.
TEST_F(SavingTest, AFailedWritePutsAModifiedFormulaBack) {
    for (const bool rename : {true, false}) {
        SCOPED_TRACE(rename ? "renamed" : "same name");
        dialogs.tips.clear();
        auto unwritable = makeUnwritableStore();
        addStoredFormula(*unwritable, Type::indicator, "A", "M:C;");
        const auto stored = addStoredFormula(*unwritable, Type::indicator, "B", "M:MA(CLOSE,5);", u8"旧注释");
        // The fields run name, default, minimum, maximum, current value; -FLT_MAX as the current
        // value means that none is set.
        stored->params().push_back({"N", 5, 1, 100, -FLT_MAX, 0});
        stored->setSystem(true);
        addStoredFormula(*unwritable, Type::indicator, "C1", "M:O;");
        opener.current = "B";
        auto editor = open(Mode::modifyMode, stored, Type::indicator, unwritable.get());
        if (rename)
            retype(editor->getNameEditor(), "B2");
        writeSource(*editor, "M:MA(CLOSE,9);");
        retype(editor->getNoteEditor(), utf8(u8"新注释"));
        editor->getParamTable().setRow(0, {"N", 7, 1, 100, 0});

        EXPECT_FALSE(editor->save());
        ASSERT_EQ(dialogs.tips.size(), 1u);
        EXPECT_TRUE(dialogs.tips[0].startsWith(utf8(u8"修改失败|")) && dialogs.tips[0].contains("Not a directory"))
            << dialogs.tips[0] << ": the headline and why the store could not be written";
        EXPECT_EQ(namesInStoreOrder(*unwritable), (std::vector<std::string>{"A", "B", "C1"}));
        // The same object must be in the store, not an equal copy, so that other holders of the
        // pointer still refer to the stored formula.
        EXPECT_EQ(unwritable->findFormula("B"), stored);
        EXPECT_EQ(stored->getSource(), "M:MA(CLOSE,5);");
        EXPECT_EQ(stored->getNote(), gbk(u8"旧注释"));
        // The table row offered 7; the stored default has to be 5 again.
        EXPECT_FLOAT_EQ(stored->params().at(0).defaultValue, 5.0f);
        EXPECT_TRUE(stored->isSystem());
        EXPECT_EQ(opener.notifications(), 0);
        ASSERT_NE(editor->getWorkingCopy(), nullptr);
        EXPECT_TRUE(editor->isModified()) << "the user's input is still there";
    }
}

// Code too long for the store's packer: the save is refused with a notice naming the limit, and the
// store keeps what it had (such code was once stored empty, every later run failing with a bare
// error 108).
TEST_F(SavingTest, CodeTooLongToStoreIsRefusedAndTheStoreKeepsWhatItHad) {
    // 32,001 ones added up: 64,002 instructions, two past what the packer holds.
    juce::String tooLong = "X:1";
    // The loop adds 32,000 terms to the first "1". Every hundredth term starts a new line, which
    // keeps each line near 200 characters.
    for (int i = 1; i < 32001; ++i)
        tooLong << (i % 100 == 0 ? "\n+1" : "+1");
    tooLong << ";";
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "a stored formula changed" : "a new formula");
        // In the first round KEPT is a bystander to the new formula, in the second it is the
        // formula being edited; neither may alter it.
        const auto kept = addStoredFormula(*store, Type::indicator, "KEPT", "M:MA(CLOSE,5);");
        std::unique_ptr<CFormulaEditorComponent> editor;
        if (stored) {
            editor = openStored(kept, Type::indicator);
        } else {
            editor = openNew(Type::indicator);
            retype(editor->getNameEditor(), "LONGONE");
        }
        writeSource(*editor, tooLong);

        dialogs.tips.clear();
        EXPECT_FALSE(editor->save());
        ASSERT_EQ(dialogs.tips.size(), 1u);
        EXPECT_TRUE(dialogs.tips[0].startsWith(utf8(stored ? u8"修改失败|" : u8"新建失败|")) &&
                    dialogs.tips[0].contains("64000"))
            << dialogs.tips[0] << ": the headline and the limit";
        EXPECT_EQ(namesInStoreOrder(*store), std::vector<std::string>{"KEPT"});
        EXPECT_EQ(kept->getSource(), "M:MA(CLOSE,5);");
        EXPECT_EQ(opener.notifications(), 0);
        EXPECT_NE(editor->getWorkingCopy(), nullptr) << "the input stays in the editor";
        // The editor goes before the formula it was opened on, and KEPT is then deleted so that
        // the next round can add it afresh.
        editor.reset();
        store->deleteFormula("KEPT");
    }
}

TEST_F(SavingTest, ADefaultTypedIntoTheTableIsSaved) {
    // The stored default is 5 and the chart's current value 8. Typing 6 is a change and is saved
    // as 6. An untouched cell, or a typed 5 that equals the stored default, counts as no change,
    // and the current value 8 becomes the default. Testing first must not alter that outcome.
    const struct {
        const char* what;
        const char* typedDefault;
        bool testFirst;
        float saved;
    } cases[] = {
        {"a new default", "6", false, 6.0f},
        {"the default left as it was: the chart's current value", nullptr, false, 8.0f},
        {"tested before saving", nullptr, true, 8.0f},
        {"the old default typed again", "5", true, 8.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto stored = addStoredFormula(*store, Type::indicator, "PARAM", "M:MA(CLOSE,N);");
        stored->params().push_back({"N", 5, 1, 100, 8, 0});  // a chart set the current value 8
        auto editor = openStored(stored, Type::indicator);
        if (c.typedDefault != nullptr)
            retype(*editor->getParamTable().getCell(0, 1), c.typedDefault);
        // Multiplying by 1 changes the text but not the result, so the source differs from the
        // stored one even where the table is left alone.
        writeSource(*editor, "M:MA(CLOSE,N)*1;");
        if (c.testFirst)
            editor->test();
        ASSERT_TRUE(editor->save());
        EXPECT_FLOAT_EQ(stored->params().at(0).defaultValue, c.saved);
        // Once the save has settled the default, the current value is reset to "none", so it
        // cannot go on overriding what was saved.
        EXPECT_EQ(stored->params().at(0).currentValue, -FLT_MAX);
        store->deleteFormula("PARAM");
    }
}

TEST_F(SavingTest, ANewFormulaIsStoredWrittenAndAnnounced) {
    auto editor = openNew(Type::indicator);
    fillValidIndicator(*editor, utf8(u8"我的均线"));
    retype(editor->getNoteEditor(), utf8(u8"说明"));
    editor->getParamTable().setRow(0, {"N", 5, 1, 100, 0});
    ASSERT_TRUE(editor->save());
    const auto saved = store->findFormula(gbk(u8"我的均线"));
    ASSERT_NE(saved, nullptr);
    // Saving hands over the working copy itself, not a clone, so later changes made through either
    // pointer are seen by both.
    EXPECT_EQ(saved.get(), editor->getWorkingCopy()) << "the working copy now belongs to the store";
    EXPECT_EQ(saved->getGroupName(), gbk(u8"我的指标"));
    // The shortcut takes the first pinyin letter of each character: wo, de, jun, xian give WDJX.
    EXPECT_EQ(saved->getShortcutCode(), "WDJX");
    EXPECT_EQ(saved->getNote(), gbk(u8"说明"));
    EXPECT_TRUE(saved->isMainChart()) << "the chart choice starts at 主图";
    ASSERT_EQ(opener.created.size(), 1u);
    EXPECT_EQ(opener.created[0], saved);
    EXPECT_EQ(opener.selected, std::vector<juce::String>{utf8(u8"我的均线:3")});
    EXPECT_TRUE(dir.getChildFile("Formula/customFormula.dat").existsAsFile());
    EXPECT_TRUE(dialogs.titles.empty());
}

}  // namespace
