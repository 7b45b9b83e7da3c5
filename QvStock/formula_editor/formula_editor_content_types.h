// The content types of the formula editor: none yet (the editor runs in dialogs of its own, which
// no page lays out). The shell calls this at start-up like every subsystem's registration, so
// that a type registered here is laid out by pages at once.
// Message thread only.
#pragma once

void registerFormulaEditorContentTypes();
