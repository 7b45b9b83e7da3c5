// The formula manager and formula editor windows as the charts reach them: the K-line chart opens
// the manager (as a picker) for more indicators and the editor on an indicator it shows, and hears
// back through the two listeners below. The formula-editor subsystem installs the windows at
// start-up; until then nothing opens and the openers say so by their results.
//
// Both windows run modally on the message thread. A listener is not owned and must outlive the
// window it was given to.
#pragma once

#include <functional>
#include <memory>

#include <juce_core/juce_core.h>

namespace formula {
class CFormula;
// The formula engine's shared formula (formula/formula_store.h names it the same way).
using FormulaPtr = std::shared_ptr<CFormula>;
}  // namespace formula

// The owner of a formula manager window: the main content component or the K-line chart. Every
// slot has a default.
class FormulaManagerListener {
public:
    virtual ~FormulaManagerListener() = default;
    // The manager is being destroyed.
    virtual void formulaManagerClosed() {}
    // The formula's common flag was just set or cleared; the store is written afterwards.
    virtual void commonFlagChanged(formula::CFormula* /*formula*/, bool /*isCommon*/) {}
    // A formula was deleted or created, or its name changed.
    virtual void formulasChanged() {}
    // Never called by the manager.
    virtual void formulaNamed(const juce::String& /*name*/) {}
    // The picker chose the formula of that name.
    virtual void formulaChosen(const juce::String& /*name*/) {}
    // Shows the formula on the owner's chart; false, with the reason in error, when it cannot.
    virtual bool showFormulaPreview(formula::CFormula* /*formula*/, juce::String& /*error*/) { return false; }
    // A formula editor opened from the manager was closed without saving.
    virtual void formulaEditCancelled() {}
};

// The opener of a formula editor window: the formula manager or the K-line chart.
class FormulaEditorListener {
public:
    virtual ~FormulaEditorListener() = default;
    // Whether the opener knows a formula of this name.
    virtual bool nameExists(const juce::String& name) = 0;
    // A new formula was stored; it belongs to the store.
    virtual void formulaCreated(const formula::FormulaPtr& /*formula*/) {}
    virtual void formulaCreatedByName(const juce::String& /*name*/) {}
    // The stored formula was changed and written; name is the name it has now.
    virtual void formulaModified(const juce::String& name) = 0;
    // Show the compiled working copy. It stays the editor's and may change or go after the
    // call: a listener that keeps it takes a clone.
    virtual void previewFormula(formula::CFormula* formula) = 0;
    // The name under which the opener knows the formula being modified.
    virtual juce::String currentName() = 0;
    virtual void selectItem(const juce::String& /*name*/, int /*level*/) {}
    // The editor was closed without saving.
    virtual void editCancelled() {}
    virtual void refresh() {}
};

namespace formula_windows {

// The editor's modes.
enum EditorMode { newFormula = 0, modifyFormula = 1 };

struct Windows {
    // Runs the manager for the owner: 1 when the picker chose a formula, -1 for its cancel, -2 at
    // once while a manager window is open already, otherwise the window's own result.
    std::function<int(FormulaManagerListener* owner, bool picker, bool setCommonButton)> manager;
    // Runs the editor in the mode on the stored formula (type: its category id; groupName: the
    // group a new formula goes into); the listener hears the outcome.
    std::function<void(int mode, int type, formula::FormulaPtr formula, const juce::String& groupName,
                       FormulaEditorListener* listener)>
        editor;
};

// Replaces the installed windows; empty members open nothing.
void install(Windows windows);
// 0 when no manager is installed.
int showManager(FormulaManagerListener* owner, bool picker, bool setCommonButton);
// False when no editor is installed.
bool showEditor(int mode, int type, formula::FormulaPtr formula, const juce::String& groupName,
                FormulaEditorListener* listener);

}  // namespace formula_windows
