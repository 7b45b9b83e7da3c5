#include "drawing/drawing_content_types.h"

void registerDrawingContentTypes() {}
