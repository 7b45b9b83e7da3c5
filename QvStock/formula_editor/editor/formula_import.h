// What the formula editor's "引入公式" needs of the formula manager: the window "选择公式" with the
// manager as a picker. The manager installs it; until it does, the editor offers no import.
// Message thread only.
#pragma once

#include <functional>

#include "formula/formula_store.h"

// Runs the picker window modally; the chosen stored formula, or null when none was chosen.
using FormulaPickerWindow = std::function<formula::FormulaPtr()>;

// Replaces the installed picker window (an empty function removes it).
void setFormulaPickerWindow(FormulaPickerWindow window);
bool hasFormulaPickerWindow();
// Null when no picker window is installed.
formula::FormulaPtr runFormulaPickerWindow();
