// The formula editor's part of the start-up: it has no content types (the editor and the manager
// run in windows of their own, which no page lays out), but it installs those windows for the
// other subsystems (frame/components/formula_windows.h) and the manager's picker window for the
// editor's "引入公式". The shell calls this at start-up like every subsystem's registration.
// Message thread only.
#pragma once

void registerFormulaEditorContentTypes();
