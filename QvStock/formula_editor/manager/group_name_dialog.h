// The dialog that names a new formula group under a category ("新建公式组") or renames a group
// ("修改公式组"). It checks the name's length as the user types, asks its owner whether the name
// is taken, lets the owner create or rename the group, and after a creation offers to start
// writing a formula in the new group. Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "formula/formula_store.h"
#include "formula_editor/widgets/custom_text_editor.h"
#include "formula_editor/widgets/draw_button.h"
#include "formula_editor/widgets/modifiable_tip_dialog.h"
#include "formula_editor/widgets/result_labels.h"

class CNewFormulaGroupComponent : public juce::Component,
                                  public juce::Button::Listener,
                                  public juce::TextEditor::Listener,
                                  public CModifiableTipDlg::CListener {
public:
    enum Mode { newGroup = 0, renameGroup = 1 };
    static constexpr int maxNameCharacters = 16;

    // Implemented by the formula manager.
    class CListener {
    public:
        virtual ~CListener() = default;
        // Creates the group under the selected category; category receives its id.
        virtual bool addGroup(const juce::String& name, int& category) = 0;
        // Renames the selected group.
        virtual bool renameGroup(const juce::String& newName) = 0;
        virtual bool nameExists(const juce::String& name) = 0;
        virtual void selectByName(const juce::String& name, int level) = 0;
        // Opens the formula editor (mode 0: a new formula in the group).
        virtual void openEditor(int mode, int category, const juce::String& groupName, formula::FormulaPtr formula) = 0;
        virtual juce::String currentItemText() = 0;
    };

    // headingName: the category's name for a new group, the group's name for a rename.
    CNewFormulaGroupComponent(const juce::String& headingName, int mode);

    void setListener(CListener* newListener) noexcept { listener = newListener; }

    // "确 定": checks the name and creates or renames the group; the dialog stays open when a
    // check fails.
    void confirm();
    // Ends the dialog with -1.
    void cancel();

    CCustomTextEditor& getNameField() noexcept { return nameField; }
    CInputTipBox& getLengthTip() noexcept { return lengthTip; }
    juce::Button& getOkButton() noexcept { return *okButton; }
    juce::Button& getCancelButton() noexcept { return *cancelButton; }

    void saveAndClose() override { confirm(); }
    bool isModified() override { return nameField.getText().isNotEmpty(); }
    void closeWithoutSaving() override { cancel(); }

    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;
    void textEditorTextChanged(juce::TextEditor&) override;

private:
    void checkLength();
    void endModalState(int result);

    std::unique_ptr<CFormulaDrawButton> okButton, cancelButton;
    const juce::String headingName;
    const int mode;
    CCustomTextEditor nameField;
    CInputTipBox lengthTip;
    CListener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CNewFormulaGroupComponent)
};
