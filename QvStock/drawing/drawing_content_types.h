// The content types of the drawing tools: none (the tools are drawn on the K-line chart and
// made by tool id, not laid out by pages). The shell calls this at start-up like every
// subsystem's registration, so that a type registered here is laid out by pages at once.
// Message thread only.
#pragma once

class CurrentAccount;

void registerDrawingContentTypes();

// The account whose DrawLine folder keeps the drawn lines and tool styles; null for none. Not
// owned: it must outlive the drawing tools.
void installDrawingServices(CurrentAccount* account);
