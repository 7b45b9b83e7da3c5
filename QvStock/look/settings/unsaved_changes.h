// Changes the user made that could not be stored. Every store a user action writes (watch
// lists, drawings, formulas, indicator parameters, settings, remembered users) reports a
// failed write here under its own name ("自选股", "画线" ...). Each failure is logged; the user
// is told once per store (see takeUnshown), and again only after a write of that store has
// succeeded in between. A failed write leaves what the store held on disk as it was. Any thread.
#pragma once

#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

#include "platform/file_save.h"

namespace unsaved_changes {

struct Entry {
    juce::String what;    // the store, in the user's words
    juce::String reason;  // why, in the user's words
};

// The user's words for a failed save: the disk is full, the folder is read-only, no
// permission, else that it could not be written with the system's words for the error. Never a
// path, a temporary file's name or a database's message: those go to the log (see failed).
juce::String reasonFor(int error);

// Writes text (UTF-8) through platform::saveFile and reports the outcome under what.
bool save(const juce::String& what, const juce::File& file, const juce::String& text, unsigned mode = 0600);

// A failed write of the store: logged with the detail (the file, the system's or the
// database's text); joins the list with the reason alone unless the store was told already.
void failed(const juce::String& what, const juce::String& reason, const juce::String& detail = {});
// A write of the store that succeeded: its next failure is told again.
void succeeded(const juce::String& what);

// The entries not shown yet, in the order they came; from now on they count as shown.
std::vector<Entry> takeUnshown();

// Called on the reporting thread after an entry joins the list; an empty function stops the calls.
void setListener(std::function<void()> listener);

}  // namespace unsaved_changes
