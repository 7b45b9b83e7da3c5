// The formula editor window's content: what counts as a change in each mode, the checks of the
// name, the note, the parameters and the source, trade settings, preview, import and cancel.
#include "editor_fixture.h"

#include "formula/formula.h"
#include "formula_editor/editor/formula_import.h"

namespace {

using Mode = CFormulaEditorComponent::Mode;
using Type = CFormulaEditorComponent::Type;

// The input need not be valid to count as a change: one space as the source, or a parameter row
// with nothing but a name, is enough. Each case edits one control, so a failure points at the
// control whose edit went unnoticed.
TEST_F(FormulaEditorTest, ANewFormulaIsChangedByAnyInput) {
    const struct {
        const char* what;
        int type;
        std::function<void(CFormulaEditorComponent&)> change;
    } cases[] = {
        {"name", Type::indicator, [](auto& e) { retype(e.getNameEditor(), "X"); }},
        {"note", Type::indicator, [](auto& e) { retype(e.getNoteEditor(), "x"); }},
        {"source", Type::selector, [](auto& e) { writeSource(e, " "); }},
        {"a parameter row", Type::indicator, [](auto& e) { e.getParamTable().setRow(0, {"N", 5, 1, 10, 0}); }},
        {"half a parameter row", Type::indicator,
         [](auto& e) { e.getParamTable().getCell(2, 0)->setText("N", false); }},
        {"a price choice", Type::trader,
         [](auto& e) {
             // Sent synchronously, so the editor has handled the choice before isModified() is
             // asked; this loop delivers no posted messages in between.
             e.getPriceCombo().setSelectedId(3, juce::sendNotificationSync);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh editor for each case keeps an earlier edit from making a later case pass.
        auto editor = openNew(c.type);
        // Asked before the edit too: an editor that reported a change from the start would
        // otherwise pass the check that follows.
        EXPECT_FALSE(editor->isModified());
        c.change(*editor);
        EXPECT_TRUE(editor->isModified());
    }
}

// For a stored formula a change is a difference from the stored values, not the act of typing.
// Typing the default 5 over the stored 5 therefore counts as nothing, while 6 counts.
TEST_F(FormulaEditorTest, AStoredFormulaIsChangedFieldByField) {
    const struct {
        const char* what;
        int type;
        std::function<void(CFormulaEditorComponent&)> change;
    } cases[] = {
        {"nothing", Type::indicator, [](auto&) {}},
        {"name", Type::indicator, [](auto& e) { retype(e.getNameEditor(), "OTHER"); }},
        {"note", Type::indicator, [](auto& e) { retype(e.getNoteEditor(), utf8(u8"第一行")); }},
        {"source", Type::indicator, [](auto& e) { writeSource(e, "M:MA(CLOSE,N)+1;"); }},
        {"parameter name", Type::indicator, [](auto& e) { retype(*e.getParamTable().getCell(0, 0), "K"); }},
        {"default", Type::indicator, [](auto& e) { retype(*e.getParamTable().getCell(0, 1), "6"); }},
        {"maximum", Type::indicator, [](auto& e) { retype(*e.getParamTable().getCell(0, 2), "99"); }},
        {"minimum", Type::indicator, [](auto& e) { retype(*e.getParamTable().getCell(0, 3), "2"); }},
        {"the same default typed again", Type::indicator,
         [](auto& e) { retype(*e.getParamTable().getCell(0, 1), "5"); }},
        {"one more row", Type::indicator, [](auto& e) { e.getParamTable().setRow(2, {"J", 1, 0, 2, 0}); }},
        {"one row fewer", Type::indicator, [](auto& e) { e.getParamTable().clear(); }},
        {"chart", Type::indicator,
         [](auto& e) { e.getChartCombo().setSelectedId(1, juce::sendNotificationSync); }},
        {"hide K-lines", Type::indicator, [](auto& e) { e.getHideKLineBox()->setState(CCheckBox::checked); }},
        {"test step", Type::trader, [](auto& e) { retype(*e.getParamTable().getCell(0, 4), "2"); }},
        {"price choice", Type::trader,
         [](auto& e) {
             // The signal has to be chosen first, because the price combo speaks for the signal
             // shown. Signal id 3 is signalStyles[2], which the loop stores as 4; price id 8
             // stands for style 7, so the two differ and the formula is modified.
             e.getSignalCombo().setSelectedId(3, juce::sendNotificationSync);
             e.getPriceCombo().setSelectedId(8, juce::sendNotificationSync);
         }},
        {"another signal shown", Type::trader,
         [](auto& e) { e.getSignalCombo().setSelectedId(4, juce::sendNotificationSync); }},
    };
    // These strings must match the "what" texts above letter for letter, since the expectation is
    // looked up by them. A case missing here is expected to be a modification.
    const std::set<std::string> unchanged = {"nothing", "the same default typed again", "another signal shown"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto stored = formula::makeFormula(c.type);
        formula::FormulaPtr f(std::move(stored));
        f->setName("MYMA");
        // The note is stored in GBK with CRLF line ends, while the editor shows it with a bare LF.
        // The "nothing" case thus also proves that this conversion alone does not make the formula
        // look modified.
        f->setNote(gbk(u8"第一行\r\n第二行"));
        f->setSource("M:MA(CLOSE,N);");
        f->setMainChart(true);
        // The order here is name, default, minimum, maximum, and the step comes last. The table's
        // columns differ: 2 is the maximum and 3 the minimum, which is why typing 99 into column 2
        // is the "maximum" case against the stored 100.
        f->params().push_back({"N", 5, 1, 100, -FLT_MAX, 1});
        f->params().push_back({"K", 0.3f, 0.1f, 0.7f, -FLT_MAX, 0.1f});  // shown rounded, read back within 1e-6
        // The cast gives null for the indicator cases, which have no signal styles to prepare.
        if (auto* trader = dynamic_cast<formula::CTrader*>(f.get()))
            trader->signalStyles[2] = 4;
        store->addFormula(f);
        auto editor = openStored(f, c.type);
        EXPECT_EQ(editor->getNoteEditor().getText(), utf8(u8"第一行\n第二行"));
        c.change(*editor);
        // Work that the edit posted runs before the verdict, so a late refresh of a control cannot
        // turn an unchanged case into a modified one unnoticed.
        deliverPostedMessages();
        EXPECT_EQ(editor->isModified(), unchanged.count(c.what) == 0);
        // The store outlives the loop's cases and each of them adds a formula called MYMA, so this
        // one has to go before the next is added.
        store->deleteFormula("MYMA");
    }
}

// The limit is 16 characters: the first name has exactly 16 and passes, the second has 17 and
// fails. The shortcut is derived even from a name with an error: Latin letters become capitals,
// digits stay, a Chinese character gives its pinyin initial, and the emoji adds nothing, so "均线😀"
// gives JX.
TEST_F(FormulaEditorTest, NameIsCheckedWhileTyping) {
    opener.known = {"KNOWN"};
    const struct {
        const char* name;
        const char* error;
        const char* shortcut;
    } cases[] = {
        {"ABCDEFGHIJKLMNOP", nullptr, "ABCDEFGHIJKLMNOP"},
        {"ABCDEFGHIJKLMNOPQ", u8"已超出字数限制，请调整！", "ABCDEFGHIJKLMNOPQ"},
        {"KNOWN", u8"存在同名指标，请修改！", "KNOWN"},
        {u8"啊1b", nullptr, "A1B"},
        {u8"均线😀", u8"名称中的“😀”无法保存，请修改！", "JX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.name));
        auto editor = openNew(Type::indicator);
        retype(editor->getNameEditor(), utf8(c.name));
        EXPECT_EQ(editor->getNameErrorBox().isVisible(), c.error != nullptr);
        if (c.error != nullptr) {
            EXPECT_EQ(editor->getNameErrorBox().getText(), utf8(c.error));
        }
        EXPECT_EQ(editor->getShortcutEditor().getText(), utf8(c.shortcut));
        // With a source that compiles, the name is the one thing left that can make save() fail.
        writeSource(*editor, "M:MA(CLOSE,5);");
        // Ends whatever dialog save() raises with result 0, so that a refused name does not leave
        // the test waiting for an answer.
        DialogRecorder dialogs([](CQvCommonDialog& d) { d.exitModalState(0); });
        EXPECT_EQ(editor->save(), c.error == nullptr);
    }
    auto editor = openNew(Type::indicator);
    retype(editor->getNameEditor(), "X");
    // X is typed first so that emptying the field is a real change of its text. The missing name
    // is then reported by the box and by the field's background, and both must go back as soon as
    // a name is typed.
    retype(editor->getNameEditor(), "");
    EXPECT_EQ(editor->getNameErrorBox().getText(), utf8(u8"请输入指标名称！"));
    EXPECT_EQ(editor->getNameEditor().findColour(juce::TextEditor::backgroundColourId), juce::Colour(251, 234, 235));
    retype(editor->getNameEditor(), "Y");
    EXPECT_FALSE(editor->getNameErrorBox().isVisible());
    EXPECT_EQ(editor->getNameEditor().findColour(juce::TextEditor::backgroundColourId), juce::Colours::white);
}

// Both the opener and the store know MYMA, yet it is the name of the formula being edited. Going
// by way of MYM makes the check run again on the return to the original name.
TEST_F(FormulaEditorTest, ItsOwnNameIsNoClashWhenModifying) {
    const auto f = addStoredFormula(*store, Type::indicator, "MYMA", "M:MA(CLOSE,5);");
    opener.known = {"MYMA"};
    auto editor = openStored(f, Type::indicator);
    retype(editor->getNameEditor(), "MYM");
    retype(editor->getNameEditor(), "MYMA");
    EXPECT_FALSE(editor->getNameErrorBox().isVisible());
    EXPECT_FALSE(editor->nameExists("MYMA"));
    EXPECT_FALSE(editor->nameExists("OTHER"));
    // Added as a selector while the editor holds an indicator: a name is taken across formula
    // types, and the store is asked at the time of the call, since the same question was answered
    // with false just before.
    addStoredFormula(*store, Type::selector, "OTHER", "X:C>O;");
    EXPECT_TRUE(editor->nameExists("OTHER")) << "a name the store holds";
}

// The limit counts characters, not bytes: "注" takes two bytes in GBK, yet a thousand of them fit.
// Of the 1200 typed, 200 are cut off and the counter stops at 0 instead of going to -200; "abc"
// then leaves 1000 - 3 = 997.
TEST_F(FormulaEditorTest, NoteKeepsAThousandCharacters) {
    auto editor = openNew(Type::indicator);
    EXPECT_EQ(editor->getRemainingLabel().getRemaining(), 1000);
    retype(editor->getNoteEditor(), juce::String::repeatedString(utf8(u8"注"), 1200));
    deliverPostedMessages();
    EXPECT_EQ(editor->getNoteEditor().getText().length(), 1000);
    EXPECT_EQ(editor->getRemainingLabel().getRemaining(), 0);
    retype(editor->getNoteEditor(), "abc");
    EXPECT_EQ(editor->getRemainingLabel().getRemaining(), 997);
}

TEST_F(FormulaEditorTest, ChecksReportInTheTestLabel) {
    const struct {
        const char* what;
        std::function<void(CFormulaEditorComponent&)> fill;
        const char* message;
    } cases[] = {
        {"a half row", [](auto& e) { e.getParamTable().getCell(0, 0)->setText("N", false); }, u8"错误：请输入合理的参数！"},
        {"default above maximum", [](auto& e) { e.getParamTable().setRow(0, {"N", 11, 1, 10, 0}); },
         u8"错误：参数1缺省值超出范围最大！"},
        {"maximum below minimum", [](auto& e) {
             // A correct first row shows that the message counts rows from 1 and names the second.
             // K's default of 5 also lies below its minimum of 6, but the contradictory range is
             // what gets reported, so that check comes before the one of the default.
             e.getParamTable().setRow(0, {"N", 5, 1, 10, 0});
             e.getParamTable().setRow(1, {"K", 5, 6, 5, 0});
         },
         u8"错误：参数2最小值超出范围最大！"},
        {"default below minimum", [](auto& e) { e.getParamTable().setRow(0, {"N", 0, 1, 10, 0}); },
         u8"错误：参数1缺省值超出范围最小！"},
        {"blank source", [](auto& e) { writeSource(e, "  \r\n\t\r\n "); }, u8"错误：指标算法为空！"},
        {"a note GBK cannot hold", [](auto& e) { retype(e.getNoteEditor(), utf8(u8"好😀")); },
         u8"错误：指标注释中的“😀”无法保存，请修改！"},
        {"a source GBK cannot hold", [](auto& e) { writeSource(e, utf8(u8"M:C;//😀")); },
         u8"错误：指标算法中的“😀”无法保存，请修改！"},
        {"compiles", [](auto&) {}, u8"正确：编译测试通过"},
    };
    // No case types a name and the last one still passes, so test() does not ask for one. Whoever
    // adds a name check there will break this table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = openNew(Type::indicator);
        // Written before fill() runs, so the source cases can overwrite it and the others fail for
        // their own reason alone.
        writeSource(*editor, "M:MA(CLOSE,5);");
        c.fill(*editor);
        editor->test();
        EXPECT_EQ(editor->getTestLabel().getMessage(), utf8(c.message));
    }
}

TEST_F(FormulaEditorTest, ACompileErrorSelectsItsLine) {
    auto editor = openNew(Type::indicator);
    writeSource(*editor, "A:=MA(CLOSE,5);\r\nB:A+;\r\nD:B;");
    editor->test();
    EXPECT_EQ(editor->getTestLabel().getMessage(), utf8(u8"错误：行2, 列5, 语法错误"));
    EXPECT_EQ(editor->getCodeEditor().getHighlightedRegion(), juce::Range<int>(17, 22));
    // The same editor is tested again after the correction, so the earlier failure must leave
    // nothing behind in the label or in the working copy.
    writeSource(*editor, "A:=MA(CLOSE,5);\r\nB:A+1;\r\nD:B;");
    editor->test();
    EXPECT_EQ(editor->getTestLabel().getState(), CTestFormulaLabel::passed);
    EXPECT_GT(editor->getWorkingCopy()->getInstructionCount(), 0);
}

// The place of the fault and the identifier it is about: a ")" missing at the end of line 2 was
// reported at line 3 (where the next token showed it missing), an unknown function without its
// name, and neither with a column. Columns count characters, Chinese ones as one.
TEST_F(FormulaEditorTest, ACompileErrorNamesItsLineColumnAndIdentifier) {
    // Something missing is placed just behind the last character: "B:MA(A,10" has 9 characters, so
    // the column is 10, and "A:=C" gives 5. An unknown identifier is placed at its first
    // character: in "指标:=甲乙+1;" that is column 5.
    const struct {
        const char* source;
        const char* message;
        int line;  // the line selected, 0-based
    } cases[] = {
        {"A:=MA(CLOSE,5);\r\nB:MA(A,10\r\nD:B;", u8"错误：行2, 列10, 括号不配对", 1},
        {"A:=C\r\nB:A;", u8"错误：行1, 列5, 语句缺少分号", 0},
        {"A:=C;\r\nB:FOO(A);", u8"错误：行2, 列3, 未定义的标识符: FOO", 1},
        {u8"A:=C;\r\n指标:=甲乙+1;\r\nD:A;", u8"错误：行2, 列5, 未定义的标识符: 甲乙", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        auto editor = openNew(Type::indicator);
        writeSource(*editor, utf8(c.source));
        editor->test();
        EXPECT_EQ(editor->getTestLabel().getMessage(), utf8(c.message));
        auto& code = editor->getCodeEditor();
        // Turns the line into an offset in the document, the unit of the selection. Just the start
        // is compared here; the full extent is checked in the tests with fixed ranges.
        const juce::CodeDocument::Position start(code.getDocument(), c.line, 0);
        EXPECT_EQ(code.getHighlightedRegion().getStart(), start.getPosition());
    }
}

// A formula nested far past the compiler's limit (100,000 "(" or nested MA( once crashed the
// program when 测试公式 was pressed) is a compile error on its line, which is selected.
TEST_F(FormulaEditorTest, NestingPastTheLimitIsACompileErrorOnItsLine) {
    // Made in one allocation: grown a piece at a time, the text is copied again at every piece.
    const auto repeated = [](const char* piece, int times) { return juce::String::repeatedString(piece, times); };
    // Both columns belong to the 1200th opening. The n-th "(" behind "X:" stands at column n + 2,
    // which gives 1202; the n-th "MA(" begins at column 3n, which gives 3600, so for a call the
    // column is that of the function's name. A new limit in the compiler changes both numbers.
    const struct {
        const char* what;
        juce::String line;
        juce::String column;  // of the opening past the limit
    } cases[] = {
        {"parentheses", "X:" + repeated("(", 100000) + "C" + repeated(")", 100000) + ";", "1202"},
        {"calls", "X:" + repeated("MA(", 100000) + "C" + repeated(",5)", 100000) + ";", "3600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = openNew(Type::indicator);
        writeSource(*editor, "A:=MA(CLOSE,5);\r\n" + c.line + "\r\nD:A;");
        editor->test();
        EXPECT_EQ(editor->getTestLabel().getMessage(), utf8(u8"错误：行2, 列") + c.column + utf8(u8", 嵌套层数过多"));
        // 17 is again the length of the first line with its CRLF. The selection covers the
        // 100,000-fold line to its end, not just up to the column reported.
        EXPECT_EQ(editor->getCodeEditor().getHighlightedRegion(), juce::Range<int>(17, 17 + c.line.length()));
    }
}

TEST_F(FormulaEditorTest, TradingSystemStoresThePriceChoicePerSignal) {
    auto editor = openNew(Type::trader);
    EXPECT_TRUE(editor->getSignalCombo().isVisible());
    EXPECT_EQ(editor->getHideKLineBox()->getParentComponent(), nullptr) << "indicators only";
    EXPECT_FALSE(editor->isModified()) << "untouched settings";
    retype(editor->getNameEditor(), "TS");
    writeSource(*editor, "ENTERLONG:CROSS(C,MA(C,5));\r\nEXITLONG:CROSS(MA(C,5),C);");
    // Ids in the combos start at 1 and the stored values at 0: signal 2 with price 8 becomes
    // signalStyles[1] = 7, the single entry that is not 0 below.
    editor->getSignalCombo().setSelectedId(2, juce::sendNotificationSync);
    editor->getPriceCombo().setSelectedId(8, juce::sendNotificationSync);
    ASSERT_TRUE(editor->save());
    auto* saved = dynamic_cast<formula::CTrader*>(store->findFormula("TS").get());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(std::vector<int>(saved->signalStyles, saved->signalStyles + 4), (std::vector<int>{0, 7, 0, 0}))
        << "untouched signals store 0 (本周期中价), not the trading system's own 5";
    EXPECT_EQ(opener.created.size(), 1u);
    EXPECT_EQ(opener.selected, std::vector<juce::String>{"TS:3"});

    const auto reopened = store->findFormula("TS");
    auto again = openStored(reopened, Type::trader);
    EXPECT_EQ(again->getSignalCombo().getSelectedId(), 1);
    EXPECT_EQ(again->getPriceCombo().getSelectedId(), 1);
    // Showing another signal refills the price combo from the stored style, 7 giving id 8 again.
    // That refill must not be taken for the user's choice, hence the last check.
    again->getSignalCombo().setSelectedId(2, juce::sendNotificationSync);
    deliverPostedMessages();
    EXPECT_EQ(again->getPriceCombo().getSelectedId(), 8);
    EXPECT_FALSE(again->isModified());
}

// Saving without a change succeeds and ends the edit, since the working copy is gone, but it
// touches neither the file nor the opener. The missing file is proof because adding the formula to
// the store does not create it either.
TEST_F(FormulaEditorTest, SavingAnUnchangedFormulaWritesNothing) {
    const auto f = addStoredFormula(*store, Type::indicator, "MYMA", "M:MA(CLOSE,5);");
    auto editor = openStored(f, Type::indicator);
    EXPECT_TRUE(editor->save());
    EXPECT_EQ(editor->getWorkingCopy(), nullptr);
    EXPECT_FALSE(dir.getChildFile("Formula/customFormula.dat").exists());
    EXPECT_EQ(opener.notifications(), 0);
}

TEST_F(FormulaEditorTest, AModifiedFormulaIsSavedUnderItsNewName) {
    const auto f = addStoredFormula(*store, Type::indicator, "MYMA", "M:MA(CLOSE,5);");
    auto editor = openStored(f, Type::indicator);
    retype(editor->getNameEditor(), utf8(u8"新均线"));
    writeSource(*editor, "M:MA(CLOSE,10);");
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(store->findFormula("MYMA"), nullptr);
    // The very same object is found under the new name: saving updates the stored formula in
    // place, so other holders of the pointer see the new source. Names are looked up in GBK.
    EXPECT_EQ(store->findFormula(gbk(u8"新均线")), f);
    EXPECT_EQ(f->getSource(), "M:MA(CLOSE,10);");
    EXPECT_EQ(f->getShortcutCode(), "XJX");
    EXPECT_EQ(opener.modified, std::vector<juce::String>{utf8(u8"新均线")});
    EXPECT_EQ(opener.refreshed, 1);

    // A second manager reads the file from disk, as the checks above would also pass if the change
    // had stayed in memory.
    formula::CFormulaMgr reread(dir.getChildFile("Formula").getFullPathName().toStdString(), kTestFileConstant);
    ASSERT_TRUE(reread.loadFormulas(dir.getChildFile("Formula/customFormula.dat").getFullPathName().toStdString()));
    ASSERT_NE(reread.findFormula(gbk(u8"新均线")), nullptr);
    EXPECT_EQ(reread.findFormula(gbk(u8"新均线"))->getSource(), "M:MA(CLOSE,10);");
}

TEST_F(FormulaEditorTest, StoredShortcutGivesWayToTheNamesInitials) {
    const auto f = addStoredFormula(*store, Type::indicator, u8"均线", "M:MA(CLOSE,5);");
    f->setShortcutCode("OLD");
    // Built directly, and looked at before posted messages are delivered: the stored OLD is
    // visible only until then, after which the initials of the name replace it.
    auto editor = std::make_unique<CFormulaEditorComponent>(Mode::modifyMode, f, Type::indicator, "", *store);
    EXPECT_EQ(editor->getShortcutEditor().getText(), "OLD");
    deliverPostedMessages();
    EXPECT_EQ(editor->getShortcutEditor().getText(), "JX");
    // An unchanged formula is not written at all, so the source is edited to make save() carry the
    // new shortcut into the stored formula.
    writeSource(*editor, "M:MA(CLOSE,6);");
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(f->getShortcutCode(), "JX");
}

TEST_F(FormulaEditorTest, ColourKLinesHaveNoParameterColumnsAndNoNewFormula) {
    auto editor = openNew(Type::colourKLine);
    EXPECT_EQ(editor->getParamTable().getColumnCount(), 0);
    EXPECT_EQ(editor->getWorkingCopy(), nullptr);
    // The controls are filled with content that would do for an indicator, so the refusal comes
    // from the type and not from a missing name or source.
    fillValidIndicator(*editor, "CK");
    EXPECT_FALSE(editor->save());
    EXPECT_EQ(store->findFormula("CK"), nullptr);
}

TEST_F(FormulaEditorTest, CancelDropsTheWorkingCopy) {
    auto editor = openNew(Type::indicator);
    fillValidIndicator(*editor, "GONE");
    editor->closeWithoutSaving();
    EXPECT_EQ(editor->getWorkingCopy(), nullptr);
    EXPECT_EQ(opener.cancelled, 1);
    EXPECT_EQ(store->findFormula("GONE"), nullptr);
}

TEST_F(FormulaEditorTest, PreviewHandsTheCompiledWorkingCopyOver) {
    auto editor = openNew(Type::indicator);
    fillValidIndicator(*editor, "PV");
    editor->preview();
    EXPECT_EQ(opener.previewedNames, std::vector<juce::String>{"PV"});
    // The call breaks off after the comma and does not compile. The opener's count must stay at 1,
    // which shows that preview() compiles the current text and does not hand over the earlier
    // result.
    writeSource(*editor, "M:MA(CLOSE,;");
    editor->preview();
    EXPECT_EQ(opener.previewedNames.size(), 1u) << "no preview of a formula that does not compile";
}

TEST_F(FormulaEditorTest, ImportLoadsThePickedFormulaIntoTheControls) {
    const auto picked = addStoredFormula(*store, Type::selector, u8"放量", "X:V>MA(V,5)*2;", u8"成交量放大");
    picked->params().push_back({"N", 2, 1, 9, -FLT_MAX, 0});
    // The picker is installed for the whole program, not for one editor. It is emptied here to get
    // a known start and again at the end, so that no later test finds a picker that holds this
    // store's formula.
    setFormulaPickerWindow({});
    {
        auto editor = openNew(Type::indicator);
        EXPECT_FALSE(findButton(*editor, utf8(u8"引入公式"))->isEnabled()) << "no picker window installed";
    }
    setFormulaPickerWindow([picked] { return picked; });
    // Another editor is opened once the picker is installed, as the first one was built without
    // it.
    auto editor = openNew(Type::indicator);
    EXPECT_TRUE(findButton(*editor, utf8(u8"引入公式"))->isEnabled());
    editor->importFormula();
    deliverPostedMessages();
    EXPECT_EQ(editor->getNameEditor().getText(), utf8(u8"放量"));
    EXPECT_EQ(editor->getNoteEditor().getText(), utf8(u8"成交量放大"));
    EXPECT_EQ(editor->getDocument().getAllContent(), "X:V>MA(V,5)*2;");
    EXPECT_EQ(editor->getParamTable().getCell(0, 0)->getText(), "N");
    // The picked formula is a selector, but importing copies its content into the controls and
    // leaves the type being edited alone.
    EXPECT_EQ(editor->getWorkingCopy()->getType(), Type::indicator);
    setFormulaPickerWindow({});
}

TEST_F(FormulaEditorTest, InsertedFunctionGoesToTheCaret) {
    auto editor = openNew(Type::indicator);
    EXPECT_TRUE(editor->getCodeEditor().isHintVisible());
    writeSource(*editor, "M:(CLOSE,5);");
    // Position 2 lies between "M:" and "(". The function's bare name goes in there without
    // parentheses of its own, which is why the text around it already has them.
    editor->getCodeEditor().moveCaretTo(juce::CodeDocument::Position(editor->getDocument(), 2), false);
    editor->insertFunction("EMA");
    EXPECT_EQ(editor->getDocument().getAllContent(), "M:EMA(CLOSE,5);");
    EXPECT_FALSE(editor->getCodeEditor().isHintVisible());
}

}  // namespace
