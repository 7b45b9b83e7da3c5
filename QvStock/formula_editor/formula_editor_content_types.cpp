#include "formula_editor/formula_editor_content_types.h"

void registerFormulaEditorContentTypes() {}
