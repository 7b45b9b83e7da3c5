/*
 * Gives the frame its ways to open this subsystem's windows: the picker on its own, the manager
 * and the editor together in one Windows value. All are lambdas, so the picker fetches the
 * program's store when it opens, not at registration.
 */
#include "formula_editor/formula_editor_content_types.h"

#include "frame/components/formula_windows.h"
#include "formula_editor/editor/formula_import.h"
#include "formula_editor/manager/formula_manager.h"

void registerFormulaEditorContentTypes() {
    setFormulaPickerWindow([] { return runFormulaPickerDialog(*formula::CFormulaMgr::getInstance()); });
    formula_windows::Windows windows;
    windows.manager = [](FormulaManagerListener* owner, bool picker, bool setCommonButton) {
        return showFormulaManagerDialog(owner, picker, setCommonButton);
    };
    windows.editor = [](int mode, int type, formula::FormulaPtr formula, const juce::String& groupName,
                        FormulaEditorListener* listener) {
        showFormulaEditorDialog(mode, type, std::move(formula), groupName, listener);
    };
    formula_windows::install(std::move(windows));
}
