// Shared helpers of the formula editor's tests: one JUCE session with the program's content types
// (stubs for the other subsystems' types), a scratch current directory with the black skin, text
// and key helpers, an editor listener that records what it is told, and scratch formula stores.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <juce_gui_extra/juce_gui_extra.h>

#include "formula/formula_store.h"
#include "formula_editor/code_editor/code_editor_ctrl.h"
#include "formula_editor/code_editor/code_tokeniser.h"
#include "formula_editor/editor/formula_editor_component.h"
#include "test_support/component_messages.h"
#include "test_support/modal_dialogs.h"
#include "test_support/pixels.h"
#include "test_support/scratch_folder.h"
#include "look/text/utf8.h"

// The GBK bytes of UTF-8 text, as the formula store keeps names and sources.
std::string gbk(const char* utf8Text);

// The file constant of the test stores (any value works; files written with it read back).
constexpr std::uint32_t kTestFileConstant = 523124044;

class EditorTest : public SkinnedFolderTest {
protected:
    EditorTest() : SkinnedFolderTest("qv_formula_editor_test") {}

    // A store in the folder "Formula" of the scratch directory; it writes its file there.
    std::unique_ptr<formula::CFormulaMgr> makeStore() const;
    // A store whose file cannot be written: its folder is an existing plain file.
    std::unique_ptr<formula::CFormulaMgr> makeUnwritableStore() const;
};

// A code editor in a page, placed as the tests need it, with its own document and tokeniser.
class CodeEditorFixture : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        page.setSize(800, 600);
        editor.setBounds(40, 50, 490, 300);
        page.addAndMakeVisible(editor);
    }

    juce::Component page;
    juce::CodeDocument document;
    CCodeEditorTokeniser tokeniser{&editor};
    CCodeEditorCtrl editor{document, &tokeniser};
};

// A stored formula of the type with name, source and note (UTF-8), added to the store.
formula::FormulaPtr addStoredFormula(formula::CFormulaMgr& store, int type, const char* name, const char* source,
                                     const char* note = "");

// The key a user types for the character.
juce::KeyPress keyFor(juce::juce_wchar c);
// Sends each character of the text to the component as a key press.
void typeText(juce::Component& target, const juce::String& text);
void pressKey(juce::Component& target, int keyCode, juce::ModifierKeys modifiers = {});

// Records what the editor tells its opener; answers nameExists from a list of names.
class RecordingEditorListener : public CFormulaEditorComponent::Listener {
public:
    bool nameExists(const juce::String& name) override;
    void formulaCreated(const formula::FormulaPtr& formula) override;
    void formulaModified(const juce::String& name) override { modified.push_back(name); }
    void previewFormula(formula::CFormula* formula) override;
    juce::String currentName() override { return current; }
    void selectItem(const juce::String& name, int level) override;
    void editCancelled() override { ++cancelled; }
    void refresh() override { ++refreshed; }

    // Total of every notification, for "told nothing".
    int notifications() const;

    std::vector<juce::String> known;
    juce::String current;
    std::vector<formula::FormulaPtr> created;
    std::vector<juce::String> modified;
    std::vector<juce::String> previewedNames;
    std::vector<juce::String> selected;
    int cancelled = 0;
    int refreshed = 0;
};

// The dialogs that ran while it was in scope: the title of each, and what the hook did to it.
class DialogRecorder {
public:
    // answer(dialog) ends each dialog (by pressing its buttons or exiting its modal state).
    explicit DialogRecorder(std::function<void(CQvCommonDialog&)> answer);

    std::vector<juce::String> titles;
    // The texts of the tip dialogs' content, in order ("headline|detail").
    std::vector<juce::String> tips;

private:
    WhileModal hook;
};

// Where the screenshots of the formula editor go: <build folder>/screenshots.
juce::File screenshotFolder();
void saveScreenshot(const juce::Image& image, const juce::String& fileName);
