/*
 * Keeps one program-wide picker function, empty until a caller installs one, and runs it on
 * request, giving null while it is empty.
 */
#include "formula_editor/editor/formula_import.h"

namespace {

FormulaPickerWindow& installedWindow() {
    static FormulaPickerWindow window;
    return window;
}

}  // namespace

void setFormulaPickerWindow(FormulaPickerWindow window) { installedWindow() = std::move(window); }

bool hasFormulaPickerWindow() { return static_cast<bool>(installedWindow()); }

formula::FormulaPtr runFormulaPickerWindow() { return hasFormulaPickerWindow() ? installedWindow()() : nullptr; }
