/*
 * Registers no content type and hands the given account to drawing_files.
 */
#include "drawing/drawing_content_types.h"

#include "drawing/drawing_files.h"

void registerDrawingContentTypes() {}

void installDrawingServices(CurrentAccount* account) { drawing_files::setAccount(account); }
