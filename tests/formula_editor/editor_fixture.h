// The fixture of the formula editor's tests: a scratch store, a recording opener, and editors
// opened on them the way the window opens them (800 x 650, change notifications delivered).
#pragma once

#include "editor_test_support.h"
#include "formula_editor/text/gbk_bridge.h"

class FormulaEditorTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        store = makeStore();
    }

    std::unique_ptr<CFormulaEditorComponent> open(int mode, formula::FormulaPtr formula, int type,
                                                  formula::CFormulaMgr* on = nullptr) {
        auto editor = std::make_unique<CFormulaEditorComponent>(mode, std::move(formula), type, utf8(u8"我的指标"),
                                                                on != nullptr ? *on : *store);
        editor->setListener(&opener);
        editor->setSize(800, 650);
        deliverPostedMessages();
        return editor;
    }
    std::unique_ptr<CFormulaEditorComponent> openNew(int type) { return open(CFormulaEditorComponent::newMode, nullptr, type); }
    std::unique_ptr<CFormulaEditorComponent> openStored(const formula::FormulaPtr& formula, int type) {
        opener.current = formula_text::fromGbk(formula->getName());
        return open(CFormulaEditorComponent::modifyMode, formula, type);
    }

    // Replaces a text editor's text as typing would (through its input filter).
    static void retype(juce::TextEditor& editor, const juce::String& text) {
        editor.selectAll();
        editor.insertTextAtCaret(text);
        deliverPostedMessages();
    }
    static void writeSource(CFormulaEditorComponent& editor, const juce::String& source) {
        editor.getDocument().replaceAllContent(source);
    }
    // A new indicator with a name and a source that compiles.
    static void fillValidIndicator(CFormulaEditorComponent& editor, const juce::String& name) {
        retype(editor.getNameEditor(), name);
        writeSource(editor, "M:MA(CLOSE,5);");
    }
    static juce::String storedText(const std::string& gbkText) { return formula_text::fromGbk(gbkText); }

    std::unique_ptr<formula::CFormulaMgr> store;
    RecordingEditorListener opener;
};
