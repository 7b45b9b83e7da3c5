/*
 * Holds one process-wide set of window openers, so that callers can show the formula manager or
 * editor without knowing what builds them.
 */
#include "frame/components/formula_windows.h"

namespace formula_windows {
namespace {

Windows& installed() {
    static Windows windows;
    return windows;
}

}  // namespace

// Replaces the whole set; while an opener is empty, showManager returns 0 and showEditor false.
void install(Windows windows) { installed() = std::move(windows); }

int showManager(FormulaManagerListener* owner, bool picker, bool setCommonButton) {
    return installed().manager ? installed().manager(owner, picker, setCommonButton) : 0;
}

bool showEditor(int mode, int type, formula::FormulaPtr formula, const juce::String& groupName,
                FormulaEditorListener* listener) {
    if (!installed().editor)
        return false;
    installed().editor(mode, type, std::move(formula), groupName, listener);
    return true;
}

}  // namespace formula_windows
