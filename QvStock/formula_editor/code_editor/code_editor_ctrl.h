// The formula code editor: the program's code editor (CodeEditorView) over the formula's source
// with the formula keyword tables that drive its colours, a pale hint while it is empty, a
// completion list of keywords while a word is typed, a tip for the keyword under the mouse, the
// scroll-bar look of the active skin, and line selection for compile errors.
//
// The completion list and the keyword tip hang in the editor's parent, over its other children:
// the parent calls attachCompletionList once it has added the editor. Message thread only.
#pragma once

#include <memory>

#include <juce_gui_extra/juce_gui_extra.h>

#include "formula_editor/code_editor/code_editor_view.h"
#include "formula_editor/code_editor/completion_list.h"
#include "formula_editor/code_editor/keyword_tables.h"
#include "formula_editor/code_editor/keyword_tip.h"
#include "formula_editor/widgets/custom_text_editor.h"

class CCodeEditorTokeniser;

class CCodeEditorCtrl : public CodeEditorView,
                        public CEditLabel::EditLabelListener,
                        public CodeEditorSourceItemListboxContents::CListener {
public:
    static constexpr int completionRowHeight = 16;
    static constexpr int completionVisibleRows = 7;

    // Neither is owned; the tokeniser is the one made for this editor.
    CCodeEditorCtrl(juce::CodeDocument& document, CCodeEditorTokeniser* tokeniser);
    // Removes the keyword tip and detaches the skin's look-and-feel.
    ~CCodeEditorCtrl() override;

    const KeywordTables& getKeywordTables() const noexcept { return tables; }

    // Selects line (0-based) from its start to the end of its text; nothing for a line that
    // does not exist.
    void selectLine(int line);
    // The hint "请在此输入公式算法" over the first line, with how the keys leave the code.
    void setHintVisible(bool visible);
    bool isHintVisible() const { return hint.isVisible(); }
    // Adds the completion list, hidden, to the parent.
    void attachCompletionList();

    // The keyword tip for the mouse at (x, y) in this editor: shown, kept, replaced or removed.
    void updateKeywordTip(int x, int y);
    void hideKeywordTip();
    CKeyWordTip* getKeywordTip() const noexcept { return tip.get(); }

    juce::ListBox& getCompletionList() noexcept { return completionList; }
    const juce::StringArray& getCompletionRows() const noexcept { return completionModel.getRows(); }

    void resized() override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    // Up, Down and Return work the completion list while it shows; after any other key the list
    // follows the word at the caret.
    bool keyPressed(const juce::KeyPress&) override;
    void focusGained(FocusChangeType) override;
    void focusLost(FocusChangeType) override;

    void labelClicked() override;
    // Replaces the typed prefix by the chosen keyword.
    void itemChosen(int row) override;

private:
    void showCompletionsAtCaret();
    void hideCompletions();
    void selectCompletionRow(int row);
    // The index in the line where the ASCII word that ends at index starts.
    static int wordStartBefore(const juce::String& lineText, int index);

    std::unique_ptr<CKeyWordTip> tip;
    int tipIndex = -1;
    int tipLine = -1;
    CEditLabel hint;
    KeywordTipWords tipWords;
    juce::ListBox completionList;
    CodeEditorSourceItemListboxContents completionModel;
    std::unique_ptr<juce::LookAndFeel> skinLookAndFeel;
    KeywordTables tables;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CCodeEditorCtrl)
};
