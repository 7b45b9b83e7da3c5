// Stored files that could not be read. Such a file is renamed aside next to where it was, as
// "<name>.damaged" (or "<name>.damaged-2" ... when that name is taken), never deleted and
// never written over; the rename is logged with the path and the reason, and the file joins a
// list that the program shows the user once (see takeUnshown). Stores that set their files
// aside themselves (the formula store, the data module's cache) add theirs with record().
// Any thread.
#pragma once

#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

namespace damaged_files {

struct Entry {
    juce::File original;  // where the file was
    juce::File movedTo;   // where it is now; a default File when it could not be moved
    juce::String reason;  // what was wrong with it
};

// Renames the file aside, logs it and records it; a regular file set aside loses any access
// for group and others. When the file cannot be moved it stays
// where it is (movedTo is a default File) and the caller must not write over it.
Entry setAside(const juce::File& file, const juce::String& reason);

// Adds a file that was set aside elsewhere (and logged there) to the list.
void record(const Entry& entry);

// The entries not shown yet, in the order they came; from now on they count as shown.
std::vector<Entry> takeUnshown();

// Called on the recording thread after each entry joins the list; an empty function stops
// the calls.
void setListener(std::function<void()> listener);

}  // namespace damaged_files
