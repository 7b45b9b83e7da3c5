// The formula editor: the modal window in which the user writes a new formula or changes one:
// its name (with the shortcut code made from it), note, place on the chart, whether it hides the
// main chart's K-lines, parameters, source and, for trading systems, the price each trade signal
// is taken at. It checks the name while the user types, compiles and tests on request, selects
// the line of a compile error, saves into the formula store and tells its opener what was saved.
//
// The editor works on a working copy of the formula and changes the stored formula only when it
// saves. A save either completes (store and file agree, the opener is told) or changes nothing:
// a name the store holds already is refused, a rename the store refuses is reported, and when the
// file cannot be written the store is put back as it was and the editor stays open.
//
// Texts: the store keeps them as GBK bytes, the controls as juce::Strings (formula_text converts);
// a character GBK cannot hold is refused with a message. Message thread only.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/formula_windows.h"
#include "formula/formula_store.h"
#include "formula_editor/catalogue/insert_function_component.h"
#include "formula_editor/code_editor/code_editor_ctrl.h"
#include "formula_editor/code_editor/code_tokeniser.h"
#include "formula_editor/editor/param_table.h"
#include "formula_editor/widgets/check_box.h"
#include "formula_editor/widgets/custom_text_editor.h"
#include "formula_editor/widgets/draw_button.h"
#include "formula_editor/widgets/group_input_filter.h"
#include "formula_editor/widgets/modifiable_tip_dialog.h"
#include "formula_editor/widgets/result_labels.h"

