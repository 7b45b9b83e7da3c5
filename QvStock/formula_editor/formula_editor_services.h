// What the shell asks of the formula editor beyond its start-up registration: the formula
// manager window for the main window's menu, on a store the caller names. Message thread only.
#pragma once

#include "frame/components/formula_windows.h"

namespace formula {
class CFormulaMgr;
}

// Runs the manager modally in a "公式管理" window, 800 x 680 with its title bar, for the owner:
// 1 when the picker chose a formula, -1 for "取 消" (and the manager's "确 定"), the frame's own
// result when it was closed, and -2 at once while a window of this function is open already.
int showFormulaManagerDialog(FormulaManagerListener* owner, bool picker, bool setCommonButton,
                             formula::CFormulaMgr& store);
int showFormulaManagerDialog(FormulaManagerListener* owner, bool picker, bool setCommonButton);
