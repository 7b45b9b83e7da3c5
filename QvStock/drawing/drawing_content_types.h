// The content types of the drawing tools: none yet (the tools are drawn on the K-line chart and
// made by tool id, not laid out by pages). The shell calls this at start-up like every
// subsystem's registration, so that a type registered here is laid out by pages at once.
// Message thread only.
#pragma once

void registerDrawingContentTypes();