class CFormulaEditorComponent : public juce::Component,
                                public juce::Button::Listener,
                                public juce::ComboBox::Listener,
                                public juce::TextEditor::Listener,
                                public CInsertFunctionComponent::InsertFunctionComponentListener,
                                public CModifiableTipDlg::CListener,
                                private juce::FocusChangeListener {
public:
    enum Mode { newMode = 0, modifyMode = 1 };
    // The category ids the opener passes as the formula type.
    enum Type { indicator = 0, selector = 1, trader = 2, colourKLine = 3, featured = 20 };
    static constexpr int maxNameCharacters = 16;
    static constexpr int maxNoteCharacters = 1000;
    // The level of a formula item in the manager's tree.
    static constexpr int formulaItemLevel = 3;

    // The opener: the formula manager or the K-line chart (frame/components/formula_windows.h).
    using Listener = FormulaEditorListener;

    // mode: newMode or modifyMode; storedFormula: the formula to modify (null in new mode);
    // type: the category id; groupName: the group a new formula goes into. A new formula is made
    // for types 0, 1 and 2 only; for other types in new mode the editor cannot save.
    CFormulaEditorComponent(int mode, formula::FormulaPtr storedFormula, int type, const juce::String& groupName,
                            formula::CFormulaMgr& store);
    ~CFormulaEditorComponent() override;

    void setListener(Listener* newListener) noexcept { listener = newListener; }

    // Fills the controls from the formula (nothing for null); the working copy is not touched.
    void loadFormula(formula::CFormula* formula);
    // Copies the controls into the working copy and compiles it; false, with the reason shown,
    // when a check or the compile fails (the error line is then selected).
    bool applyAndCompile(bool checkName);
    // Saves as described at the top; true when the window may close.
    bool save();
    void test();
    // Tests, then hands the compiled working copy to the listener.
    void preview();
    // Whether the controls differ from what the editor started with.
    bool isModified() override;
    // Whether the name clashes with another formula: the opener's answer (in modify mode only for
    // a name other than the current one) or a formula of that name in the store, other than the
    // one being modified.
    bool nameExists(const juce::String& name);
    // Loads the formula the picker window gives into the controls ("引入公式").
    void importFormula();

    // The window's close handling.
    void saveAndClose() override;
    void closeWithoutSaving() override;
    // From the function catalogue: inserts the name at the caret.
    void insertFunction(const juce::String& name) override;

    // The working copy: null after a cancel or a completed modify-mode save.
    formula::CFormula* getWorkingCopy() const noexcept { return workingCopy.get(); }
    int getMode() const noexcept { return mode; }
    CCustomTextEditor& getNameEditor() noexcept { return nameEditor; }
    CCustomTextEditor& getShortcutEditor() noexcept { return shortcutEditor; }
    CCustomTextEditor& getNoteEditor() noexcept { return noteEditor; }
    CInputTipLabel& getRemainingLabel() noexcept { return remainingLabel; }
    CInputTipBox& getNameErrorBox() noexcept { return nameErrorBox; }
    juce::ComboBox& getChartCombo() noexcept { return chartCombo; }
    juce::ComboBox& getSignalCombo() noexcept { return signalCombo; }
    juce::ComboBox& getPriceCombo() noexcept { return priceCombo; }
    CCheckBox* getHideKLineBox() const noexcept { return hideKLineBox.get(); }
    juce::CodeDocument& getDocument() noexcept { return document; }
    CCodeEditorCtrl& getCodeEditor() noexcept { return codeEditor; }
    CParamComponent& getParamTable() noexcept { return paramTable; }
    CTestFormulaLabel& getTestLabel() noexcept { return testLabel; }

    void mouseMove(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;
    void comboBoxChanged(juce::ComboBox*) override;
    void textEditorTextChanged(juce::TextEditor&) override;

private:
    // Signal number (1 ENTERLONG .. 4 EXITSHORT) to (price choice 0-9, 0).
    using TradeSettings = std::map<int, std::pair<int, int>>;

    void setUpControls();
    void makeButtons();
    void nameChanged();
    void noteChanged();
    void showNameError(const juce::String& text);
    void hideNameError();
    bool hideKLineBoxShown() const;
    TradeSettings tradeSettingsOf(const formula::CFormula& formula) const;
    static TradeSettings defaultTradeSettings();
    // Writes the parameter rows into the working copy; a current value the formula had becomes
    // the default only where the user left the default as it was.
    void writeParameters(const std::vector<ParamRow>& rows);
    bool checkParameters(const std::vector<ParamRow>& rows);
    bool saveNewFormula();
    bool saveModifiedFormula();
    void endModalState(int result);

    const int mode;
    formula::CFormulaMgr& store;
    const formula::FormulaPtr storedFormula;
    formula::FormulaPtr workingCopy;
    Listener* listener = nullptr;
    const int formulaType;

    juce::Rectangle<int> nameLabelArea, shortcutLabelArea, noteLabelArea, noteFrame, typeLabelArea, signalLabelArea,
        hideKLineLabelArea, priceLabelArea;
    CCustomTextEditor nameEditor, shortcutEditor, noteEditor;
    CInputTipLabel remainingLabel;
    juce::ComboBox chartCombo, signalCombo, priceCombo;
    juce::CodeDocument document;
    CCodeEditorTokeniser tokeniser;
    CCodeEditorCtrl codeEditor;
    CTestFormulaLabel testLabel;
    CParamComponent paramTable;
    CInputTipBox nameErrorBox;
    TradeSettings tradeSettings;

    std::unique_ptr<CCheckBox> hideKLineBox;
    std::unique_ptr<juce::LookAndFeel> noteScrollLookAndFeel;
    std::unique_ptr<juce::LookAndFeel> comboMenuLookAndFeel;
    std::unique_ptr<CFormulaDrawButton> okButton, cancelButton, previewButton, insertButton, importButton,
        restoreButton, testButton;

    void globalFocusChanged(juce::Component*) override { repaint(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CFormulaEditorComponent)
};

// Opens the editor ("公式编辑器-新建" or "公式编辑器-修改", 800 x 650 content) modally on the given
// store, or on the program's store; the opener learns the outcome through the listener. Closing it
// with unsaved input asks under the editor's title for a new formula, under "修改指标" otherwise.
void showFormulaEditorDialog(int mode, int type, formula::FormulaPtr formula, const juce::String& groupName,
                             CFormulaEditorComponent::Listener* listener, formula::CFormulaMgr& store);
void showFormulaEditorDialog(int mode, int type, formula::FormulaPtr formula, const juce::String& groupName,
                             CFormulaEditorComponent::Listener* listener);
